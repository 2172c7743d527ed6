// DOS on a Unix host, as design decisions in the README describe.
#pragma once

#include <signal.h>

#include <string>

#include "platform/dos.h"

namespace talvex {

// Serves DOS calls on a Unix host through the Dos interface: each override answers one kind of
// request, and those that report failure do so through a DosStatus or DosResult. The object
// carries the argument text and the set of signals a child starts with at default, so both outlive
// the constructor that takes argc and argv.
class PosixDos : public Dos {
 public:
  PosixDos(int argc, char** argv);

  std::vector<std::string> environment() override;
  int currentDrive() override;
  DosStatus checkDrive(int drive) override;
  DosResult<std::string> currentDirectory(int drive) override;
  DosResult<DosHandle> open(std::string_view path, OpenAccess access) override;
  DosResult<DosHandle> create(std::string_view path) override;
  DosResult<std::size_t> read(DosHandle handle, char* buffer, std::size_t size) override;
  DosResult<std::size_t> write(DosHandle handle, std::string_view bytes) override;
  // The position comes back in 32 bits, so an end at 4 GiB or beyond does not fit.
  DosResult<std::uint32_t> seekToEnd(DosHandle handle) override;
  DosStatus close(DosHandle handle) override;
  DosStatus remove(std::string_view path) override;
  bool isConsole(StandardHandle handle) override;
  void writeConsole(std::string_view bytes) override;
  void waitForKey() override;
  DosStatus execute(std::string_view program, std::string_view commandTail) override;

 protected:
  std::string commandArguments() override;
  DosResult<std::vector<FoundEntry>> findEntries(std::string_view pattern, std::uint8_t attributes) override;
  void endProcess(int exitStatus) override;

 private:
  std::string arguments_;
  sigset_t childDefaults_;  // the signals a child starts with at default
};

}  // namespace talvex
