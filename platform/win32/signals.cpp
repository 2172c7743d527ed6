#include "platform/win32/signals.h"

#include <windows.h>

namespace talvex::win32 {
namespace {

BOOL WINAPI IgnoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

void IgnoreKeyboardSignalsFromNowOn() { SetConsoleCtrlHandler(IgnoreBreak, TRUE); }

}  // namespace talvex::win32
