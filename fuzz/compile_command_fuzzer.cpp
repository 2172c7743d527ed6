// Any six settings: the line of make.bat has its pieces in order, the
// quotes where they belong and one CR LF, at the end; a piece or a line
// that reaches 32,768 bytes ends the run, before the banner when a join
// of the assembly reaches it and after it when only the whole line does.
#include <algorithm>
#include <string>
#include <utility>

#include "driver/compile_command.h"
#include "fuzz/check.h"
#include "tests/support/in_memory_run.h"

namespace talvex::fuzz {
using testing::MemoryDos;

namespace {

constexpr std::size_t kLongestText = 32767;

// Six values from the input, split at 0xFF bytes; the application type
// is one of its three values. No text value holds more than 32,767
// bytes, so the rest of a longer part is dropped.
BuildSettings SettingsFrom(const std::string& bytes) {
  std::string parts[6];
  std::size_t part = 0;
  for (char c : bytes) {
    if (c == '\xFF' && part < 5)
      ++part;
    else if (parts[part].size() < kLongestText)
      parts[part] += c;
  }
  const char* const types[] = {"", " -CONS", " -GUI"};
  return {parts[0], parts[1], parts[2], parts[3], parts[4], types[parts[5].size() % 3]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const BuildSettings given = SettingsFrom(std::string(reinterpret_cast<const char*>(data), size));
  MemoryDos dos;
  dos.AddDirectory("C:\\");
  std::string batch;
  dos.runner = [&](std::string_view, std::string_view) {
    batch = dos.Find("C:\\MAKE.BAT")->data;
    return DosStatus::Success();
  };
  BuildSettings settings = given;
  const testing::RunOutcome outcome =
      testing::RunInMemory(dos, [&](Program& program) { RunCompileCommand(program, std::move(settings)); });
  Check(outcome.ended);
  if (given.sourceFile.empty()) {
    Check(outcome.exitStatus == 0 && dos.console == "Error!\r\n No Source File Given\r\n");
    return 0;
  }
  const auto quoted = [](const char* option, const std::string& value) {
    return option + ("\"" + value) + "\"";
  };
  const std::string& compiler = given.compilerDir;
  // Every value each join of the assembly makes, in the order it makes them.
  const std::string icon = given.iconFile.empty() ? "" : quoted(" -g", given.iconFile);
  const std::string lib = quoted(" -L", given.libDir.empty() ? compiler : given.libDir);
  const std::string inc = quoted(" -I", given.incDir.empty() ? compiler : given.incDir);
  const std::string separated = compiler + (compiler.empty() || compiler.back() != '\\' ? "\\" : "");
  const std::string command = separated + "RC ";
  const std::string joins[] = {icon, lib, inc, separated, command};
  const bool assembled = std::all_of(std::begin(joins), std::end(joins),
                                     [](const std::string& value) { return value.size() <= kLongestText; });
  const std::string expected = command + lib + inc + given.appTypeOption + icon + " " + given.sourceFile;
  if (!assembled || expected.size() > kLongestText) {
    Check(outcome.exitStatus == 255 && dos.Find("C:\\MAKE.BAT") == nullptr);
    const std::string banner = assembled ? testing::kBanner : "";
    Check(testing::WithoutErrorLocation(dos.console) == banner + testing::Report("Illegal function call"));
    return 0;
  }
  Check(outcome.exitStatus == 0);
  Check(batch == expected + "\r\n");
  Check(dos.Find("C:\\MAKE.BAT") == nullptr);
  return 0;
}

}  // namespace talvex::fuzz
