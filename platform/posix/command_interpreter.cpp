/*
 * Runs one command in place of the current process: the tail names a batch file, the file's first
 * line gives a program and its arguments, and execv replaces the process with that program.
 * Failures on the way end in FailCommand. No shell takes part, so redirection signs and variables
 * reach the program as plain text.
 */
#include "platform/posix/command_interpreter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/host_path.h"

namespace talvex {
namespace {

constexpr std::string_view kBadCommand = "Bad command or file name\r\n";
constexpr std::size_t kMaxBatchLine = 32 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void FailCommand() {
  const ssize_t written = ::write(STDOUT_FILENO, kBadCommand.data(), kBadCommand.size());
  // _exit skips the exit handlers and stdio buffers that a forked child has copied from its
  // parent.
  _exit(written < 0 ? 2 : 1);
}

// Takes up to kMaxBatchLine bytes, later lines included; ParseBatchLine makes the cut. A file that
// cannot be opened gives empty text, hence an empty program and a failed command.
std::string ReadFirstLine(std::string_view batchFile) {
  const HostPath mapped = MapDosPath(batchFile);
  if (!mapped.status.ok()) return {};
  const int fd = ::open(mapped.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(kMaxBatchLine, '\0');
  std::size_t filled = 0;
  ssize_t count;
  while (filled < text.size() && (count = ::read(fd, text.data() + filled, text.size() - filled)) > 0)
    filled += static_cast<std::size_t>(count);
  ::close(fd);
  text.resize(filled);
  return text;
}

}  // namespace

std::vector<std::string> SplitCommandArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return arguments;
    std::string argument;
    bool quoted = false;
    // The text a "b c"d gives a and b cd; a bare "" gives an empty argument, and an unclosed quote
    // runs to the end.
    for (; i < text.size() && (quoted || !IsBlank(text[i])); ++i) {
      if (text[i] == '"')
        quoted = !quoted;
      else
        argument += text[i];
    }
    arguments.push_back(std::move(argument));
  }
}

BatchCommand ParseBatchLine(std::string_view text) {
  text = text.substr(0, text.find_first_of("\r\n"));
  // Without a blank the search gives npos, which the second substr would refuse as a start. A line
  // that begins with a blank has an empty program.
  const std::size_t programEnd = std::min(text.find_first_of(" \t"), text.size());
  return {std::string(text.substr(0, programEnd)), SplitCommandArguments(text.substr(programEnd))};
}

void RunCommandInterpreter(std::string_view commandTail) {
  const std::vector<std::string> options = SplitCommandArguments(commandTail);
  if (options.size() != 2 || (options[0] != "/C" && options[0] != "/c")) FailCommand();
  const BatchCommand command = ParseBatchLine(ReadFirstLine(options[1]));
  if (command.program.empty()) FailCommand();
  const HostPath program = MapDosPath(command.program);
  if (!program.status.ok()) FailCommand();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.path.c_str()));
  for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.path.c_str(), argv.data());
  // Reached only when execv could not start the program.
  FailCommand();
}

}  // namespace talvex
