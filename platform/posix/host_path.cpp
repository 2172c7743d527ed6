#include "platform/posix/host_path.h"

#include <dirent.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/ascii.h"
#include "platform/dos_pattern.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/wine_short_name.h"

namespace talvex {
namespace {

// A blank, a separator, and what ResolveFileName refuses in a name.
constexpr std::string_view kUnnamable = " \\\"+,:;<=>[]|";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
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

bool IsDotPart(std::string_view part) { return part == "." || part == ".."; }

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

bool NamesEntry(std::string_view part, std::string_view name) {
  if (EqualIgnoringAsciiCase(part, name)) return true;
  // Only a short name holds "~"; most lookups need no hash.
  return part.find('~') != std::string_view::npos && EqualIgnoringAsciiCase(part, ShortNameOf(name));
}

// The entry a part names: of those whose name, or Wine short name, equals
// it without regard to case, the first in byte order, so that every
// operation takes the same one; empty when there is none. Fails when the
// directory cannot be read.
DosResult<std::string> FindEntry(const std::string& directory, std::string_view part) {
  DosResult<std::string> found;
  if (part.ends_with('.')) part.remove_suffix(1);  // "PROJ." is PROJ
  DirectoryStream stream(opendir(directory.c_str()));
  if (!stream) {
    // A directory that may be passed but not read still has the entry
    // of the exact name.
    const int error = errno;
    struct stat status;
    if (error == EACCES && lstat(JoinHostPath(directory, part).c_str(), &status) == 0)
      found.value = part;
    else if (error != ENOENT && error != ENOTDIR)
      found.status = DosStatusFromErrno(error);
    return found;
  }
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (IsDotPart(name) || !NamesEntry(part, name)) continue;
    if (found.value.empty() || name < found.value) found.value = name;
  }
  return found;
}

}  // namespace

bool DosCanName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || kUnnamable.find(c) != std::string_view::npos;
  });
}

std::string ShortNameOf(std::string_view name) {
  return DosCanName(name) ? WineShortName(name) : WineHashedName(name);
}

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
  const auto entryOf = [&](std::string_view part) {
    return IsDotPart(part) ? DosResult<std::string>{{}, std::string(part)} : FindEntry(directory, part);
  };
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const DosResult<std::string> entry = entryOf(parts[i]);
    struct stat status;
    if (!entry.status.Ok()) {
      result.status = entry.status;
      return result;
    }
    if (entry.value.empty() || stat(JoinHostPath(directory, entry.value).c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
      result.status = DosStatus::Failure(dos_error::kPathNotFound);
      return result;
    }
    directory = JoinHostPath(directory, entry.value);
  }
  result.directory = directory;
  if (parts.empty()) {
    result.path = directory;
    return result;
  }
  result.lastPart = parts.back();
  const DosResult<std::string> entry = entryOf(result.lastPart);
  if (!entry.status.Ok())
    result.status = entry.status;
  else if (entry.value.empty())
    result.status = DosStatus::Failure(dos_error::kFileNotFound);
  else
    result.path = JoinHostPath(directory, entry.value);
  return result;
}

std::uint8_t DosAttributes(const std::string& hostPath, std::string_view name, const struct stat& status) {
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

DosResult<std::vector<FoundEntry>> FindMatches(const std::string& directory, std::string_view pattern) {
  DosResult<std::vector<FoundEntry>> result;
  const auto consider = [&](std::string_view name, std::string dosName) {
    if (!MatchesDosPattern(pattern, dosName)) return;
    const std::string path = JoinHostPath(directory, name);
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return;
    std::transform(dosName.begin(), dosName.end(), dosName.begin(), UpperAscii);
    result.value.push_back({std::move(dosName), DosAttributes(path, name, status)});
  };
  if (pattern.find_first_of("*?") == std::string_view::npos) {
    // Without wildcards the search is a lookup of one name, which may be
    // the short name of a long one.
    const DosResult<std::string> entry = FindEntry(directory, pattern);
    if (!entry.status.Ok()) {
      result.status = entry.status;
      return result;
    }
    if (!entry.value.empty())
      consider(entry.value, IsValidShortName(entry.value) ? entry.value : ShortNameOf(entry.value));
  } else {
    DirectoryStream stream(opendir(directory.c_str()));
    if (!stream) {
      result.status = errno == ENOENT || errno == ENOTDIR ? DosStatus::Failure(dos_error::kPathNotFound)
                                                          : DosStatusFromErrno(errno);
      return result;
    }
    while (const dirent* entry = readdir(stream.get()))
      if (IsValidShortName(entry->d_name)) consider(entry->d_name, entry->d_name);
    std::sort(result.value.begin(), result.value.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  }
  return result;
}

}  // namespace talvex
