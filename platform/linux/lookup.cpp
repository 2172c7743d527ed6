#include "platform/linux/lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/linux/directory_entries.h"
#include "platform/linux/errors.h"
#include "platform/linux/file_identity.h"
#include "platform/linux/names.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// A part of at most this many letters (an 8.3 name's) may be looked up by
// trying each of its spellings, 2 to the number of letters fstatat calls;
// one costs about as much as reading this many bytes of a directory (three
// or four entries), so a large directory is not read but tried.
constexpr std::size_t kMaxTriedLetters = 11;
constexpr off_t kDirectoryBytesPerTry = 128;
// A listing kept costs its names' memory for the rest of the run: a large
// directory is read again instead.
constexpr std::size_t kMaxKeptEntries = 512;

bool IsAsciiLetter(char c) { return UpperAscii(c) != LowerAscii(c); }

std::string JoinUnixPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.back() != '/') path += '/';
  return path += name;
}

std::vector<std::string_view> SplitParts(std::string_view path) {
  // One allocation: a lookup splits the current directory's long form more than once.
  std::vector<std::string_view> parts;
  parts.reserve(static_cast<std::size_t>(std::count_if(path.begin(), path.end(), IsSeparator)) + 1);
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const std::size_t length = static_cast<std::size_t>(end - path.begin());
    if (length > 0) parts.push_back(path.substr(0, length));
    path.remove_prefix(std::min(length + 1, path.size()));
  }
  return parts;
}

UnixPath Failure(DosStatus status) {
  UnixPath failed;
  failed.status = status;
  return failed;
}

bool IsDotPart(std::string_view part) { return part == "." || part == ".."; }

// What a part names in a directory.
struct Entries {
  DosStatus status;
  std::string name;                // the entry spelled exactly as the part, else the first in byte order
  std::vector<std::string> names;  // each that answers to it, unless the exact spelling sufficed
  bool exact = false;              // one is spelled exactly as the part
};

// Each spelling of the part in turn, in byte order: a letter upper case
// before lower case, the first letter counting most.
Entries TrySpellings(int directory, std::string_view part) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < part.size(); ++i)
    if (IsAsciiLetter(part[i])) letters.push_back(i);
  Entries found;
  std::vector<FileIdentity> seen;
  std::string spelling(part);
  for (std::size_t lowered = 0; lowered < (std::size_t{1} << letters.size()); ++lowered) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const bool lower = (lowered >> (letters.size() - 1 - k)) & 1;
      spelling[letters[k]] = lower ? LowerAscii(part[letters[k]]) : UpperAscii(part[letters[k]]);
    }
    struct stat status;
    if (sys::fstatat(directory, spelling.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      found.status = DosStatusFromErrno(errno);
      return found;
    }
    if (found.name.empty() || spelling == part) found.name = spelling;
    found.exact = found.exact || spelling == part;
    // A file system that ignores case shows one entry under every spelling.
    if (std::find(seen.begin(), seen.end(), IdentityOf(status)) == seen.end()) {
      seen.push_back(IdentityOf(status));
      found.names.push_back(spelling);
    }
  }
  return found;
}

// Calls `each` with the name of every entry of a directory: the held
// directory's from the listing it keeps, else read (and then kept, when
// small enough). 0, or the errno that kept the directory from being read.
template <class Each>
int ForEachName(HeldDirectory& held, int directory, Each each) {
  if (directory != held.Descriptor())
    return ForEachEntry(directory, [&](std::string_view name) {
      each(name);
      return true;
    });
  if (const std::vector<std::string>* listing = held.Listing()) {
    for (const std::string& name : *listing) each(name);
    return 0;
  }
  std::vector<std::string> names;
  bool small = true;
  const int error = ForEachEntry(directory, [&](std::string_view name) {
    each(name);
    if (small && (small = names.size() < kMaxKeptEntries)) names.emplace_back(name);
    return true;
  });
  if (error == 0 && small) held.KeepListing(std::move(names));
  return error;
}

// Reads the directory for what only a directory read can tell: which
// entries a short name stands for, the spellings of a long name, and all
// of them in a small directory.
Entries ReadDirectoryFor(HeldDirectory& held, int directory, std::string_view part) {
  Entries found;
  const int error = ForEachName(held, directory, [&](std::string_view name) {
    if (!NamesEntry(part, name)) return;
    found.names.emplace_back(name);
    found.exact = found.exact || name == part;
    if (name == part || (found.name != part && (found.name.empty() || name < found.name))) found.name = name;
  });
  // A directory that may be passed but not read still has the entry of
  // the exact name.
  struct stat status;
  if (error == EACCES &&
      sys::fstatat(directory, std::string(part).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
    found = {{}, std::string(part), {std::string(part)}, true};
  else if (error != 0 && error != ENOENT && error != ENOTDIR)
    found.status = DosStatusFromErrno(error);
  return found;
}

// The entries a part answers to: the one spelled exactly as the part if
// there is one (as Wine's lookup takes it), else the first in byte order
// of those whose name, or Wine short name, equals it without regard to
// case, so that every operation takes the same one. A part spelled exactly
// needs no directory read when that is all that is asked for.
Entries FindEntry(HeldDirectory& held, int directory, std::string_view part, bool exactSuffices) {
  if (part.ends_with('.')) part.remove_suffix(1);  // "PROJ." is PROJ
  if (part.find('\0') != std::string_view::npos) return {};
  struct stat status;
  if (exactSuffices && sys::fstatat(directory, std::string(part).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
    return {{}, std::string(part), {std::string(part)}, true};
  // A listing kept costs no call at all.
  const bool listed = directory == held.Descriptor() && held.Listing() != nullptr;
  const auto letters = static_cast<std::size_t>(std::count_if(part.begin(), part.end(), IsAsciiLetter));
  if (!listed && part.find('~') == std::string_view::npos && letters <= kMaxTriedLetters &&
      sys::fstatat(directory, "", &status, AT_EMPTY_PATH) == 0 &&
      status.st_size > (kDirectoryBytesPerTry << letters))
    return TrySpellings(directory, part);
  return ReadDirectoryFor(held, directory, part);
}

// The parts of a path as DOS and Wine take them, "." and ".." taken out
// by their place in the name (".." of a link is the directory that holds
// the link, and none climbs above the root): a relative path is put after
// the DOS form of the current directory first. Without that form it stays
// relative, and leading ".." parts stay in it.
std::vector<std::string_view> DosParts(HeldDirectory& held, std::string_view dosPath, bool& absolute) {
  const DosResult<std::string>& form = held.DosForm();
  absolute = !dosPath.empty() && IsSeparator(dosPath.front());
  std::vector<std::string_view> parts;
  if (!absolute && form.status.Ok()) {
    parts = SplitParts(form.value);
    absolute = true;
  }
  for (const std::string_view part : SplitParts(dosPath)) {
    if (part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (!parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!absolute) {
      parts.push_back(part);
    }
  }
  return parts;
}

// Where a path starts: the held directory when it lies within the DOS form
// of the current directory or one of its ancestors (compared without
// regard to case), climbed to the ancestor it shares, else the root; a
// relative path that has no DOS form to go by starts at the held directory.
// `first` is the first part to look up by name; the last part always is.
UnixPath StartOf(HeldDirectory& held, bool absolute, const std::vector<std::string_view>& parts,
                 std::size_t& first) {
  UnixPath start;
  first = 0;
  const DosResult<std::string>& form = held.DosForm();
  if (!absolute || (form.status.Ok() && form.value.empty())) {
    start.directory = Directory(held.Descriptor(), false);
    start.unixDirectory.assign(1, '.');
    return start;
  }
  const std::vector<std::string_view> heldParts =
      form.status.Ok() ? SplitParts(form.value) : std::vector<std::string_view>();
  const std::size_t most = std::min(heldParts.size(), parts.empty() ? 0 : parts.size() - 1);
  while (first < most && EqualIgnoringAsciiCase(parts[first], heldParts[first])) ++first;
  if (first == 0) {
    start.directory = Directory(sys::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), true);
    start.unixDirectory.assign(1, '/');
  } else {
    start.unixDirectory = Climb(heldParts.size() - first);
    start.directory = first == heldParts.size()
                          ? Directory(held.Descriptor(), false)
                          : Directory(sys::openat(held.Descriptor(), start.unixDirectory.c_str(),
                                                  O_PATH | O_DIRECTORY | O_CLOEXEC),
                                      true);
  }
  if (start.directory.Descriptor() < 0) start.status = DosStatusFromErrno(errno);
  return start;
}

// Whether a part answers to more than one entry and none of them is
// spelled exactly where the spelling counts: a typed part has lost its
// case, so no spelling of it counts as exact.
bool IsAmbiguous(std::string_view part, const Entries& found) {
  return found.names.size() > 1 && !(found.exact && KeepsCase(part));
}

// How far a path got: to its entry, to the directory that would hold it,
// or not so far.
int Reach(const UnixPath& path) { return path.status.Ok() ? 2 : path.directory.Descriptor() >= 0 ? 1 : 0; }

// Looks up parts[i..] from the directory `at` has reached, the last part
// with every entry it answers to. A directory part that answers to two
// entries leads through each of them, the one the part names first, until
// one holds the rest: the search and the open see the same path, so an
// empty twin hides nothing and the open refuses the path as ambiguous.
UnixPath LookUpFrom(HeldDirectory& held, UnixPath at, const std::vector<std::string_view>& parts,
                    std::size_t i, LastPart last) {
  const std::string_view part = parts[i];
  if (i + 1 == parts.size() && last == LastPart::kNotLookedUp) {
    at.lastPart = part;
    return at;
  }
  const bool exactSuffices = (i + 1 < parts.size() || last == LastPart::kNamedEntry) && KeepsCase(part);
  Entries entry = IsDotPart(part) ? Entries{{}, std::string(part), {std::string(part)}, true}
                                  : FindEntry(held, at.directory.Descriptor(), part, exactSuffices);
  if (!entry.status.Ok()) return Failure(entry.status);
  at.ambiguous = at.ambiguous || IsAmbiguous(part, entry);
  if (i + 1 == parts.size()) {
    at.lastPart = part;
    if (entry.name.empty()) {
      at.status = DosStatus::Failure(dos_error::kFileNotFound);
    } else {
      at.name = entry.name;
      at.names = std::move(entry.names);
    }
    return at;
  }
  if (entry.name.empty()) return Failure(DosStatus::Failure(dos_error::kPathNotFound));
  std::vector<std::string> candidates{entry.name};
  if (IsAmbiguous(part, entry)) {
    std::sort(entry.names.begin(), entry.names.end());
    for (std::string& name : entry.names)
      if (name != entry.name) candidates.push_back(std::move(name));
  }
  UnixPath best;
  for (const std::string& name : candidates) {
    UnixPath next;
    const int descriptor =
        sys::openat(at.directory.Descriptor(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
      const int error = errno;
      next = Failure(error == ENOENT || error == ENOTDIR ? DosStatus::Failure(dos_error::kPathNotFound)
                                                         : DosStatusFromErrno(error));
    } else {
      next.directory = Directory(descriptor, true);
      next.unixDirectory = JoinUnixPath(at.unixDirectory, name);
      next.ambiguous = at.ambiguous;
      next = LookUpFrom(held, std::move(next), parts, i + 1, last);
    }
    if (name == candidates.front() || Reach(next) > Reach(best)) best = std::move(next);
    if (Reach(best) == 2) break;
  }
  return best;
}

}  // namespace

Directory::Directory(Directory&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), owned_(std::exchange(other.owned_, false)) {}

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    if (owned_) sys::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

Directory::~Directory() {
  if (owned_) sys::close(descriptor_);
}

std::string UnixPath::Path() const {
  return name.empty() ? unixDirectory : JoinUnixPath(unixDirectory, name);
}

UnixPath MapDosPath(HeldDirectory& held, std::string_view dosPath, LastPart last) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (UpperAscii(dosPath[0]) != 'A' + kRootDrive)
      return Failure(DosStatus::Failure(dos_error::kPathNotFound));
    dosPath.remove_prefix(2);
  } else if (dosPath.size() >= 2 && IsSeparator(dosPath[0]) && IsSeparator(dosPath[1])) {
    return Failure(DosStatus::Failure(dos_error::kPathNotFound));  // no network here
  }
  bool absolute;
  const std::vector<std::string_view> parts = DosParts(held, dosPath, absolute);
  std::size_t first;
  UnixPath start = StartOf(held, absolute, parts, first);
  if (!start.status.Ok()) return start;
  start.inHeldDirectory = start.directory.Descriptor() == held.Descriptor();
  if (parts.size() <= first) return start;
  return LookUpFrom(held, std::move(start), parts, first, last);
}

}  // namespace talvex::linux_host
