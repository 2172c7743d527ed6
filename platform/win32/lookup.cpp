#include "platform/win32/lookup.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/names.h"

namespace talvex::win32 {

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
