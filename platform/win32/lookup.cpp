#include "platform/win32/lookup.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/names.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {
namespace {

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

// The path with each directory part from offset `from` on that two
// entries answer to spelled as one of them: the one a lookup takes first,
// else the first that holds the rest of the path, so that a search and an
// open go the same way and an empty twin hides no other.
std::string ThroughEntriesThatHoldIt(const std::string& path, std::size_t from) {
  if (from == 0 || from > path.size() || !IsSeparator(path[from - 1])) return path;
  int reach;
  return Through(path.substr(0, from), std::string_view(path).substr(from), reach);
}

}  // namespace

WindowsPath MapDosPath(const HeldDirectory& heldDirectory, std::string_view dosPath) {
  const std::string& shownForm = heldDirectory.Shown();
  const std::string held = heldDirectory.FinalPath();
  if (dosPath.size() < 2 || shownForm.size() < 2 || held.size() < 2 || held[1] != ':' ||
      !EqualIgnoringAsciiCase(dosPath.substr(0, 2), shownForm.substr(0, 2))) {
    std::string path = Utf8FromDos(dosPath);
    const std::size_t typedFrom = std::min<std::size_t>(path.size(), 3);
    return {ThroughEntriesThatHoldIt(path, typedFrom), typedFrom, false};
  }
  const std::vector<std::string_view> shown = PathParts(shownForm), given = PathParts(dosPath),
                                      heldParts = PathParts(held);
  std::size_t common = 0;
  while (common < shown.size() && common < given.size() &&
         EqualIgnoringAsciiCase(shown[common], given[common]))
    ++common;
  // Each shown part not in the path is one step up from the held directory.
  const std::size_t kept = heldParts.size() - std::min(heldParts.size(), shown.size() - common);
  WindowsPath resolved{held.substr(0, 2), 0, common == shown.size() && given.size() == common + 1};
  for (std::size_t i = 0; i < kept; ++i) resolved.path.append("\\").append(heldParts[i]);
  resolved.typedFrom = resolved.path.size() + 1;
  for (std::size_t i = common; i < given.size(); ++i)
    resolved.path.append("\\").append(Utf8FromDos(given[i]));
  if (resolved.path.size() == 2 || IsSeparator(dosPath.back())) resolved.path += '\\';
  resolved.path = ThroughEntriesThatHoldIt(resolved.path, resolved.typedFrom);
  return resolved;
}

}  // namespace talvex::win32
