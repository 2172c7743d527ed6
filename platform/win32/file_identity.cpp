/*
 * Tells whether a file is a given directory's entry by comparing volume serial number and file
 * index, not directory names. The open file's handle gives its final path, the directory part of
 * that path is opened for its identity, and this is compared with the directory expected.
 */
#include "platform/win32/file_identity.h"

#include <windows.h>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/mount_points.h"
#include "platform/win32/names.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {

std::optional<FileIdentity> IdentityOf(void* handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!sys::GetFileInformationByHandle(handle, &information)) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  // Backup semantics lets a directory be opened; sharing everything keeps this brief look from
  // getting in the way of others.
  const HANDLE handle = sys::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOf(handle);
  sys::CloseHandle(handle);
  return identity;
}

bool IsEntryOf(void* file, const FileIdentity& directory, std::string_view name) {
  const std::string path = FinalPath(file);
  const std::string holder = DirectoryOf(path);
  // A holder that cannot be opened has no identity and so never equals the directory.
  return !holder.empty() && IdentityAt(holder) == directory &&
         EqualIgnoringAsciiCase(LastPartOf(path), name) && !IsMountedAs(file, directory, name);
}

std::string FinalPath(void* handle) {
  // The size asked for counts the NUL on Windows, not under Wine.
  std::wstring wide(sys::GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED) + 1, L'\0');
  const DWORD length = sys::GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                                      FILE_NAME_NORMALIZED);
  wide.resize(length < wide.size() ? length : 0);
  std::string path = Utf8(wide);
  // "\\?\C:\a" becomes "C:\a", while a network path, with "N" at index 5, keeps its prefix.
  if (path.starts_with("\\\\?\\") && path.size() >= 6 && path[5] == ':') path.erase(0, 4);
  return path;
}

}  // namespace talvex::win32
