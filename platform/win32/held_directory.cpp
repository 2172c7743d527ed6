#include "platform/win32/held_directory.h"

#include <windows.h>

#include <algorithm>

#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/names.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {

HeldDirectory::HeldDirectory()
    // Not shared for deleting: while TALVEX runs, Windows lets no one
    // rename or remove it.
    : handle_(sys::CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
      identity_(IdentityOf(handle_)) {
  wchar_t full[MAX_PATH], shortPath[MAX_PATH];
  DWORD length = sys::GetCurrentDirectoryW(MAX_PATH, full);
  const std::wstring longForm(full, length < MAX_PATH ? length : 0);
  length = sys::GetShortPathNameW(longForm.c_str(), shortPath, MAX_PATH);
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

std::string HeldDirectory::FinalPath() const { return win32::FinalPath(handle_); }

}  // namespace talvex::win32
