#include "platform/linux/linux_dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/linux/child_process.h"
#include "platform/linux/command_interpreter.h"
#include "platform/linux/errors.h"
#include "platform/linux/key_wait.h"
#include "platform/linux/lookup.h"
#include "platform/linux/plain_file.h"
#include "platform/linux/search.h"
#include "platform/linux/signals.h"
#include "platform/linux/system_calls.h"
#include "platform/linux/written_file.h"

namespace talvex::linux_host {
namespace {

// Opens the makefile, through a link if it is one. A device, FIFO or
// socket put in its place after the search is not found, as the search
// would not have found it, and is not opened.
DosResult<DosHandle> OpenForReading(const UnixPath& mapped) {
  struct stat status;
  if (sys::fstatat(mapped.directory.Descriptor(), mapped.name.c_str(), &status, 0) != 0)
    return Failed<DosHandle>(DosStatusFromErrno(errno));
  if (S_ISDIR(status.st_mode)) return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  if (!S_ISREG(status.st_mode)) return Failed<DosHandle>(DosStatus::Failure(dos_error::kFileNotFound));
  return OpenSeenFile(mapped.directory.Descriptor(), mapped.name, O_RDONLY, status);
}

// What DOS opens: the path mapped, refused when a part answers to two
// entries and nothing tells which.
UnixPath MapForOpening(HeldDirectory& held, std::string_view path, LastPart last = LastPart::kEveryEntry) {
  UnixPath mapped = MapDosPath(held, path, last);
  if (mapped.status.Ok() && mapped.ambiguous) mapped.status = DosStatus::Failure(dos_error::kAccessDenied);
  return mapped;
}

const DosStatus& StatusOf(const DosStatus& status) { return status; }
template <class T>
const DosStatus& StatusOf(const DosResult<T>& result) {
  return result.status;
}

// What `act` gives, done once more with the directory read afresh when it
// fails on a listing kept from an earlier step: an entry found there may
// have been renamed since, with the name still answering to it. A failed
// act changes nothing, so it may be done again.
template <class Act>
auto Afresh(HeldDirectory& held, Act act) {
  const bool listed = held.Listing() != nullptr;
  auto result = act();
  if (listed && !StatusOf(result).Ok()) {
    held.ForgetListing();
    result = act();
  }
  return result;
}

}  // namespace

LinuxDos::LinuxDos(int argc, char** argv) : argc_(argc), argv_(argv), childDefaults_(TakeSignalsAtStart()) {}

std::string LinuxDos::CommandArguments() {
  std::string arguments;
  for (int i = 1; i < argc_; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv_[i];
  }
  return arguments;
}

std::optional<std::string> LinuxDos::EnvironmentValue(std::string_view name) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, name.data(), name.size()) == 0 && (*entry)[name.size()] == '=')
      return *entry + name.size() + 1;
  }
  return std::nullopt;
}

int LinuxDos::CurrentDrive() { return kRootDrive; }

DosStatus LinuxDos::CheckDrive(int drive) {
  return drive == kRootDrive ? DosStatus::Success() : DosStatus::Failure(dos_error::kInvalidDrive);
}

DosResult<std::string> LinuxDos::CurrentDirectory(int drive) {
  if (drive != kRootDrive) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  const DosResult<std::string>& directory = held_.DosForm();
  if (!directory.status.Ok()) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  return directory;
}

DosResult<std::vector<FoundEntry>> LinuxDos::FindEntries(std::string_view pattern, std::uint8_t) {
  // make.bat after the shell is the file written, or it is not found: a
  // twin of another spelling is not it.
  if (NamesWritten(pattern)) return written_.FindEntries();
  // A search begins a step: it reads the directory afresh, and what it
  // finds is kept for the open that follows.
  held_.ForgetListing();
  const UnixPath mapped = MapDosPath(held_, pattern);
  if (!mapped.status.Ok() && mapped.status.error != dos_error::kFileNotFound)
    return Failed<std::vector<FoundEntry>>(mapped.status);
  return FindMatches(mapped);
}

bool LinuxDos::NamesWritten(std::string_view path) {
  return written_.IsRecorded() && written_.IsNamedWritten(MapDosPath(held_, path, LastPart::kNotLookedUp));
}

DosResult<DosHandle> LinuxDos::NativeOpen(std::string_view path, OpenAccess access) {
  return Afresh(held_, [&] { return OpenMapped(path, access); });
}

DosResult<DosHandle> LinuxDos::OpenMapped(std::string_view path, OpenAccess access) {
  if (access == OpenAccess::kReadOnly) {
    const UnixPath mapped = MapForOpening(held_, path, LastPart::kNamedEntry);
    if (!mapped.status.Ok()) return Failed<DosHandle>(mapped.status);
    return OpenForReading(mapped);
  }
  // A shell given a short name that leads elsewhere would run another make.bat.
  if (const DosStatus leadsBack = held_.ShownFormLeadsBack(); !leadsBack.Ok())
    return Failed<DosHandle>(leadsBack);
  const UnixPath mapped = MapForOpening(held_, path);
  if (!mapped.status.Ok()) return Failed<DosHandle>(mapped.status);
  return written_.Record(mapped, OpenPlainFile(mapped, O_WRONLY));
}

DosResult<DosHandle> LinuxDos::NativeCreate(std::string_view path) {
  return Afresh(held_, [&] { return CreateMapped(path); });
}

DosResult<DosHandle> LinuxDos::CreateMapped(std::string_view path) {
  if (const DosStatus leadsBack = held_.ShownFormLeadsBack(); !leadsBack.Ok())
    return Failed<DosHandle>(leadsBack);
  UnixPath mapped = MapForOpening(held_, path);
  if (mapped.status.Ok()) return CreatedOver(mapped);
  if (mapped.status.error != dos_error::kFileNotFound) return Failed<DosHandle>(mapped.status);
  if (mapped.ambiguous) return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  // A link left in its place meanwhile is not followed.
  mapped.name = CreatedName(mapped.lastPart);
  const int fd = sys::openat(mapped.directory.Descriptor(), mapped.name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // What the directory holds after the create is read afresh: a twin
  // made meanwhile is refused at the open that follows.
  held_.ForgetListing();
  if (fd >= 0) return written_.RecordMade(mapped, fd);
  const int error = errno;
  // Made by another since the lookup: the create is over that file.
  if (error == EEXIST && (mapped = MapForOpening(held_, path)).status.Ok()) return CreatedOver(mapped);
  return Failed<DosHandle>(DosStatusFromErrno(error, HostOperation::kCreate));
}

DosResult<DosHandle> LinuxDos::CreatedOver(const UnixPath& mapped) {
  const DosResult<DosHandle> opened = written_.Record(mapped, OpenPlainFile(mapped, O_WRONLY));
  if (opened.status.Ok() && sys::ftruncate(opened.value, 0) != 0) {
    const DosStatus status = DosStatusFromErrno(errno);
    sys::close(opened.value);
    return Failed<DosHandle>(status);
  }
  return opened;
}

DosResult<std::size_t> LinuxDos::Read(DosHandle handle, char* buffer, std::size_t size) {
  const ssize_t count = sys::read(handle, buffer, size);
  if (count < 0) return Failed<std::size_t>(DosStatusFromErrno(errno));
  return {DosStatus::Success(), static_cast<std::size_t>(count)};
}

DosResult<std::size_t> LinuxDos::Write(DosHandle handle, std::string_view bytes) {
  if (bytes.empty()) {
    // A file that ends there already is not cut: ext4 writes a file that
    // was cut to nothing out to the disk when it is closed.
    const off_t position = sys::lseek(handle, 0, SEEK_CUR);
    struct stat status;
    if (position < 0 || sys::fstat(handle, &status) != 0 ||
        (status.st_size > position && sys::ftruncate(handle, position) != 0))
      return Failed<std::size_t>(DosStatusFromErrno(errno));
    return {DosStatus::Success(), 0};
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = sys::write(handle, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      // The disk took what it could: the caller sees the short count.
      if (errno != ENOSPC && errno != EFBIG && errno != EDQUOT)
        return Failed<std::size_t>(DosStatusFromErrno(errno));
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  return {DosStatus::Success(), written};
}

DosResult<std::uint32_t> LinuxDos::SeekToEnd(DosHandle handle) {
  const off_t position = sys::lseek(handle, 0, SEEK_END);
  if (position < 0) return Failed<std::uint32_t>(DosStatusFromErrno(errno));
  return {DosStatus::Success(), static_cast<std::uint32_t>(position)};
}

DosStatus LinuxDos::Close(DosHandle handle) {
  return sys::close(handle) == 0 ? DosStatus::Success() : DosStatusFromErrno(errno);
}

// The entry written, in the held directory, and only while it is that
// file; other spellings are not touched.
DosStatus LinuxDos::NativeRemove(std::string_view path) {
  const DosStatus removed = Afresh(held_, [&] { return RemoveMapped(path); });
  held_.ForgetListing();
  return removed;
}

DosStatus LinuxDos::RemoveMapped(std::string_view path) {
  if (NamesWritten(path)) return written_.Remove();
  const UnixPath mapped = MapDosPath(held_, path);
  if (!mapped.status.Ok()) return mapped.status;
  const int directory = mapped.directory.Descriptor();
  struct stat status;
  if (sys::fstatat(directory, mapped.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return DosStatusFromErrno(errno);
  if (!MayChange(mapped, status)) return DosStatus::Failure(dos_error::kAccessDenied);
  return sys::unlinkat(directory, mapped.name.c_str(), 0) == 0 ? DosStatus::Success()
                                                               : DosStatusFromErrno(errno);
}

bool LinuxDos::IsConsole(StandardHandle handle) {
  return sys::isatty(handle == StandardHandle::kInput ? STDIN_FILENO : STDOUT_FILENO) == 1;
}

void LinuxDos::WriteConsole(std::string_view bytes) {
  // From the first console output on, the run is in its last steps (the
  // banner before make.bat, a message, or the report and its key wait):
  // Ctrl-C no longer ends it, so make.bat is deleted and the report
  // finished. The shell and the compiler still get the keyboard signals.
  IgnoreKeyboardSignalsFromNowOn();
  // The console may be a pipe that another process reads only once it has
  // changed the directory.
  held_.ForgetListing();
  while (!bytes.empty()) {
    const ssize_t count = sys::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count <= 0) return;  // a console that takes nothing loses the text, as on DOS
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

void LinuxDos::WaitForKey() {
  WaitForKeyOnConsole(STDIN_FILENO);
  held_.ForgetListing();
}

DosStatus LinuxDos::Execute(std::string_view program, std::string_view commandTail, std::string_view) {
  // make.bat is looked at afresh just before it runs: a twin made since it
  // was written is refused there.
  held_.ForgetListing();
  const UnixPath mapped = MapForOpening(held_, program, LastPart::kNamedEntry);
  ChildStart start(childDefaults_);
  DosStatus status = DosStatus::Success();
  // Only a COMMAND.COM known to be missing leaves the run to the built-in
  // interpreter.
  const bool missing =
      mapped.status.error == dos_error::kFileNotFound || mapped.status.error == dos_error::kPathNotFound;
  if (mapped.status.Ok())
    status = start.RunAndWait(mapped.Path(), SplitCommandArguments(commandTail));
  else if (missing && NamesRootCommandCom(program))
    RunCommandInterpreter(held_, commandTail, start);
  else
    return mapped.status;
  held_.ForgetListing();
  if (const int stop = StopAsked(); stop != 0) {
    // A third end, which DOS does not have: make.bat deleted, nothing
    // printed, and TALVEX dies by the signal it was stopped with.
    written_.Remove();
    EndByStop(stop);
  }
  return status;
}

void LinuxDos::EndProcess(int exitStatus) { std::exit(exitStatus); }

}  // namespace talvex::linux_host

namespace talvex {

Dos& HostDos(int argc, char** argv) {
  static linux_host::LinuxDos dos(argc, argv);
  return dos;
}

}  // namespace talvex
