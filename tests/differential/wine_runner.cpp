// Runs talvex.exe once for each case of a list, all in one Wine process
// tree: a Wine start costs far more than a case. The list is NUL-ended
// fields: talvex.exe and the recording shell, then for each case its
// directory, command tail, output file, exit status file, the REC prefix
// for the recording shell's files, its COMSPEC (empty for the recording
// shell) and the entries it adds to the environment, each ended by a LF.
// The exit status file holds the number, or why there is none.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kCaseFields = 7;
constexpr DWORD kCaseMilliseconds = 60000;

std::vector<std::string> Fields(const char* path) {
  std::vector<std::string> fields(1);
  if (std::FILE* file = std::fopen(path, "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) {
      if (c == '\0')
        fields.emplace_back();
      else
        fields.back() += static_cast<char>(c);
    }
    std::fclose(file);
  }
  fields.pop_back();  // what follows the last NUL
  return fields;
}

// "A=1\nB=2\n" as its entries.
std::vector<std::string> Entries(const std::string& field) {
  std::vector<std::string> entries;
  for (std::size_t at = 0, end; (end = field.find('\n', at)) != std::string::npos; at = end + 1)
    entries.push_back(field.substr(at, end - at));
  return entries;
}

void Keep(const std::string& path, const std::string& text) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

std::string RunCase(const std::string& program, const std::string& directory, const std::string& tail,
                    const std::string& outputPath, HANDLE input) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return "no output file";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  // The program's name, then the tail as DOS passes it.
  std::string commandLine = "talvex.exe" + tail;
  std::string result;
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      directory.c_str(), &startup, &process)) {
    result = "not started: error " + std::to_string(GetLastError());
  } else {
    if (WaitForSingleObject(process.hProcess, kCaseMilliseconds) == WAIT_TIMEOUT) {
      TerminateProcess(process.hProcess, 1);
      result = "no end within a minute";
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    if (result.empty()) result = std::to_string(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(output);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::vector<std::string> fields = Fields(argv[1]);
  if (fields.size() < 2 || (fields.size() - 2) % kCaseFields != 0) return 2;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, 0, nullptr);
  for (std::size_t at = 2; at < fields.size(); at += kCaseFields) {
    SetEnvironmentVariableA("REC", fields[at + 4].c_str());
    SetEnvironmentVariableA("COMSPEC", (fields[at + 5].empty() ? fields[1] : fields[at + 5]).c_str());
    const std::vector<std::string> entries = Entries(fields[at + 6]);
    for (const std::string& entry : entries) {
      const std::size_t equals = entry.find('=');
      SetEnvironmentVariableA(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1);
    }
    Keep(fields[at + 3], RunCase(fields[0], fields[at], fields[at + 1], fields[at + 2], input));
    for (const std::string& entry : entries)
      SetEnvironmentVariableA(entry.substr(0, entry.find('=')).c_str(), nullptr);
  }
  return 0;
}
