// Any six settings: the line of make.bat has its pieces in order, the
// quotes where they belong and one CR LF, at the end.
#include <cstdlib>
#include <string>

#include "driver/compile_command.h"
#include "tests/support/in_memory_run.h"

using namespace talvex;
using talvex::testing::MemoryDos;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Six values from the input, split at 0xFF bytes; the application type
// is one of its three values.
BuildSettings SettingsFrom(const std::string& bytes) {
  std::string parts[6];
  std::size_t part = 0;
  for (char c : bytes) {
    // After the fifth 0xFF the last part takes all the rest, so the index stays below 6.
    if (c == '\xFF' && part < 5)
      ++part;
    else
      parts[part] += c;
  }
  const char* const types[] = {"", " -CONS", " -GUI"};
  // Only the sixth part's length counts: 4 bytes give 4 % 3 = 1, " -CONS".
  return {parts[0], parts[1], parts[2], parts[3], parts[4], types[parts[5].size() % 3]};
}

}  // namespace

// Runs the command on an in-memory DOS and compares the result with a line built here separately.
// An empty source file, a line that is too long and a normal run each have their own checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const BuildSettings given = SettingsFrom(std::string(reinterpret_cast<const char*>(data), size));
  MemoryDos dos;
  dos.addDirectory("C:\\");
  std::string batch;
  dos.runner = [&](std::string_view, std::string_view) {
    // The batch file is copied while the runner is called, because the last check wants it gone
    // after the run.
    batch = dos.find("C:\\MAKE.BAT")->data;
    return DosStatus::Success();
  };
  // The run works on a copy, so the expected line is built from the untouched input.
  BuildSettings settings = given;
  const testing::RunOutcome outcome =
      testing::RunInMemory(dos, [&](Program& program) { RunCompileCommand(program, settings); });
  Check(outcome.ended);
  if (given.sourceFile.empty()) {
    Check(outcome.exitStatus == 0 && dos.console == "Error!\r\n No Source File Given\r\n");
    return 0;
  }
  const auto quoted = [](const char* option, const std::string& value) {
    // The parentheses make a std::string first; two character pointers cannot be added.
    return option + ("\"" + value) + "\"";
  };
  const std::string& compiler = given.compilerDir;
  // With compiler C:\T, source A.RC and the rest empty this gives C:\T\RC, two blanks, then
  // -L"C:\T" -I"C:\T" A.RC.
  const std::string expected =
      compiler + (compiler.empty() || compiler.back() != '\\' ? "\\" : "") + "RC " +
      quoted(" -L", given.libDir.empty() ? compiler : given.libDir) +
      quoted(" -I", given.incDir.empty() ? compiler : given.incDir) + given.appTypeOption +
      (given.iconFile.empty() ? "" : quoted(" -g", given.iconFile)) + " " + given.sourceFile;
  // The limit leaves out the CR LF: a line of exactly 32,767 bytes goes on to the normal checks.
  if (expected.size() > 32767) {
    Check(outcome.exitStatus == 255 && dos.find("C:\\MAKE.BAT") == nullptr);
    Check(testing::WithoutErrorLocation(dos.console) ==
          "Talvex, RC build front end ver 1.01\r\n" + testing::Report("Illegal function call"));
    return 0;
  }
  Check(outcome.exitStatus == 0);
  Check(batch == expected + "\r\n");
  Check(dos.find("C:\\MAKE.BAT") == nullptr);
  return 0;
}
