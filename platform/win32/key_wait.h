// The key wait on a Windows console.
#pragma once

namespace talvex::win32 {

// Keys typed before are thrown away; one key press is awaited without
// echo, Ctrl-C counting as a key; what is left of it is thrown away. The
// console mode is restored afterwards.
void WaitForKeyOnConsole();

}  // namespace talvex::win32
