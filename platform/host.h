// The host the build chose: each host defines this one function, and the
// build links exactly one of them.
#pragma once

#include "platform/dos.h"

namespace talvex {

// The DOS of this host, for a program started with these arguments. It is
// made in static storage without allocating: the out-of-memory report
// needs it from the first allocation on.
Dos& HostDos(int argc, char** argv);

}  // namespace talvex
