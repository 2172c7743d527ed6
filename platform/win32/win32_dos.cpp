/*
 * Carries out DOS calls with Windows ones. A DOS path first goes through MapDosPath with the held
 * directory. Reading then opens the file here, while creating, writing and deleting go to
 * `written_`. Adopt files an opened Windows handle under a DOS number, Native turns the number
 * back for Read, Write and SeekToEnd, and Close frees it. Failures come back as a DosStatus, and
 * HostDos hands out the one instance.
 */
#include "platform/win32/win32_dos.h"

#include <windows.h>
// The seam has a method of this name; the API call is not used here.
#undef WriteConsole

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/win32/child_process.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/errors.h"
#include "platform/win32/key_wait.h"
#include "platform/win32/names.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/search.h"
#include "platform/win32/signals.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {
namespace {

// DOS keeps handles 0 to 4 for its standard devices, so files start at 5.
constexpr DosHandle kFirstHandle = 5;

}  // namespace

std::string Win32Dos::CommandArguments() {
  // The raw command line after the program's own name, which ends at a
  // blank or tab outside quotes, as Windows reads its first argument.
  const char* line = sys::GetCommandLineA();
  // A quote only switches the state, so blanks inside quotes do not end the name: `"C:\My
  // Tools\T.EXE" /s` leaves ` /s`, its leading blank kept.
  for (bool quoted = false; *line != '\0' && (quoted || (*line != ' ' && *line != '\t')); ++line)
    if (*line == '"') quoted = !quoted;
  return line;
}

// The name must come in upper case: only the entry's letters are raised before comparing.
std::optional<std::string> Win32Dos::EnvironmentValue(std::string_view name) {
  // Names are compared in upper case, as DOS keeps them: ComSpec is COMSPEC.
  const auto named = [name](const char* entry) {
    for (char c : name)
      if (UpperAscii(*entry++) != c) return false;
    // The name must end where the entry's does: PATH does not match "PATHEXT=...", where an E
    // stands in place of the equals sign.
    return *entry == '=';
  };
  std::optional<std::string> value;
  char* block = sys::GetEnvironmentStringsA();
  // Each entry ends in a null and an empty one ends the block. The value is copied into the
  // string, so the block can be freed afterwards.
  for (const char* entry = block; *entry != '\0' && !value; entry += std::strlen(entry) + 1)
    if (named(entry)) value = entry + name.size() + 1;
  sys::FreeEnvironmentStringsA(block);
  return value;
}

int Win32Dos::CurrentDrive() {
  char directory[MAX_PATH];
  const DWORD length = sys::GetCurrentDirectoryA(MAX_PATH, directory);
  // Drives count from A as 0, so "D:\WORK" gives 3. A failed call returns 0, and the unset buffer
  // is not looked at.
  if (length >= 2 && directory[1] == ':') return UpperAscii(directory[0]) - 'A';
  return 'C' - 'A';  // a network directory has no drive
}

DosStatus Win32Dos::CheckDrive(int drive) {
  if (!IsDriveNumber(drive)) return DosStatus::Failure(dos_error::kInvalidDrive);
  const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
  const UINT type = sys::GetDriveTypeA(root);
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return DosStatus::Failure(dos_error::kInvalidDrive);
  DWORD sectors, bytes, free, total;
  // The drive type is known even with no disk in the drive; asking for free space needs the disk
  // itself. Only success matters here, the four numbers are not used.
  if (!sys::GetDiskFreeSpaceA(root, &sectors, &bytes, &free, &total)) return DosStatusFromLastError();
  return DosStatus::Success();
}

// The result has neither drive nor leading backslash: "C:\SRC\APP" gives "SRC\APP", and a root
// gives an empty string.
DosResult<std::string> Win32Dos::CurrentDirectory(int drive) {
  if (!IsDriveNumber(drive)) return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  const std::string& shown = held_.Shown();
  if (shown.size() >= 3 && UpperAscii(shown[0]) == 'A' + drive)
    return {DosStatus::Success(), shown.substr(3)};
  // Without a backslash "X:" means that drive's own current directory, not its root.
  const wchar_t driveOnly[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\0'};
  wchar_t full[MAX_PATH];
  DWORD length = sys::GetFullPathNameW(driveOnly, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH)
    return Failed<std::string>(DosStatus::Failure(dos_error::kInvalidDrive));
  wchar_t shortPath[MAX_PATH];
  length = sys::GetShortPathNameW(full, shortPath, MAX_PATH);
  // Where no short path can be had, the long one serves.
  std::string directory = DosFromUtf8(Utf8(length > 0 && length < MAX_PATH ? shortPath : full));
  directory.erase(0, 3);  // "X:\"
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  return {DosStatus::Success(), directory};
}

DosResult<std::vector<FoundEntry>> Win32Dos::FindEntries(std::string_view pattern, std::uint8_t) {
  // The pattern is taken from the DOS path as given, since FindMatches compares it with names in
  // DOS form, while the resolved path is UTF-8.
  const std::string_view namePattern = LastPartOf(pattern);
  const WindowsPath resolved = MapDosPath(held_, pattern);
  // `written_` is asked first; the directory is listed only when it has no answer. The attribute
  // argument is not used, so entries come back whatever their attributes.
  if (std::optional<std::vector<FoundEntry>> written = written_.Find(resolved))
    return {DosStatus::Success(), std::move(*written)};
  return FindMatches(DirectoryOf(resolved.path), namePattern);
}

// Takes the handle over; Close later closes it. The lowest free slot is used again: with slots 0
// and 2 taken and slot 1 null, the new file gets handle 6.
DosResult<DosHandle> Win32Dos::Adopt(const DosResult<void*>& opened) {
  if (!opened.status.Ok()) return Failed<DosHandle>(opened.status);
  const auto free = std::find(handles_.begin(), handles_.end(), nullptr);
  const std::size_t slot = static_cast<std::size_t>(free - handles_.begin());
  if (free == handles_.end())
    handles_.push_back(opened.value);
  else
    *free = opened.value;
  return {DosStatus::Success(), kFirstHandle + static_cast<DosHandle>(slot)};
}

void* Win32Dos::Native(DosHandle handle) const {
  // A handle below 5 wraps to a huge slot number and so fails the range check like one too high.
  const std::size_t slot = static_cast<std::size_t>(handle - kFirstHandle);
  return slot < handles_.size() ? handles_[slot] : INVALID_HANDLE_VALUE;
}

DosResult<DosHandle> Win32Dos::NativeOpen(std::string_view path, OpenAccess access) {
  const WindowsPath resolved = MapDosPath(held_, path);
  // Any access but write-only ends in the read-only open below.
  if (access == OpenAccess::kWriteOnly) return Adopt(written_.Open(resolved));
  // Shared as DOS compatibility mode shares: readers alongside, one writer.
  const HANDLE file =
      sys::CreateFileW(Wide(resolved.path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed<DosHandle>(DosStatusFromLastError());
  // A device or pipe is no file; a name that two entries answer to names neither.
  const DosStatus refused = !IsDiskFile(file) ? DosStatus::Failure(dos_error::kFileNotFound)
                            : !OneEntryAnswersEach(resolved.path, resolved.typedFrom)
                                ? DosStatus::Failure(dos_error::kAccessDenied)
                                : DosStatus::Success();
  if (!refused.Ok()) {
    // The handle has no slot yet, so nothing else would close it.
    sys::CloseHandle(file);
    return Failed<DosHandle>(refused);
  }
  return Adopt({DosStatus::Success(), file});
}

DosResult<DosHandle> Win32Dos::NativeCreate(std::string_view path) {
  return Adopt(written_.Create(MapDosPath(held_, path)));
}

DosResult<std::size_t> Win32Dos::Read(DosHandle handle, char* buffer, std::size_t size) {
  DWORD count = 0;
  // The end of the file is no failure: it succeeds with a count of 0.
  if (!sys::ReadFile(Native(handle), buffer, static_cast<DWORD>(size), &count, nullptr))
    return Failed<std::size_t>(DosStatusFromLastError());
  return {DosStatus::Success(), count};
}

DosResult<std::size_t> Win32Dos::Write(DosHandle handle, std::string_view bytes) {
  // A write of no bytes sets the file's end at the current position, as DOS does.
  if (bytes.empty()) {
    if (!sys::SetEndOfFile(Native(handle))) return Failed<std::size_t>(DosStatusFromLastError());
    return {DosStatus::Success(), 0};
  }
  DWORD count = 0;
  if (!sys::WriteFile(Native(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)) {
    // Read at once, before another call can replace it.
    const DWORD error = GetLastError();
    // The disk took what it could: the caller sees the short count.
    if (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL)
      return Failed<std::size_t>(DosStatusFromWin32Error(error));
  }
  // On a full disk this is a success with fewer bytes than asked, say 200 of 512, so the caller
  // has to compare the counts.
  return {DosStatus::Success(), count};
}

DosResult<std::uint32_t> Win32Dos::SeekToEnd(DosHandle handle) {
  LARGE_INTEGER position;
  // Moving 0 bytes from the end makes the new position the file's size.
  if (!sys::SetFilePointerEx(Native(handle), LARGE_INTEGER{}, &position, FILE_END))
    return Failed<std::uint32_t>(DosStatusFromLastError());
  return {DosStatus::Success(), static_cast<std::uint32_t>(position.QuadPart)};
}

DosStatus Win32Dos::Close(DosHandle handle) {
  const std::size_t slot = static_cast<std::size_t>(handle - kFirstHandle);
  if (slot >= handles_.size() || handles_[slot] == nullptr)
    return DosStatus::Failure(dos_error::kInvalidHandle);
  const BOOL closed = sys::CloseHandle(handles_[slot]);
  // The slot is freed even when closing failed, so the same Windows handle is not closed twice.
  handles_[slot] = nullptr;
  return closed ? DosStatus::Success() : DosStatusFromLastError();
}

DosStatus Win32Dos::NativeRemove(std::string_view path) { return written_.Delete(MapDosPath(held_, path)); }

bool Win32Dos::IsConsole(StandardHandle handle) {
  // GetFileType alone takes NUL for a console.
  DWORD mode;
  // The call succeeds only on a console handle; the mode itself is not used.
  return sys::GetConsoleMode(
             sys::GetStdHandle(handle == StandardHandle::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE),
             &mode) != 0;
}

void Win32Dos::WriteConsole(std::string_view bytes) {
  // Comes before the first byte, so that a break during the output is already ignored.
  IgnoreKeyboardSignalsFromNowOn();
  const HANDLE output = sys::GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!sys::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) ||
        count == 0)
      return;  // a console that takes nothing loses the text, as on DOS
    // A write may take only part of the text; the loop goes on with the rest.
    bytes.remove_prefix(count);
  }
}

void Win32Dos::WaitForKey() { WaitForKeyOnConsole(); }

DosStatus Win32Dos::Execute(std::string_view program, std::string_view commandTail, std::string_view) {
  return RunAndWait(std::string(program), std::string(commandTail));
}

// std::exit destroys static objects, the Win32Dos in HostDos among them, but not the locals of the
// functions still running.
void Win32Dos::EndProcess(int exitStatus) { std::exit(exitStatus); }

}  // namespace talvex::win32

namespace talvex {

// The tail comes from the raw command line, not from argv.
Dos& HostDos(int, char**) {
  // Built on the first call, and the same object on each later one.
  static win32::Win32Dos dos;
  return dos;
}

}  // namespace talvex
