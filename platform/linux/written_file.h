// make.bat as this run writes it. It belongs to the run from its open for
// writing until its delete: a lock on the open file keeps every other run
// from taking it, and the shell, which takes no lock, still reads it. It
// is found and deleted by identity, only while its entry is still that
// file.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/linux/file_identity.h"
#include "platform/linux/held_directory.h"
#include "platform/linux/lookup.h"

namespace talvex::linux_host {

class WrittenFile {
 public:
  explicit WrittenFile(const HeldDirectory& held) : held_(held) {}
  ~WrittenFile() { LetGo(); }
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  // Takes a file opened for writing, before anything is cut or written:
  // locked for this run, still the entry the path names, and in the held
  // directory recorded and kept open until the delete (a file deleted and
  // another made in its place may otherwise get its inode number). On
  // failure the descriptor is closed: a sharing violation (32) while
  // another run has the file, error 2 once the name names another or none.
  DosResult<int> Record(const UnixPath& mapped, DosResult<int> opened);
  // The same for a file just made; one that cannot be recorded is taken
  // back, unless another run took it first.
  DosResult<int> RecordMade(const UnixPath& mapped, int fd);
  // Lets the file and its lock go.
  void LetGo();
  bool IsRecorded() const { return !name_.empty(); }
  // Whether a path without a wildcard names the recorded entry, in the
  // held directory, by its name or its short name.
  bool IsNamedWritten(const UnixPath& mapped) const;
  // What a search of such a path finds: the entry while it is still the
  // file written, else nothing, not a twin of another spelling.
  DosResult<std::vector<FoundEntry>> FindEntries() const;
  // Deletes the entry while it is still the file written and DOS may
  // delete it, then lets it go.
  DosStatus Remove();

 private:
  DosStatus Take(const UnixPath& mapped, int fd);
  // The entry's status, or error 2 once it is another file.
  DosStatus StillWritten(struct stat& status) const;

  const HeldDirectory& held_;
  std::string name_;  // empty until a file is recorded
  int kept_ = -1;     // the file recorded, holding the lock
  FileIdentity identity_;
};

}  // namespace talvex::linux_host
