// The minimal command interpreter that stands in for \COMMAND.COM on a
// host without a DOS shell: it runs a batch file line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/child_process.h"
#include "platform/linux/held_directory.h"

namespace talvex::linux_host {

// Blanks and tabs separate arguments; a double quote groups blanks and is
// removed, as the DOS C runtimes split a command tail.
std::vector<std::string> SplitCommandArguments(std::string_view text);

// The lines of a batch file: each ends at LF, a CR before it dropped.
std::vector<std::string_view> SplitBatchLines(std::string_view text);

struct BatchCommand {
  std::string program;  // a DOS path: the bytes up to the first blank or tab
  std::vector<std::string> arguments;
};

// The command of one batch line.
BatchCommand ParseBatchLine(std::string_view line);

// The root of Z: holds no COMMAND.COM on Linux; the built-in
// interpreter answers to that name.
bool NamesRootCommandCom(std::string_view program);

// Takes "/C file" from the tail and runs each line of the file in turn in
// the current directory, each program started as `start` says and waited
// for; a line whose program cannot be found or run, or a batch file that
// cannot be read, gives "Bad command or file name". A stop asked for ends
// it at once, with nothing more printed. It runs in TALVEX's own process:
// a fork would cost as much as the compiler's start.
void RunCommandInterpreter(HeldDirectory& held, std::string_view commandTail, ChildStart& start);

}  // namespace talvex::linux_host
