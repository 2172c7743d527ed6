// What DOS writes and deletes on a Unix host, and what the interpreter
// runs: make.bat, which must be a plain file. DOS has no links, FIFOs or
// devices among its files and holds one file of a name, and nothing
// outside the current directory may change through make.bat.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/dos.h"
#include "platform/posix/lookup.h"

namespace talvex::posix {

// A regular file with one link: a symbolic link, FIFO, socket or device,
// or a hard link to a file that has another name, is none.
bool IsPlainFile(const struct stat& status);

// Whether DOS may change the entry a path names, mapped with every match:
// a plain file, the only entry of its name in any spelling, writable by
// its owner.
bool MayChange(const UnixPath& mapped, const struct stat& status);

// Opens the regular file seen under the name (by fstatat, into `seen`),
// and only that file, without waiting on it or taking a terminal as the
// controlling one: what is there is looked at before it is opened, as
// opening a FIFO or a device acts on it (a reader waiting at the FIFO goes
// on, the device's driver runs). Access denied (5) when another file, a
// link or a socket stands there by then. Once open, `seen` holds the
// opened file's status.
DosResult<int> OpenSeenFile(int directory, const std::string& name, int flags, struct stat& seen);

// Opens the entry of a path mapped with every match, O_RDONLY or O_WRONLY,
// without following a link, waiting on a FIFO or a device, or taking a
// terminal as the controlling one; access denied (5) when it is no plain
// file, has another spelling, or, for writing, may not change, is hidden
// or system, or is another mount than its directory.
DosResult<int> OpenPlainFile(const UnixPath& mapped, int access);

// The file DOS wrote last in the held directory, by identity: it is
// found and deleted only while its entry is still that file.
class WrittenFile {
 public:
  WrittenFile() = default;
  ~WrittenFile();
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  // Records the file open on fd as the entry the path names, and keeps it
  // open: a file deleted and another made in its place may otherwise get
  // its inode number. Fails only when no descriptor is left for that.
  DosStatus Record(const UnixPath& mapped, int fd);
  // Whether the path names the recorded entry.
  bool IsNamedBy(const UnixPath& mapped) const;
  // The recorded entry's status, or error 2 once it is another file.
  DosStatus Check(int heldDirectory, struct stat& status) const;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;  // empty until a file is written
  int kept_ = -1;     // the file written, held so that its inode number stays its own
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace talvex::posix
