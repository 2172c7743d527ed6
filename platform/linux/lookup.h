// The lookup of a DOS path on the Unix file system, part by part: drive
// Z: is "/"; a path within the current directory or one of its ancestors
// is resolved from the held directory, and each part below from the
// directory opened before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_vocabulary.h"
#include "platform/linux/held_directory.h"

namespace talvex::linux_host {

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

// What a lookup needs of the last part: every entry it answers to (a
// search; make.bat, which must have one spelling), only the entry it
// names (a makefile read, a program run), which a part that keeps its
// case names alone when an entry is spelled exactly as it, or nothing but
// the part itself and the directory that would hold it (make.bat once
// written, known by its identity).
enum class LastPart { kEveryEntry, kNamedEntry, kNotLookedUp };

UnixPath MapDosPath(HeldDirectory& held, std::string_view dosPath, LastPart last = LastPart::kEveryEntry);

}  // namespace talvex::linux_host
