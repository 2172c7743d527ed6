// Writes the benchmark's makefiles into a directory:
//   a.mak  LINES short lines "x=1" with CR LF, then a line without "="
//   b.mak  about BYTES of 32,766-byte "file=" lines, then a line without "="
//   c.mak  a typical ten-line makefile whose last line lacks "="
//
//   generate_inputs DIR LINES BYTES
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Write(const std::string& path, const std::string& block, long long count, const std::string& last) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::exit(2);
  for (long long i = 0; i < count; ++i) std::fwrite(block.data(), 1, block.size(), file);
  std::fwrite(last.data(), 1, last.size(), file);
  if (std::fclose(file) != 0) std::exit(2);
}

std::string Repeat(const std::string& text, long long count) {
  std::string repeated;
  for (long long i = 0; i < count; ++i) repeated += text;
  return repeated;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: generate_inputs DIR LINES BYTES\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long long lines = std::atoll(argv[2]);
  const long long bytes = std::atoll(argv[3]);
  constexpr long long kLinesPerBlock = 1000;
  const std::string shortLine = "x=1\r\n";
  Write(dir + "/a.mak", Repeat(shortLine, kLinesPerBlock), lines / kLinesPerBlock,
        Repeat(shortLine, lines % kLinesPerBlock) + "end");
  const std::string longLine = "file=" + std::string(32766 - 5, 'v') + "\r\n";
  Write(dir + "/b.mak", longLine, bytes / static_cast<long long>(longLine.size()), "end");
  Write(dir + "/c.mak", "", 0,
        "comp=C:\\RCW\r\nlib=C:\\RCW\\LIB\r\ninc=C:\\RCW\\INC\r\ngui=1\r\nicon=app.ico\r\n"
        "file=main.src\r\nx=1\r\ny=2\r\nz=3\r\nend\r\n");
}
