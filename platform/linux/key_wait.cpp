#include "platform/linux/key_wait.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <iterator>
#include <thread>

#include "platform/dos_vocabulary.h"
#include "platform/linux/signals.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// The bytes of one key arrive together; this is long enough to see all.
constexpr int kRestOfKeyMilliseconds = 50;
constexpr std::chrono::milliseconds kPauseBeforeKeyWait{kPauseBeforeKeyWaitMilliseconds};
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGQUIT, SIGINT};

int terminalFd = -1;
termios savedMode;

void RestoreAndRaise(int signalNumber) {
  sys::tcsetattr(terminalFd, TCSANOW, &savedMode);
  sys::signal(signalNumber, SIG_DFL);
  sys::raise(signalNumber);
}

// A signal that would end the run restores the terminal first; one that
// is ignored (Ctrl-C by now) stays ignored, and each is put back after.
class RawMode {
 public:
  explicit RawMode(int fd) : active_(sys::tcgetattr(fd, &savedMode) == 0) {
    if (!active_) return;
    terminalFd = fd;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sys::sigaction(kEndingSignals[i], nullptr, &savedActions_[i]);
      if (savedActions_[i].sa_handler != SIG_IGN) sys::signal(kEndingSignals[i], RestoreAndRaise);
    }
    termios raw = savedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = sys::tcsetattr(fd, TCSANOW, &raw) == 0;
  }
  ~RawMode() {
    if (!active_) return;
    sys::tcsetattr(terminalFd, TCSANOW, &savedMode);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      sys::sigaction(kEndingSignals[i], &savedActions_[i], nullptr);
    KeyboardSignalsChanged();
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool IsRaw() const { return raw_; }

 private:
  bool active_;
  bool raw_ = false;
  struct sigaction savedActions_[std::size(kEndingSignals)]{};
};

}  // namespace

void WaitForKeyOnConsole(int fd) {
  // The pause is in raw mode already, so Ctrl-C typed then is a key that
  // is thrown away with the others, not a signal.
  RawMode raw(fd);
  // A terminal left in lines would wait for a whole line, not a key.
  if (!raw.IsRaw()) return;
  std::this_thread::sleep_for(kPauseBeforeKeyWait);
  sys::tcflush(fd, TCIFLUSH);
  // A terminal opened without blocking answers "try again" until a key
  // comes: poll waits for it.
  char key;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (sys::poll(&ready, 1, -1) < 0) break;
    if (sys::read(fd, &key, 1) >= 0 || errno != EAGAIN) break;
  }
  pollfd waiting{fd, POLLIN, 0};
  char rest[64];
  while (sys::poll(&waiting, 1, kRestOfKeyMilliseconds) > 0 && sys::read(fd, rest, sizeof rest) > 0) {
  }
  sys::tcflush(fd, TCIFLUSH);
}

}  // namespace talvex::linux_host
