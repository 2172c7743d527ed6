#include "platform/win32/key_wait.h"

#include <windows.h>

#include "platform/dos_vocabulary.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {
namespace {

// A console on a terminal takes in what was typed only when asked for
// input; this long it has to hand over what is on its way.
constexpr DWORD kKeysOnTheirWayMilliseconds = 50;

// Set when Ctrl-C or Ctrl-Break comes as a signal rather than as a key
// record, as a console on a terminal may deliver it.
HANDLE breakPressed = nullptr;

BOOL WINAPI BreakIsAKey(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  sys::SetEvent(breakPressed);
  return TRUE;
}

// A shift key alone is no keystroke to DOS.
bool IsKeystroke(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown) return false;
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;
    default:
      return true;
  }
}

// Throws away what the console takes in for this long.
void DiscardKeysFor(HANDLE input, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  INPUT_RECORD records[64];
  DWORD count = 0;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    if (sys::WaitForSingleObject(input, static_cast<DWORD>(end - now)) != WAIT_OBJECT_0 ||
        !sys::ReadConsoleInputA(input, records, 64, &count))
      break;
  }
}

// Keys typed before may still be on their way into the console: what
// comes while there is input is thrown away too.
void DiscardTypedKeys(HANDLE input) {
  sys::FlushConsoleInputBuffer(input);
  INPUT_RECORD records[64];
  DWORD count = 0;
  while (sys::WaitForSingleObject(input, kKeysOnTheirWayMilliseconds) == WAIT_OBJECT_0 &&
         sys::ReadConsoleInputA(input, records, 64, &count) && count > 0) {
  }
}

}  // namespace

void WaitForKeyOnConsole() {
  const HANDLE input = sys::GetStdHandle(STD_INPUT_HANDLE);
  DWORD savedMode = 0;
  if (!sys::GetConsoleMode(input, &savedMode)) return;
  sys::SetConsoleMode(input, 0);  // no line input, no echo, Ctrl-C is a key
  breakPressed = sys::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  sys::SetConsoleCtrlHandler(BreakIsAKey, TRUE);
  // The pause asks for input all along, so that keys typed long before,
  // which a console on a terminal takes in only when asked, come in now
  // and go, not after the wait has begun.
  DiscardKeysFor(input, kPauseBeforeKeyWaitMilliseconds);
  DiscardTypedKeys(input);
  sys::ResetEvent(breakPressed);
  const HANDLE waited[] = {breakPressed, input};
  while (sys::WaitForMultipleObjects(2, waited, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!sys::ReadConsoleInputA(input, &record, 1, &count)) break;
    if (count == 1 && record.EventType == KEY_EVENT && IsKeystroke(record.Event.KeyEvent)) break;
  }
  DiscardTypedKeys(input);
  sys::SetConsoleCtrlHandler(BreakIsAKey, FALSE);
  sys::CloseHandle(breakPressed);
  sys::SetConsoleMode(input, savedMode);
}

}  // namespace talvex::win32
