#include "platform/win32/key_wait.h"

#include <windows.h>

namespace talvex {
namespace {

// Lets the user see the report before a key can end the run.
constexpr DWORD kPauseBeforeKeyWaitMilliseconds = 150;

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

}  // namespace

void WaitForKeyOnConsole() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD savedMode = 0;
  if (!GetConsoleMode(input, &savedMode)) return;
  Sleep(kPauseBeforeKeyWaitMilliseconds);
  SetConsoleMode(input, 0);  // no line input, no echo, Ctrl-C is a key
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputA(input, &record, 1, &count)) break;
    if (count == 1 && record.EventType == KEY_EVENT && IsKeystroke(record.Event.KeyEvent)) break;
  }
  FlushConsoleInputBuffer(input);
  SetConsoleMode(input, savedMode);
}

}  // namespace talvex
