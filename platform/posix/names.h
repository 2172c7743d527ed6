// How DOS names a Unix entry, as Wine shows it to DOS and Windows programs.
#pragma once

#include <string>
#include <string_view>

namespace talvex::posix {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The name by which DOS knows an entry it cannot name as it is, or the
// short name Wine gives a name that is not 8.3; empty for the others.
std::string ShortNameOf(std::string_view name);

// The 8.3 name a search matches an entry by, as Wine's searches do: the
// name itself when it is a valid 8.3 name, else its Wine short name.
std::string SearchNameOf(std::string_view name);

// Whether a part answers to an entry: its name without regard to case, or
// the Wine short name, as Wine's lookup matches.
bool NamesEntry(std::string_view part, std::string_view name);

// Whether a part kept its case: one with a lower-case letter cannot come
// from the command tail, which is upper-cased, so its spelling is exact.
bool KeepsCase(std::string_view part);

}  // namespace talvex::posix
