#include "platform/msdos/msdos_dos.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/msdos/interrupt_handlers.h"
#include "platform/msdos/runtime/program_heap.h"

extern "C" std::uint16_t talvex_psp_segment;  // noted by the start-up code

namespace talvex {
namespace {

using msdos_calls::CallDos;
using msdos_calls::FarPointer;
using msdos_calls::Offset;
using msdos_calls::Registers;

constexpr std::uint8_t kVectors[] = {0x00, 0x04, 0x23, 0x24};
constexpr std::uint16_t kTailOffset = 0x80;
constexpr std::uint16_t kEnvironmentOffset = 0x2C;
constexpr std::size_t kMaxTailLength = 126;
// DOS reads and writes at most this much at a time.
constexpr std::size_t kMaxTransfer = 0xFFF0;
constexpr char kRead = '\xFF';  // DL = FFh asks 06h for input
// A file opened in compatibility mode meets another program's sharing or
// lock through the critical-error handler; they are no hardware faults.
constexpr int kCriticalSharingViolation = 0x0D;
constexpr int kCriticalLockViolation = 0x0E;
// 150 ms: three ticks of the BIOS clock at 0040:006C.
constexpr int kPauseTicks = 3;

// A path as DOS takes it: ASCIIZ in the data segment.
std::string Asciiz(std::string_view path) { return std::string(path) + '\0'; }

Registers WithAx(std::uint16_t ax) {
  Registers r;
  r.ax = ax;
  return r;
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
static_assert(sizeof(FindData) == 43);

struct ExecParameterBlock {
  std::uint16_t environment;  // 0: a copy of ours
  FarPointer tail;
  FarPointer firstFcb;
  FarPointer secondFcb;
};
static_assert(sizeof(ExecParameterBlock) == 14);

void SetOwnVectors() {
  const std::uint16_t code = msdos_calls::CodeSegment();
  const auto at = [code](void (*handler)()) {
    return FarPointer{static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler)), code};
  };
  msdos_calls::SetVector(0x00, at(talvex_fault_handler));
  msdos_calls::SetVector(0x04, at(talvex_fault_handler));
  msdos_calls::SetVector(0x23, at(talvex_ctrl_break_handler));
  msdos_calls::SetVector(0x24, at(talvex_critical_error_handler));
}

void SetBreakChecking(std::uint8_t on) {
  Registers r = WithAx(0x3301);
  r.dx = on;
  CallDos(r);
}

// For the fault handler, which may be entered anywhere in the program.
MsdosDos* running = nullptr;

}  // namespace

MsdosDos::MsdosDos(std::uint16_t pspSegment) : psp_(pspSegment) {
  Registers version = WithAx(0x3000);
  CallDos(version);
  dosMajorVersion_ = static_cast<std::uint8_t>(version.ax & 0xFF);
  Registers breakChecking = WithAx(0x3300);
  CallDos(breakChecking);
  savedBreakChecking_ = static_cast<std::uint8_t>(breakChecking.dx & 0xFF);
  for (int i = 0; i < kVectorCount; ++i) savedVectors_[i] = msdos_calls::GetVector(kVectors[i]);
  running = this;
  InstallOwnState();
}

void MsdosDos::InstallOwnState() {
  SetBreakChecking(0);
  SetOwnVectors();
}

void MsdosDos::RestoreSystemState() {
  SetBreakChecking(savedBreakChecking_);
  for (int i = 0; i < kVectorCount; ++i) msdos_calls::SetVector(kVectors[i], savedVectors_[i]);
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
  Registers extended = WithAx(0x5900);
  CallDos(extended);
  return DosStatus::Failure(error, extended.ax);
}

DosStatus MsdosDos::Call(Registers& r) const {
  ResetCriticalRecord();
  CallDos(r);
  return StatusOf(r);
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

std::vector<std::string> MsdosDos::Environment() {
  const std::uint16_t segment = msdos_calls::PeekWord(psp_, kEnvironmentOffset);
  std::vector<std::string> entries;
  if (segment == 0) return entries;
  std::uint16_t at = 0;
  while (msdos_calls::PeekByte(segment, at) != 0) {
    std::string entry;
    for (char c; (c = static_cast<char>(msdos_calls::PeekByte(segment, at++))) != '\0';) entry += c;
    entries.push_back(std::move(entry));
  }
  return entries;
}

int MsdosDos::CurrentDrive() {
  Registers r = WithAx(0x1900);
  CallDos(r);
  return r.ax & 0xFF;
}

DosStatus MsdosDos::CheckDrive(int drive) {
  if (drive < 0 || drive >= 26) return DosStatus::Failure(dos_error::kInvalidDrive);
  Registers r = WithAx(0x3600);
  r.dx = static_cast<std::uint16_t>(drive + 1);
  ResetCriticalRecord();
  CallDos(r);
  r.carry = r.ax == 0xFFFF;
  r.ax = dos_error::kInvalidDrive;
  return StatusOf(r);
}

DosResult<std::string> MsdosDos::CurrentDirectory(int drive) {
  char directory[64];
  Registers r = WithAx(0x4700);
  r.dx = static_cast<std::uint16_t>(drive + 1);
  r.si = Offset(directory);
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::string>(status);
  return {status, directory};
}

DosResult<std::vector<FoundEntry>> MsdosDos::FindEntries(std::string_view pattern, std::uint8_t attributes) {
  FindData found;
  Registers dta = WithAx(0x1A00);
  dta.dx = Offset(&found);
  CallDos(dta);
  const std::string path = Asciiz(pattern);
  Registers r = WithAx(0x4E00);
  r.cx = attributes;
  r.dx = Offset(path.data());
  DosResult<std::vector<FoundEntry>> entries;
  for (DosStatus status = Call(r); status.Ok(); status = Call(r)) {
    entries.value.push_back({found.name, found.attribute});
    r = WithAx(0x4F00);
  }
  // The last call's status: no more files, or the reason there is none.
  const DosStatus last = StatusOf(r);
  const bool noMatch = last.error == dos_error::kFileNotFound || last.error == dos_error::kNoMoreFiles;
  if (!noMatch) entries = Failed<std::vector<FoundEntry>>(last);
  return entries;
}

DosResult<DosHandle> MsdosDos::NativeOpen(std::string_view path, OpenAccess access) {
  const std::string name = Asciiz(path);
  Registers r = WithAx(access == OpenAccess::kReadOnly ? 0x3D00 : 0x3D01);
  r.dx = Offset(name.data());
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<DosHandle>(status);
  return {status, r.ax};
}

DosResult<DosHandle> MsdosDos::NativeCreate(std::string_view path) {
  const std::string name = Asciiz(path);
  Registers r = WithAx(0x3C00);
  r.dx = Offset(name.data());
  DosStatus status = Call(r);
  // Before 3.0 DOS names no reason: a refused create counts as a full directory.
  if (!status.Ok() && !status.critical && dosMajorVersion_ < 3)
    status = DosStatus::Failure(dos_error::kAccessDenied, dos_error::kCannotMakeEntry);
  if (!status.Ok()) return Failed<DosHandle>(status);
  return {status, r.ax};
}

DosResult<std::size_t> MsdosDos::Read(DosHandle handle, char* buffer, std::size_t size) {
  Registers r = WithAx(0x3F00);
  r.bx = static_cast<std::uint16_t>(handle);
  r.cx = static_cast<std::uint16_t>(std::min(size, kMaxTransfer));
  r.dx = Offset(buffer);
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::size_t>(status);
  return {status, r.ax};
}

DosResult<std::size_t> MsdosDos::Write(DosHandle handle, std::string_view bytes) {
  Registers r = WithAx(0x4000);
  r.bx = static_cast<std::uint16_t>(handle);
  r.cx = static_cast<std::uint16_t>(std::min(bytes.size(), kMaxTransfer));
  r.dx = Offset(bytes.data());
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::size_t>(status);
  return {status, r.ax};
}

DosResult<std::uint32_t> MsdosDos::SeekToEnd(DosHandle handle) {
  Registers r = WithAx(0x4202);
  r.bx = static_cast<std::uint16_t>(handle);
  const DosStatus status = Call(r);
  if (!status.Ok()) return Failed<std::uint32_t>(status);
  return {status, (static_cast<std::uint32_t>(r.dx) << 16) | r.ax};
}

DosStatus MsdosDos::Close(DosHandle handle) {
  Registers r = WithAx(0x3E00);
  r.bx = static_cast<std::uint16_t>(handle);
  return Call(r);
}

DosStatus MsdosDos::NativeRemove(std::string_view path) {
  const std::string name = Asciiz(path);
  Registers r = WithAx(0x4100);
  r.dx = Offset(name.data());
  return Call(r);
}

bool MsdosDos::IsConsole(StandardHandle handle) {
  Registers r = WithAx(0x4400);
  r.bx = handle == StandardHandle::kInput ? 0 : 1;
  CallDos(r);
  return !r.carry && (r.dx & 0x80) != 0 && (r.dx & 0x03) != 0;
}

void MsdosDos::WriteConsole(std::string_view bytes) {
  for (const char& c : bytes) {
    Registers r;
    if (c == kRead) {
      r.ax = 0x4000;
      r.bx = 1;
      r.cx = 1;
      r.dx = Offset(&c);
    } else {
      r.ax = 0x0600;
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
  Registers flushAndRead = WithAx(0x0C07);
  CallDos(flushAndRead);
  Registers flush = WithAx(0x0C00);
  CallDos(flush);
}

DosStatus MsdosDos::Execute(std::string_view program, std::string_view commandTail) {
  const std::string name = Asciiz(program);
  // A tail holds 126 bytes; its count stands before them and a CR after.
  commandTail = commandTail.substr(0, kMaxTailLength);
  std::string tail = std::string(1, static_cast<char>(commandTail.size())) + std::string(commandTail) + '\r';
  // Two unopened FCBs: drive 0 and a blank name.
  char fcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0};
  const std::uint16_t data = msdos_calls::DataSegment();
  const ExecParameterBlock block{0, {Offset(tail.data()), data}, {Offset(fcb), data}, {Offset(fcb), data}};

  // Everything above the heap's break goes to the shell.
  msdos_runtime::Heap& heap = msdos_runtime::ProgramHeap();
  const std::uint16_t blockSize = msdos_calls::BlockParagraphs(psp_);
  const std::uint16_t dataStart = static_cast<std::uint16_t>(data - psp_);
  std::uint16_t used = static_cast<std::uint16_t>(dataStart + (heap.Break() + 15) / 16);
  msdos_calls::ResizeBlock(psp_, used);
  RestoreSystemState();
  const std::uint16_t error = msdos_calls::LoadAndExecute(name.data(), &block);
  InstallOwnState();
  std::uint16_t regained = blockSize;
  if (!msdos_calls::ResizeBlock(psp_, regained)) msdos_calls::ResizeBlock(psp_, regained);
  heap.SetLimit(msdos_runtime::DataSegmentLimit(static_cast<std::uint32_t>(psp_ + regained - data)));
  if (error != 0) return DosStatus::Failure(error);
  return DosStatus::Success();
}

void MsdosDos::EndProcess(int exitStatus) {
  RestoreSystemState();
  Registers r = WithAx(static_cast<std::uint16_t>(0x4C00 | (exitStatus & 0xFF)));
  CallDos(r);
}

// DOS hands the program its tail and environment in the PSP.
std::unique_ptr<Dos> MakeHostDos(int, char**) { return std::make_unique<MsdosDos>(talvex_psp_segment); }

}  // namespace talvex

extern "C" void talvex_end_abnormally() {
  if (talvex::running != nullptr) talvex::running->Terminate(255);
  asm volatile("int $0x21" : : "a"(0x4CFF));  // nothing was changed yet
  __builtin_unreachable();
}
