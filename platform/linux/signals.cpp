#include "platform/linux/signals.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// The signals another program sends to stop a job: a timeout, an
// interrupted make, a terminal closed. Those TALVEX's own limits bring
// about (SIGXCPU, SIGXFSZ) or that it never arms (SIGVTALRM, SIGPROF) are
// not among them.
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};
constexpr int kChangedSignals[] = {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE, SIGTERM,
                                   SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};

static_assert(sizeof(sig_atomic_t) >= sizeof(pid_t));
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t stopAsked = 0;
// Set once both are ignored for the rest of the run, so that each console
// write after the first asks nothing.
bool keyboardIgnoredFromNowOn = false;

void PassStopOn(int signalNumber) {
  const int savedErrno = errno;
  stopAsked = signalNumber;
  if (const pid_t child = runningChild; child > 0) sys::kill(child, signalNumber);
  errno = savedErrno;
}

int SetDisposition(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  return sys::sigaction(signalNumber, &action, nullptr) == 0 ? 0 : errno;
}

}  // namespace

sigset_t TakeSignalsAtStart() {
  // A child starts with the dispositions TALVEX started with, so one
  // ignored then stays ignored, as system(3) keeps it.
  // A write past a file-size limit is a short write, as a full disk is; a
  // console that takes nothing loses the text and the run goes on: those
  // two are ignored by the call that asks what they were.
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigset_t childDefaults;
  sigemptyset(&childDefaults);
  for (int signalNumber : kChangedSignals) {
    const bool ignoredFromNowOn = signalNumber == SIGXFSZ || signalNumber == SIGPIPE;
    struct sigaction atStart {};
    sys::sigaction(signalNumber, ignoredFromNowOn ? &ignored : nullptr, &atStart);
    if (atStart.sa_handler != SIG_IGN) sigaddset(&childDefaults, signalNumber);
  }
  return childDefaults;
}

void IgnoreKeyboardSignalsFromNowOn() {
  if (keyboardIgnoredFromNowOn) return;
  keyboardIgnoredFromNowOn =
      sys::signal(SIGINT, SIG_IGN) != SIG_ERR && sys::signal(SIGQUIT, SIG_IGN) != SIG_ERR;
}

void KeyboardSignalsChanged() { keyboardIgnoredFromNowOn = false; }

int ResetSignalsInChild(const sigset_t& childDefaults) {
  for (int signalNumber : kChangedSignals) {
    if (sigismember(&childDefaults, signalNumber) != 1) continue;
    if (const int error = SetDisposition(signalNumber, SIG_DFL); error != 0) return error;
  }
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  return sys::sigprocmask(SIG_SETMASK, &noneBlocked, nullptr) == 0 ? 0 : errno;
}

StopsPassedOn::~StopsPassedOn() {
  if (!taken_) return;
  for (int signalNumber : kStopSignals)
    if (sigismember(&childDefaults_, signalNumber) == 1) SetDisposition(signalNumber, SIG_DFL);
}

int StopsPassedOn::Take() {
  if (taken_) return 0;
  taken_ = true;
  for (int signalNumber : kStopSignals) {
    if (sigismember(&childDefaults_, signalNumber) != 1) continue;
    if (const int error = SetDisposition(signalNumber, PassStopOn); error != 0) return error;
  }
  return 0;
}

void SetRunningChild(pid_t child) { runningChild = child; }

int StopAsked() { return stopAsked; }

void EndByStop(int signalNumber) {
  sys::signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sys::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  sys::raise(signalNumber);
  _exit(128 + signalNumber);  // not reached: the default action of a stop ends the process
}

KeyboardSignalsIgnored::KeyboardSignalsIgnored() : alreadyIgnored_(keyboardIgnoredFromNowOn) {
  if (alreadyIgnored_) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sys::sigaction(SIGINT, &ignore, &savedInterrupt_);
  sys::sigaction(SIGQUIT, &ignore, &savedQuit_);
}

KeyboardSignalsIgnored::~KeyboardSignalsIgnored() {
  if (alreadyIgnored_) return;
  sys::sigaction(SIGINT, &savedInterrupt_, nullptr);
  sys::sigaction(SIGQUIT, &savedQuit_, nullptr);
  KeyboardSignalsChanged();
}

}  // namespace talvex::linux_host
