#include "platform/msdos/msdos_dos.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/host.h"
#include "platform/msdos/execute_program.h"
#include "platform/msdos/interrupt_handlers.h"

extern "C" std::uint16_t talvex_psp_segment;  // noted by the start-up code

namespace talvex {
namespace {

using msdos_calls::CallDos;
using msdos_calls::FarPointer;
using msdos_calls::Function;
using msdos_calls::Offset;
using msdos_calls::Registers;
namespace dos_function = msdos_calls::dos_function;

// The vectors TALVEX takes over while it runs, and its handlers.
struct OwnHandler {
  std::uint8_t vector;
  void (*handler)();
};
constexpr OwnHandler kOwnHandlers[] = {
    {0x00, talvex_fault_handler},           // divide error
    {0x04, talvex_fault_handler},           // overflow
    {0x23, talvex_ctrl_break_handler},      // Ctrl-Break
    {0x24, talvex_critical_error_handler},  // critical error
};
static_assert(std::size(kOwnHandlers) == MsdosDos::kOwnHandlerCount);

constexpr std::uint16_t kTailOffset = 0x80;
constexpr std::uint16_t kEnvironmentOffset = 0x2C;
constexpr std::size_t kMaxTailLength = 126;
constexpr std::size_t kMaxEnvironmentSize = 32768;
constexpr std::size_t kSegmentSize = 0x10000;
// The longest path handed to DOS: a resolved path of 129 characters and
// the "*.*" a search may add. A longer one (only COMSPEC can be) is none
// that DOS could find.
constexpr std::size_t kMaxPathLength = 132;
// 47h writes at most 64 bytes on MS-DOS and 79 on DOSBox (a directory of
// 78 characters); no DOS path reaches 128.
constexpr std::size_t kDirectoryBufferSize = 128;
// DOS reads and writes at most this much at a time.
constexpr std::size_t kMaxTransfer = 0xFFF0;
constexpr char kRead = '\xFF';  // DL = FFh asks 06h for input
// A file opened in compatibility mode meets another program's sharing or
// lock through the critical-error handler; they are no hardware faults.
constexpr int kCriticalSharingViolation = 0x0D;
constexpr int kCriticalLockViolation = 0x0E;
// 150 ms: three ticks of the BIOS clock at 0040:006C.
constexpr int kPauseTicks = 3;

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
  const char kind = static_cast<char>(msdos_calls::PeekByte(static_cast<std::uint16_t>(segment - 1), 0));
  const std::size_t size = kind == 'M' || kind == 'Z'
                               ? std::size_t{16} * msdos_calls::BlockParagraphs(segment)
                               : kMaxEnvironmentSize;
  return std::min(size, kSegmentSize);
}

void ResetCriticalRecord() { talvex_critical_raised = 0; }

// Disk transfer area of find first/next, as DOS lays it out.
struct [[gnu::packed]] FindData {
  char reserved[21];
  std::uint8_t attribute;
  std::uint16_t time;
  std::uint16_t date;
  std::uint32_t size;
  char name[13];
};
static_assert(sizeof(FindData) == sizeof(FindState::diskTransferArea));

void SetDiskTransferArea(FindState& state) {
  Registers r = Function(dos_function::kSetDiskTransferArea);
  r.dx = Offset(state.diskTransferArea.data());
  CallDos(r);
}

// The entry that find first or next left in the disk transfer area.
DosResult<FoundEntry> Found(const DosStatus& status, const FindState& state) {
  if (!status.Ok()) return Failed<FoundEntry>(status);
  FindData found;
  std::memcpy(&found, state.diskTransferArea.data(), sizeof found);
  found.name[sizeof found.name - 1] = '\0';
  return {status, {found.name, found.attribute}};
}

void SetOwnVectors() {
  const std::uint16_t code = msdos_calls::CodeSegment();
  for (const OwnHandler& own : kOwnHandlers)
    msdos_calls::SetVector(own.vector,
                           {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(own.handler)), code});
}

void SetBreakChecking(std::uint8_t on) {
  Registers r = Function(dos_function::kBreakChecking, 1);
  r.dx = on;
  CallDos(r);
}

// For the fault handler, which may be entered anywhere in the program.
MsdosDos* running = nullptr;

}  // namespace

MsdosDos::MsdosDos(std::uint16_t pspSegment) : psp_(pspSegment) {
  Registers version = Function(dos_function::kGetVersion);
  CallDos(version);
  dosMajorVersion_ = static_cast<std::uint8_t>(version.ax & 0xFF);
  Registers breakChecking = Function(dos_function::kBreakChecking);
  CallDos(breakChecking);
  savedBreakChecking_ = static_cast<std::uint8_t>(breakChecking.dx & 0xFF);
  for (int i = 0; i < kOwnHandlerCount; ++i)
    savedVectors_[i] = msdos_calls::GetVector(kOwnHandlers[i].vector);
  running = this;
  InstallOwnState();
}

void MsdosDos::InstallOwnState() {
  SetBreakChecking(0);
  SetOwnVectors();
}

void MsdosDos::RestoreSystemState() {
  SetBreakChecking(savedBreakChecking_);
  for (int i = 0; i < kOwnHandlerCount; ++i) msdos_calls::SetVector(kOwnHandlers[i].vector, savedVectors_[i]);
}

DosStatus MsdosDos::StatusOf(const Registers& r) const {
  // A fault that the handler saw, whether DOS then failed the call or, where
  // it may not, ignored it.
  if (talvex_critical_raised != 0) {
    const int code = talvex_critical_di & 0xFF;
    if (code == kCriticalSharingViolation)
      return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation);
    if (code == kCriticalLockViolation)
      return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kLockViolation);
    return DosStatus::Critical(code, (talvex_critical_ah & 0x80) == 0);
  }
  if (!r.carry) return DosStatus::Success();
  const int error = r.ax;
  if (dosMajorVersion_ < 3) return DosStatus::Failure(error);
  Registers extended = Function(dos_function::kGetExtendedError);
  CallDos(extended);
  return DosStatus::Failure(error, extended.ax);
}

DosStatus MsdosDos::Call(Registers& r) const {
  ResetCriticalRecord();
  CallDos(r);
  return StatusOf(r);
}

DosStatus MsdosDos::CallWithPath(Registers& r, std::string_view path) const {
  AsciizPath asciiz;
  if (!ToAsciiz(path, asciiz)) return DosStatus::Failure(dos_error::kPathNotFound);
  r.dx = Offset(asciiz);
  return Call(r);
}

std::string MsdosDos::CommandArguments() {
  std::string arguments;
  for (std::uint16_t at = kTailOffset + 1; at < kTailOffset + 1 + kMaxTailLength; ++at) {
    const char c = static_cast<char>(msdos_calls::PeekByte(psp_, at));
    if (c == '\r') break;
    arguments += c;
  }
  return arguments;
}

std::optional<std::string> MsdosDos::EnvironmentValue(std::string_view name) {
  // The block may hold 32 KB: only the value found is copied out of it.
  const std::uint16_t segment = msdos_calls::PeekWord(psp_, kEnvironmentOffset);
  if (segment == 0) return std::nullopt;
  const std::size_t end = EnvironmentEnd(segment);
  const auto byteAt = [segment](std::size_t at) {
    return static_cast<char>(msdos_calls::PeekByte(segment, static_cast<std::uint16_t>(at)));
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
  if (drive < 0 || drive >= 26) return DosStatus::Failure(dos_error::kInvalidDrive);
  Registers r = Function(dos_function::kGetDiskFreeSpace);
  r.dx = static_cast<std::uint16_t>(drive + 1);
  ResetCriticalRecord();
  CallDos(r);
  r.carry = r.ax == 0xFFFF;
  r.ax = dos_error::kInvalidDrive;
  return StatusOf(r);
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
  SetDiskTransferArea(state);
  Registers r = Function(dos_function::kFindFirst);
  r.cx = attributes;
  return Found(CallWithPath(r, pattern), state);
}

DosResult<FoundEntry> MsdosDos::FindNextEntry(FindState& state) {
  SetDiskTransferArea(state);
  Registers r = Function(dos_function::kFindNext);
  return Found(Call(r), state);
}

DosResult<DosHandle> MsdosDos::NativeOpen(std::string_view path, OpenAccess access) {
  // DOS opens a hidden or system file for writing as any other; it is not
  // TALVEX's to write, as a read-only one is not.
  if (access == OpenAccess::kWriteOnly) {
    Registers attributes = Function(dos_function::kFileAttributes);
    if (CallWithPath(attributes, path).Ok() &&
        (attributes.cx & (dos_attribute::kHidden | dos_attribute::kSystem)) != 0)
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
  Registers r = Function(dos_function::kDeviceControl);
  r.bx = handle == StandardHandle::kInput ? 0 : 1;
  CallDos(r);
  return !r.carry && (r.dx & 0x80) != 0 && (r.dx & 0x03) != 0;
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

void MsdosDos::WaitForKey() {
  constexpr std::uint16_t kBiosData = 0x40;
  constexpr std::uint16_t kTimerTicks = 0x6C;
  std::uint16_t last = msdos_calls::PeekWord(kBiosData, kTimerTicks);
  for (int ticks = 0; ticks < kPauseTicks;) {
    const std::uint16_t now = msdos_calls::PeekWord(kBiosData, kTimerTicks);
    if (now != last) ++ticks;
    last = now;
  }
  Registers flushAndRead =
      Function(dos_function::kFlushBufferAndInput, dos_function::kDirectInputWithoutEcho);
  CallDos(flushAndRead);
  Registers flush = Function(dos_function::kFlushBufferAndInput);
  CallDos(flush);
}

DosStatus MsdosDos::Execute(std::string_view program, std::string_view commandTail) {
  AsciizPath name;
  if (!ToAsciiz(program, name)) return DosStatus::Failure(dos_error::kPathNotFound);
  RestoreSystemState();
  const std::uint16_t error = msdos_exec::ExecuteProgram(psp_, name, commandTail);
  InstallOwnState();
  if (error != 0) return DosStatus::Failure(error);
  return DosStatus::Success();
}

void MsdosDos::EndProcess(int exitStatus) {
  RestoreSystemState();
  Registers r = Function(dos_function::kTerminate, static_cast<std::uint8_t>(exitStatus));
  CallDos(r);
}

// DOS hands the program its tail and environment in the PSP.
Dos& HostDos(int, char**) {
  static MsdosDos dos(talvex_psp_segment);
  return dos;
}

}  // namespace talvex

extern "C" void talvex_end_abnormally() {
  if (talvex::running != nullptr) talvex::running->Terminate(255);
  asm volatile("int $0x21" : : "a"(0x4CFF));  // nothing was changed yet
  __builtin_unreachable();
}
