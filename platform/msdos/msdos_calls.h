// INT 21h and the few other real-mode services the DOS host needs, as
// small free functions. DS = ES = SS holds on entry and on return of each.
#pragma once

#include <cstdint>

namespace talvex::msdos_calls {

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  bool carry = false;
};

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

// 4B00h, load and execute. Every register the caller keeps is saved and
// the stack is taken back afterwards, since DOS 2 loses SS:SP there.
// Returns the DOS error number, 0 when the program ran.
std::uint16_t LoadAndExecute(const char* program, const void* parameterBlock);

}  // namespace talvex::msdos_calls
