// A case's directory on the host's file system, before and after a run:
// every host's cases live in host directories, DOSBox's on its drive C:.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/differential/generated_case.h"

namespace talvex::testing {

namespace fs = std::filesystem;

// Makes the case's files, read-only, hidden and system as it says, in a new directory.
void LayOut(const Case& generated, const fs::path& directory);

// Everything below the directory by path, "/" between parts: a file's
// bytes, or "<directory>".
std::map<std::string, std::string> FilesLeft(const fs::path& directory);

// A file's bytes, if it is there.
std::optional<std::string> ReadIfThere(const fs::path& path);

}  // namespace talvex::testing
