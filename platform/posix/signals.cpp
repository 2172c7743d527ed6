#include "platform/posix/signals.h"

#include <csignal>

#include "platform/posix/system_calls.h"

namespace talvex::posix {
namespace {

constexpr int kChangedSignals[] = {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE};

}  // namespace

sigset_t TakeSignalsAtStart() {
  // A child starts with the dispositions TALVEX started with, so one
  // ignored then stays ignored, as system(3) keeps it.
  sigset_t childDefaults;
  sigemptyset(&childDefaults);
  for (int signalNumber : kChangedSignals) {
    struct sigaction atStart {};
    sys::sigaction(signalNumber, nullptr, &atStart);
    if (atStart.sa_handler != SIG_IGN) sigaddset(&childDefaults, signalNumber);
  }
  // A write past a file-size limit is a short write, as a full disk is; a
  // console that takes nothing loses the text and the run goes on.
  sys::signal(SIGXFSZ, SIG_IGN);
  sys::signal(SIGPIPE, SIG_IGN);
  return childDefaults;
}

void IgnoreKeyboardSignalsFromNowOn() {
  sys::signal(SIGINT, SIG_IGN);
  sys::signal(SIGQUIT, SIG_IGN);
}

}  // namespace talvex::posix
