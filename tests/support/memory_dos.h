// An in-memory DOS for tests: drives, directories, files with attributes,
// free space, a handle limit, held files, cuts left undone, a scriptable
// program runner and faults injected per operation. It stores and fails
// on request; it does not interpret anything.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/dos.h"

namespace talvex::testing {

// What terminate throws, so a test sees the end without exiting.
struct Terminated {
  int exitStatus;
};

enum class Operation {
  kCheckDrive,
  kCurrentDirectory,
  kFind,
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kClose,
  kRemove,
  kExecute
};

class MemoryDos : public ListingDos {
 public:
  struct Entry {
    std::string data;
    std::uint8_t attributes = 0;
  };

  MemoryDos();

  // Paths in any case, "\" or "/"; directories are made as needed.
  void AddFile(const std::string& path, const std::string& data, std::uint8_t attributes = 0);
  void AddDirectory(const std::string& path);
  const Entry* Find(const std::string& path) const;

  std::string arguments;         // what the program was started with after its name
  std::vector<std::string> env;  // NAME=value each, in the order DOS keeps them
  int drive = 2;                 // C:
  std::set<int> drives{2};
  std::map<int, std::string> directories{{2, ""}};
  std::map<std::string, Entry> entries;  // by upper-case path with "\"
  std::map<Operation, DosStatus> faults;
  // A faulty operation listed here fails only on its call of that number,
  // counted from 1; the others fail on every call.
  std::map<Operation, std::size_t> faultyCall;
  std::set<std::string> heldFiles;  // opening them is a sharing violation
  // Writes or creates listed here leave a file's bytes past the cut, as
  // DOSBox's FAT driver does at a zero-byte write.
  std::set<Operation> cutsIgnored;
  std::size_t freeSpace = SIZE_MAX;
  std::size_t handleLimit = 5;
  std::size_t readCap = SIZE_MAX;         // the most bytes one read returns
  std::optional<std::size_t> readBuffer;  // the read buffer size the host asks for, else the default
  std::function<DosStatus(std::string_view program, std::string_view tail)> runner;
  bool inputIsConsole = false;
  bool outputIsConsole = false;

  std::string console;
  int keyWaits = 0;
  std::vector<std::string> executed;    // "program|tail"
  std::vector<std::size_t> readsAsked;  // the size of each read
  std::size_t OpenHandles() const { return handles_.size(); }

  std::optional<std::string> EnvironmentValue(std::string_view name) override;
  int CurrentDrive() override { return drive; }
  DosStatus CheckDrive(int number) override;
  DosResult<std::string> CurrentDirectory(int number) override;
  DosResult<std::size_t> Read(DosHandle handle, char* buffer, std::size_t size) override;
  DosResult<std::size_t> Write(DosHandle handle, std::string_view bytes) override;
  DosResult<std::uint32_t> SeekToEnd(DosHandle handle) override;
  DosStatus Close(DosHandle handle) override;
  bool IsConsole(StandardHandle handle) override {
    return handle == StandardHandle::kInput ? inputIsConsole : outputIsConsole;
  }
  void WriteConsole(std::string_view bytes) override { console += bytes; }
  void WaitForKey() override { ++keyWaits; }
  DosStatus Execute(std::string_view program, std::string_view commandTail,
                    std::string_view batchFile) override;
  std::size_t ReadBufferSize() override { return readBuffer.value_or(Dos::ReadBufferSize()); }

 protected:
  std::string CommandArguments() override { return arguments; }
  DosResult<std::vector<FoundEntry>> FindEntries(std::string_view pattern, std::uint8_t attributes) override;
  DosResult<DosHandle> NativeOpen(std::string_view path, OpenAccess access) override;
  DosResult<DosHandle> NativeCreate(std::string_view path) override;
  DosStatus NativeRemove(std::string_view path) override;
  void EndProcess(int exitStatus) override { throw Terminated{exitStatus}; }

 private:
  struct Handle {
    std::string path;
    std::size_t position = 0;
  };
  // Counts the call, and gives the fault it is to fail with, if any.
  std::optional<DosStatus> InjectedFault(Operation operation);
  DosStatus ParentMissing(const std::string& path) const;
  DosResult<DosHandle> NewHandle(const std::string& path);

  std::map<DosHandle, Handle> handles_;
  std::map<Operation, std::size_t> calls_;
  DosHandle nextHandle_ = 5;
};

std::string NormalPath(std::string_view path);

}  // namespace talvex::testing
