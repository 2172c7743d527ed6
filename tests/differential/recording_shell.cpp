// Stands in for the command shell on Linux and Windows, as RC.COM does in
// DOSBox: keeps the command tail it is given and make.bat as it finds it,
// in files named by the REC entry and ".TL" and ".BT", and says "RC ran".
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <strings.h>
#endif

namespace {

// The tail as DOS passes it: on Linux the arguments joined by blanks, on
// Windows the raw command line after the program's name and one blank.
std::string CommandTail([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  const char* line = GetCommandLineA();
  for (bool quoted = false; *line != '\0' && (quoted || (*line != ' ' && *line != '\t')); ++line)
    if (*line == '"') quoted = !quoted;
  return *line == '\0' ? line : line + 1;
#else
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
#endif
}

// make.bat in whatever letter case it has, as DOS finds it.
std::string MakeBatName() {
#ifdef _WIN32
  return "make.bat";
#else
  std::string name = "make.bat";
  if (DIR* directory = opendir(".")) {
    while (const dirent* entry = readdir(directory))
      if (strcasecmp(entry->d_name, "make.bat") == 0) name = entry->d_name;
    closedir(directory);
  }
  return name;
#endif
}

void Keep(const std::string& path, const std::string& bytes) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv("REC")) {
    Keep(std::string(record) + ".TL", CommandTail(argc, argv));
    if (std::FILE* makeBat = std::fopen(MakeBatName().c_str(), "rb")) {
      std::string bytes;
      for (int c; (c = std::fgetc(makeBat)) != EOF;) bytes += static_cast<char>(c);
      std::fclose(makeBat);
      Keep(std::string(record) + ".BT", bytes);
    }
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::fputs("RC ran\r\n", stdout);
  return 0;
}
