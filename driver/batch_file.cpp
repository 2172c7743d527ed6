#include "driver/batch_file.h"

#include <cstdint>
#include <optional>
#include <string>

#include "driver/file_errors.h"
#include "driver/file_names.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr std::string_view kBatchFileName = "make.bat";
constexpr std::string_view kShellVariable = "COMSPEC";
constexpr std::string_view kDefaultShell = "\\COMMAND.COM";
constexpr std::string_view kShellTail = "/C make.bat";
// Bytes reach the disk in blocks of this size.
constexpr std::size_t kWriteBlockSize = 512;

// Tries the existing file first and creates one just when DOS reports it missing. The created
// handle is closed and the file reopened, so both cases return a write-only handle.
DosHandle OpenForWriting(Program& program, const std::string& path) {
  DosResult<DosHandle> opened = program.dos.Open(path, OpenAccess::kWriteOnly);
  if (opened.status.error == dos_error::kFileNotFound) {
    const DosResult<DosHandle> created = program.dos.Create(path);
    program.end.Check(created.status, OpenFailureCode);
    program.end.Check(program.dos.Close(created.value), ReadWriteFailureCode);
    opened = program.dos.Open(path, OpenAccess::kWriteOnly);
  }
  program.end.Check(opened.status, OpenFailureCode);
  program.end.FileOpened(opened.value);
  return opened.value;
}

// The location is the caller's: the write that cuts and those of the line
// have their own.
void WriteBlock(Program& program, DosHandle handle, std::string_view block,
                CallSite where = CallSite::Current()) {
  const DosResult<std::size_t> written = program.dos.Write(handle, block);
  program.end.Check(written.status, ReadWriteFailureCode, where);
  // DOS can report success yet write less than asked: 300 of 512 bytes ends the run as a full
  // disk.
  if (written.value < block.size()) program.end.RaiseFatalError(error_code::kDiskFull, where);
}

// Writes the bytes, closes the file and gives the length it had at the end.
std::uint32_t WriteAndClose(Program& program, DosHandle handle, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kWriteBlockSize)
    WriteBlock(program, handle, bytes.substr(at, kWriteBlockSize));
  const DosResult<std::uint32_t> end = program.dos.SeekToEnd(handle);
  program.end.Check(end.status, ReadWriteFailureCode);
  const DosStatus closed = program.dos.Close(handle);
  program.end.FileClosed(handle);
  program.end.Check(closed, ReadWriteFailureCode);
  return end.value;
}

}  // namespace

std::string BatchFilePath(Program& program) { return ResolveFileName(program, kBatchFileName).path; }

void WriteBatchFile(Program& program, const std::string& path, std::string_view bytes) {
  const DosHandle handle = OpenForWriting(program, path);
  WriteBlock(program, handle, {});  // cuts an existing make.bat to nothing
  if (WriteAndClose(program, handle, bytes) == bytes.size()) return;
  // Not every DOS cuts at a zero-byte write (DOSBox's FAT driver does not):
  // an older, longer make.bat's tail would run after the line. A create
  // cuts it, made once the first handle is closed, whose close could
  // otherwise write the old length back.
  const DosResult<DosHandle> created = program.dos.Create(path);
  program.end.Check(created.status, OpenFailureCode);
  program.end.FileOpened(created.value);
  if (WriteAndClose(program, created.value, bytes) != bytes.size())
    program.end.RaiseFatalError(error_code::kPathFileAccessError);
}

void RunBatchFile(Program& program, const std::string& path) {
  const std::optional<std::string> shell = program.dos.EnvironmentValue(kShellVariable);
  program.end.Check(program.dos.Execute(shell ? *shell : kDefaultShell, kShellTail, path), ShellFailureCode);
}

// The name has no wildcard, so what the search finds is the file at the
// path itself: it is deleted by the path, which needs no new text.
void DeleteBatchFile(Program& program, const std::string& path) {
  FindState search;
  DosResult<std::string> found = program.dos.FindFirst(path, 0, search);
  program.end.Check(found.status, error_code::kFileNotFound);
  while (found.status.Ok()) {
    program.end.Check(program.dos.Remove(path), RemoveFailureCode);
    found = program.dos.FindNext(search);
    program.end.EndOnCriticalError(found.status);
  }
}

}  // namespace talvex
