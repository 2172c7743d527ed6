#include "platform/win32/search.h"

#include <windows.h>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/directory_entries.h"
#include "platform/win32/errors.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {

DosResult<std::vector<FoundEntry>> FindMatches(const std::string& directory, std::string_view namePattern) {
  std::vector<FoundEntry> matches;
  const bool listed = ForEachEntry(directory, [&](const WIN32_FIND_DATAW& entry) {
    const std::string shortName =
        Utf8(entry.cAlternateFileName[0] != L'\0' ? entry.cAlternateFileName : entry.cFileName);
    // A name the code page cannot spell has no DOS form.
    if (!DosCanSpell(shortName)) return;
    std::string name = DosFromUtf8(shortName);
    if (!IsValidShortName(name) || !MatchesDosPattern(namePattern, name)) return;
    // Under Wine a Unix device or FIFO is listed as a file; DOS lists none.
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !IsDiskFileAt(directory + Utf8(entry.cFileName)))
      return;
    // Each of the names that differ only in case (Wine shows a Unix
    // directory) is listed: a hidden one hides no other, and the open
    // refuses a name that two answer to. The low attribute bits are DOS's own.
    matches.push_back(
        {UpperAsciiText(std::move(name)), static_cast<std::uint8_t>(entry.dwFileAttributes & 0xFF)});
  });
  if (!listed) return Failed<std::vector<FoundEntry>>(DosStatusFromLastError());
  return {DosStatus::Success(), std::move(matches)};
}

}  // namespace talvex::win32
