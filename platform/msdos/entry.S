/* Where DOS enters TALVEX.EXE: the data segment set up, DOS and the
   processor checked, then the C++ start-up (talvex_start in start_up.cpp).
   Every start-up notice is here, and so is the one way they end the run.
   It runs once: the resident part's storage lies over it afterwards
   (talvex_exe.ld).

   8086 code up to the processor check: a start on an older processor must
   still reach its notice. */

/* INT 21h functions (AH), by their DOS names. */
#define DOS_PRINT_STRING 0x09  /* DS:DX a string ended by "$" */
#define DOS_GET_VERSION 0x30   /* AL the major, AH the minor version */
#define DOS_TERMINATE 0x4C     /* AL the exit status */

#define FATAL_STATUS 0xFF       /* kFatalExitStatus (platform/dos.h), for a run that fails */
#define FLAGS_TOP_FOUR 0xF000   /* FLAGS bits 12-15 */
#define FLAGS_IOPL_NT 0x7000    /* FLAGS bits 12-14 */

  .pushsection .text.talvex_entry,"ax",@progbits
  .code16
  .globl _start
_start:
  /* DOS loaded the image with DS and ES at the PSP and SS:SP at the stack
     in the data segment (the MZ header says so). From here on DS = ES = SS:
     the data segment, which the handlers find in the code segment too. */
  movw %ds, %bx
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %ax, %cs:talvex_data_segment

  /* .bss is not in the image: zero it, in bytes, upwards. */
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  cld
  rep stosb
  /* Noted after the clearing, since it lives in .bss. */
  movw %bx, talvex_psp_segment

  /* DOS 2.10 or later: AL major, AH minor. DOS 1 answers AL = 0. */
  movw $(DOS_GET_VERSION << 8), %ax
  int $0x21
  cmpb $2, %al
  jb .Ldos_1
  ja .Ldos_ok
  cmpb $10, %ah
  jb .Lold_dos
.Ldos_ok:

  /* A 386 or better; a coprocessor is not needed. An 8086 keeps FLAGS bits
     12-15 set, a 286 in real mode keeps bits 12-14 clear. The flags found
     (interrupts on) are kept on the stack and come back after the test. */
  pushf
  pushf
  popw %ax
  andw $(0xFFFF ^ FLAGS_TOP_FOUR), %ax  /* try to clear bits 12-15 */
  pushw %ax
  popf
  pushf
  popw %ax
  andw $FLAGS_TOP_FOUR, %ax
  cmpw $FLAGS_TOP_FOUR, %ax        /* still set: an 8086 */
  je .Lno_386
  orw $FLAGS_IOPL_NT, %ax          /* try to set bits 12-14 */
  pushw %ax
  popf
  pushf
  popw %ax
  testw $FLAGS_IOPL_NT, %ax        /* still clear: a 286 */
  jz .Lno_386
  popf

  /* 386 code from here, as the compiler writes it: 32-bit stack pointer
     and a far call that pushes a 32-bit return address. EBP 0 ends the
     chain of frames. talvex_start does not return. */
  movzwl %sp, %esp
  xorl %ebp, %ebp
  calll talvex_start

.Lno_386:
  popf
  movw $.Lneeds_386, %dx
  jmp .Lnotice

  /* [[noreturn]] void talvex_not_enough_memory();
     The C++ start-up's notice: the block DOS gave holds too little heap. */
  .globl talvex_not_enough_memory
talvex_not_enough_memory:
  movw $.Lneeds_memory, %dx
  jmp .Lnotice

.Lold_dos:
  movw $.Lneeds_dos, %dx
  /* DS:DX the notice: print it and end the run with status 255. */
.Lnotice:
  movb $DOS_PRINT_STRING, %ah
  int $0x21
  movw $(DOS_TERMINATE << 8 | FATAL_STATUS), %ax
  int $0x21

.Ldos_1:
  /* DOS 1 has no 4Ch: a program ends by INT 20h with CS at the PSP, and
     PSP:0000 holds that INT 20h. A far return there, with no status. */
  movw $.Lneeds_dos, %dx
  movb $DOS_PRINT_STRING, %ah
  int $0x21
  pushw talvex_psp_segment
  xorw %ax, %ax
  pushw %ax
  lret
  .popsection

  .pushsection .data.talvex_start_notices,"aw",@progbits
.Lneeds_386: .ascii "TALVEX needs a 386 or better\r\n$"
.Lneeds_dos: .ascii "TALVEX needs DOS 2.10 or later\r\n$"
.Lneeds_memory: .ascii "Not enough memory to start TALVEX\r\n$"
  .popsection

  /* Tells the linker that this code needs no executable stack. */
  .section .note.GNU-stack,"",@progbits
