// Every system call the Linux host makes goes through one table, so that a
// test can make any of them fail as the kernel rarely does (an EIO in a
// lookup, a full disk in one write). A call site spells `sys::openat(...)`:
// one indirect call, nothing more.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>

#include <cerrno>
#include <cstddef>

namespace talvex::linux_host::sys {

struct SystemCalls {
  int (*openat)(int directory, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  int (*fcntl)(int fd, int command, int argument);
  int (*fcntlLock)(int fd, int command, struct flock* lock);  // fcntl with a lock's description
  int (*fstat)(int fd, struct stat* status);
  int (*fstatat)(int directory, const char* path, struct stat* status, int flags);
  int (*statx)(int directory, const char* path, int flags, unsigned mask, struct statx* status);
  int (*unlinkat)(int directory, const char* path, int flags);
  ssize_t (*getdents64)(int fd, void* buffer, std::size_t size);
  char* (*getcwd)(char* buffer, std::size_t size);
  ssize_t (*getxattr)(const char* path, const char* name, void* value, std::size_t size);
  // getxattr of a path relative to a directory: Linux 6.13 and later, ENOSYS before.
  ssize_t (*getxattrat)(int directory, const char* path, const char* name, void* value, std::size_t size);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, std::size_t size);
  int (*clone)(int (*start)(void* argument), void* stack, int flags, void* argument);
  int (*execve)(const char* path, char* const argv[], char* const envp[]);
  int (*waitid)(idtype_t type, id_t id, siginfo_t* info, int options);
  pid_t (*waitpid)(pid_t child, int* status, int options);
  int (*kill)(pid_t process, int signalNumber);
  int (*sigprocmask)(int how, const sigset_t* mask, sigset_t* saved);
  int (*sigaction)(int signalNumber, const struct sigaction* action, struct sigaction* saved);
  sighandler_t (*signal)(int signalNumber, sighandler_t handler);
  int (*raise)(int signalNumber);
  int (*isatty)(int fd);
  int (*tcgetattr)(int fd, termios* mode);
  int (*tcsetattr)(int fd, int when, const termios* mode);
  int (*tcflush)(int fd, int queue);
  int (*poll)(pollfd* fds, nfds_t count, int timeout);
};

// The real calls, unless a test has put another in an entry's place.
extern SystemCalls calls;

// A call made again for as long as a signal interrupts it. Every call below
// that fails with -1 and errno goes through it, so no caller sees EINTR;
// but a close, which Linux has done even then, and clone and execve, which
// are never made twice.
template <class Call, class... Arguments>
auto Uninterrupted(Call call, Arguments... arguments) {
  decltype(call(arguments...)) result;
  while ((result = call(arguments...)) < 0 && errno == EINTR) {
  }
  return result;
}

inline int openat(int directory, const char* path, int flags, mode_t mode = 0) {
  return Uninterrupted(calls.openat, directory, path, flags, mode);
}
inline int open(const char* path, int flags) { return Uninterrupted(calls.openat, AT_FDCWD, path, flags, 0); }
// Linux has let the descriptor go even when a signal interrupts the close.
inline int close(int fd) { return calls.close(fd) == 0 || errno == EINTR ? 0 : -1; }
inline ssize_t read(int fd, void* buffer, std::size_t size) {
  return Uninterrupted(calls.read, fd, buffer, size);
}
inline ssize_t write(int fd, const void* bytes, std::size_t size) {
  return Uninterrupted(calls.write, fd, bytes, size);
}
inline off_t lseek(int fd, off_t offset, int whence) {
  return Uninterrupted(calls.lseek, fd, offset, whence);
}
inline int ftruncate(int fd, off_t length) { return Uninterrupted(calls.ftruncate, fd, length); }
inline int fcntl(int fd, int command, int argument = 0) {
  return Uninterrupted(calls.fcntl, fd, command, argument);
}
inline int fcntl(int fd, int command, struct flock* lock) {
  return Uninterrupted(calls.fcntlLock, fd, command, lock);
}
inline int fstat(int fd, struct stat* status) { return Uninterrupted(calls.fstat, fd, status); }
inline int fstatat(int directory, const char* path, struct stat* status, int flags) {
  return Uninterrupted(calls.fstatat, directory, path, status, flags);
}
inline int statx(int directory, const char* path, int flags, unsigned mask, struct statx* status) {
  return Uninterrupted(calls.statx, directory, path, flags, mask, status);
}
inline int unlinkat(int directory, const char* path, int flags) {
  return Uninterrupted(calls.unlinkat, directory, path, flags);
}
inline ssize_t getdents64(int fd, void* buffer, std::size_t size) {
  return Uninterrupted(calls.getdents64, fd, buffer, size);
}
inline char* getcwd(char* buffer, std::size_t size) { return calls.getcwd(buffer, size); }
inline ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size) {
  return Uninterrupted(calls.getxattr, path, name, value, size);
}
inline ssize_t getxattrat(int directory, const char* path, const char* name, void* value, std::size_t size) {
  return Uninterrupted(calls.getxattrat, directory, path, name, value, size);
}
inline ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return Uninterrupted(calls.fgetxattr, fd, name, value, size);
}
inline int clone(int (*start)(void* argument), void* stack, int flags, void* argument) {
  return calls.clone(start, stack, flags, argument);
}
inline int execve(const char* path, char* const argv[], char* const envp[]) {
  return calls.execve(path, argv, envp);
}
inline int waitid(idtype_t type, id_t id, siginfo_t* info, int options) {
  return Uninterrupted(calls.waitid, type, id, info, options);
}
inline pid_t waitpid(pid_t child, int* status, int options) {
  return Uninterrupted(calls.waitpid, child, status, options);
}
inline int kill(pid_t process, int signalNumber) { return Uninterrupted(calls.kill, process, signalNumber); }
inline int sigprocmask(int how, const sigset_t* mask, sigset_t* saved) {
  return Uninterrupted(calls.sigprocmask, how, mask, saved);
}
inline int sigaction(int signalNumber, const struct sigaction* action, struct sigaction* saved) {
  return Uninterrupted(calls.sigaction, signalNumber, action, saved);
}
inline sighandler_t signal(int signalNumber, sighandler_t handler) {
  return calls.signal(signalNumber, handler);
}
inline int raise(int signalNumber) { return calls.raise(signalNumber); }
inline int isatty(int fd) { return calls.isatty(fd); }
inline int tcgetattr(int fd, termios* mode) { return Uninterrupted(calls.tcgetattr, fd, mode); }
inline int tcsetattr(int fd, int when, const termios* mode) {
  return Uninterrupted(calls.tcsetattr, fd, when, mode);
}
inline int tcflush(int fd, int queue) { return Uninterrupted(calls.tcflush, fd, queue); }
inline int poll(pollfd* fds, nfds_t count, int timeout) {
  return Uninterrupted(calls.poll, fds, count, timeout);
}

}  // namespace talvex::linux_host::sys
