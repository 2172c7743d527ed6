#include "platform/posix/posix_dos.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/host.h"
#include "platform/posix/child_process.h"
#include "platform/posix/command_interpreter.h"
#include "platform/posix/errors.h"
#include "platform/posix/key_wait.h"
#include "platform/posix/lookup.h"
#include "platform/posix/names.h"
#include "platform/posix/plain_file.h"
#include "platform/posix/search.h"
#include "platform/posix/signals.h"

extern char** environ;

namespace talvex::posix {
namespace {

// Opens the makefile, through a link if it is one. A device, FIFO or
// socket put in its place after the search is not found, as the search
// would not have found it, and is not opened.
DosResult<DosHandle> OpenForReading(const UnixPath& mapped) {
  struct stat status;
  if (fstatat(mapped.directory.Descriptor(), mapped.name.c_str(), &status, 0) != 0)
    return Failed<DosHandle>(DosStatusFromErrno(errno));
  if (S_ISDIR(status.st_mode)) return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  if (!S_ISREG(status.st_mode)) return Failed<DosHandle>(DosStatus::Failure(dos_error::kFileNotFound));
  return OpenSeenFile(mapped.directory.Descriptor(), mapped.name, O_RDONLY, status);
}

// What DOS opens: the path mapped with every match, refused when a part
// answers to two entries and nothing tells which.
UnixPath MapForOpening(HeldDirectory& held, std::string_view path) {
  UnixPath mapped = MapDosPath(held, path, Lookup::kEveryMatch);
  if (mapped.status.Ok() && mapped.ambiguous) mapped.status = DosStatus::Failure(dos_error::kAccessDenied);
  return mapped;
}

}  // namespace

PosixDos::PosixDos(int argc, char** argv) : argc_(argc), argv_(argv), childDefaults_(TakeSignalsAtStart()) {}

std::string PosixDos::CommandArguments() {
  std::string arguments;
  for (int i = 1; i < argc_; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv_[i];
  }
  return arguments;
}

std::optional<std::string> PosixDos::EnvironmentValue(std::string_view name) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, name.data(), name.size()) == 0 && (*entry)[name.size()] == '=')
      return *entry + name.size() + 1;
  }
  return std::nullopt;
}

int PosixDos::CurrentDrive() { return kRootDrive; }

DosStatus PosixDos::CheckDrive(int drive) {
  return drive == kRootDrive ? DosStatus::Success() : DosStatus::Failure(dos_error::kInvalidDrive);
}

DosResult<std::string> PosixDos::CurrentDirectory(int drive) {
  if (drive != kRootDrive) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  const DosResult<std::string>& directory = held_.DosForm();
  if (!directory.status.Ok()) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  return directory;
}

DosResult<std::vector<FoundEntry>> PosixDos::FindEntries(std::string_view pattern, std::uint8_t) {
  const UnixPath mapped = MapDosPath(held_, pattern);
  if (!mapped.status.Ok() && mapped.status.error != dos_error::kFileNotFound)
    return Failed<std::vector<FoundEntry>>(mapped.status);
  // make.bat after the shell is the file written, or it is not found: a
  // twin of another spelling is not it.
  if (written_.IsNamedBy(mapped) && mapped.lastPart.find_first_of("*?") == std::string::npos) {
    DosResult<std::vector<FoundEntry>> result;
    struct stat status;
    if (written_.Check(held_.Descriptor(), status).Ok()) {
      std::string name = SearchNameOf(written_.Name());
      std::transform(name.begin(), name.end(), name.begin(), UpperAscii);
      result.value.push_back({name, DosAttributes(held_.Descriptor(), written_.Name(), status)});
    }
    return result;
  }
  return FindMatches(mapped);
}

DosResult<DosHandle> PosixDos::NativeOpen(std::string_view path, OpenAccess access) {
  if (access == OpenAccess::kReadOnly) {
    const UnixPath mapped = MapForOpening(held_, path);
    if (!mapped.status.Ok()) return Failed<DosHandle>(mapped.status);
    return OpenForReading(mapped);
  }
  // A shell given a short name that leads elsewhere would run another make.bat.
  if (!held_.ShownFormLeadsBack()) return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  const UnixPath mapped = MapForOpening(held_, path);
  if (!mapped.status.Ok()) return Failed<DosHandle>(mapped.status);
  return Recorded(mapped, OpenPlainFile(mapped, O_WRONLY));
}

DosResult<DosHandle> PosixDos::NativeCreate(std::string_view path) {
  if (!held_.ShownFormLeadsBack()) return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  UnixPath mapped = MapForOpening(held_, path);
  if (mapped.status.Ok()) {
    const DosResult<DosHandle> opened = OpenPlainFile(mapped, O_WRONLY);
    if (opened.status.Ok() && ftruncate(opened.value, 0) != 0) {
      const DosStatus status = DosStatusFromErrno(errno);
      ::close(opened.value);
      return Failed<DosHandle>(status);
    }
    return Recorded(mapped, opened);
  }
  if (mapped.status.error != dos_error::kFileNotFound) return Failed<DosHandle>(mapped.status);
  if (mapped.ambiguous) return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  // A name DOS makes shows in lower case, as short FAT names do. A link
  // left in its place meanwhile is not followed.
  mapped.name = mapped.lastPart;
  std::transform(mapped.name.begin(), mapped.name.end(), mapped.name.begin(), LowerAscii);
  const int fd = openat(mapped.directory.Descriptor(), mapped.name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Failed<DosHandle>(DosStatusFromErrno(errno, HostOperation::kCreate));
  if (const DosStatus recorded = written_.Record(mapped, fd); !recorded.Ok()) {
    // The file just made is taken back while it is open, so it is that file.
    struct stat made, named;
    if (fstat(fd, &made) == 0 &&
        fstatat(mapped.directory.Descriptor(), mapped.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_dev == named.st_dev && made.st_ino == named.st_ino)
      unlinkat(mapped.directory.Descriptor(), mapped.name.c_str(), 0);
    ::close(fd);
    return Failed<DosHandle>(recorded);
  }
  return {DosStatus::Success(), fd};
}

DosResult<DosHandle> PosixDos::Recorded(const UnixPath& mapped, DosResult<DosHandle> opened) {
  if (!opened.status.Ok()) return opened;
  if (const DosStatus recorded = written_.Record(mapped, opened.value); !recorded.Ok()) {
    ::close(opened.value);
    return Failed<DosHandle>(recorded);
  }
  return opened;
}

DosResult<std::size_t> PosixDos::Read(DosHandle handle, char* buffer, std::size_t size) {
  ssize_t count;
  while ((count = ::read(handle, buffer, size)) < 0 && errno == EINTR) {
  }
  if (count < 0) return Failed<std::size_t>(DosStatusFromErrno(errno));
  return {DosStatus::Success(), static_cast<std::size_t>(count)};
}

DosResult<std::size_t> PosixDos::Write(DosHandle handle, std::string_view bytes) {
  if (bytes.empty()) {
    // A file that ends there already is not cut: ext4 writes a file that
    // was cut to nothing out to the disk when it is closed.
    const off_t position = lseek(handle, 0, SEEK_CUR);
    struct stat status;
    if (position < 0 || fstat(handle, &status) != 0 ||
        (status.st_size > position && ftruncate(handle, position) != 0))
      return Failed<std::size_t>(DosStatusFromErrno(errno));
    return {DosStatus::Success(), 0};
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(handle, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      // The disk took what it could: the caller sees the short count.
      if (errno != ENOSPC && errno != EFBIG && errno != EDQUOT)
        return Failed<std::size_t>(DosStatusFromErrno(errno));
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  return {DosStatus::Success(), written};
}

DosResult<std::uint32_t> PosixDos::SeekToEnd(DosHandle handle) {
  const off_t position = lseek(handle, 0, SEEK_END);
  if (position < 0) return Failed<std::uint32_t>(DosStatusFromErrno(errno));
  return {DosStatus::Success(), static_cast<std::uint32_t>(position)};
}

DosStatus PosixDos::Close(DosHandle handle) {
  return ::close(handle) == 0 ? DosStatus::Success() : DosStatusFromErrno(errno);
}

DosStatus PosixDos::NativeRemove(std::string_view path) {
  const UnixPath mapped = MapDosPath(held_, path, Lookup::kEveryMatch);
  struct stat status;
  if (written_.IsNamedBy(mapped)) {
    // The entry written, in the held directory, and only while it is that
    // file; other spellings are not touched.
    if (const DosStatus still = written_.Check(held_.Descriptor(), status); !still.Ok()) return still;
    if (!IsPlainFile(status) || (status.st_mode & S_IWUSR) == 0)
      return DosStatus::Failure(dos_error::kAccessDenied);
    return unlinkat(held_.Descriptor(), written_.Name().c_str(), 0) == 0 ? DosStatus::Success()
                                                                         : DosStatusFromErrno(errno);
  }
  if (!mapped.status.Ok()) return mapped.status;
  const int directory = mapped.directory.Descriptor();
  if (fstatat(directory, mapped.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return DosStatusFromErrno(errno);
  if (!MayChange(mapped, status)) return DosStatus::Failure(dos_error::kAccessDenied);
  return unlinkat(directory, mapped.name.c_str(), 0) == 0 ? DosStatus::Success() : DosStatusFromErrno(errno);
}

bool PosixDos::IsConsole(StandardHandle handle) {
  return isatty(handle == StandardHandle::kInput ? STDIN_FILENO : STDOUT_FILENO) == 1;
}

void PosixDos::WriteConsole(std::string_view bytes) {
  // From the first console output on, the run is in its last steps (the
  // banner before make.bat, a message, or the report and its key wait):
  // Ctrl-C no longer ends it, so make.bat is deleted and the report
  // finished. The shell and the compiler still get the keyboard signals.
  IgnoreKeyboardSignalsFromNowOn();
  while (!bytes.empty()) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // a console that takes nothing loses the text, as on DOS
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

void PosixDos::WaitForKey() { WaitForKeyOnTerminal(STDIN_FILENO); }

DosStatus PosixDos::Execute(std::string_view program, std::string_view commandTail, std::string_view) {
  const UnixPath mapped = MapForOpening(held_, program);
  const ChildStart start(childDefaults_);
  if (!mapped.status.Ok()) {
    if (!NamesRootCommandCom(program)) return mapped.status;
    RunCommandInterpreter(held_, commandTail, start.attributes());
    return DosStatus::Success();
  }
  const int error = RunAndWait(mapped.Path(), SplitCommandArguments(commandTail), start.attributes());
  return error == 0 ? DosStatus::Success() : DosStatusFromSpawnError(error);
}

void PosixDos::EndProcess(int exitStatus) { std::exit(exitStatus); }

}  // namespace talvex::posix

namespace talvex {

Dos& HostDos(int argc, char** argv) {
  static posix::PosixDos dos(argc, argv);
  return dos;
}

}  // namespace talvex
