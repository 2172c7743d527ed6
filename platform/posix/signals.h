// The signals TALVEX handles otherwise than its child does.
#pragma once

#include <signal.h>

namespace talvex::posix {

// Sets the dispositions the whole run keeps, and gives the signals a
// child starts with at default.
sigset_t TakeSignalsAtStart();

// Ctrl-C and Ctrl-\ no longer end TALVEX; a child still starts with them
// at default.
void IgnoreKeyboardSignalsFromNowOn();

}  // namespace talvex::posix
