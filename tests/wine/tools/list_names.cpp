// list_names PATTERN: each entry FindFirstFileW lists for PATTERN, as its
// name and its short name in UTF-8, each ended by a NUL, since a Unix name
// may hold any other byte.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void WriteUtf8(const wchar_t* text) {
  std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);  // the NUL too
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  _setmode(_fileno(stdout), _O_BINARY);  // an LF in a name stays one byte
  std::wstring pattern(MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, pattern.data(), static_cast<int>(pattern.size()));
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 3;
  do {
    WriteUtf8(entry.cFileName);
    WriteUtf8(entry.cAlternateFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return 0;
}
