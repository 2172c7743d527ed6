/*
 * Turns the settings into a single command line, puts it in make.bat and sees the run through to
 * its end. The pieces are assembled in place first, then joined, written, run and deleted.
 */
#include "driver/compile_command.h"

#include "driver/batch_file.h"
#include "driver/text.h"

namespace talvex {
namespace {

constexpr std::string_view kQuote = "\"";
constexpr std::string_view kBanner = "Talvex, RC build front end ver " TALVEX_VERSION "\r\n";

}  // namespace

// Call this once per run, as a second call would wrap the options again. With compilerDir C:\RCW
// and no libDir, libDir becomes -L"C:\RCW" after a blank and compilerDir becomes C:\RCW\RC plus a
// blank.
void AssembleCommandPieces(Program& program, BuildSettings& settings) {
  if (!settings.iconFile.empty())
    settings.iconFile = JoinText(program, {" -g", kQuote, settings.iconFile, kQuote});
  // The defaults carry the compiler directory as the makefile left it.
  if (settings.libDir.empty()) settings.libDir = settings.compilerDir;
  if (settings.incDir.empty()) settings.incDir = settings.compilerDir;
  settings.libDir = JoinText(program, {" -L", kQuote, settings.libDir, kQuote});
  settings.incDir = JoinText(program, {" -I", kQuote, settings.incDir, kQuote});
  // The empty test must come first, as back() needs a character.
  if (settings.compilerDir.empty() || settings.compilerDir.back() != '\\')
    settings.compilerDir = JoinText(program, {settings.compilerDir, "\\"});
  settings.compilerDir = JoinText(program, {settings.compilerDir, "RC "});
}

std::string MakeBatLine(Program& program, const BuildSettings& settings) {
  // The options bring their own leading blank; the source file does not.
  return JoinText(program, {settings.compilerDir, settings.libDir, settings.incDir, settings.appTypeOption,
                            settings.iconFile, " ", settings.sourceFile});
}

void RunCompileCommand(Program& program, BuildSettings& settings) {
  if (settings.sourceFile.empty()) {
    program.dos.WriteConsole("Error!\r\n");
    program.dos.WriteConsole(" No Source File Given\r\n");
    program.end.EndProgram();
  }
  AssembleCommandPieces(program, settings);
  program.dos.WriteConsole(kBanner);
  const std::string batchFile = BatchFilePath(program);
  WriteBatchFile(program, batchFile, MakeBatLine(program, settings) + "\r\n");
  RunBatchFile(program);
  DeleteBatchFile(program, batchFile);
  program.end.EndProgram();
}

}  // namespace talvex
