// An in-memory DOS for tests: drives, directories, files with attributes,
// free space, a handle limit, held files, a scriptable program runner and
// faults injected per operation. It stores and fails on request; it does
// not interpret anything.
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

class MemoryDos : public Dos {
 public:
  struct Entry {
    std::string data;
    std::uint8_t attributes = 0;
  };

  MemoryDos();

  // Paths in any case, "\" or "/"; directories are made as needed.
  void addFile(const std::string& path, const std::string& data, std::uint8_t attributes = 0);
  void addDirectory(const std::string& path);
  const Entry* find(const std::string& path) const;

  std::string arguments;  // what the program was started with after its name
  std::vector<std::string> env;
  int drive = 2;  // C:
  std::set<int> drives{2};
  std::map<int, std::string> directories{{2, ""}};
  std::map<std::string, Entry> entries;  // by upper-case path with "\"
  std::map<Operation, DosStatus> faults;
  std::set<std::string> heldFiles;  // opening them is a sharing violation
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
  std::size_t openHandles() const { return handles_.size(); }

  std::vector<std::string> environment() override { return env; }
  int currentDrive() override { return drive; }
  DosStatus checkDrive(int number) override;
  DosResult<std::string> currentDirectory(int number) override;
  DosResult<DosHandle> open(std::string_view path, OpenAccess access) override;
  DosResult<DosHandle> create(std::string_view path) override;
  DosResult<std::size_t> read(DosHandle handle, char* buffer, std::size_t size) override;
  DosResult<std::size_t> write(DosHandle handle, std::string_view bytes) override;
  DosResult<std::uint32_t> seekToEnd(DosHandle handle) override;
  DosStatus close(DosHandle handle) override;
  DosStatus remove(std::string_view path) override;
  bool isConsole(StandardHandle handle) override {
    return handle == StandardHandle::kInput ? inputIsConsole : outputIsConsole;
  }
  void writeConsole(std::string_view bytes) override { console += bytes; }
  void waitForKey() override { ++keyWaits; }
  DosStatus execute(std::string_view program, std::string_view commandTail) override;
  std::size_t readBufferSize() override { return readBuffer.value_or(Dos::readBufferSize()); }

 protected:
  std::string commandArguments() override { return arguments; }
  DosResult<std::vector<FoundEntry>> findEntries(std::string_view pattern, std::uint8_t attributes) override;
  void endProcess(int exitStatus) override { throw Terminated{exitStatus}; }

 private:
  struct Handle {
    std::string path;
    std::size_t position = 0;
  };
  std::optional<DosStatus> injectedFault(Operation operation) const;
  DosStatus parentMissing(const std::string& path) const;
  DosResult<DosHandle> newHandle(const std::string& path);

  std::map<DosHandle, Handle> handles_;
  DosHandle nextHandle_ = 5;
};

std::string NormalPath(std::string_view path);

}  // namespace talvex::testing
