#include "platform/posix/command_interpreter.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

TEST(CommandInterpreterTest, BatchLineBecomesProgramAndArguments) {
  struct Case {
    std::string line;
    std::string program;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"Z:\\P\\RC  -L\"Z:\\P\" -I\"Z:\\P\" main.src\r\n", "Z:\\P\\RC", {"-LZ:\\P", "-IZ:\\P", "main.src"}},
      {"Z:\\RC  -L\"Z:\\\" -I\"Z:\\\" a.c\r\n", "Z:\\RC", {"-LZ:\\", "-IZ:\\", "a.c"}},
      {"RC -g\"my icon.ico\" my prog.c\r\n", "RC", {"-gmy icon.ico", "my", "prog.c"}},
      {"RC\t-GUI\t\ta.c", "RC", {"-GUI", "a.c"}},
      {"RC \"\" x\r\nsecond line ignored", "RC", {"", "x"}},
      {"RC -L\"unclosed arg", "RC", {"-Lunclosed arg"}},
      {"RC", "RC", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    const BatchCommand command = ParseBatchLine(c.line);
    EXPECT_EQ(command.program, c.program) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
  }
}

}  // namespace
}  // namespace talvex
