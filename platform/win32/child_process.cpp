#include "platform/win32/child_process.h"

#include <windows.h>

#include "platform/win32/errors.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {

DosStatus RunAndWait(const std::string& program, const std::string& commandTail) {
  // No longer name reaches a program through the ANSI calls; Wine's
  // process start overruns its stack on one instead of refusing it.
  if (program.size() >= MAX_PATH) return DosStatusFromWin32Error(ERROR_FILENAME_EXCED_RANGE);
  std::string commandLine = "\"" + program + "\" " + commandTail;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = sys::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = sys::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = sys::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!sys::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process))
    return DosStatusFromLastError();
  // A shell whose end cannot be waited for is ended: it would otherwise run
  // make.bat on after TALVEX has deleted it, or has ended.
  DosStatus status = DosStatus::Success();
  if (sys::WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0) {
    status = DosStatusFromLastError();
    sys::TerminateProcess(process.hProcess, 255);
  }
  sys::CloseHandle(process.hThread);
  sys::CloseHandle(process.hProcess);
  return status;
}

}  // namespace talvex::win32
