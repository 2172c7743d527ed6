#include "platform/win32/written_file.h"

#include <windows.h>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/errors.h"
#include "platform/win32/names.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {
namespace {

// Readers alongside, as the shell needs, and a compiler may delete it; no
// other writer, as DOS compatibility mode allows one.
constexpr DWORD kOneWriter = FILE_SHARE_READ | FILE_SHARE_DELETE;

// Under Wine a byte-range lock is a Unix one, which the Linux host's lock
// on the whole file meets: a run of either host finds the other's
// make.bat in use. One byte far past any make.bat, so that no reader of
// the file's bytes (on Windows a lock bars them) is kept out; Wine maps
// it onto the Unix lock as it is, below the largest Unix offset.
constexpr DWORD kLockedByteLow = 0xFFFFFFFE, kLockedByteHigh = 0x7FFFFFFF;

// Taken through the handle: it goes with the last handle of that open.
DosStatus LockForThisRun(HANDLE file) {
  OVERLAPPED at = {};
  at.Offset = kLockedByteLow;
  at.OffsetHigh = kLockedByteHigh;
  if (sys::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return DosStatus::Success();
  return DosStatusFromLastError();
}

// Where Wine starts a program whose own directory it cannot use: no build
// belongs in Windows' own directories.
bool IsWindowsOwn(const std::optional<FileIdentity>& directory) {
  const auto is = [&directory](UINT(WINAPI * where)(LPWSTR, UINT)) {
    wchar_t path[MAX_PATH];
    const UINT length = where(path, MAX_PATH);
    return length > 0 && length < MAX_PATH && IdentityAt(Utf8({path, length})) == directory;
  };
  return directory && (is(sys::GetWindowsDirectoryW) || is(sys::GetSystemDirectoryW));
}

}  // namespace

DosResult<void*> WrittenFile::Open(const WindowsPath& resolved) {
  const DosResult<void*> opened = OpenWritable(resolved);
  if (!opened.status.Ok()) return opened;
  const DosStatus held = Hold(opened.value);
  if (held.Ok()) return opened;
  sys::CloseHandle(opened.value);
  return Failed<void*>(held);
}

DosResult<void*> WrittenFile::Create(const WindowsPath& resolved) {
  // The file this run holds is cut through the hold: no other open of it
  // for writing is shared, this run's neither.
  if (Names(resolved) && held_ != nullptr) return CutHeld(resolved);
  // Not held: DOS's create, close and open leave it held by the open,
  // which a hold taken here would refuse. Locked until the caller closes
  // it, so that no other run's make.bat is cut.
  const DosResult<void*> existing = OpenWritable(resolved);
  if (existing.status.Ok()) {
    if (sys::SetEndOfFile(existing.value)) return existing;
    const DosStatus status = DosStatusFromLastError();
    sys::CloseHandle(existing.value);
    return Failed<void*>(status);
  }
  if (existing.status.error != dos_error::kFileNotFound) return existing;
  // A new file only: a link left in its place is not followed.
  const HANDLE file = sys::CreateFileW(
      Wide(DirectoryOf(resolved.path) + CreatedName(LastPartOf(resolved.path))).c_str(), GENERIC_WRITE,
      kOneWriter, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<void*>(DosStatusFromLastError(HostOperation::kCreate));
  return {DosStatus::Success(), file};
}

DosResult<void*> WrittenFile::CutHeld(const WindowsPath& resolved) {
  HANDLE file;
  if (!sys::DuplicateHandle(GetCurrentProcess(), held_, GetCurrentProcess(), &file, 0, FALSE,
                            DUPLICATE_SAME_ACCESS))
    return Failed<void*>(DosStatusFromLastError());
  const DosStatus status =
      !IsStillWritten(file, resolved) ? DosStatus::Failure(dos_error::kFileNotFound)
      : sys::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) && sys::SetEndOfFile(file)
          ? DosStatus::Success()
          : DosStatusFromLastError();
  if (status.Ok()) return {status, file};
  sys::CloseHandle(file);
  return Failed<void*>(status);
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
  sys::CloseHandle(file);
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
  // run that took the file once we let go holds it for writing (a sharing
  // violation) or, a Linux run, locked (a lock violation), and none takes
  // it while this handle is open and locked.
  const HANDLE file =
      sys::CreateFileW(Wide(resolved.path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_READ_DATA,
                       kOneWriter, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DosStatusFromLastError();
  FILE_DISPOSITION_INFO deleted{TRUE};
  const DosStatus locked = LockForThisRun(file);
  // Only the file written, under its own name and where it was written, is
  // deleted: another file, name or place there now is not found.
  const DosStatus status =
      !locked.Ok() ? locked
      : !written && !OneEntryAnswersEach(resolved.path, resolved.typedFrom)
          ? DosStatus::Failure(dos_error::kAccessDenied)
      : !IsStillWritten(file, resolved)                     ? DosStatus::Failure(dos_error::kFileNotFound)
      : !IsPlainFile(file) || IsReadOnlyFile(resolved.path) ? DosStatus::Failure(dos_error::kAccessDenied)
      : sys::SetFileInformationByHandle(file, FileDispositionInfo, &deleted, sizeof deleted)
          ? DosStatus::Success()
          : DosStatusFromLastError();
  sys::CloseHandle(file);
  return status;
}

DosResult<void*> WrittenFile::OpenWritable(const WindowsPath& resolved) const {
  // make.bat in a directory whose shown name leads elsewhere is not the
  // one the shell would run; without a held directory none is known to be
  // where the shell runs.
  if (IsReadOnlyFile(resolved.path) || !directory_.Identity() ||
      (resolved.inHeldDirectory && !directory_.HasDosForm()) || IsWindowsOwn(DirectoryIdentity(resolved)))
    return Failed<void*>(DosStatus::Failure(dos_error::kAccessDenied));
  // Opened uncut: another run's file is cut only by the run that holds it.
  const HANDLE file =
      sys::CreateFileW(Wide(resolved.path).c_str(), GENERIC_WRITE, kOneWriter, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<void*>(DosStatusFromLastError());
  // Locked before it is checked: a run that deleted it meanwhile has let
  // it go, and the checks find it is no longer the entry.
  if (const DosStatus locked = LockForThisRun(file); !locked.Ok()) {
    sys::CloseHandle(file);
    return Failed<void*>(locked);
  }
  // A name that two entries answer to names neither.
  if (OneEntryAnswersEach(resolved.path, resolved.typedFrom) && IsPlainFile(file) &&
      IsTheEntry(file, resolved))
    return {DosStatus::Success(), file};
  sys::CloseHandle(file);
  return Failed<void*>(DosStatus::Failure(dos_error::kAccessDenied));
}

DosStatus WrittenFile::Hold(void* file) {
  // The same open file, so that its share mode stays when the caller
  // closes its handle; and while it is open no file made after it gets its
  // identity (under Wine the Unix inode).
  HANDLE held;
  if (!sys::DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &held, 0, FALSE,
                            DUPLICATE_SAME_ACCESS))
    return DosStatusFromLastError();
  const std::optional<FileIdentity> identity = IdentityOf(held);
  if (!identity) {
    sys::CloseHandle(held);
    return DosStatus::Failure(dos_error::kAccessDenied);
  }
  LetGo();
  identity_ = identity;
  name_ = LastPartOf(FinalPath(file));
  held_ = held;
  return DosStatus::Success();
}

void WrittenFile::LetGo() {
  if (held_ != nullptr) sys::CloseHandle(held_);
  held_ = nullptr;
}

bool WrittenFile::Names(const WindowsPath& resolved) const {
  return identity_ && resolved.inHeldDirectory && EqualIgnoringAsciiCase(LastPartOf(resolved.path), name_);
}

bool WrittenFile::IsTheEntry(void* file, const WindowsPath& resolved) const {
  const std::optional<FileIdentity> directory = DirectoryIdentity(resolved);
  return directory && IsEntryOf(file, *directory, LastPartOf(resolved.path));
}

bool WrittenFile::IsStillWritten(void* file, const WindowsPath& resolved) const {
  return IsTheEntry(file, resolved) && IdentityOf(file) == identity_ &&
         (!Names(resolved) || LastPartOf(FinalPath(file)) == name_);
}

std::optional<FileIdentity> WrittenFile::DirectoryIdentity(const WindowsPath& resolved) const {
  return resolved.inHeldDirectory ? directory_.Identity() : IdentityAt(DirectoryOf(resolved.path));
}

}  // namespace talvex::win32
