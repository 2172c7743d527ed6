#include "platform/win32/written_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/errors.h"
#include "platform/win32/names.h"
#include "platform/win32/plain_file.h"

namespace talvex::win32 {
namespace {

// Readers alongside, as the shell needs, and a compiler may delete it; no
// other writer, as DOS compatibility mode allows one.
constexpr DWORD kOneWriter = FILE_SHARE_READ | FILE_SHARE_DELETE;

// Where Wine starts a program whose own directory it cannot use: no build
// belongs in Windows' own directories.
bool IsWindowsOwn(const std::optional<FileIdentity>& directory) {
  const auto is = [&directory](UINT(WINAPI * where)(LPWSTR, UINT)) {
    wchar_t path[MAX_PATH];
    const UINT length = where(path, MAX_PATH);
    return length > 0 && length < MAX_PATH && IdentityAt(Utf8({path, length})) == directory;
  };
  return directory && (is(GetWindowsDirectoryW) || is(GetSystemDirectoryW));
}

}  // namespace

DosResult<void*> WrittenFile::Open(const WindowsPath& resolved) {
  const DosResult<void*> opened = OpenWritable(resolved);
  if (!opened.status.Ok()) return opened;
  const DosStatus held = Hold(opened.value);
  if (held.Ok()) return opened;
  CloseHandle(opened.value);
  return Failed<void*>(held);
}

DosResult<void*> WrittenFile::Create(const WindowsPath& resolved) {
  // Not held: DOS's create, close and open leave it held by the open,
  // which a hold taken here would refuse.
  const DosResult<void*> existing = OpenWritable(resolved);
  if (existing.status.Ok()) {
    if (SetEndOfFile(existing.value)) return existing;
    const DosStatus status = DosStatusFromLastError();
    CloseHandle(existing.value);
    return Failed<void*>(status);
  }
  if (existing.status.error != dos_error::kFileNotFound) return existing;
  // A new file only: a link left in its place is not followed.
  const HANDLE file = CreateFileW(
      Wide(DirectoryOf(resolved.path) + CreatedName(LastPart(resolved.path))).c_str(), GENERIC_WRITE,
      kOneWriter, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<void*>(DosStatusFromLastError(HostOperation::kCreate));
  return {DosStatus::Success(), file};
}

std::optional<std::vector<FoundEntry>> WrittenFile::Find(const WindowsPath& resolved) const {
  if (!Names(resolved)) return std::nullopt;
  // After the shell the file written is found, or nothing: a twin of
  // another spelling is not it.
  std::vector<FoundEntry> matches;
  const HANDLE file = OpenEntry(DirectoryOf(resolved.path) + name_, FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return matches;
  // The low attribute bits are DOS's own.
  if (IsStillWritten(file, resolved))
    matches.push_back({UpperAsciiText(name_), static_cast<std::uint8_t>(GetFileAttributesOf(file) & 0xFF)});
  CloseHandle(file);
  return matches;
}

DosStatus WrittenFile::Delete(WindowsPath resolved) {
  // The entry written goes by its own spelling, which Wine's lookup takes first.
  const bool written = Names(resolved);
  if (written) {
    resolved.path = DirectoryOf(resolved.path) + name_;
    // Let go first, so that a file the shell deleted is gone. While a name
    // leads to our file its inode is not free, so no other file gets it.
    LetGo();
  }
  // Deleted through the handle that was checked: Wine deletes what a name
  // leads to, the target of a link put there meanwhile too, but the name
  // of a handle only while it still leads to that handle's file. Another
  // run that took the file once we let go holds it for writing: a sharing
  // violation, and none takes it while this handle is open.
  const HANDLE file = CreateFileW(Wide(resolved.path).c_str(), DELETE | FILE_READ_ATTRIBUTES, kOneWriter,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DosStatusFromLastError();
  FILE_DISPOSITION_INFO deleted{TRUE};
  // Only the file written, under its own name and where it was written, is
  // deleted: another file, name or place there now is not found.
  const DosStatus status = !written && !OneEntryAnswersEach(resolved.path, resolved.typedFrom)
                               ? DosStatus::Failure(dos_error::kAccessDenied)
                           : !IsStillWritten(file, resolved) ? DosStatus::Failure(dos_error::kFileNotFound)
                           : !IsPlainFile(file) || IsReadOnlyFile(resolved.path)
                               ? DosStatus::Failure(dos_error::kAccessDenied)
                           : SetFileInformationByHandle(file, FileDispositionInfo, &deleted, sizeof deleted)
                               ? DosStatus::Success()
                               : DosStatusFromLastError();
  CloseHandle(file);
  return status;
}

DosResult<void*> WrittenFile::OpenWritable(const WindowsPath& resolved) const {
  // make.bat in a directory whose shown name leads elsewhere is not the
  // one the shell would run.
  if (IsReadOnlyFile(resolved.path) || (resolved.inHeldDirectory && !directory_.HasDosForm()) ||
      IsWindowsOwn(DirectoryIdentity(resolved)))
    return Failed<void*>(DosStatus::Failure(dos_error::kAccessDenied));
  // Opened uncut: another run's file is cut only by the run that holds it.
  const HANDLE file =
      CreateFileW(Wide(resolved.path).c_str(), GENERIC_WRITE, kOneWriter, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<void*>(DosStatusFromLastError());
  // A name that two entries answer to names neither.
  if (OneEntryAnswersEach(resolved.path, resolved.typedFrom) && IsPlainFile(file) &&
      IsTheEntry(file, resolved))
    return {DosStatus::Success(), file};
  CloseHandle(file);
  return Failed<void*>(DosStatus::Failure(dos_error::kAccessDenied));
}

DosStatus WrittenFile::Hold(void* file) {
  // The same open file, so that its share mode stays when the caller
  // closes its handle; and while it is open no file made after it gets its
  // identity (under Wine the Unix inode).
  HANDLE held;
  if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &held, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return DosStatusFromLastError();
  const std::optional<FileIdentity> identity = IdentityOf(held);
  if (!identity) {
    CloseHandle(held);
    return DosStatus::Failure(dos_error::kAccessDenied);
  }
  LetGo();
  identity_ = identity;
  name_ = LastPart(FinalPath(file));
  held_ = held;
  return DosStatus::Success();
}

void WrittenFile::LetGo() {
  if (held_ != nullptr) CloseHandle(held_);
  held_ = nullptr;
}

bool WrittenFile::Names(const WindowsPath& resolved) const {
  return identity_ && resolved.inHeldDirectory && EqualIgnoringAsciiCase(LastPart(resolved.path), name_);
}

bool WrittenFile::IsTheEntry(void* file, const WindowsPath& resolved) const {
  const std::optional<FileIdentity> directory = DirectoryIdentity(resolved);
  return directory && IsEntryOf(file, *directory, LastPart(resolved.path));
}

bool WrittenFile::IsStillWritten(void* file, const WindowsPath& resolved) const {
  return IsTheEntry(file, resolved) && IdentityOf(file) == identity_ &&
         (!Names(resolved) || LastPart(FinalPath(file)) == name_);
}

std::optional<FileIdentity> WrittenFile::DirectoryIdentity(const WindowsPath& resolved) const {
  return resolved.inHeldDirectory ? directory_.Identity() : IdentityAt(DirectoryOf(resolved.path));
}

}  // namespace talvex::win32
