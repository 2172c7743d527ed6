// Loaded into Wine's processes (LD_PRELOAD): once the first write to a
// file named make.bat has been made, appends a line to it, as a Unix
// process appending to make.bat while TALVEX writes it would, but every
// time at that point.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kAppended = "ECHO STALE LINE RAN\r\n";

bool grown = false;

std::string LinkOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool IsMakeBat(int fd) {
  char target[4096];
  const ssize_t length = readlink(LinkOf(fd).c_str(), target, sizeof target);
  return length > 0 && std::string_view(target, static_cast<std::size_t>(length)).ends_with("/make.bat");
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, std::size_t size) {
  using Write = ssize_t (*)(int, const void*, std::size_t);
  static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  const ssize_t written = real(fd, bytes, size);
  if (written > 0 && !grown && IsMakeBat(fd)) {
    grown = true;
    const int appending = open(LinkOf(fd).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appending >= 0) {
      real(appending, kAppended.data(), kAppended.size());
      close(appending);
    }
  }
  return written;
}
