// The shell as a Windows process.
#pragma once

#include <string>

#include "platform/dos_vocabulary.h"

namespace talvex::win32 {

// Starts the program with the tail after its quoted name, on TALVEX's own
// standard handles, and waits for it to end.
DosStatus RunAndWait(const std::string& program, const std::string& commandTail);

}  // namespace talvex::win32
