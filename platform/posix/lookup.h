// The lookup of a DOS path on the Unix file system, part by part: drive
// Z: is "/"; a path within the current directory or one of its ancestors
// is resolved from the held directory, and each part below from the
// directory opened before it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/posix/held_directory.h"
#include "platform/posix/system_calls.h"

namespace talvex::posix {

constexpr int kRootDrive = 'Z' - 'A';

// An open directory: the held one, borrowed, or one opened for a path.
class Directory {
 public:
  Directory() = default;
  Directory(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}
  Directory(Directory&& other) noexcept;
  Directory& operator=(Directory&& other) noexcept;
  ~Directory();

  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
  bool owned_ = false;
};

// What a DOS path leads to on the Unix file system.
struct UnixPath {
  DosStatus status;           // error 2 when only the last part is missing
  Directory directory;        // the directory that holds the last part
  std::string unixDirectory;  // the same, as a path from the held directory ("..", "/usr/bin")
  bool inHeldDirectory = false;
  std::string lastPart;  // the last part as the DOS path gives it
  std::string name;      // the entry's name on disk, when it exists
  // Each entry the last part answers to in any spelling or by short name,
  // one name for each file.
  std::vector<std::string> names;
  // A part that two entries answer to, of which none is spelled exactly
  // where the spelling counts.
  bool ambiguous = false;

  // The entry's Unix path from the held directory, for running it.
  std::string Path() const;
};

// Calls `each` with the name of every entry of an open directory but "."
// and "..": 0, or the errno that kept the directory from being read. The
// records are read into a buffer of its own: the C library's directory
// stream would ask the descriptor what it is, which its open has settled.
template <class Each>
int ForEachEntry(int directory, Each each) {
  const int listing = sys::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return errno;
  alignas(dirent64) char records[32768];
  ssize_t filled;
  while ((filled = sys::getdents64(listing, records, sizeof records)) > 0) {
    for (ssize_t at = 0; at < filled;) {
      const auto* entry = reinterpret_cast<const dirent64*>(records + at);
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") each(name);
      at += entry->d_reclen;
    }
  }
  const int error = filled < 0 ? errno : 0;
  sys::close(listing);
  return error;
}

// What a lookup needs of the last part: every entry it answers to (a
// search; make.bat, which must have one spelling), only the entry it
// names (a makefile read, a program run), which a part that keeps its
// case names alone when an entry is spelled exactly as it, or nothing but
// the part itself and the directory that would hold it (make.bat once
// written, known by its identity).
enum class LastPart { kEveryEntry, kNamedEntry, kNotLookedUp };

UnixPath MapDosPath(HeldDirectory& held, std::string_view dosPath, LastPart last = LastPart::kEveryEntry);

}  // namespace talvex::posix
