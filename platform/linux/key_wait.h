// The key wait on a terminal.
#pragma once

namespace talvex::linux_host {

// Raw mode without echo or signal keys; keys typed before are thrown away,
// one key is read and the rest of a multi-byte key discarded. The
// terminal is restored on every path, a terminating signal included.
void WaitForKeyOnConsole(int fd);

}  // namespace talvex::linux_host
