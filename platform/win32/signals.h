// Ctrl-C and Ctrl-Break, Windows' keyboard signals.
#pragma once

namespace talvex::win32 {

// From the first console output on (the banner before make.bat, a
// message, or the report and its key wait) Ctrl-C and Ctrl-Break no
// longer end TALVEX, as on DOS with Ctrl-Break checking off: make.bat is
// deleted and the report finished. They reach the shell and what it
// runs, and at the key prompt they are a key.
void IgnoreKeyboardSignalsFromNowOn();

}  // namespace talvex::win32
