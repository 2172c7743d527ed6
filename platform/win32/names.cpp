#include "platform/win32/names.h"

#include <windows.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"

namespace talvex::win32 {
namespace {

int EntriesAnswering(const std::string& directory, std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);  // "PROJ." is PROJ, as Windows looks it up
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(Wide(directory + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int answering = 0;
  do answering += SameName(Utf8(entry.cFileName), name) || SameName(Utf8(entry.cAlternateFileName), name);
  while (FindNextFileW(search, &entry));
  FindClose(search);
  return answering;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string_view LastPart(std::string_view path) { return path.substr(path.find_last_of("\\/") + 1); }

std::string DirectoryOf(std::string_view path) {
  return std::string(path.substr(0, path.find_last_of("\\/") + 1));
}

std::string WithNameInLowerCase(std::string path) {
  const std::size_t name = path.find_last_of("\\/") + 1;
  std::transform(path.begin() + static_cast<std::ptrdiff_t>(name), path.end(),
                 path.begin() + static_cast<std::ptrdiff_t>(name), LowerAscii);
  return path;
}

std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  while (at < path.size()) {
    const std::size_t end = std::find_if(path.begin() + at, path.end(), IsSeparator) - path.begin();
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool OneEntryAnswersEach(const std::string& path, std::size_t from) {
  for (std::size_t at = from; at < path.size();) {
    const std::size_t end = std::find_if(path.begin() + at, path.end(), IsSeparator) - path.begin();
    if (end > at && EntriesAnswering(path.substr(0, at), std::string_view(path).substr(at, end - at)) > 1)
      return false;
    at = end + 1;
  }
  return true;
}

}  // namespace talvex::win32
