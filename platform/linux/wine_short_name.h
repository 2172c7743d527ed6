// The 8.3 names Wine gives Unix names that are no legal DOS names, so that
// a path shown here means the same to Wine's programs.
#pragma once

#include <string>
#include <string_view>

namespace talvex::linux_host {

// Whether Wine shows a Unix name to DOS as it is, not by a short name: no
// blank, backslash, control byte, byte of 80h and above, wildcard, nothing
// that ResolveFileName refuses, and no dot at the end.
bool WineShowsAsItIs(std::string_view name);

// Wine's short name of an entry, as Wine 8 lists it: up to four characters
// of the name, "~", three characters of a hash of the whole name and up to
// three of its extension, upper case, a control byte, "\\" or ":" kept;
// empty for a name that is legal 8.3 to Wine, control bytes and all.
std::string WineShortName(std::string_view name);

// The hashed form that stands for a name whatever it is, with "_" for each
// byte no DOS name holds, so that it stays one part of a DOS path.
std::string WineHashedName(std::string_view name);

}  // namespace talvex::linux_host
