/*
 * Opens the makefile, takes its lines in batches from the stream and stores the value of each line
 * that matches a key in the build settings. Lines are applied in file order, so a later line for
 * the same setting overwrites an earlier one. A line without "=" ends the run, even if no key
 * matches it.
 */
#include "driver/makefile_reader.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "driver/file_errors.h"
#include "driver/file_names.h"
#include "driver/key_table.h"
#include "driver/makefile_stream.h"
#include "driver/number_form.h"
#include "driver/setting_value.h"
#include "termination/allocation_site.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

DosHandle OpenMakefile(Program& program, const std::string& makefileName) {
  const ResolvedPath resolved = ResolveFileName(program, makefileName);
  if (resolved.wildcard) program.end.RaiseFatalError(error_code::kBadFileName);
  const DosResult<DosHandle> opened = program.dos.Open(resolved.path, OpenAccess::kReadOnly);
  program.end.Check(opened.status, OpenFailureCode);
  program.end.FileOpened(opened.value);
  return opened.value;
}

// The read buffer is the reader's one large allocation.
MakefileStream StreamOf(Program& program, DosHandle handle, CallSite where = CallSite::Current()) {
  const AllocationSite site(where);
  return MakefileStream(program, handle, kKeyFirstBytes);
}

void CloseMakefile(Program& program, DosHandle handle) {
  const DosStatus closed = program.dos.Close(handle);
  // Comes before the check, so that it is called even when the close failed.
  program.end.FileClosed(handle);
  program.end.Check(closed, ReadWriteFailureCode);
}

[[noreturn]] void ReportMissingEquals(Program& program, std::uint32_t lineNumber) {
  program.dos.WriteConsole("ERROR! \r\n");
  program.dos.WriteConsole(" '=' missing in line");
  program.dos.WriteConsole(NumberForm(lineNumber) + "\r\n");
  program.end.EndProgram();
}

void ApplyRow(const KeyRow& row, const MakefileLine& line, BuildSettings& settings) {
  // The row's member pointer picks the field: "comp" and "rc" both write compilerDir.
  settings.*row.setting = row.option.empty() ? GetSettingValue(line.text, line.equalsPos, row.slashMode)
                                             : std::string(row.option);
}

// The line count stays at 16,777,216, as a single-precision real that
// grows by 1 a line does: adding 1 to that value rounds back to it.
std::uint32_t LineNumber(std::uint64_t linesRead) {
  constexpr std::uint64_t kLast = 16777216;
  return static_cast<std::uint32_t>(std::min(linesRead, kLast));
}

}  // namespace

void ReadMakefile(Program& program, const std::string& makefileName, BuildSettings& settings) {
  const DosHandle handle = OpenMakefile(program, makefileName);
  MakefileStream stream = StreamOf(program, handle);
  // The lines' text lasts only until the next NextLines call, so whatever is kept must be copied
  // inside the loop, as GetSettingValue does.
  for (std::span<const MakefileLine> lines; !(lines = stream.NextLines()).empty();) {
    for (const MakefileLine& line : lines) {
      // Must come before the key match: with position 0 the whole line would be taken as the
      // value.
      if (line.equalsPos == 0) ReportMissingEquals(program, LineNumber(line.number));
      if (const KeyRow* row = MatchKey(line.text)) ApplyRow(*row, line, settings);
    }
  }
  CloseMakefile(program, handle);
}

}  // namespace talvex
