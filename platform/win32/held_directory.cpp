#include "platform/win32/held_directory.h"

#include <windows.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/names.h"

namespace talvex::win32 {

HeldDirectory::HeldDirectory()
    // Not shared for deleting: while TALVEX runs, Windows lets no one
    // rename or remove it.
    : handle_(CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
      identity_(IdentityOf(handle_)) {
  wchar_t full[MAX_PATH], shortPath[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, full);
  const std::wstring longForm(full, length < MAX_PATH ? length : 0);
  length = GetShortPathNameW(longForm.c_str(), shortPath, MAX_PATH);
  const std::string shortForm = Utf8(length > 0 && length < MAX_PATH ? shortPath : longForm);
  shown_ = DosFromUtf8(shortForm);
  // Under Wine a short name is a hash of the long one, which an entry of
  // that very name, or one listed before, answers to first; a name the
  // code page cannot spell has only its short name.
  const std::vector<std::string_view> parts = PathParts(shown_);
  hasDosForm_ = DosCanSpell(shortForm) && std::all_of(parts.begin(), parts.end(), IsValidShortName) &&
                identity_ && IdentityAt(shortForm) == identity_;
  if (!hasDosForm_) shown_ = DosFromUtf8(Utf8(longForm));
}

WindowsPath HeldDirectory::Resolve(std::string_view dosPath) const {
  const std::string held = FinalPath(handle_);
  if (dosPath.size() < 2 || shown_.size() < 2 || held.size() < 2 || held[1] != ':' ||
      !EqualIgnoringAsciiCase(dosPath.substr(0, 2), shown_.substr(0, 2))) {
    std::string path = Utf8FromDos(dosPath);
    const std::size_t typedFrom = std::min<std::size_t>(path.size(), 3);
    return {std::move(path), typedFrom, false};
  }
  const std::vector<std::string_view> shown = PathParts(shown_), given = PathParts(dosPath),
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
  return resolved;
}

}  // namespace talvex::win32
