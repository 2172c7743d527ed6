#include "platform/msdos/msdos_dos.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/msdos/child_process.h"
#include "platform/msdos/errors.h"
#include "platform/msdos/interrupt_handlers.h"
#include "platform/msdos/key_wait.h"

extern "C" std::uint16_t talvex_psp_segment;  // noted by the start-up code

namespace talvex::msdos {
namespace {

constexpr std::uint16_t kTailOffset = 0x80;
constexpr std::uint16_t kEnvironmentOffset = 0x2C;
constexpr std::size_t kMaxEnvironmentSize = 32768;
constexpr std::size_t kSegmentSize = 0x10000;
// The longest path handed to DOS: a resolved path and the "*.*" a search
// may add. A longer one (only COMSPEC can be) is none that DOS could find.
constexpr std::size_t kMaxPathLength = kMaxResolvedPathLength + kMatchEverything.size();
// 47h writes at most 64 bytes on MS-DOS and 79 on DOSBox (a directory of
// 78 characters); no DOS path reaches 128.
constexpr std::size_t kDirectoryBufferSize = 128;
// DOS reads and writes at most this much at a time.
constexpr std::size_t kMaxTransfer = 0xFFF0;
constexpr char kRead = '\xFF';  // DL = FFh asks 06h for input
// Device information (4400h): DX bit 7 set for a device.
constexpr std::uint16_t kIsDevice = 0x80;

// A path as DOS takes it, ASCIIZ in the data segment. On the stack: the
// run after the shell asks for no memory. False for a path too long.
using AsciizPath = char[kMaxPathLength + 1];
bool ToAsciiz(std::string_view path, AsciizPath& asciiz) {
  if (path.size() > kMaxPathLength) return false;
  std::memcpy(asciiz, path.data(), path.size());
  asciiz[path.size()] = '\0';
  return true;
}

// Where the environment block ends: at the size its arena header gives,
// else at the most DOS gives an environment, and never past its segment.
std::size_t EnvironmentEnd(std::uint16_t segment) {
  const char kind = static_cast<char>(PeekByte(static_cast<std::uint16_t>(segment - 1), 0));
  const std::size_t size =
      kind == 'M' || kind == 'Z' ? std::size_t{16} * BlockParagraphs(segment) : kMaxEnvironmentSize;
  return std::min(size, kSegmentSize);
}

// Disk transfer area of find first/next, as DOS lays it out.
struct [[gnu::packed]] FindData {
  char reserved[21];
  std::uint8_t attribute;
  std::uint16_t time;
  std::uint16_t date;
  std::uint32_t size;
  char name[13];
};
static_assert(sizeof(FindData) == 43);

void SetDiskTransferArea(FindData& area) {
  Registers r = Function(dos_function::kSetDiskTransferArea);
  r.dx = Offset(&area);
  CallDos(r);
}

// The entry that find first or next left in the disk transfer area.
DosResult<FoundEntry> Found(const DosStatus& status, FindData& found) {
  if (!status.Ok()) return Failed<FoundEntry>(status);
  found.name[sizeof found.name - 1] = '\0';
  return {status, {found.name, found.attribute}};
}

std::uint8_t DosMajorVersion() {
  Registers version = Function(dos_function::kGetVersion);
  CallDos(version);
  return static_cast<std::uint8_t>(version.ax & 0xFF);
}

// Device information (4400h) of a handle: 0 when DOS gives none.
std::uint16_t DeviceInformation(std::uint16_t handle) {
  Registers r = Function(dos_function::kDeviceControl);
  r.bx = handle;
  CallDos(r);
  return r.carry ? 0 : r.dx;
}

}  // namespace

MsdosDos::MsdosDos(std::uint16_t pspSegment) : psp_(pspSegment), dosMajorVersion_(DosMajorVersion()) {
  TakeOverHandlers();
}

DosStatus MsdosDos::Call(Registers& r) const {
  ClearCriticalRecord();
  CallDos(r);
  return DosStatusFromRegisters(r, dosMajorVersion_);
}

DosStatus MsdosDos::CallWithPath(Registers& r, std::string_view path) const {
  AsciizPath asciiz;
  if (!ToAsciiz(path, asciiz)) return DosStatus::Failure(dos_error::kPathNotFound);
  r.dx = Offset(asciiz);
  return Call(r);
}

std::string MsdosDos::CommandArguments() {
  std::string arguments;
  for (std::uint16_t at = kTailOffset + 1; at < kTailOffset + 1 + kMaxCommandTail; ++at) {
    const char c = static_cast<char>(PeekByte(psp_, at));
    if (c == '\r') break;
    arguments += c;
  }
  return arguments;
}

std::optional<std::string> MsdosDos::EnvironmentValue(std::string_view name) {
  // The block may hold 32 KB: only the value found is copied out of it.
  const std::uint16_t segment = PeekWord(psp_, kEnvironmentOffset);
  if (segment == 0) return std::nullopt;
  const std::size_t end = EnvironmentEnd(segment);
  const auto byteAt = [segment](std::size_t at) {
    return static_cast<char>(PeekByte(segment, static_cast<std::uint16_t>(at)));
  };
  for (std::size_t entry = 0; entry < end && byteAt(entry) != '\0';) {
    std::size_t entryEnd = entry;
    while (entryEnd < end && byteAt(entryEnd) != '\0') ++entryEnd;
    if (entryEnd == end) break;  // cut off by the block's end
    std::size_t at = entry;
    while (at - entry < name.size() && byteAt(at) == name[at - entry]) ++at;
    if (at - entry == name.size() && byteAt(at) == '=') {
      // A value longer than any path names no program: a path's length and
      // one byte more are enough for the call that refuses it.
      const std::size_t valueEnd = std::min(entryEnd, at + 1 + kMaxPathLength + 1);
      std::string value;
      while (++at < valueEnd) value += byteAt(at);
      return value;
    }
    entry = entryEnd + 1;
  }
  return std::nullopt;
}

int MsdosDos::CurrentDrive() {
  Registers r = Function(dos_function::kGetCurrentDrive);
  CallDos(r);
  return r.ax & 0xFF;
}

DosStatus MsdosDos::CheckDrive(int drive) {
  if (!IsDriveNumber(drive)) return DosStatus::Failure(dos_error::kInvalidDrive);
  Registers r = Function(dos_function::kGetDiskFreeSpace);
  r.dx = static_cast<std::uint16_t>(drive + 1);
  ClearCriticalRecord();
  CallDos(r);
  r.carry = r.ax == 0xFFFF;
  r.ax = dos_error::kInvalidDrive;
  return DosStatusFromRegisters(r, dosMajorVersion_);
}

DosResult<std::string> MsdosDos::CurrentDirectory(int drive) {
  char directory[kDirectoryBufferSize];
  Registers r = Function(dos_function::kGetCurrentDirectory);
  r.dx = static_cast<std::uint16_t>(drive + 1);
  r.si = Offset(directory);
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::string>(status);
  directory[kDirectoryBufferSize - 1] = '\0';
  return {status, directory};
}

// DOS keeps its place in the search in the state's disk transfer area.
DosResult<FoundEntry> MsdosDos::FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                               FindState& state) {
  FindData& area = state.BeginPlace<FindData>();
  SetDiskTransferArea(area);
  Registers r = Function(dos_function::kFindFirst);
  r.cx = attributes;
  return Found(CallWithPath(r, pattern), area);
}

DosResult<FoundEntry> MsdosDos::FindNextEntry(FindState& state) {
  FindData& area = state.ContinuedPlace<FindData>();
  SetDiskTransferArea(area);
  Registers r = Function(dos_function::kFindNext);
  return Found(Call(r), area);
}

DosResult<DosHandle> MsdosDos::NativeOpen(std::string_view path, OpenAccess access) {
  // DOS opens a hidden or system file for writing as any other; it is not
  // TALVEX's to write, as a read-only one is not. Nor is a file whose
  // attributes DOS does not give: its answer stands for the open's.
  if (access == OpenAccess::kWriteOnly) {
    Registers attributes = Function(dos_function::kFileAttributes);
    const DosStatus checked = CallWithPath(attributes, path);
    if (!checked.Ok()) return Failed<DosHandle>(checked);
    if ((attributes.cx & (dos_attribute::kHidden | dos_attribute::kSystem)) != 0)
      return Failed<DosHandle>(DosStatus::Failure(dos_error::kAccessDenied));
  }
  Registers r = Function(dos_function::kOpenFile, access == OpenAccess::kReadOnly ? 0 : 1);
  const DosStatus status = CallWithPath(r, path);
  if (!status.Ok()) return Failed<DosHandle>(status);
  return {status, r.ax};
}

DosResult<DosHandle> MsdosDos::NativeCreate(std::string_view path) {
  Registers r = Function(dos_function::kCreateFile);
  DosStatus status = CallWithPath(r, path);
  // Before 3.0 DOS names no reason: a refused create counts as a full directory.
  if (!status.Ok() && !status.critical && dosMajorVersion_ < 3)
    status = DosStatus::Failure(dos_error::kAccessDenied, dos_error::kCannotMakeEntry);
  if (!status.Ok()) return Failed<DosHandle>(status);
  return {status, r.ax};
}

DosResult<std::size_t> MsdosDos::Read(DosHandle handle, char* buffer, std::size_t size) {
  Registers r = Function(dos_function::kReadFile);
  r.bx = static_cast<std::uint16_t>(handle);
  r.cx = static_cast<std::uint16_t>(std::min(size, kMaxTransfer));
  r.dx = Offset(buffer);
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::size_t>(status);
  return {status, r.ax};
}

DosResult<std::size_t> MsdosDos::Write(DosHandle handle, std::string_view bytes) {
  Registers r = Function(dos_function::kWriteFile);
  r.bx = static_cast<std::uint16_t>(handle);
  r.cx = static_cast<std::uint16_t>(std::min(bytes.size(), kMaxTransfer));
  r.dx = Offset(bytes.data());
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::size_t>(status);
  return {status, r.ax};
}

DosResult<std::uint32_t> MsdosDos::SeekToEnd(DosHandle handle) {
  Registers r = Function(dos_function::kMoveFilePointer, 2);
  r.bx = static_cast<std::uint16_t>(handle);
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::uint32_t>(status);
  return {status, (static_cast<std::uint32_t>(r.dx) << 16) | r.ax};
}

DosStatus MsdosDos::Close(DosHandle handle) {
  Registers r = Function(dos_function::kCloseFile);
  r.bx = static_cast<std::uint16_t>(handle);
  return Call(r);
}

DosStatus MsdosDos::NativeRemove(std::string_view path) {
  Registers r = Function(dos_function::kDeleteFile);
  return CallWithPath(r, path);
}

bool MsdosDos::IsConsole(StandardHandle handle) {
  const std::uint16_t information = DeviceInformation(handle == StandardHandle::kInput ? 0 : 1);
  return (information & kIsDevice) != 0 && (information & 0x03) != 0;
}

void MsdosDos::WriteConsole(std::string_view bytes) {
  for (const char& c : bytes) {
    Registers r;
    if (c == kRead) {
      r = Function(dos_function::kWriteFile);
      r.bx = 1;
      r.cx = 1;
      r.dx = Offset(&c);
    } else {
      r = Function(dos_function::kDirectConsoleIo);
      r.dx = static_cast<unsigned char>(c);
    }
    CallDos(r);
  }
}

void MsdosDos::WaitForKey() { WaitForKeyOnConsole(); }

DosStatus MsdosDos::Execute(std::string_view program, std::string_view commandTail,
                            std::string_view batchFile) {
  AsciizPath name;
  if (!ToAsciiz(program, name)) return DosStatus::Failure(dos_error::kPathNotFound);
  // A device (NUL, or any name DOS takes for one, C:\D\NUL.COM) holds no
  // program to load, and DOSBox hangs on an EXEC of one. A name that does
  // not open is left to the EXEC to report.
  Registers open = Function(dos_function::kOpenFile);
  open.dx = Offset(name);
  CallDos(open);
  if (!open.carry) {
    const bool device = (DeviceInformation(open.ax) & kIsDevice) != 0;
    Close(open.ax);
    if (device) return DosStatus::Failure(dos_error::kAccessDenied);
  }
  // make.bat was written by this path, so DOS took it and it fits.
  AsciizPath batchPath;
  ToAsciiz(batchFile, batchPath);
  RestoreSystemHandlers();
  const DosStatus status = RunAndWait(psp_, name, commandTail, batchPath);
  InstallOwnHandlers();
  return status;
}

void MsdosDos::EndProcess(int exitStatus) {
  RestoreSystemHandlers();
  Registers r = Function(dos_function::kTerminate, static_cast<std::uint8_t>(exitStatus));
  CallDos(r);
}

}  // namespace talvex::msdos

namespace talvex {

// DOS hands the program its tail and environment in the PSP.
Dos& HostDos(int, char**) {
  static msdos::MsdosDos dos(talvex_psp_segment);
  return dos;
}

}  // namespace talvex
