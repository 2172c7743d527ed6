/*
 * Turns the build settings into the one line of make.bat and has it run. RunCompileCommand moves
 * the settings into AssembleCommandPieces, passes the pieces to MakeBatLine, then writes, runs and
 * deletes the batch file in that order. JoinText does the joining, so a text above 32,767 bytes
 * ends the run.
 */
#include "driver/compile_command.h"

#include <utility>

#include "driver/batch_file.h"
#include "driver/text.h"

namespace talvex {
namespace {

constexpr std::string_view kQuote = "\"";
// " ver 1.01" is a fixed text of the program, whatever the package's version.
constexpr std::string_view kBanner = "Talvex, RC build front end ver 1.01\r\n";

}  // namespace

CommandPieces AssembleCommandPieces(Program& program, BuildSettings&& settings) {
  // Each piece starts as its setting's text, moved, and is made in place.
  CommandPieces pieces{std::move(settings.compilerDir), std::move(settings.libDir),
                       std::move(settings.incDir),      std::move(settings.appTypeOption),
                       std::move(settings.iconFile),    std::move(settings.sourceFile)};
  std::string& icon = pieces.iconOption;
  if (!icon.empty()) icon = JoinText(program, {" -g", kQuote, icon, kQuote});
  // The defaults carry the compiler directory as the makefile left it.
  std::string& library = pieces.libraryOption;
  std::string& include = pieces.includeOption;
  std::string& command = pieces.compilerCommand;
  // Both defaults must be taken before the command gets its backslash and "RC ": with "C:\RC" as
  // compiler directory and no library directory, the option becomes -L"C:\RC".
  if (library.empty()) library = command;
  if (include.empty()) include = command;
  library = JoinText(program, {" -L", kQuote, library, kQuote});
  include = JoinText(program, {" -I", kQuote, include, kQuote});
  // "C:\RC" ends up as "C:\RC\RC ", and an empty directory as "\RC ".
  if (command.empty() || command.back() != '\\') command = JoinText(program, {command, "\\"});
  command = JoinText(program, {command, "RC "});
  return pieces;
}

std::string MakeBatLine(Program& program, const CommandPieces& pieces) {
  return JoinText(program, {pieces.compilerCommand, pieces.libraryOption, pieces.includeOption,
                            pieces.appTypeOption, pieces.iconOption, " ", pieces.sourceFile});
}

void RunCompileCommand(Program& program, BuildSettings&& settings) {
  if (settings.sourceFile.empty()) {
    program.dos.WriteConsole("Error!\r\n");
    program.dos.WriteConsole(" No Source File Given\r\n");
    program.end.EndProgram();
  }
  // Assembling comes before the banner, so an overlong piece ends the run without it; an overlong
  // whole line shows only in MakeBatLine, after the banner.
  const CommandPieces pieces = AssembleCommandPieces(program, std::move(settings));
  program.dos.WriteConsole(kBanner);
  const std::string batchFile = BatchFilePath(program);
  WriteBatchFile(program, batchFile, MakeBatLine(program, pieces) + "\r\n");
  RunBatchFile(program, batchFile);
  DeleteBatchFile(program, batchFile);
  program.end.EndProgram();
}

}  // namespace talvex
