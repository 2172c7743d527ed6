// Starting a program and waiting for it, for the shell and for the lines
// of the built-in interpreter.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "platform/dos_vocabulary.h"
#include "platform/linux/signals.h"

namespace talvex::linux_host {

// How every child starts: the signals TALVEX changed at the dispositions
// it found at its own start, none blocked; TALVEX ignores the keyboard
// signals and passes a stop on until it has waited for the last one.
class ChildStart {
 public:
  explicit ChildStart(const sigset_t& childDefaults) : childDefaults_(childDefaults), stops_(childDefaults) {}
  ChildStart(const ChildStart&) = delete;
  ChildStart& operator=(const ChildStart&) = delete;

  // Starts the program at `path` with these arguments after its name and
  // the process's environment, and waits until it ends; its status is not
  // read. A stop asked for before the start starts nothing.
  DosStatus RunAndWait(const std::string& path, const std::vector<std::string>& arguments);

 private:
  // 0, or the errno of a start that failed.
  int StartAndWait(const std::string& path, const std::vector<std::string>& arguments);

  const sigset_t childDefaults_;
  KeyboardSignalsIgnored ignored_;
  StopsPassedOn stops_;
};

}  // namespace talvex::linux_host
