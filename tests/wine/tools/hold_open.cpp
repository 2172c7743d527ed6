// hold_open FILE PROGRAM [ARGUMENTS]: runs PROGRAM, and once ran.txt has
// appeared in the current directory opens FILE for reading, shared for
// reading and writing (as a reader beside TALVEX's writer must) but not
// for deleting, as another process may hold make.bat while TALVEX deletes
// it; then writes held.txt and holds FILE until PROGRAM ends. Ends with
// PROGRAM's exit status.
#include <windows.h>

#include <string>

namespace {

bool Exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // The arguments as they are: TALVEX takes the raw tail, quotes and all.
  std::string commandLine = std::string("\"") + argv[2] + "\"";
  for (int i = 3; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return 3;
  while (!Exists("ran.txt") && WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
  }
  const HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(
      CreateFileA("held.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  return static_cast<int>(status);
}
