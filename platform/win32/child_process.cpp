#include "platform/win32/child_process.h"

#include <windows.h>

#include "platform/win32/errors.h"

namespace talvex::win32 {

DosStatus RunAndWait(const std::string& program, const std::string& commandTail) {
  // No longer name reaches a program through the ANSI calls; Wine's
  // process start overruns its stack on one instead of refusing it.
  if (program.size() >= MAX_PATH) return DosStatusFromLastError(ERROR_FILENAME_EXCED_RANGE);
  std::string commandLine = "\"" + program + "\" " + commandTail;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process))
    return DosStatusFromLastError();
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return DosStatus::Success();
}

}  // namespace talvex::win32
