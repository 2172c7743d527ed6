/*
 * Checks how the built-in command interpreter cuts a batch file into lines, cuts a line into a
 * program and its arguments, and recognises the path it answers to. Each test walks a table of
 * inputs and expected results, calling the functions directly without starting a process.
 */
#include "platform/linux/command_interpreter.h"

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

using linux_host::BatchCommand;
using linux_host::NamesRootCommandCom;
using linux_host::ParseBatchLine;
using linux_host::SplitBatchLines;

TEST(CommandInterpreterTest, BatchLineBecomesProgramAndArguments) {
  struct Case {
    std::string line;
    std::string program;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"Z:\\P\\RC  -L\"Z:\\P\" -I\"Z:\\P\" main.src", "Z:\\P\\RC", {"-LZ:\\P", "-IZ:\\P", "main.src"}},
      {"Z:\\RC  -L\"Z:\\\" -I\"Z:\\\" a.c", "Z:\\RC", {"-LZ:\\", "-IZ:\\", "a.c"}},
      {"RC -g\"my icon.ico\" my prog.c", "RC", {"-gmy icon.ico", "my", "prog.c"}},
      {"RC\t-GUI\t\ta.c", "RC", {"-GUI", "a.c"}},
      {"RC \"\" x", "RC", {"", "x"}},
      {"  \tRC x", "RC", {"x"}},
      {"RC a\rb", "RC", {"a\rb"}},
      {"RC -L\"unclosed arg", "RC", {"-Lunclosed arg"}},
      {"RC", "RC", {}},
      {"", "", {}},
      {" \t", "", {}},
  };
  for (const Case& c : cases) {
    const BatchCommand command = ParseBatchLine(c.line);
    EXPECT_EQ(command.program, c.program) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
  }
}

TEST(CommandInterpreterTest, EveryLineEndsAtLineFeed) {
  // One carriage return before the line feed goes with it; others stay in the line. A final line
  // feed starts no further line.
  const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
      {"RC a.c\r\n", {"RC a.c"}},
      {"RC a.c\ngui=1\n\r\n", {"RC a.c", "gui=1", ""}},
      {"one\r\r\ntwo", {"one\r", "two"}},
      {"a\rb\n\n", {"a\rb", ""}},
      {"", {}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitBatchLines(text), lines) << text;
}

// The built-in interpreter stands in for the root's COMMAND.COM of Z: only.
TEST(CommandInterpreterTest, AnswersToTheRootCommandComOfZ) {
  const std::pair<const char*, bool> cases[] = {
      {"\\COMMAND.COM", true},    {"Z:\\COMMAND.COM", true},     {"z:/command.com", true},
      {"C:\\COMMAND.COM", false}, {"\\DOS\\COMMAND.COM", false}, {"COMMAND.COM", false},
      {"\\COMMAND.COMX", false},
  };
  for (const auto& [program, answers] : cases) EXPECT_EQ(NamesRootCommandCom(program), answers) << program;
}

}  // namespace
}  // namespace talvex::testing
