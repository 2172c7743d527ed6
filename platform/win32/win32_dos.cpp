#include "platform/win32/win32_dos.h"

#include <windows.h>
// The seam has a method of this name; the API call is not used here.
#undef WriteConsole

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/host.h"
#include "platform/win32/child_process.h"
#include "platform/win32/errors.h"
#include "platform/win32/key_wait.h"
#include "platform/win32/names.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/search.h"

namespace talvex::win32 {
namespace {

constexpr DosHandle kFirstHandle = 5;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperAscii);
  return text;
}

DosStatus LastError(HostOperation operation = HostOperation::kOther) {
  return DosStatusFromWin32(GetLastError(), operation);
}

// From the first console output on (the banner before make.bat, a
// message, or the report and its key wait) Ctrl-C and Ctrl-Break no
// longer end TALVEX, as on DOS with Ctrl-Break checking off: make.bat is
// deleted and the report finished. They reach the shell and what it
// runs, and at the key prompt they are a key.
BOOL WINAPI IgnoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

std::string Win32Dos::CommandArguments() {
  // The raw command line after the program's own name, which ends at a
  // blank or tab outside quotes, as Windows reads its first argument.
  const char* line = GetCommandLineA();
  for (bool quoted = false; *line != '\0' && (quoted || (*line != ' ' && *line != '\t')); ++line)
    if (*line == '"') quoted = !quoted;
  return line;
}

std::optional<std::string> Win32Dos::EnvironmentValue(std::string_view name) {
  // Names are compared in upper case, as DOS keeps them: ComSpec is COMSPEC.
  const auto named = [name](const char* entry) {
    for (char c : name)
      if (UpperAscii(*entry++) != c) return false;
    return *entry == '=';
  };
  std::optional<std::string> value;
  char* block = GetEnvironmentStringsA();
  for (const char* entry = block; *entry != '\0' && !value; entry += std::strlen(entry) + 1)
    if (named(entry)) value = entry + name.size() + 1;
  FreeEnvironmentStringsA(block);
  return value;
}

int Win32Dos::CurrentDrive() {
  char directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
  if (length >= 2 && directory[1] == ':') return UpperAscii(directory[0]) - 'A';
  return 'C' - 'A';  // a network directory has no drive
}

DosStatus Win32Dos::CheckDrive(int drive) {
  if (drive < 0 || drive >= 26) return DosStatus::Failure(dos_error::kInvalidDrive);
  const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
  const UINT type = GetDriveTypeA(root);
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return DosStatus::Failure(dos_error::kInvalidDrive);
  DWORD sectors, bytes, free, total;
  if (!GetDiskFreeSpaceA(root, &sectors, &bytes, &free, &total)) return LastError();
  return DosStatus::Success();
}

DosResult<std::string> Win32Dos::CurrentDirectory(int drive) {
  if (drive < 0 || drive >= 26) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  const std::string& shown = held_.Shown();
  if (shown.size() >= 3 && UpperAscii(shown[0]) == 'A' + drive)
    return {DosStatus::Success(), shown.substr(3)};
  const char driveOnly[] = {static_cast<char>('A' + drive), ':', '\0'};
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(driveOnly, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH)
    return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  char shortPath[MAX_PATH];
  length = GetShortPathNameA(full, shortPath, MAX_PATH);
  std::string directory = length > 0 && length < MAX_PATH ? shortPath : full;
  directory.erase(0, 3);  // "X:\"
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  return {DosStatus::Success(), directory};
}

DosResult<std::vector<FoundEntry>> Win32Dos::FindEntries(std::string_view pattern, std::uint8_t) {
  const std::string_view namePattern = pattern.substr(pattern.find_last_of("\\/:") + 1);
  const WindowsPath resolved = held_.Resolve(pattern);
  // make.bat after the shell is the file written, or it is not found: a
  // twin of another spelling is not it.
  if (IsNamedWritten(resolved) && namePattern.find_first_of("*?") == std::string_view::npos) {
    std::vector<FoundEntry> matches;
    const HANDLE file = OpenEntry(DirectoryOf(resolved.path) + written_.Name(), FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE) return {DosStatus::Success(), std::move(matches)};
    // The low attribute bits are DOS's own.
    if (IsStillWritten(file, resolved))
      matches.push_back(
          {Upper(written_.Name()), static_cast<std::uint8_t>(GetFileAttributesOf(file) & 0xFF)});
    CloseHandle(file);
    return {DosStatus::Success(), std::move(matches)};
  }
  return FindMatches(DirectoryOf(resolved.path), namePattern);
}

DosResult<DosHandle> Win32Dos::Adopt(void* handle) {
  const auto free = std::find(handles_.begin(), handles_.end(), nullptr);
  const std::size_t slot = static_cast<std::size_t>(free - handles_.begin());
  if (free == handles_.end())
    handles_.push_back(handle);
  else
    *free = handle;
  return {DosStatus::Success(), kFirstHandle + static_cast<DosHandle>(slot)};
}

void* Win32Dos::Native(DosHandle handle) const {
  const std::size_t slot = static_cast<std::size_t>(handle - kFirstHandle);
  return slot < handles_.size() ? handles_[slot] : INVALID_HANDLE_VALUE;
}

bool Win32Dos::IsTheEntry(void* file, const WindowsPath& resolved) const {
  const std::optional<FileIdentity> directory =
      resolved.inHeldDirectory ? held_.Identity() : IdentityAt(DirectoryOf(resolved.path));
  return directory && IsEntryOf(file, *directory, LastPart(resolved.path));
}

bool Win32Dos::IsNamedWritten(const WindowsPath& resolved) const {
  return written_.Identity() && resolved.inHeldDirectory &&
         SameName(LastPart(resolved.path), written_.Name());
}

bool Win32Dos::IsStillWritten(void* file, const WindowsPath& resolved) const {
  return IsTheEntry(file, resolved) && IdentityOf(file) == written_.Identity() &&
         (!IsNamedWritten(resolved) || LastPart(FinalPath(file)) == written_.Name());
}

DosStatus Win32Dos::Refusal(void* file, const WindowsPath& resolved, OpenAccess access) const {
  const bool writing = access == OpenAccess::kWriteOnly;
  if (!writing && !IsDiskFile(file)) return DosStatus::Failure(dos_error::kFileNotFound);
  if (!OneEntryAnswersEach(resolved.path, resolved.typedFrom) ||
      (writing && (!IsPlainFile(file) || !IsTheEntry(file, resolved))))
    return DosStatus::Failure(dos_error::kAccessDenied);
  return DosStatus::Success();
}

DosResult<DosHandle> Win32Dos::NativeOpen(std::string_view path, OpenAccess access) {
  const bool reading = access == OpenAccess::kReadOnly;
  const WindowsPath resolved = held_.Resolve(path);
  // make.bat in a directory whose shown name leads elsewhere is not the
  // one the shell would run.
  if (!reading && (IsReadOnlyFile(resolved.path) || (resolved.inHeldDirectory && !held_.HasDosForm())))
    return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  // Shared as DOS compatibility mode shares: readers alongside, one writer.
  const HANDLE file =
      CreateFileA(resolved.path.c_str(), reading ? GENERIC_READ : GENERIC_WRITE,
                  reading ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | (reading ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<DosHandle>(LastError());
  const DosStatus refused = Refusal(file, resolved, access);
  if (!refused.Ok()) {
    CloseHandle(file);
    return Failed<DosHandle>(refused);
  }
  if (!reading && !written_.Record(file)) {
    const DosStatus status = LastError();
    CloseHandle(file);
    return Failed<DosHandle>(status);
  }
  return Adopt(file);
}

DosResult<DosHandle> Win32Dos::NativeCreate(std::string_view path) {
  const DosResult<DosHandle> existing = NativeOpen(path, OpenAccess::kWriteOnly);
  if (existing.status.Ok()) {
    if (!SetEndOfFile(Native(existing.value))) {
      const DosStatus status = LastError();
      Close(existing.value);
      return Failed<DosHandle>(status);
    }
    return existing;
  }
  if (existing.status.error != dos_error::kFileNotFound) return existing;
  // A new file only: a link left in its place is not followed.
  const HANDLE file =
      CreateFileA(WithNameInLowerCase(held_.Resolve(path).path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<DosHandle>(LastError(HostOperation::kCreate));
  return Adopt(file);
}

DosResult<std::size_t> Win32Dos::Read(DosHandle handle, char* buffer, std::size_t size) {
  DWORD count = 0;
  if (!ReadFile(Native(handle), buffer, static_cast<DWORD>(size), &count, nullptr))
    return Failed<std::size_t>(LastError());
  return {DosStatus::Success(), count};
}

DosResult<std::size_t> Win32Dos::Write(DosHandle handle, std::string_view bytes) {
  if (bytes.empty()) {
    if (!SetEndOfFile(Native(handle))) return Failed<std::size_t>(LastError());
    return {DosStatus::Success(), 0};
  }
  DWORD count = 0;
  if (!WriteFile(Native(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)) {
    const DWORD error = GetLastError();
    // The disk took what it could: the caller sees the short count.
    if (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL)
      return Failed<std::size_t>(DosStatusFromWin32(error));
  }
  return {DosStatus::Success(), count};
}

DosResult<std::uint32_t> Win32Dos::SeekToEnd(DosHandle handle) {
  LARGE_INTEGER position;
  if (!SetFilePointerEx(Native(handle), LARGE_INTEGER{}, &position, FILE_END))
    return Failed<std::uint32_t>(LastError());
  return {DosStatus::Success(), static_cast<std::uint32_t>(position.QuadPart)};
}

DosStatus Win32Dos::Close(DosHandle handle) {
  const std::size_t slot = static_cast<std::size_t>(handle - kFirstHandle);
  if (slot >= handles_.size() || handles_[slot] == nullptr)
    return DosStatus::Failure(dos_error::kInvalidHandle);
  const BOOL closed = CloseHandle(handles_[slot]);
  handles_[slot] = nullptr;
  return closed ? DosStatus::Success() : LastError();
}

DosStatus Win32Dos::NativeRemove(std::string_view path) {
  WindowsPath resolved = held_.Resolve(path);
  // The entry written goes by its own spelling, which Wine's lookup takes first.
  const bool written = IsNamedWritten(resolved);
  if (written) {
    resolved.path = DirectoryOf(resolved.path) + written_.Name();
    // Let go first, so that a file the shell deleted is gone. While a name
    // leads to our file its inode is not free, so no other file gets it.
    written_.LetGo();
  }
  // Deleted through the handle that was checked: Wine deletes what a name
  // leads to, the target of a link put there meanwhile too, but the name
  // of a handle only while it still leads to that handle's file.
  const HANDLE file = OpenEntry(resolved.path, DELETE | FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  FILE_DISPOSITION_INFO deleted{TRUE};
  // Only the file written, under its own name and where it was written, is
  // deleted: another file, name or place there now is not found.
  const DosStatus status =
      !written && !OneEntryAnswersEach(resolved.path, resolved.typedFrom)
          ? DosStatus::Failure(dos_error::kAccessDenied)
      : !IsStillWritten(file, resolved)                     ? DosStatus::Failure(dos_error::kFileNotFound)
      : !IsPlainFile(file) || IsReadOnlyFile(resolved.path) ? DosStatus::Failure(dos_error::kAccessDenied)
      : SetFileInformationByHandle(file, FileDispositionInfo, &deleted, sizeof deleted) ? DosStatus::Success()
                                                                                        : LastError();
  CloseHandle(file);
  return status;
}

bool Win32Dos::IsConsole(StandardHandle handle) {
  // GetFileType alone takes NUL for a console.
  DWORD mode;
  return GetConsoleMode(GetStdHandle(handle == StandardHandle::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE),
                        &mode) != 0;
}

void Win32Dos::WriteConsole(std::string_view bytes) {
  SetConsoleCtrlHandler(IgnoreBreak, TRUE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) || count == 0)
      return;  // a console that takes nothing loses the text, as on DOS
    bytes.remove_prefix(count);
  }
}

void Win32Dos::WaitForKey() { WaitForKeyOnConsole(); }

DosStatus Win32Dos::Execute(std::string_view program, std::string_view commandTail, std::string_view) {
  return RunProgram(std::string(program), std::string(commandTail));
}

void Win32Dos::EndProcess(int exitStatus) { std::exit(exitStatus); }

}  // namespace talvex::win32

namespace talvex {

// The tail comes from the raw command line, not from argv.
Dos& HostDos(int, char**) {
  static win32::Win32Dos dos;
  return dos;
}

}  // namespace talvex
