// INT 21h and the few other real-mode services the DOS host needs, as
// small free functions. DS = ES = SS holds on entry and on return of each.
#pragma once

#include <cstdint>

namespace talvex::msdos {

// INT 21h function numbers (AH), by their DOS names.
namespace dos_function {
constexpr std::uint8_t kDirectConsoleIo = 0x06;
constexpr std::uint8_t kDirectInputWithoutEcho = 0x07;
constexpr std::uint8_t kFlushBufferAndInput = 0x0C;
constexpr std::uint8_t kGetCurrentDrive = 0x19;
constexpr std::uint8_t kSetDiskTransferArea = 0x1A;
constexpr std::uint8_t kSetVector = 0x25;
constexpr std::uint8_t kGetVersion = 0x30;
constexpr std::uint8_t kBreakChecking = 0x33;  // AL 0 gets it, 1 sets it from DL
constexpr std::uint8_t kGetVector = 0x35;
constexpr std::uint8_t kGetDiskFreeSpace = 0x36;
constexpr std::uint8_t kCreateFile = 0x3C;
constexpr std::uint8_t kOpenFile = 0x3D;  // AL 0 read-only, 1 write-only
constexpr std::uint8_t kCloseFile = 0x3E;
constexpr std::uint8_t kReadFile = 0x3F;
constexpr std::uint8_t kWriteFile = 0x40;
constexpr std::uint8_t kDeleteFile = 0x41;
constexpr std::uint8_t kMoveFilePointer = 0x42;  // AL 2 from the end
constexpr std::uint8_t kFileAttributes = 0x43;   // AL 0 gets them into CX
constexpr std::uint8_t kDeviceControl = 0x44;    // AL 0 device information
constexpr std::uint8_t kGetCurrentDirectory = 0x47;
constexpr std::uint8_t kResizeMemoryBlock = 0x4A;
constexpr std::uint8_t kTerminate = 0x4C;
constexpr std::uint8_t kFindFirst = 0x4E;
constexpr std::uint8_t kFindNext = 0x4F;
constexpr std::uint8_t kGetExtendedError = 0x59;
}  // namespace dos_function

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  bool carry = false;
};

// The registers for a function: AH the function, AL its subfunction.
inline Registers Function(std::uint8_t function, std::uint8_t subfunction = 0) {
  Registers r;
  r.ax = static_cast<std::uint16_t>(function << 8 | subfunction);
  return r;
}

// INT 21h with the registers given; DS and ES are set back from SS after
// it, since some functions (35h, 59h) change them.
void CallDos(Registers& registers);

// A data-segment pointer as DOS takes it in DX, SI or BX.
inline std::uint16_t Offset(const void* data) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset);
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset);

std::uint16_t CodeSegment();
std::uint16_t DataSegment();

struct FarPointer {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
};
FarPointer GetVector(std::uint8_t number);
void SetVector(std::uint8_t number, FarPointer handler);

// 4Ah on the memory block at `segment`. On failure `paragraphs` holds
// the largest size DOS can give it.
bool ResizeBlock(std::uint16_t segment, std::uint16_t& paragraphs);

// The size of the memory block at `segment`, from its arena header.
inline std::uint16_t BlockParagraphs(std::uint16_t segment) {
  return PeekWord(static_cast<std::uint16_t>(segment - 1), 3);
}

}  // namespace talvex::msdos
