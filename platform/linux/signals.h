// The signals TALVEX handles otherwise than its child does.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace talvex::linux_host {

// Sets the dispositions the whole run keeps, and gives the signals a
// child starts with at default: those TALVEX changes, unless they were
// ignored when it started.
sigset_t TakeSignalsAtStart();

// Ctrl-C and Ctrl-\ no longer end TALVEX; a child still starts with them
// at default.
void IgnoreKeyboardSignalsFromNowOn();
// Another disposition of them was put back: the next call above sets
// them again.
void KeyboardSignalsChanged();

// In a child that shares TALVEX's memory, between its start and its exec,
// with every signal blocked: the signals given at default, then none
// blocked. 0, or the errno of the call that failed.
int ResetSignalsInChild(const sigset_t& childDefaults);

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

// A stop asked of TALVEX (SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM)
// while its children run is passed on to the one running, by its id,
// and recorded; one ignored when TALVEX started stays ignored. The
// default actions come back when this ends.
class StopsPassedOn {
 public:
  explicit StopsPassedOn(const sigset_t& childDefaults) : childDefaults_(childDefaults) {}
  ~StopsPassedOn();
  StopsPassedOn(const StopsPassedOn&) = delete;
  StopsPassedOn& operator=(const StopsPassedOn&) = delete;

  // Takes the stops from now on, at the first child's start, with every
  // signal blocked. 0, or the errno of the call that failed.
  int Take();

 private:
  const sigset_t childDefaults_;
  bool taken_ = false;
};

// The child a stop is passed to, or 0 while none runs. Set with every
// signal blocked, and cleared before the child is reaped, so a stop never
// reaches a process that has taken its id.
void SetRunningChild(pid_t child);

// The stop asked for while children ran, or 0.
int StopAsked();

// The end by a stop: TALVEX dies by the signal it was stopped with, as
// the programs that stop their jobs expect.
[[noreturn]] void EndByStop(int signalNumber);

}  // namespace talvex::linux_host
