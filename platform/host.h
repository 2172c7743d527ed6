// The host the build chose: each host defines this one function, and the
// build links exactly one of them.
#pragma once

#include <memory>

#include "platform/dos.h"

namespace talvex {

// The DOS of this host, for a program started with these arguments.
std::unique_ptr<Dos> MakeHostDos(int argc, char** argv);

}  // namespace talvex
