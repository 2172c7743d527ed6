/*
 * Takes the makefile's name from the command tail, ends the run with a message if it is missing or
 * unmatched, and supplies the starting settings.
 */
#include "driver/command_line.h"

#include "driver/file_names.h"
#include "platform/ascii.h"

namespace talvex {

std::string ReadCommandTail(Dos& dos) {
  const std::string tail = dos.CommandTail();
  std::string name;
  // For an empty or all-blank tail this is npos, so the loop is skipped and the name stays empty.
  std::size_t i = tail.find_first_not_of(' ');
  for (; i < tail.size() && tail[i] != '\r' && tail[i] != '\0'; ++i) {
    name += UpperAscii(tail[i]);
  }
  return name;
}

std::string StartUpChecks(Program& program) {
  const std::string makefileName = ReadCommandTail(program.dos);
  if (makefileName.empty()) {
    program.dos.WriteConsole("Usage:  TALVEX <makefilename>");
    program.end.EndProgram();
  }
  if (FindFirstMatch(program, makefileName).empty()) {
    program.dos.WriteConsole("\"" + makefileName + "\" does not exist");
    program.end.EndProgram();
  }
  return makefileName;
}

BuildSettings StartingSettings(Program& program) {
  // Filled in member order: only compilerDir starts with a value.
  return {CurrentDirectoryPath(program), {}, {}, {}, {}, {}};
}

}  // namespace talvex
