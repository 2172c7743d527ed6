// make.bat, the one file a run writes. It is written only where DOS would
// let a program write it, as the plain file the path names; from its open
// for writing until its delete it is this run's alone, and it is deleted
// only while it is still the file written, by the name it was written as.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/lookup.h"

namespace talvex::win32 {

class WrittenFile {
 public:
  explicit WrittenFile(const HeldDirectory& directory) : directory_(directory) {}
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;
  ~WrittenFile() { LetGo(); }

  // Opens the existing file for writing, uncut, and holds it until Delete:
  // the shell and a compiler read and delete it, another run cannot
  // write it (a sharing violation) nor lock it (a lock violation), a Linux
  // run under Wine neither. The handle is the caller's to close.
  DosResult<void*> Open(const WindowsPath& resolved);
  // Opens the existing file as Open does, but does not hold it, and cuts
  // it (the one this run holds, through the hold); or makes a new one.
  DosResult<void*> Create(const WindowsPath& resolved);
  // What a search finds for a path that names the file written: that file,
  // by its own spelling, or nothing; none where the path does not name it.
  std::optional<std::vector<FoundEntry>> Find(const WindowsPath& resolved) const;
  // Deletes what the path names if it is the file written, still as the
  // entry written, else reports it not found.
  DosStatus Delete(WindowsPath resolved);

 private:
  // Opens the existing file for writing, uncut, where DOS would let it be
  // written and only as the plain file the path names.
  DosResult<void*> OpenWritable(const WindowsPath& resolved) const;
  // Cuts the file this run holds, through a handle of the hold.
  DosResult<void*> CutHeld(const WindowsPath& resolved);
  // Keeps the open file as this run's, its share mode and lock with it.
  DosStatus Hold(void* file);
  // Under Wine a file deleted by another keeps its name while any handle
  // has it open.
  void LetGo();
  // Whether the path names the entry written, in the held directory.
  bool Names(const WindowsPath& resolved) const;
  // Whether the opened file is the entry the path names, in the directory
  // it names (the held one, for a name in it).
  bool IsTheEntry(void* file, const WindowsPath& resolved) const;
  // Whether the opened file is the one written, as the entry the path
  // names (by the name it was written as).
  bool IsStillWritten(void* file, const WindowsPath& resolved) const;
  std::optional<FileIdentity> DirectoryIdentity(const WindowsPath& resolved) const;

  const HeldDirectory& directory_;
  std::optional<FileIdentity> identity_;
  std::string name_;
  void* held_ = nullptr;
};

}  // namespace talvex::win32
