// The 8.3 names Wine gives Unix names that are no legal DOS names, so that
// a path shown here means the same to Wine's programs.
#pragma once

#include <string>
#include <string_view>

namespace talvex::posix {

// Wine's short name of an entry: up to four characters of the name, "~",
// three characters of a hash of the whole name and up to three of its
// extension, upper case; empty for a name that is legal 8.3 to Wine.
std::string WineShortName(std::string_view name);

// The short name that stands for a name whatever it is.
std::string WineHashedName(std::string_view name);

}  // namespace talvex::posix
