/* TALVEX's own handlers for the critical error (24h), Ctrl-Break (23h),
   divide error (0) and overflow (4), and the record of the critical error
   that the host reads (interrupt_handlers.h). Entered from DOS or the
   processor with any DS, in plain 16-bit code. */

#define CRITICAL_IGNORE 0   /* AL: go on as if the call had worked */
#define CRITICAL_FAIL 3     /* AL: the call returns with carry set */
#define FAIL_ALLOWED 0x08   /* AH bit 3, set by DOS 3.0 and later */

  .pushsection .bss.talvex_critical_record,"aw",@nobits
  /* Set by the critical-error handler; AH and DI as DOS handed them over.
     The host clears the first before each call. */
  .balign 2
  .globl talvex_critical_raised, talvex_critical_ah, talvex_critical_di
talvex_critical_raised: .skip 1
talvex_critical_ah: .skip 1
talvex_critical_di: .skip 2
  .popsection

  .pushsection .text.talvex_interrupt_handlers,"ax",@progbits
  .code16

  /* void talvex_critical_error_handler();
     AH the kind of fault and what DOS allows, DI its code. The answer is
     "fail", so the function that met the fault returns with carry set
     and the host reports the code. Where DOS does not allow "fail" (AH
     bit 3 clear, and always before 3.0) it is "ignore", never "abort",
     which would end the run without its report; the host reports the
     recorded fault all the same. */
  .globl talvex_critical_error_handler
talvex_critical_error_handler:
  /* DS at the data segment for the record; every register but AL, the
     answer, goes back as it came. */
  pushw %ds
  pushw %ax
  movw %cs:talvex_data_segment, %ax
  movw %ax, %ds
  popw %ax
  movb %ah, talvex_critical_ah
  movw %di, talvex_critical_di
  movb $1, talvex_critical_raised
  popw %ds
  movb $CRITICAL_FAIL, %al
  testb $FAIL_ALLOWED, %ah
  jnz 1f
  movb $CRITICAL_IGNORE, %al
1:
  iretw

  /* void talvex_ctrl_break_handler();
     IRET goes on with the program: Ctrl-C and Ctrl-Break end no run. */
  .globl talvex_ctrl_break_handler
talvex_ctrl_break_handler:
  iretw

  /* void talvex_fault_handler();
     A divide error or an overflow, anywhere in the program: the run ends
     with status 255 and no report, in C++ code, so with SS, DS and ES at
     the data segment whatever the fault came with. */
  .globl talvex_fault_handler
talvex_fault_handler:
  movw %cs:talvex_data_segment, %ax
  /* SS and SP change together, with no interrupt between. */
  cli
  movw %ax, %ss
  movw %ax, %ds
  movw %ax, %es
  movzwl %sp, %esp
  sti
  calll talvex_end_abnormally  /* does not return */
  .popsection

  /* Tells the linker that this code needs no executable stack. */
  .section .note.GNU-stack,"",@progbits
