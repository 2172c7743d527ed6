#include "platform/posix/host_path.h"

#include <dirent.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/dos_pattern.h"
#include "platform/posix/host_errors.h"

namespace talvex {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  return path += name;
}

std::vector<std::string_view> SplitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const std::size_t length = static_cast<std::size_t>(end - path.begin());
    if (length > 0) parts.push_back(path.substr(0, length));
    path.remove_prefix(std::min(length + 1, path.size()));
  }
  return parts;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

// The entry a part names: its exact name, or else the valid 8.3 name that
// equals it without regard to case. Empty when there is none.
std::string FindEntry(const std::string& directory, std::string_view part) {
  struct stat status;
  if (lstat(JoinHostPath(directory, part).c_str(), &status) == 0) return std::string(part);
  std::string_view shortName = part;
  if (shortName.ends_with('.')) shortName.remove_suffix(1);  // "PROJ." is PROJ
  if (!IsValidShortName(shortName)) return {};
  DirectoryStream stream(opendir(directory.c_str()));
  if (!stream) return {};
  while (const dirent* entry = readdir(stream.get())) {
    if (EqualIgnoringAsciiCase(entry->d_name, shortName) && IsValidShortName(entry->d_name))
      return entry->d_name;
  }
  return {};
}

bool IsDotPart(std::string_view part) { return part == "." || part == ".."; }

}  // namespace

HostPath MapDosPath(std::string_view dosPath) {
  HostPath result;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (UpperAscii(dosPath[0]) != 'A' + kRootDrive) {
      result.status = DosStatus::Failure(dos_error::kPathNotFound);
      return result;
    }
    dosPath.remove_prefix(2);
  } else if (dosPath.size() >= 2 && IsSeparator(dosPath[0]) && IsSeparator(dosPath[1])) {
    result.status = DosStatus::Failure(dos_error::kPathNotFound);  // no network here
    return result;
  }
  std::string directory = "/";
  if (dosPath.empty() || !IsSeparator(dosPath.front())) {
    char* workingDirectory = getcwd(nullptr, 0);
    if (workingDirectory == nullptr) {
      result.status = DosStatusFromErrno(errno);
      return result;
    }
    directory = workingDirectory;
    free(workingDirectory);
  }
  const std::vector<std::string_view> parts = SplitParts(dosPath);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string entry = IsDotPart(parts[i]) ? std::string(parts[i]) : FindEntry(directory, parts[i]);
    struct stat status;
    if (entry.empty() || stat(JoinHostPath(directory, entry).c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
      result.status = DosStatus::Failure(dos_error::kPathNotFound);
      return result;
    }
    directory = JoinHostPath(directory, entry);
  }
  result.directory = directory;
  if (parts.empty()) {
    result.path = directory;
    return result;
  }
  result.lastPart = parts.back();
  const std::string entry = IsDotPart(result.lastPart) ? result.lastPart : FindEntry(directory, result.lastPart);
  if (entry.empty())
    result.status = DosStatus::Failure(dos_error::kFileNotFound);
  else
    result.path = JoinHostPath(directory, entry);
  return result;
}

std::uint8_t DosAttributes(const std::string& hostPath, std::string_view name,
                           const struct stat& status) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(status.st_mode)) attributes |= dos_attribute::kDirectory;
  if ((status.st_mode & S_IWUSR) == 0) attributes |= dos_attribute::kReadOnly;
  if (name.starts_with('.')) attributes |= dos_attribute::kHidden;
  char text[32];
  const ssize_t length = getxattr(hostPath.c_str(), "user.DOSATTRIB", text, sizeof text - 1);
  if (length > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text[length] = '\0';
    const unsigned long bits = std::strtoul(text + 2, nullptr, 16);
    attributes |= static_cast<std::uint8_t>(bits & (dos_attribute::kHidden | dos_attribute::kSystem));
  }
  return attributes;
}

DosResult<std::vector<std::string>> FindMatches(const std::string& directory,
                                                std::string_view pattern,
                                                std::uint8_t attributes) {
  DosResult<std::vector<std::string>> result;
  DirectoryStream stream(opendir(directory.c_str()));
  if (!stream) {
    result.status = DosStatus::Failure(dos_error::kPathNotFound);
    return result;
  }
  constexpr std::uint8_t kSearchedOnlyOnRequest =
      dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (!IsValidShortName(name) || !MatchesDosPattern(pattern, name)) continue;
    const std::string path = JoinHostPath(directory, name);
    struct stat status;
    if (stat(path.c_str(), &status) != 0) continue;
    if (DosAttributes(path, name, status) & kSearchedOnlyOnRequest & ~attributes) continue;
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    result.value.push_back(std::move(upper));
  }
  std::sort(result.value.begin(), result.value.end());
  if (result.value.empty()) result.status = DosStatus::Failure(dos_error::kNoMoreFiles);
  return result;
}

}  // namespace talvex
