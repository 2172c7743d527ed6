// Names as Windows and Wine look them up: without regard to case, and
// under Wine by a short name that is a hash of the long one, so that more
// than one entry may answer to a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvex::win32 {

// What comes before the last part of a path, its separator too.
std::string DirectoryOf(std::string_view path);

// The parts of a path after its drive ("X:"), without empty ones.
std::vector<std::string_view> PathParts(std::string_view path);

// Whether each part of the path from offset `from` on is answered by at
// most one entry of the directory before it, by its name in any case or
// by its short name: a lookup takes the first that answers, which need
// not be the one meant.
bool OneEntryAnswersEach(const std::string& path, std::size_t from);

// The entries of a directory that a name answers to, by their names: the
// one spelled as the name first, as a lookup takes it, then the others
// in the directory's order.
std::vector<std::string> EntriesAnswering(const std::string& directory, std::string_view name);

}  // namespace talvex::win32
