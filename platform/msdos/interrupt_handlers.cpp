#include "platform/msdos/interrupt_handlers.h"

extern "C" {
volatile std::uint8_t talvex_critical_raised;
volatile std::uint8_t talvex_critical_ah;
volatile std::uint16_t talvex_critical_di;
}

// Entered from DOS or the processor with any DS, in plain 16-bit code.
// The critical-error handler answers "fail" (3), so the function that met
// the fault returns with carry set and the host reports the code. Where
// DOS does not allow "fail" (AH bit 3 clear, and always before 3.0) it
// answers "ignore" (0), never "abort", which would end the run without
// its report; the host reports the recorded fault all the same.
asm(R"(
  .pushsection .text.talvex_interrupt_handlers,"ax",@progbits
  .code16
  .globl talvex_critical_error_handler
talvex_critical_error_handler:
  pushw %ds
  pushw %ax
  movw %cs:talvex_data_segment, %ax
  movw %ax, %ds
  popw %ax
  movb %ah, talvex_critical_ah
  movw %di, talvex_critical_di
  movb $1, talvex_critical_raised
  popw %ds
  movb $3, %al
  testb $0x08, %ah
  jnz 1f
  xorb %al, %al
1:
  iretw

  .globl talvex_ctrl_break_handler
talvex_ctrl_break_handler:
  iretw

  .globl talvex_fault_handler
talvex_fault_handler:
  movw %cs:talvex_data_segment, %ax
  cli
  movw %ax, %ss
  movw %ax, %ds
  movw %ax, %es
  movzwl %sp, %esp
  sti
  calll talvex_end_abnormally
  .code16gcc
  .popsection
)");
