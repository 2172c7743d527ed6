#include "platform/posix/host_path.h"

#include <dirent.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/ascii.h"
#include "platform/dos_pattern.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/wine_short_name.h"

namespace talvex {
namespace {

// A blank, a separator, and what ResolveFileName refuses in a name.
constexpr std::string_view kUnnamable = " \\\"+,:;<=>[]|";
// A part of at most this many letters (an 8.3 name's) may be looked up by
// trying each of its spellings, 2 to the number of letters lstat calls;
// one costs about as much as reading this many bytes of a directory (three
// or four entries), so a large directory is not read but tried.
constexpr std::size_t kMaxTriedLetters = 11;
constexpr off_t kDirectoryBytesPerTry = 128;
// Wine's buffer for user.DOSATTRIB: a longer value is not read at all.
constexpr std::size_t kMaxDosAttributeText = 64;
constexpr std::uint8_t kDosAttributeBits = dos_attribute::kHidden | dos_attribute::kSystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return UpperAscii(c) != LowerAscii(c); }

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

// What a part names in a directory.
struct Entries {
  DosStatus status;
  std::string name;       // the entry spelled exactly as the part, else the first in byte order
  std::size_t count = 0;  // how many it names
};

// Each spelling of the part in turn, in byte order: a letter upper case
// before lower case, the first letter counting most.
Entries TrySpellings(const std::string& directory, std::string_view part, Lookup lookup) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < part.size(); ++i)
    if (IsAsciiLetter(part[i])) letters.push_back(i);
  Entries found;
  std::vector<std::pair<dev_t, ino_t>> seen;
  std::string spelling(part);
  for (std::size_t lowered = 0; lowered < (std::size_t{1} << letters.size()); ++lowered) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const bool lower = (lowered >> (letters.size() - 1 - k)) & 1;
      spelling[letters[k]] = lower ? LowerAscii(part[letters[k]]) : UpperAscii(part[letters[k]]);
    }
    struct stat status;
    if (lstat(JoinHostPath(directory, spelling).c_str(), &status) != 0) {
      if (errno == ENOENT) continue;
      found.status = DosStatusFromErrno(errno);
      return found;
    }
    if (found.name.empty() || spelling == part) found.name = spelling;
    // A file system that ignores case shows one entry under every spelling.
    const std::pair<dev_t, ino_t> identity{status.st_dev, status.st_ino};
    if (std::find(seen.begin(), seen.end(), identity) == seen.end()) {
      seen.push_back(identity);
      ++found.count;
    }
    if (lookup == Lookup::kEntry) break;
  }
  return found;
}

// Reads the directory for what only a directory read can tell: which
// entries a short name stands for, the spellings of a long name, and all
// of them in a small directory.
Entries ReadDirectoryFor(const std::string& directory, std::string_view part, bool exactExists) {
  Entries found;
  DirectoryStream stream(opendir(directory.c_str()));
  if (!stream) {
    // A directory that may be passed but not read still has the entry
    // of the exact name.
    const int error = errno;
    if (error == EACCES && exactExists)
      found = {{}, std::string(part), 1};
    else if (error != ENOENT && error != ENOTDIR)
      found.status = DosStatusFromErrno(error);
    return found;
  }
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (IsDotPart(name) || !NamesEntry(part, name)) continue;
    ++found.count;
    if (name == part || (found.name != part && (found.name.empty() || name < found.name))) found.name = name;
  }
  return found;
}

// The entry a part names: the one spelled exactly as the part if there is
// one (as Wine's lookup takes it), else the first in byte order of those
// whose name, or Wine short name, equals it without regard to case, so
// that every operation takes the same one. A part spelled exactly needs
// no directory read unless every match is asked for.
Entries FindEntry(const std::string& directory, std::string_view part, Lookup lookup) {
  if (part.ends_with('.')) part.remove_suffix(1);  // "PROJ." is PROJ
  if (part.find('\0') != std::string_view::npos) return {};
  struct stat status;
  const bool exactExists = lstat(JoinHostPath(directory, part).c_str(), &status) == 0;
  if (exactExists && lookup == Lookup::kEntry) return {{}, std::string(part), 1};
  const auto letters = static_cast<std::size_t>(std::count_if(part.begin(), part.end(), IsAsciiLetter));
  if (part.find('~') == std::string_view::npos && letters <= kMaxTriedLetters &&
      stat(directory.c_str(), &status) == 0 && status.st_size > (kDirectoryBytesPerTry << letters))
    return TrySpellings(directory, part, lookup);
  return ReadDirectoryFor(directory, part, exactExists);
}

// Whether the DOS path's parts begin with the working directory's as DOS
// shows it and go on below it; `rest` is then the first part below it.
bool StartsBelowWorkingDirectory(const std::vector<std::string_view>& parts, std::size_t& rest) {
  const DosResult<std::string> working = WorkingDirectoryInDosForm();
  if (!working.status.Ok()) return false;
  const std::vector<std::string_view> workingParts = SplitParts(working.value);
  if (workingParts.size() >= parts.size() ||
      !std::equal(workingParts.begin(), workingParts.end(), parts.begin()))
    return false;
  rest = workingParts.size();
  return true;
}

}  // namespace

bool DosCanName(std::string_view name) {
  return !name.ends_with('.') && std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x7F || kUnnamable.find(c) != std::string_view::npos;
  });
}

std::string ShortNameOf(std::string_view name) {
  return DosCanName(name) ? WineShortName(name) : WineHashedName(name);
}

DosResult<std::string> WorkingDirectoryInDosForm() {
  // The buffer comes from operator new: no memory for it is out of memory,
  // as everywhere else, not a missing directory.
  std::string workingDirectory(256, '\0');
  while (getcwd(workingDirectory.data(), workingDirectory.size()) == nullptr) {
    if (errno != ERANGE) return Failed<std::string>(DosStatusFromErrno(errno));
    workingDirectory.resize(workingDirectory.size() * 2);
  }
  std::string directory;
  for (const char* part = workingDirectory.c_str() + 1; *part != '\0';) {  // without the leading "/"
    const std::string_view name(part, std::strcspn(part, "/"));
    if (!directory.empty()) directory += '\\';
    directory += DosCanName(name) ? std::string(name) : ShortNameOf(name);
    part += name.size() + (part[name.size()] == '/' ? 1 : 0);
  }
  return {DosStatus::Success(), directory};
}

HostPath MapDosPath(std::string_view dosPath, Lookup lookup) {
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
  const std::vector<std::string_view> parts = SplitParts(dosPath);
  // The working directory is the process's own, never an entry found by
  // its name: "." stays where the process is, whatever is renamed above.
  std::size_t first = 0;
  const bool fromRoot =
      !dosPath.empty() && IsSeparator(dosPath.front()) && !StartsBelowWorkingDirectory(parts, first);
  std::string directory = fromRoot ? "/" : ".";
  const auto entryOf = [&](std::string_view part, Lookup partLookup) {
    return IsDotPart(part) ? Entries{{}, std::string(part), 1} : FindEntry(directory, part, partLookup);
  };
  for (std::size_t i = first; i + 1 < parts.size(); ++i) {
    const Entries entry = entryOf(parts[i], Lookup::kEntry);
    struct stat status;
    if (!entry.status.Ok()) {
      result.status = entry.status;
      return result;
    }
    if (entry.name.empty() || stat(JoinHostPath(directory, entry.name).c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
      result.status = DosStatus::Failure(dos_error::kPathNotFound);
      return result;
    }
    directory = JoinHostPath(directory, entry.name);
  }
  result.directory = directory;
  if (parts.size() <= first) {
    result.path = directory;
    return result;
  }
  result.lastPart = parts.back();
  const Entries entry = entryOf(result.lastPart, lookup);
  if (!entry.status.Ok()) {
    result.status = entry.status;
  } else if (entry.name.empty()) {
    result.status = DosStatus::Failure(dos_error::kFileNotFound);
  } else {
    result.name = entry.name;
    result.path = JoinHostPath(directory, entry.name);
    result.matches = entry.count;
  }
  return result;
}

std::uint8_t DosAttributes(const std::string& hostPath, std::string_view name, const struct stat& status) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(status.st_mode)) attributes |= dos_attribute::kDirectory;
  if ((status.st_mode & S_IWUSR) == 0) attributes |= dos_attribute::kReadOnly;
  if (name.starts_with('.')) attributes |= dos_attribute::kHidden;
  // Read as Wine reads it: "0x" and hex digits to the end (a NUL ends it
  // too), nothing else; a value that overflows is all bits.
  char text[kMaxDosAttributeText + 1];
  const ssize_t length = getxattr(hostPath.c_str(), "user.DOSATTRIB", text, kMaxDosAttributeText);
  if (length > 2 && text[0] == '0' && text[1] == 'x') {
    text[length] = '\0';
    char* end;
    const int bits = static_cast<int>(std::strtol(text, &end, 16));
    if (*end == '\0') attributes |= static_cast<std::uint8_t>(bits & kDosAttributeBits);
  }
  return attributes;
}

DosResult<std::vector<FoundEntry>> FindMatches(const HostPath& mapped) {
  DosResult<std::vector<FoundEntry>> result;
  const auto consider = [&](std::string_view name, std::string dosName) {
    if (!MatchesDosPattern(mapped.lastPart, dosName)) return;
    const std::string path = JoinHostPath(mapped.directory, name);
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) return;
    std::transform(dosName.begin(), dosName.end(), dosName.begin(), UpperAscii);
    result.value.push_back({std::move(dosName), DosAttributes(path, name, status)});
  };
  if (mapped.lastPart.find_first_of("*?") == std::string::npos) {
    // Without wildcards the search is the lookup of one name, which may
    // be the short name of a long one.
    if (!mapped.name.empty())
      consider(mapped.name, IsValidShortName(mapped.name) ? mapped.name : ShortNameOf(mapped.name));
    return result;
  }
  DirectoryStream stream(opendir(mapped.directory.c_str()));
  if (!stream) {
    result.status = errno == ENOENT || errno == ENOTDIR ? DosStatus::Failure(dos_error::kPathNotFound)
                                                        : DosStatusFromErrno(errno);
    return result;
  }
  while (const dirent* entry = readdir(stream.get()))
    if (IsValidShortName(entry->d_name)) consider(entry->d_name, entry->d_name);
  std::sort(result.value.begin(), result.value.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return result;
}

}  // namespace talvex
