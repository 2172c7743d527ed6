// Where DOS enters TALVEX.EXE: the checks a start needs, then C++.
#include <cstdint>

#include "platform/msdos/msdos_calls.h"
#include "platform/msdos/runtime/program_heap.h"

extern "C" {
std::uint16_t talvex_psp_segment;
[[noreturn]] void talvex_start();

extern char __heap_start[];
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

// The program's main (main.cpp), entered as a C start-up would enter it.
int ProgramMain(int argc, char** argv) __asm__("main");

// In 8086 code up to the processor check: a start on an older processor
// must still reach its notice. DS and ES hold the PSP at entry, SS:SP the
// stack in the data segment.
asm(R"(
  .pushsection .text.talvex_entry,"ax",@progbits
  .code16
  .globl _start
_start:
  movw %ds, %bx
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %ax, %cs:talvex_data_segment
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  cld
  rep stosb
  movw %bx, talvex_psp_segment
  movw $0x3000, %ax
  int $0x21
  cmpb $2, %al
  jb .Lold_dos_1
  ja .Ldos_ok
  cmpb $10, %ah
  jb .Lold_dos
.Ldos_ok:
  # The compiler emits 386 code; a coprocessor is not needed. An 8086
  # keeps FLAGS bits 12-15 set, a 286 in real mode keeps them clear. The
  # flags found (interrupts on) come back after the test.
  pushf
  pushf
  popw %ax
  andw $0x0FFF, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  andw $0xF000, %ax
  cmpw $0xF000, %ax
  je .Lno_386
  orw $0x7000, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  testw $0x7000, %ax
  jz .Lno_386
  popf
  movzwl %sp, %esp
  xorl %ebp, %ebp
  calll talvex_start

.Lno_386:
  popf
  movw $.Lneeds_386, %dx
  jmp .Lnotice
.Lold_dos:
  movw $.Lneeds_dos, %dx
.Lnotice:
  movb $0x09, %ah
  int $0x21
  movw $0x4CFF, %ax
  int $0x21
.Lold_dos_1:
  # DOS 1 ends a program by INT 20h with CS at the PSP.
  movw $.Lneeds_dos, %dx
  movb $0x09, %ah
  int $0x21
  pushw talvex_psp_segment
  xorw %ax, %ax
  pushw %ax
  lret
  .code16gcc
  .popsection

  .pushsection .data.talvex_start_notices,"aw",@progbits
.Lneeds_386: .ascii "TALVEX needs a 386 or better\r\n$"
.Lneeds_dos: .ascii "TALVEX needs DOS 2.10 or later\r\n$"
  .popsection
)");

namespace {

constexpr char kNotEnoughMemory[] = "Not enough memory to start TALVEX\r\n$";
// The makefile's read buffer (33 KB) and the strings of a short makefile.
constexpr std::uintptr_t kLeastHeap = 40 * 1024;
constexpr std::uint16_t kDataSegmentParagraphs = 0x1000;  // 64 KB

[[noreturn]] void EndWithNotice(const char* notice) {
  talvex::msdos_calls::Registers r;
  r.ax = 0x0900;
  r.dx = talvex::msdos_calls::Offset(notice);
  talvex::msdos_calls::CallDos(r);
  r.ax = 0x4CFF;
  talvex::msdos_calls::CallDos(r);
  __builtin_unreachable();
}

}  // namespace

extern "C" void talvex_start() {
  using namespace talvex::msdos_calls;
  // The block DOS gave us; more than the data segment can use goes back.
  const std::uint16_t dataSegment = DataSegment();
  const std::uint16_t dataStart = static_cast<std::uint16_t>(dataSegment - talvex_psp_segment);
  std::uint16_t paragraphs = BlockParagraphs(talvex_psp_segment);
  if (paragraphs - dataStart > kDataSegmentParagraphs) {
    paragraphs = static_cast<std::uint16_t>(dataStart + kDataSegmentParagraphs);
    ResizeBlock(talvex_psp_segment, paragraphs);
  }
  const std::uintptr_t limit =
      talvex::msdos_runtime::DataSegmentLimit(static_cast<std::uint32_t>(paragraphs - dataStart));
  const std::uintptr_t heapStart = reinterpret_cast<std::uintptr_t>(__heap_start);
  if (limit < heapStart + kLeastHeap) EndWithNotice(kNotEnoughMemory);
  talvex::msdos_runtime::ProgramHeap().Reset(heapStart, limit);
  for (Constructor* constructor = __init_array_start; constructor != __init_array_end; ++constructor)
    (*constructor)();
  ProgramMain(0, nullptr);
  asm volatile("int $0x21" : : "a"(0x4C00));
  __builtin_unreachable();
}
