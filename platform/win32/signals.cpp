/*
 * Registers a console handler that claims Ctrl-C and Ctrl-Break, leaving other events to the next
 * handler.
 */
#include "platform/win32/signals.h"

#include <windows.h>

#include "platform/win32/system_calls.h"

namespace talvex::win32 {
namespace {

BOOL WINAPI IgnoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

void IgnoreKeyboardSignalsFromNowOn() { sys::SetConsoleCtrlHandler(IgnoreBreak, TRUE); }

}  // namespace talvex::win32
