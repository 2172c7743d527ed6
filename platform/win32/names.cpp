#include "platform/win32/names.h"

#include <windows.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/directory_entries.h"

namespace talvex::win32 {
namespace {

// The entries of a directory that a name answers to, by their names: the
// one spelled as the name first, as a lookup takes it, then the others
// in the directory's order.
std::vector<std::string> EntriesAnswering(const std::string& directory, std::string_view name) {
  if (name.ends_with('.')) name.remove_suffix(1);  // "PROJ." is PROJ, as Windows looks it up
  std::vector<std::string> answering;
  ForEachEntry(directory, [&](const WIN32_FIND_DATAW& entry) {
    const std::string entryName = Utf8(entry.cFileName);
    if (EqualIgnoringAsciiCase(entryName, name) ||
        EqualIgnoringAsciiCase(Utf8(entry.cAlternateFileName), name))
      answering.insert(entryName == name ? answering.begin() : answering.end(), entryName);
  });
  return answering;
}

// How far a path leads: to an entry its last part answers to (2), to the
// directory that would hold it (1), or not so far (0).
int Reach(const std::string& directory, std::string_view last) {
  const DWORD attributes = sys::GetFileAttributesW(Wide(directory).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return 0;
  if (last.empty()) return 2;
  WIN32_FIND_DATAW entry;
  const HANDLE search = sys::FindFirstFileW(Wide(directory + std::string(last)).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 1;
  sys::FindClose(search);
  return 2;
}

// The rest of a path after a directory (ending in a separator), each part
// but the last through the entry that leads furthest, and how far.
std::string Through(const std::string& directory, std::string_view rest, int& reach) {
  const std::size_t end =
      static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), IsSeparator) - rest.begin());
  if (end == rest.size()) {
    reach = Reach(directory, rest);
    return directory + std::string(rest);
  }
  const std::string_view part = rest.substr(0, end), after = rest.substr(end + 1);
  std::vector<std::string> entries = EntriesAnswering(directory, part);
  // One entry or none: the lookup's own.
  if (entries.size() < 2) entries.assign(1, std::string(part));
  std::string best;
  reach = -1;
  for (const std::string& entry : entries) {
    int entryReach;
    std::string path = Through(directory + entry + '\\', after, entryReach);
    if (entryReach > reach) {
      best = std::move(path);
      reach = entryReach;
    }
    if (reach == 2) break;
  }
  return best;
}

}  // namespace

std::string DirectoryOf(std::string_view path) {
  return std::string(path.substr(0, path.size() - LastPart(path).size()));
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
  for (const std::string_view part : PathParts(std::string_view(path).substr(from))) {
    const std::size_t at = static_cast<std::size_t>(part.data() - path.data());
    if (EntriesAnswering(path.substr(0, at), part).size() > 1) return false;
  }
  return true;
}

std::string ThroughEntriesThatHoldIt(const std::string& path, std::size_t from) {
  if (from == 0 || from > path.size() || !IsSeparator(path[from - 1])) return path;
  int reach;
  return Through(path.substr(0, from), std::string_view(path).substr(from), reach);
}

}  // namespace talvex::win32
