// Every Windows call the host makes that may fail goes through one table,
// so that a test can make any of them fail as Windows rarely does (a
// sharing violation in a lookup, a full disk in one write). A call site
// spells `sys::CreateFileW(...)`: one indirect call, nothing more.
#pragma once

#include <windows.h>

namespace talvex::win32::sys {

// Each field has the exact pointer type of its call, calling convention included, so a substitute
// with another signature does not compile. The leading `::` is needed because the field takes the
// same name as the function. To add a call, add a field here, a reference below, and the real
// function where `calls` is defined: a field left out of an aggregate's initializer is null.
struct SystemCalls {
  decltype(&::CreateFileW) CreateFileW;
  decltype(&::CreateFileA) CreateFileA;
  decltype(&::CloseHandle) CloseHandle;
  // At the end of a file the real call succeeds with a count of 0, so a substitute shows the end
  // that way and not by failing.
  decltype(&::ReadFile) ReadFile;
  decltype(&::WriteFile) WriteFile;
  decltype(&::SetFilePointerEx) SetFilePointerEx;
  decltype(&::SetEndOfFile) SetEndOfFile;
  decltype(&::LockFileEx) LockFileEx;
  decltype(&::DuplicateHandle) DuplicateHandle;
  decltype(&::GetFileType) GetFileType;
  decltype(&::GetFileInformationByHandle) GetFileInformationByHandle;
  decltype(&::SetFileInformationByHandle) SetFileInformationByHandle;
  decltype(&::GetFinalPathNameByHandleW) GetFinalPathNameByHandleW;
  decltype(&::GetFileAttributesW) GetFileAttributesW;
  // Its handle is closed by FindClose, not by CloseHandle, and it reports failure as
  // INVALID_HANDLE_VALUE, not as null.
  decltype(&::FindFirstFileW) FindFirstFileW;
  decltype(&::FindNextFileW) FindNextFileW;
  decltype(&::FindClose) FindClose;
  // This call and the path calls after it return 0 on failure, but the size needed when the buffer
  // is too short. Callers have to check for both.
  decltype(&::GetFullPathNameW) GetFullPathNameW;
  decltype(&::GetShortPathNameW) GetShortPathNameW;
  decltype(&::GetCurrentDirectoryW) GetCurrentDirectoryW;
  decltype(&::GetCurrentDirectoryA) GetCurrentDirectoryA;
  decltype(&::GetWindowsDirectoryW) GetWindowsDirectoryW;
  decltype(&::GetSystemDirectoryW) GetSystemDirectoryW;
  decltype(&::GetDriveTypeA) GetDriveTypeA;
  decltype(&::GetDiskFreeSpaceA) GetDiskFreeSpaceA;
  decltype(&::GetCommandLineA) GetCommandLineA;
  // The block this returns goes back through FreeEnvironmentStringsA, so a test that replaces one
  // of the two replaces both.
  decltype(&::GetEnvironmentStringsA) GetEnvironmentStringsA;
  decltype(&::FreeEnvironmentStringsA) FreeEnvironmentStringsA;
  decltype(&::CreateProcessA) CreateProcessA;
  decltype(&::WaitForSingleObject) WaitForSingleObject;
  decltype(&::TerminateProcess) TerminateProcess;
  decltype(&::WaitForMultipleObjects) WaitForMultipleObjects;
  decltype(&::CreateEventA) CreateEventA;
  decltype(&::SetEvent) SetEvent;
  decltype(&::ResetEvent) ResetEvent;
  // The handle belongs to the process and is not closed after use.
  decltype(&::GetStdHandle) GetStdHandle;
  decltype(&::GetConsoleMode) GetConsoleMode;
  decltype(&::SetConsoleMode) SetConsoleMode;
  decltype(&::SetConsoleCtrlHandler) SetConsoleCtrlHandler;
  decltype(&::ReadConsoleInputA) ReadConsoleInputA;
  decltype(&::FlushConsoleInputBuffer) FlushConsoleInputBuffer;
};

// The real calls, unless a test has put another in an entry's place.
extern SystemCalls calls;

// Each entry by the call's own name, called as the call is.
inline auto& CreateFileW = calls.CreateFileW;
// These are references to the table's fields, not copies of the pointers: when a test changes a
// field, the next call through the name already uses the new function. A call written without
// `sys::` in the enclosing namespaces still compiles, but goes straight to Windows, past the
// table. GetLastError has no entry, so a substitute that fails sets its error with SetLastError.
inline auto& CreateFileA = calls.CreateFileA;
inline auto& CloseHandle = calls.CloseHandle;
inline auto& ReadFile = calls.ReadFile;
inline auto& WriteFile = calls.WriteFile;
inline auto& SetFilePointerEx = calls.SetFilePointerEx;
inline auto& SetEndOfFile = calls.SetEndOfFile;
inline auto& LockFileEx = calls.LockFileEx;
inline auto& DuplicateHandle = calls.DuplicateHandle;
inline auto& GetFileType = calls.GetFileType;
inline auto& GetFileInformationByHandle = calls.GetFileInformationByHandle;
inline auto& SetFileInformationByHandle = calls.SetFileInformationByHandle;
inline auto& GetFinalPathNameByHandleW = calls.GetFinalPathNameByHandleW;
inline auto& GetFileAttributesW = calls.GetFileAttributesW;
inline auto& FindFirstFileW = calls.FindFirstFileW;
inline auto& FindNextFileW = calls.FindNextFileW;
inline auto& FindClose = calls.FindClose;
inline auto& GetFullPathNameW = calls.GetFullPathNameW;
inline auto& GetShortPathNameW = calls.GetShortPathNameW;
inline auto& GetCurrentDirectoryW = calls.GetCurrentDirectoryW;
inline auto& GetCurrentDirectoryA = calls.GetCurrentDirectoryA;
inline auto& GetWindowsDirectoryW = calls.GetWindowsDirectoryW;
inline auto& GetSystemDirectoryW = calls.GetSystemDirectoryW;
inline auto& GetDriveTypeA = calls.GetDriveTypeA;
inline auto& GetDiskFreeSpaceA = calls.GetDiskFreeSpaceA;
inline auto& GetCommandLineA = calls.GetCommandLineA;
inline auto& GetEnvironmentStringsA = calls.GetEnvironmentStringsA;
inline auto& FreeEnvironmentStringsA = calls.FreeEnvironmentStringsA;
inline auto& CreateProcessA = calls.CreateProcessA;
inline auto& WaitForSingleObject = calls.WaitForSingleObject;
inline auto& TerminateProcess = calls.TerminateProcess;
inline auto& WaitForMultipleObjects = calls.WaitForMultipleObjects;
inline auto& CreateEventA = calls.CreateEventA;
inline auto& SetEvent = calls.SetEvent;
inline auto& ResetEvent = calls.ResetEvent;
inline auto& GetStdHandle = calls.GetStdHandle;
inline auto& GetConsoleMode = calls.GetConsoleMode;
inline auto& SetConsoleMode = calls.SetConsoleMode;
inline auto& SetConsoleCtrlHandler = calls.SetConsoleCtrlHandler;
inline auto& ReadConsoleInputA = calls.ReadConsoleInputA;
inline auto& FlushConsoleInputBuffer = calls.FlushConsoleInputBuffer;

}  // namespace talvex::win32::sys
