/*
 * Splits paths into parts and finds the directory entries that each part could mean.
 * EntriesAnswering reads one directory and matches its long and short names. OneEntryAnswersEach
 * walks a path with PathParts and asks EntriesAnswering about each part.
 */
#include "platform/win32/names.h"

#include <windows.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/directory_entries.h"

namespace talvex::win32 {

std::vector<std::string> EntriesAnswering(const std::string& directory, std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);  // "PROJ." is PROJ, as Windows looks it up
  std::vector<std::string> answering;
  ForEachEntry(directory, [&](const WIN32_FIND_DATAW& entry) {
    const std::string entryName = Utf8(entry.cFileName);
    // An exact spelling goes to the front, the rest keep directory order: asked for "PROJ" where
    // "proj" is listed before "PROJ", the result is PROJ, proj.
    if (EqualIgnoringAsciiCase(entryName, name) ||
        EqualIgnoringAsciiCase(Utf8(entry.cAlternateFileName), name))
      answering.insert(entryName == name ? answering.begin() : answering.end(), entryName);
  });
  return answering;
}

std::string DirectoryOf(std::string_view path) {
  return std::string(path.substr(0, path.size() - LastPartOf(path).size()));
}

// The parts are views into the caller's text, which must outlive them. "C:\A\\B" gives A and B.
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
  for (const std::string_view part : PathParts(std::string_view(path).substr(from))) {
    // The part is a view into `path`, so the pointer difference is its offset, and what precedes
    // it is the directory to list.
    const std::size_t at = static_cast<std::size_t>(part.data() - path.data());
    if (EntriesAnswering(path.substr(0, at), part).size() > 1) return false;
  }
  return true;
}

}  // namespace talvex::win32
