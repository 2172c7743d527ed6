// DOS 8.3 names and the wildcard matching of find first/next.
#pragma once

#include <string_view>

namespace talvex {

// True for a name DOS could hold in a directory entry: a base of 1 to 8
// characters, optionally a dot and an extension of 1 to 3, no blanks and
// none of the characters DOS refuses. Case does not matter.
bool IsValidShortName(std::string_view name);

// Matches a name against a pattern field by field (8 base, 3 extension),
// as DOS does: "*" fills the rest of its field with "?", "?" matches any
// character or the blank padding, letters match without regard to case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

}  // namespace talvex
