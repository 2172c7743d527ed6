/*
 * Opens entries and tells what they are, by path or by an open handle. IsPlainFile builds on
 * IsDiskFile, and so does IsDiskFileAt once it has opened its path.
 */
#include "platform/win32/plain_file.h"

#include <windows.h>

#include "platform/win32/code_pages.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {

// The caller owns the handle and closes it.
void* OpenEntry(const std::string& path, unsigned long access) {
  return sys::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

unsigned long GetFileAttributesOf(void* handle) {
  BY_HANDLE_FILE_INFORMATION information;
  return sys::GetFileInformationByHandle(handle, &information) ? information.dwFileAttributes : 0;
}

// A missing path reports INVALID_FILE_ATTRIBUTES, which has every bit set, so it is ruled out
// before the read-only bit is tested. On a directory that bit does not count.
bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = sys::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDiskFile(void* handle) { return sys::GetFileType(handle) == FILE_TYPE_DISK; }

// Asks for attributes alone, not for data. Backup semantics let a directory open too, which
// CreateFileW otherwise refuses.
bool IsDiskFileAt(const std::string& path) {
  const HANDLE file = sys::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool disk = IsDiskFile(file);
  sys::CloseHandle(file);
  return disk;
}

bool IsPlainFile(void* handle) {
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  BY_HANDLE_FILE_INFORMATION information;
  // A failed query counts as not plain, so a file that cannot be judged is refused.
  return IsDiskFile(handle) && sys::GetFileInformationByHandle(handle, &information) &&
         !(information.dwFileAttributes & kNotPlain) && information.nNumberOfLinks == 1;
}

}  // namespace talvex::win32
