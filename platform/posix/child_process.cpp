/*
 * Starts a program with posix_spawn and waits for it to end. Ignored signals and the signal mask
 * carry over into a new program, so the spawn attributes reset the given signals to their defaults
 * and unblock all of them for the child. The parent meanwhile can ignore SIGINT and SIGQUIT
 * through a guard object.
 */
#include "platform/posix/child_process.h"

#include "platform/posix/system_calls.h"

extern char** environ;

namespace talvex::posix {

KeyboardSignalsIgnored::KeyboardSignalsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sys::sigaction(SIGINT, &ignore, &savedInterrupt_);
  sys::sigaction(SIGQUIT, &ignore, &savedQuit_);
}

// Puts back what the constructor saved, so nested guards must end in reverse order.
KeyboardSignalsIgnored::~KeyboardSignalsIgnored() {
  sys::sigaction(SIGINT, &savedInterrupt_, nullptr);
  sys::sigaction(SIGQUIT, &savedQuit_, nullptr);
}

ChildStart::ChildStart(const sigset_t& childDefaults) {
  posix_spawnattr_init(&attributes_);
  posix_spawnattr_setsigdefault(&attributes_, &childDefaults);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigmask(&attributes_, &noneBlocked);
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

ChildStart::~ChildStart() { posix_spawnattr_destroy(&attributes_); }

int RunAndWait(const std::string& path, const std::vector<std::string>& arguments,
               const posix_spawnattr_t* attributes) {
  std::vector<char*> argv;
  // argv only borrows the strings' bytes, which must stay in place until the spawn returns.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child;
  const int error = sys::posix_spawn(&child, path.c_str(), nullptr, attributes, argv.data(), environ);
  if (error != 0) return error;
  int status;
  sys::waitpid(child, &status, 0);
  return 0;
}

}  // namespace talvex::posix
