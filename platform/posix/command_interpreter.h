// The minimal command interpreter that stands in for \COMMAND.COM on a
// host without a DOS shell: it runs the first line of a batch file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvex {

// Blanks and tabs separate arguments; a double quote groups blanks and is
// removed, as the DOS C runtimes split a command tail.
std::vector<std::string> SplitCommandArguments(std::string_view text);

struct BatchCommand {
  std::string program;  // a DOS path: the bytes up to the first blank or tab
  std::vector<std::string> arguments;
};

// The command of a batch file's first line, up to its CR or LF.
BatchCommand ParseBatchLine(std::string_view text);

// In a child process: takes "/C file" from the tail, runs the file's first
// line in the current directory and never returns; a program that cannot
// be found or run gives "Bad command or file name".
[[noreturn]] void RunCommandInterpreter(std::string_view commandTail);

}  // namespace talvex
