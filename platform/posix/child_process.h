// Starting a program and waiting for it, for the shell and for the lines
// of the built-in interpreter.
#pragma once

#include <spawn.h>

#include <string>
#include <vector>

namespace talvex {

// Starts the program at `path` with these arguments after its name and the
// process's environment, and waits until it ends; its status is not read.
// 0, or the errno of a start that failed.
int RunAndWait(const std::string& path, const std::vector<std::string>& arguments,
               const posix_spawnattr_t* attributes = nullptr);

}  // namespace talvex
