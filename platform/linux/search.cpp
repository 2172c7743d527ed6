#include "platform/linux/search.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/linux/directory_entries.h"
#include "platform/linux/errors.h"
#include "platform/linux/names.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// Wine's buffer for user.DOSATTRIB: a longer value is not read at all.
constexpr std::size_t kMaxDosAttributeText = 64;
constexpr std::uint8_t kDosAttributeBits = dos_attribute::kHidden | dos_attribute::kSystem;
constexpr const char* kDosAttributeName = "user.DOSATTRIB";

}  // namespace

// Read as Wine reads it: "0x" and hex digits to the end (a NUL ends it
// too), nothing else; a value that overflows is all bits.
std::uint8_t DosAttributeBits(const char* value, long length) {
  if (length <= 2 || value[0] != '0' || value[1] != 'x') return 0;
  char text[kMaxDosAttributeText + 1];
  std::copy(value, value + length, text);
  text[length] = '\0';
  char* end;
  const int bits = static_cast<int>(std::strtol(text, &end, 16));
  return *end == '\0' ? static_cast<std::uint8_t>(bits & kDosAttributeBits) : 0;
}

namespace {

// The bits of the value a read of user.DOSATTRIB gave: none when the file
// has none, the file system keeps none, or it is too long for Wine's
// buffer; any other failure is the read's.
DosResult<std::uint8_t> DosAttributeBitsRead(const char* value, ssize_t length) {
  if (length < 0 && errno != ENODATA && errno != ENOTSUP && errno != ERANGE)
    return Failed<std::uint8_t>(DosStatusFromErrno(errno));
  return {DosStatus::Success(), DosAttributeBits(value, length)};
}

// What the file type, the mode and the name say.
std::uint8_t AttributesOfKind(std::string_view name, const struct stat& status) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(status.st_mode)) attributes |= dos_attribute::kDirectory;
  if ((status.st_mode & S_IWUSR) == 0) attributes |= dos_attribute::kReadOnly;
  if (name.starts_with('.')) attributes |= dos_attribute::kHidden;
  return attributes;
}

}  // namespace

DosResult<std::uint8_t> DosAttributes(int directory, std::string_view name, const struct stat& status) {
  const std::string entry(name);
  char text[kMaxDosAttributeText];
  ssize_t length = sys::getxattrat(directory, entry.c_str(), kDosAttributeName, text, sizeof text);
  // A kernel without the call (or a filter that forbids it): the
  // descriptor's own path in /proc reaches the same directory, at the cost
  // of a walk through a process's fresh /proc entries (about 25 us).
  if (length < 0 && (errno == ENOSYS || errno == EPERM)) {
    const std::string path = "/proc/self/fd/" + std::to_string(directory) + "/" + entry;
    length = sys::getxattr(path.c_str(), kDosAttributeName, text, sizeof text);
  }
  DosResult<std::uint8_t> bits = DosAttributeBitsRead(text, length);
  bits.value |= AttributesOfKind(name, status);
  return bits;
}

DosResult<std::uint8_t> DosAttributesOfOpenFile(int fd) {
  char text[kMaxDosAttributeText];
  return DosAttributeBitsRead(text, sys::fgetxattr(fd, kDosAttributeName, text, sizeof text));
}

DosResult<std::uint8_t> DosAttributesOfOpenEntry(int fd, std::string_view name, const struct stat& status) {
  DosResult<std::uint8_t> bits = DosAttributesOfOpenFile(fd);
  bits.value |= AttributesOfKind(name, status);
  return bits;
}

DosResult<std::vector<FoundEntry>> FindMatches(const UnixPath& mapped) {
  DosResult<std::vector<FoundEntry>> result;
  const int directory = mapped.directory.Descriptor();
  const auto consider = [&](std::string_view name, std::string dosName) {
    if (dosName.empty() || !MatchesDosPattern(mapped.lastPart, dosName)) return;
    struct stat status;
    if (sys::fstatat(directory, std::string(name).c_str(), &status, 0) != 0) {
      // An entry gone since it was listed, or a link that leads nowhere or
      // nowhere it may, is not there; any other failure is the search's.
      const bool entrysOwn = errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == EACCES;
      if (!entrysOwn && result.status.Ok()) result.status = DosStatusFromErrno(errno);
      return;
    }
    if (!(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) return;
    const DosResult<std::uint8_t> attributes = DosAttributes(directory, name, status);
    if (!attributes.status.Ok()) {
      if (result.status.Ok()) result.status = attributes.status;
      return;
    }
    result.value.push_back({UpperAsciiText(std::move(dosName)), attributes.value});
  };
  if (!HoldsWildcard(mapped.lastPart)) {
    // Without wildcards the search is the lookup of one name, which may
    // be the short name of a long one; each entry it answers to is listed,
    // as a wildcard lists them, so a hidden twin hides no other.
    for (const std::string& name : mapped.names) consider(name, SearchNameOf(name));
    return result;
  }
  const int error = ForEachEntry(directory, [&](std::string_view name) {
    consider(name, SearchNameOf(name));
    return true;
  });
  if (error != 0) {
    result.status = error == ENOENT || error == ENOTDIR ? DosStatus::Failure(dos_error::kPathNotFound)
                                                        : DosStatusFromErrno(error);
    return result;
  }
  if (!result.status.Ok()) return result;
  std::sort(result.value.begin(), result.value.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return result;
}

}  // namespace talvex::linux_host
