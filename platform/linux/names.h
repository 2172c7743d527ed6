// How DOS names a Unix entry, as Wine shows it to DOS and Windows programs.
#pragma once

#include <string>
#include <string_view>

namespace talvex::linux_host {

// The short name Wine gives a name that is not 8.3 to it, where a DOS name
// can hold it; empty for the others: Wine lists a control byte in an
// otherwise 8.3 name as it is, with no short name, and keeps a control
// byte, "\\" or ":" in a hashed one.
std::string DosShortNameOf(std::string_view name);

// The 8.3 name a search matches an entry by, as Wine's searches do: the
// name itself when it is a valid 8.3 name, else its Wine short name;
// empty for an entry that no DOS name reaches, which no search lists.
std::string SearchNameOf(std::string_view name);

// Whether a part answers to an entry: its name without regard to case, or
// the Wine short name, as Wine's lookup matches.
bool NamesEntry(std::string_view part, std::string_view name);

// Whether a part kept its case: one with a lower-case letter cannot come
// from the command tail, which is upper-cased, so its spelling is exact.
bool KeepsCase(std::string_view part);

}  // namespace talvex::linux_host
