// The key wait at the DOS console.
#pragma once

namespace talvex::msdos {

// After a pause that lets the report be seen, keys typed before are thrown
// away and one key is read without echo; what is left of it (the second
// byte of an extended key) is thrown away too.
void WaitForKeyOnConsole();

}  // namespace talvex::msdos
