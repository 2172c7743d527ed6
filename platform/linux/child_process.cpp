#include "platform/linux/child_process.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/errors.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// The child runs on a stack of its own in TALVEX's memory until its exec,
// as posix_spawn's does, without posix_spawn's pass over every signal.
constexpr std::size_t kChildStackSize = 64 * 1024;
alignas(16) char childStack[kChildStackSize];

// What the child reads, and the one thing it writes back: why its exec
// did not happen.
struct ChildImage {
  const char* path;
  char* const* argv;
  const sigset_t* childDefaults;
  int error;
};

int ExecuteInChild(void* argument) {
  ChildImage& image = *static_cast<ChildImage*>(argument);
  image.error = ResetSignalsInChild(*image.childDefaults);
  if (image.error == 0) {
    sys::execve(image.path, image.argv, environ);
    image.error = errno;
  }
  _exit(127);
}

}  // namespace

DosStatus ChildStart::RunAndWait(const std::string& path, const std::vector<std::string>& arguments) {
  const int error = StartAndWait(path, arguments);
  return error == 0 ? DosStatus::Success() : DosStatusFromSpawnError(error);
}

int ChildStart::StartAndWait(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Every signal is held until the child has its own dispositions and the
  // parent knows whom to pass a stop to.
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  if (sys::sigprocmask(SIG_SETMASK, &all, &saved) != 0) return errno;
  int error = stops_.Take();
  pid_t child = -1;
  ChildImage image{path.c_str(), argv.data(), &childDefaults_, 0};
  if (error == 0 && StopAsked() == 0) {
    child =
        sys::clone(ExecuteInChild, childStack + kChildStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &image);
    error = child < 0 ? errno : image.error;
    if (error == 0) SetRunningChild(child);
  }
  if (sys::sigprocmask(SIG_SETMASK, &saved, nullptr) != 0 && error == 0) error = errno;
  if (child < 0) return error;
  // Waited for without reaping, so its id stays its own until no stop can
  // reach it.
  siginfo_t ended;
  if (image.error == 0) sys::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT);
  SetRunningChild(0);
  sys::waitpid(child, nullptr, 0);
  return error;
}

}  // namespace talvex::linux_host
