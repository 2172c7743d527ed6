/*
 * Issues INT 21h and reads real-mode memory through inline assembly. CallDos takes its registers
 * from a Registers block; the vector and resize calls have their own sequences because they pass
 * or receive a segment in DS or ES. Compiled code counts on both equalling SS, so they are
 * reloaded from SS before it continues.
 */
#include "platform/msdos/msdos_calls.h"

namespace talvex::msdos {

void CallDos(Registers& r) {
  // EBP is popped before SETC because the carry operand may be addressed through it; POP leaves
  // DOS's flags untouched.
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x21\n\t"
      "popl %%ebp\n\t"
      "setc %[carry]\n\t"
      "pushw %%ss\n\t"
      "popw %%ds\n\t"
      "pushw %%ss\n\t"
      "popw %%es"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), [carry] "=qm"(r.carry)
      :
      : "memory", "cc");
}

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  // FS takes the foreign segment, so DS and ES stay valid. The offset is zero-extended because a
  // full 32-bit register forms the address.
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
  return value;
}

std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
  return value;
}

std::uint16_t CodeSegment() {
  std::uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

std::uint16_t DataSegment() {
  std::uint16_t segment;
  asm("movw %%ss, %0" : "=r"(segment));
  return segment;
}

FarPointer GetVector(std::uint8_t number) {
  std::uint16_t offset;
  std::uint16_t segment;
  // 35h answers in ES:BX, so ES is copied out before it is reset.
  asm volatile(
      "int $0x21\n\t"
      "movw %%es, %1\n\t"
      "pushw %%ss\n\t"
      "popw %%es"
      : "=b"(offset), "=r"(segment)
      : "a"(static_cast<std::uint16_t>(dos_function::kGetVector << 8 | number))
      : "memory", "cc");
  return {offset, segment};
}

void SetVector(std::uint8_t number, FarPointer handler) {
  // 25h takes the handler in DS:DX; the operands are in registers, as DS is foreign until the POP.
  asm volatile(
      "movw %w1, %%ds\n\t"
      "int $0x21\n\t"
      "pushw %%ss\n\t"
      "popw %%ds"
      :
      : "a"(static_cast<std::uint16_t>(dos_function::kSetVector << 8 | number)), "r"(handler.segment),
        "d"(handler.offset)
      : "memory", "cc");
}

bool ResizeBlock(std::uint16_t segment, std::uint16_t& paragraphs) {
  bool failed;
  std::uint16_t function = dos_function::kResizeMemoryBlock << 8;
  // BX carries the wanted size in and DOS's answer out. AX is an in-out operand because DOS may
  // overwrite it.
  asm volatile(
      "movw %w3, %%es\n\t"
      "int $0x21\n\t"
      "setc %1\n\t"
      "pushw %%ss\n\t"
      "popw %%es"
      : "+b"(paragraphs), "=qm"(failed), "+a"(function)
      : "r"(segment)
      : "memory", "cc");
  return !failed;
}

}  // namespace talvex::msdos
