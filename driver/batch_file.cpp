#include "driver/batch_file.h"

#include <string>

#include "driver/file_errors.h"
#include "driver/file_names.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr std::string_view kBatchFileName = "make.bat";
constexpr std::string_view kShellVariable = "COMSPEC=";
constexpr std::string_view kDefaultShell = "\\COMMAND.COM";
constexpr std::string_view kShellTail = "/C make.bat";
// Bytes reach the disk in blocks of this size.
constexpr std::size_t kWriteBlockSize = 512;

void EndOnOpenFailure(Program& program, const DosStatus& status) {
  program.end.EndOnCriticalError(status);
  if (!status.ok()) program.end.RaiseFatalError(OpenFailureCode(status));
}

void EndOnWriteFailure(Program& program, const DosStatus& status) {
  program.end.EndOnCriticalError(status);
  if (!status.ok()) program.end.RaiseFatalError(ReadWriteFailureCode(status));
}

DosHandle OpenForWriting(Program& program, const std::string& path) {
  DosResult<DosHandle> opened = program.dos.open(path, OpenAccess::kWriteOnly);
  if (opened.status.error == dos_error::kFileNotFound) {
    const DosResult<DosHandle> created = program.dos.create(path);
    EndOnOpenFailure(program, created.status);
    EndOnWriteFailure(program, program.dos.close(created.value));
    opened = program.dos.open(path, OpenAccess::kWriteOnly);
  }
  EndOnOpenFailure(program, opened.status);
  program.end.FileOpened(opened.value);
  return opened.value;
}

void WriteBlock(Program& program, DosHandle handle, std::string_view block) {
  const DosResult<std::size_t> written = program.dos.write(handle, block);
  EndOnWriteFailure(program, written.status);
  if (written.value < block.size()) program.end.RaiseFatalError(error_code::kDiskFull);
}

}  // namespace

void WriteBatchFile(Program& program, std::string_view bytes) {
  const DosHandle handle = OpenForWriting(program, ResolveFileName(program, kBatchFileName).path);
  WriteBlock(program, handle, {});  // cuts an existing make.bat to nothing
  for (std::size_t at = 0; at < bytes.size(); at += kWriteBlockSize)
    WriteBlock(program, handle, bytes.substr(at, kWriteBlockSize));
  EndOnWriteFailure(program, program.dos.seekToEnd(handle).status);
  const DosStatus closed = program.dos.close(handle);
  program.end.FileClosed(handle);
  EndOnWriteFailure(program, closed);
}

void RunBatchFile(Program& program) {
  std::string shell(kDefaultShell);
  for (const std::string& entry : program.dos.environment()) {
    if (entry.starts_with(kShellVariable)) {
      shell = entry.substr(kShellVariable.size());
      break;
    }
  }
  const DosStatus ran = program.dos.execute(shell, kShellTail);
  if (!ran.ok())
    program.end.RaiseFatalError(ran.error == dos_error::kNotEnoughMemory
                                    ? error_code::kOutOfMemory
                                    : error_code::kIllegalFunctionCall);
}

void DeleteBatchFile(Program& program) {
  const std::string path = ResolveFileName(program, kBatchFileName).path;
  const std::string directory = path.substr(0, path.find_last_of("\\/") + 1);
  FindState search;
  DosResult<std::string> found = program.dos.findFirst(path, 0, search);
  program.end.EndOnCriticalError(found.status);
  if (!found.status.ok()) program.end.RaiseFatalError(error_code::kFileNotFound);
  while (found.status.ok()) {
    const DosStatus removed = program.dos.remove(directory + found.value);
    program.end.EndOnCriticalError(removed);
    if (!removed.ok())
      program.end.RaiseFatalError(removed.error == dos_error::kAccessDenied
                                      ? error_code::kPathFileAccessError
                                      : error_code::kFileNotFound);
    found = program.dos.findNext(search);
    program.end.EndOnCriticalError(found.status);
  }
}

}  // namespace talvex
