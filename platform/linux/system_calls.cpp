/*
 * Fills the table with the C library's functions, one attempt a call: the retry after EINTR
 * belongs to the inline functions of the header. openat, fcntl and clone are variadic, so lambdas
 * without captures give them the fixed signatures the table needs, and fcntl takes two entries,
 * one for each argument type.
 */
#include "platform/linux/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace talvex::linux_host::sys {
namespace {

// The number every architecture gives the call; the C library of the
// time has no wrapper for it.
constexpr long kGetxattrat = 464;

// Fails as a wrapper would, with -1 and errno; DosAttributes relies on ENOSYS from here to turn to
// the path in /proc.
ssize_t GetxattrAt(int directory, const char* path, const char* name, void* value, std::size_t size) {
  // The layout is the kernel's: 8 + 4 + 4 = 16 bytes, with the pointer widened to 64 bits on every
  // architecture.
  struct {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
  } arguments{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
  // The 0 after the path leaves links followed, as getxattr follows them.
  return ::syscall(kGetxattrat, directory, path, 0, name, &arguments, sizeof arguments);
}

}  // namespace

// Constant-initialised, so every call works before any constructor runs.
constinit SystemCalls calls{
    .openat = [](int directory, const char* path, int flags,
                 mode_t mode) { return ::openat(directory, path, flags, mode); },
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .ftruncate = ::ftruncate,
    .fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
    .fcntlLock = [](int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); },
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .statx = ::statx,
    .unlinkat = ::unlinkat,
    .getdents64 = ::getdents64,
    .getcwd = ::getcwd,
    .getxattr = ::getxattr,
    .getxattrat = GetxattrAt,
    .fgetxattr = ::fgetxattr,
    .clone = [](int (*start)(void*), void* stack, int flags,
                void* argument) { return ::clone(start, stack, flags, argument); },
    .execve = ::execve,
    .waitid = ::waitid,
    .waitpid = ::waitpid,
    .kill = ::kill,
    .sigprocmask = ::sigprocmask,
    .sigaction = ::sigaction,
    .signal = ::signal,
    .raise = ::raise,
    .isatty = ::isatty,
    .tcgetattr = ::tcgetattr,
    .tcsetattr = ::tcsetattr,
    .tcflush = ::tcflush,
    .poll = ::poll,
};

}  // namespace talvex::linux_host::sys
