#include "platform/linux/command_interpreter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/linux/child_process.h"
#include "platform/linux/lookup.h"
#include "platform/linux/plain_file.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

constexpr std::string_view kBadCommand = "Bad command or file name\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void ReportBadCommand() {
  [[maybe_unused]] const ssize_t written = sys::write(STDOUT_FILENO, kBadCommand.data(), kBadCommand.size());
}

// The batch file is read as it was written: only a plain file with no
// other spelling, so what runs is the make.bat just written.
std::optional<std::string> ReadBatchFile(HeldDirectory& held, std::string_view batchFile) {
  const UnixPath mapped = MapDosPath(held, batchFile);
  if (!mapped.status.Ok()) return {};
  const DosResult<int> opened = OpenPlainFile(mapped, O_RDONLY);
  if (!opened.status.Ok()) return {};
  const int fd = opened.value;
  std::string text;
  char block[4096];
  ssize_t count;
  while ((count = sys::read(fd, block, sizeof block)) > 0)
    text.append(block, static_cast<std::size_t>(count));
  sys::close(fd);
  // A batch file read only in part is not run in part.
  if (count < 0) return {};
  return text;
}

// Runs one line's program and waits for it; false when it cannot be run.
bool RunBatchCommand(HeldDirectory& held, const BatchCommand& command, ChildStart& start) {
  const UnixPath program = MapDosPath(held, command.program, LastPart::kNamedEntry);
  if (!program.status.Ok() || program.ambiguous) return false;
  return start.RunAndWait(program.Path(), command.arguments).Ok();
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
    for (; i < text.size() && (quoted || !IsBlank(text[i])); ++i) {
      if (text[i] == '"')
        quoted = !quoted;
      else
        argument += text[i];
    }
    arguments.push_back(std::move(argument));
  }
}

std::vector<std::string_view> SplitBatchLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

BatchCommand ParseBatchLine(std::string_view line) {
  const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
  line.remove_prefix(start);
  const std::size_t programEnd = std::min(line.find_first_of(" \t"), line.size());
  return {std::string(line.substr(0, programEnd)), SplitCommandArguments(line.substr(programEnd))};
}

bool NamesRootCommandCom(std::string_view program) {
  if (program.size() >= 2 && program[1] == ':') {
    if (UpperAscii(program[0]) != 'A' + kRootDrive) return false;
    program.remove_prefix(2);
  }
  constexpr std::string_view kName = "\\COMMAND.COM";
  return program.size() == kName.size() &&
         std::equal(program.begin(), program.end(), kName.begin(),
                    [](char a, char b) { return (IsSeparator(a) ? '\\' : UpperAscii(a)) == b; });
}

void RunCommandInterpreter(HeldDirectory& held, std::string_view commandTail, ChildStart& start) {
  const std::vector<std::string> options = SplitCommandArguments(commandTail);
  const std::optional<std::string> text = options.size() == 2 && (options[0] == "/C" || options[0] == "/c")
                                              ? ReadBatchFile(held, options[1])
                                              : std::nullopt;
  if (!text) {
    ReportBadCommand();
    return;
  }
  for (const std::string_view line : SplitBatchLines(*text)) {
    if (StopAsked() != 0) return;
    // Each line's program is looked up afresh: a program found in a listing
    // kept and renamed since could not be started, though its name still
    // answers to it; and what an earlier line's program did is seen.
    held.ForgetListing();
    const BatchCommand command = ParseBatchLine(line);
    if (!command.program.empty() && !RunBatchCommand(held, command, start) && StopAsked() == 0)
      ReportBadCommand();
  }
}

}  // namespace talvex::linux_host
