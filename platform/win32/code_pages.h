// The host holds Windows paths in UTF-8, so that it can open every name,
// and calls Windows through its wide-character API; DOS's side, the paths
// and names the seam takes and gives, is in the ANSI code page, as the
// ANSI calls took them.
#pragma once

#include <string>
#include <string_view>

namespace talvex::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

std::string Utf8FromDos(std::string_view dos);
// What the code page cannot spell becomes "?", as the ANSI calls give it.
std::string DosFromUtf8(std::string_view utf8);
bool DosCanSpell(std::string_view utf8);

}  // namespace talvex::win32
