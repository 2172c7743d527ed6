// Starting a program and waiting for it, for the shell and for the lines
// of the built-in interpreter.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "platform/posix/signals.h"

namespace talvex::posix {

// The parent ignores the keyboard signals while its child runs, as
// system(3) does, so Ctrl-C stops the child and the run goes on; once
// they are ignored for the rest of the run, there is nothing to do.
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored();
  ~KeyboardSignalsIgnored();
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  const bool alreadyIgnored_;
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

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
  // read. 0, or the errno of a start that failed; a stop asked for before
  // the start starts nothing.
  int RunAndWait(const std::string& path, const std::vector<std::string>& arguments);

 private:
  const sigset_t childDefaults_;
  KeyboardSignalsIgnored ignored_;
  StopsPassedOn stops_;
};

}  // namespace talvex::posix
