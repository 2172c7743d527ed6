/* The resident part: first in the image, right after the PSP, it makes
   the EXEC, and is what stays in conventional memory while the shell runs
   when XMS, else EMS, can hold the rest of the image. It copies the image
   there, shrinks the block to itself, makes the EXEC, grows the block
   back, copies the image in and frees what it borrowed. When the image
   cannot come back it ends the run itself. Without XMS or EMS that can
   hold the image, the block is shrunk to the image in use.
   It addresses its data through CS and runs on its own stack: the image,
   with the data segment and its stack, is away in between. Break checking
   is off for its own calls, so that a Ctrl-C never ends the run with XMS
   or EMS still taken (DOS frees neither at a program's end). */

#define DOS_SET_VECTOR 0x25
#define DOS_BREAK_CHECKING 0x33  /* AL 0 gets it into DL, 1 sets it from DL */
#define DOS_GET_VECTOR 0x35
#define DOS_SET_TRANSFER_AREA 0x1A
#define DOS_DELETE_FILE 0x41
#define DOS_FIND_FIRST 0x4E
#define DOS_DEVICE_CONTROL 0x44
#define DOS_RESIZE_BLOCK 0x4A
#define DOS_EXEC 0x4B
#define DOS_TERMINATE 0x4C
#define DOS_DIRECT_CONSOLE_IO 0x06
#define DOS_GET_PSP 0x62            /* BX the current PSP */
#define DOS_FLUSH_AND_INPUT 0x0C
#define DOS_INPUT_WITHOUT_ECHO 0x07

#define XMS_INSTALLED 0x4300     /* INT 2Fh: AL 80h when a driver is there */
#define XMS_ENTRY 0x4310         /* INT 2Fh: ES:BX the driver's entry */
#define XMS_ALLOCATE 0x09        /* DX kilobytes; AX 1 and DX the handle */
#define XMS_FREE 0x0A            /* DX the handle */
#define XMS_MOVE 0x0B            /* DS:SI the move; AX 1 when done */

#define EMS_STATUS 0x40
#define EMS_PAGE_FRAME 0x41      /* BX its segment */
#define EMS_FREE_PAGES 0x42      /* BX the pages free */
#define EMS_ALLOCATE 0x43        /* BX pages; DX the handle */
#define EMS_MAP 0x44             /* AL physical page, BX logical, DX handle */
#define EMS_FREE 0x45            /* DX the handle */
#define EMS_SAVE_MAP 0x47        /* DX the handle */
#define EMS_RESTORE_MAP 0x48     /* DX the handle */
#define EMS_PAGE_PARAGRAPHS 0x400

#define NONE 0
#define IN_XMS 1
#define IN_EMS 2

#define ACCESS_DENIED 5          /* the DOS error that gives "Path/File access error" */
#define CRITICAL_IGNORE 0
#define CRITICAL_FAIL 3
#define FAIL_ALLOWED 0x08         /* AH bit 3, set by DOS 3.0 and later */
#define FATAL_STATUS 0xFF
#define PAUSE_TICKS 3            /* kPauseBeforeKeyWaitMilliseconds, in ticks */
#define PATH_SIZE 133            /* kMaxPathLength and its NUL */
#define TAIL_SIZE 128            /* its count, 126 bytes and a CR */
#define PSP_FIRST_FCB 0x5C
#define PSP_TAIL 0x80
#define FCB_SIZE 16
#define STACK_SIZE 480

  .pushsection .text.talvex_resident,"ax",@progbits
  .code16

  /* ExecRequest (child_process.cpp) at DS:SI, DS = SS the data segment,
     entered by a 32-bit near call. Returns AX the EXEC's error, 0 when the
     program ran, with the image back. Keeps every other register of the
     caller; DS and ES come back at the data segment. */
  .globl talvex_execute
talvex_execute:
  pushal
  movw %ss, %cs:caller_ss
  movl %esp, %cs:caller_esp
  cld
  movw %cs, %ax                  /* the PSP's 100h bytes stand before the code */
  subw $0x10, %ax
  movw %ax, %cs:psp
  /* The tail and the FCBs where DOS puts a program's own, in the PSP,
     which the run has read. */
  movw %ax, %es
  pushw %si
  movw $fcb, %si
  movw $PSP_FIRST_FCB, %di
  movw $FCB_SIZE, %cx
  rep movsb %cs:(%si), %es:(%di)
  movw $fcb, %si
  movw $FCB_SIZE, %cx
  rep movsb %cs:(%si), %es:(%di)
  popw %si
  lodsw
  pushw %cs
  popw %es
  movw $program, %di
  movw $PATH_SIZE, %cx
  call copy_from
  lodsw
  movw %cs:psp, %es
  movw $PSP_TAIL, %di
  movw $TAIL_SIZE, %cx
  call copy_from
  pushw %cs
  popw %es
  lodsw
  movw $batch_file, %di
  movw $PATH_SIZE, %cx
  call copy_from
  lodsw
  movw %ax, %cs:used
  lodsw
  movw %ax, %cs:block_size

  pushw %cs
  popw %ds
  cli
  pushw %cs
  popw %ss
  movw $stack_top, %sp
  sti

  movb $NONE, where
  movw %cs, %ax
  addw $__resident_paragraphs, %ax
  movw %ax, image
  movw used, %ax
  subw $0x10 + __resident_paragraphs, %ax
  movw %ax, image_paragraphs
  addw $63, %ax                  /* XMS counts kilobytes, of 64 paragraphs */
  rcrw $1, %ax
  shrw $5, %ax
  movw %ax, image_kilobytes
  movw image_paragraphs, %ax
  addw $EMS_PAGE_PARAGRAPHS - 1, %ax
  rcrw $1, %ax
  shrw $9, %ax
  movw %ax, image_pages
  movw image_paragraphs, %ax     /* bytes, for the XMS move */
  movw $16, %dx
  mulw %dx
  movw %ax, move_length
  movw %dx, move_length + 2
  movw $parameters, %bx
  movw psp, %ax
  movw %ax, 4(%bx)
  movw %ax, 8(%bx)
  movw %ax, 12(%bx)

  movw $(DOS_BREAK_CHECKING << 8), %ax
  int $0x21
  movb %dl, system_break
  call break_checking_off
  /* The system's vectors, which the run put back before the call, for an
     end here after a child that changed them. */
  movw $system_vectors, %di
  movb $0x00, %al
  call note_vector
  movb $0x04, %al
  call note_vector
  movb $0x23, %al
  call note_vector
  movb $0x24, %al
  call note_vector

  call take_xms
  jc 1f
  call copy_out
  jnc .Laway
1:
  call take_ems
  jc .Lin_place
  call copy_out
  jnc .Laway
.Lin_place:
  movw used, %bx
  jmp .Lshrink
.Laway:
  movw $0x10 + __resident_paragraphs, %bx
.Lshrink:
  movw psp, %es
  movb $DOS_RESIZE_BLOCK, %ah
  int $0x21
  pushw %cs
  popw %es
  jnc .Lexec
  cmpb $NONE, where              /* the image is still in place: kept there */
  je .Lexec
  call give_back
  jmp .Lin_place

.Lexec:
  movb system_break, %dl
  movw $(DOS_BREAK_CHECKING << 8 | 1), %ax
  int $0x21
  movw $(DOS_SET_VECTOR << 8 | 0x23), %ax
  movw $break_during_exec, %dx
  int $0x21
  movw $program, %dx
  movw $parameters, %bx
  movw $(DOS_EXEC << 8), %ax
  int $0x21
  /* DOS 2 keeps no stack across EXEC; the call is made with the stack
     empty. */
  cli
  movw %cs, %bx
  movw %bx, %ss
  movw $stack_top, %sp
  sti
  movw %bx, %ds
  movw %bx, %es
  jc 1f
  xorw %ax, %ax
1:
  movw %ax, exec_error
  movw $system_break_vector, %si
  movb $0x23, %al
  call restore_vector
  call break_checking_off

  /* Back to the block the run had, else as far as DOS allows (a program
     left resident behind it leaves less), which must hold the image. */
  movw psp, %es
  movw block_size, %bx
  movb $DOS_RESIZE_BLOCK, %ah
  int $0x21
  jnc .Lgrown
  cmpw used, %bx
  jb .Lcannot_come_back
  movb $DOS_RESIZE_BLOCK, %ah
  int $0x21
.Lgrown:
  pushw %cs
  popw %es
  cmpb $NONE, where
  je .Lreturn
  stc                            /* in */
  call copy_image
  jc .Lcannot_come_back
  call give_back
.Lreturn:
  cli
  movw caller_ss, %ss
  movl %cs:caller_esp, %esp
  sti
  popal
  movw %ss, %ax
  movw %ax, %ds
  movw %ax, %es
  movw %cs:exec_error, %ax
  retl

  /* The image cannot come back: the run ends here as it would after the
     shell, with make.bat deleted, or with the report of the delete. */
.Lcannot_come_back:
  pushw %cs
  popw %es
  movw $(DOS_SET_VECTOR << 8 | 0x23), %ax
  movw $ignore_break, %dx
  int $0x21
  movw $(DOS_SET_VECTOR << 8 | 0x24), %ax
  movw $fail_critical, %dx
  int $0x21
  /* As the run deletes it: the file that a search finds, with the tail's
     room, which the EXEC has read, as the disk transfer area. */
  pushw %ds
  movw psp, %ds
  movb $DOS_SET_TRANSFER_AREA, %ah
  movw $PSP_TAIL, %dx
  int $0x21
  popw %ds
  movb $DOS_FIND_FIRST, %ah
  xorw %cx, %cx
  movw $batch_file, %dx
  int $0x21
  movw $file_not_found, %si
  jc 1f
  movb $DOS_DELETE_FILE, %ah
  movw $batch_file, %dx
  int $0x21
  jnc .Ldeleted
  cmpw $ACCESS_DENIED, %ax
  jne 1f
  movw $access_error, %si
1:
  pushw $FATAL_STATUS            /* the exit status, on the stack until the end */
  pushw %si
  call give_back
  movw $report_start, %si
  call write
  popw %si
  call write_report
  jmp .Lrestore
.Ldeleted:
  pushw $0
  call give_back
.Lrestore:
  movw $system_vectors, %si
  movb $0x00, %al
  call restore_vector
  movb $0x04, %al
  call restore_vector
  movb $0x23, %al
  call restore_vector
  movb $0x24, %al
  call restore_vector
  movb system_break, %dl
  movw $(DOS_BREAK_CHECKING << 8 | 1), %ax
  int $0x21
  popw %ax
  movb $DOS_TERMINATE, %ah
  int $0x21

  /* The report's message at SI, the rest of it, and the key prompt when
     both standard handles are the console. */
write_report:
  call write
  movw $report_end, %si
  call write
  xorw %bx, %bx
  call is_console
  jnc 1f
  incw %bx
  call is_console
  jnc 1f
  movw $key_prompt, %si
  call write
  call wait_for_key
  movw $line_end, %si
  call write
1:
  ret

  /* Carry set when handle BX is the console. */
is_console:
  movw $(DOS_DEVICE_CONTROL << 8), %ax
  int $0x21
  jc 1f
  testb $0x80, %dl
  jz 1f
  testb $0x03, %dl
  jz 1f
  stc
  ret
1:
  clc
  ret

  /* As the run's own key wait: a pause, the keys typed before it thrown
     away, one key, and what is left of it thrown away. */
wait_for_key:
  pushw %ds
  movw $0x40, %ax
  movw %ax, %ds
  movw 0x6C, %bx
  movw $PAUSE_TICKS, %cx
1:
  movw 0x6C, %ax
  cmpw %ax, %bx
  je 1b
  movw %ax, %bx
  loop 1b
  popw %ds
  movw $(DOS_FLUSH_AND_INPUT << 8 | DOS_INPUT_WITHOUT_ECHO), %ax
  int $0x21
  movw $(DOS_FLUSH_AND_INPUT << 8), %ax
  int $0x21
  ret

  /* The text at SI to NUL, on standard output, as the run writes it. */
write:
  lodsb
  testb %al, %al
  jz 1f
  movb %al, %dl
  movb $DOS_DIRECT_CONSOLE_IO, %ah
  int $0x21
  jmp write
1:
  ret

  /* CX bytes from DS:AX to ES:DI; SI kept. */
copy_from:
  pushw %si
  movw %ax, %si
  rep movsb
  popw %si
  ret

break_checking_off:
  xorb %dl, %dl
  movw $(DOS_BREAK_CHECKING << 8 | 1), %ax
  int $0x21
  ret

  /* Vector AL noted at DI, DI moved on. */
note_vector:
  movb $DOS_GET_VECTOR, %ah
  int $0x21
  movw %bx, (%di)
  movw %es, 2(%di)
  addw $4, %di
  pushw %cs
  popw %es
  ret

  /* Vector AL set from SI, SI moved on. */
restore_vector:
  pushw %ds
  movb $DOS_SET_VECTOR, %ah
  movw (%si), %dx
  movw 2(%si), %ds
  int $0x21
  popw %ds
  addw $4, %si
  ret

  /* An XMS block the image's size; carry set when there is none. */
take_xms:
  movw $XMS_INSTALLED, %ax
  int $0x2F
  cmpb $0x80, %al
  jne 1f
  movw $XMS_ENTRY, %ax
  int $0x2F
  movw %bx, xms_entry
  movw %es, xms_entry + 2
  pushw %cs
  popw %es
  movb $XMS_ALLOCATE, %ah
  movw image_kilobytes, %dx
  lcallw *xms_entry
  testw %ax, %ax
  jz 1f
  movw %dx, xms_handle
  movb $IN_XMS, where
  clc
  ret
1:
  stc
  ret

  /* EMS pages for the image; carry set when the driver cannot give them. */
take_ems:
  movw $(DOS_GET_VECTOR << 8 | 0x67), %ax
  int $0x21
  movw $0x0A, %di                /* the driver's device name */
  movw $ems_name, %si
  movw $8, %cx
  repe cmpsb
  pushw %cs
  popw %es
  jne 1f
  movb $EMS_STATUS, %ah
  int $0x67
  testb %ah, %ah
  jnz 1f
  movb $EMS_PAGE_FRAME, %ah
  int $0x67
  testb %ah, %ah
  jnz 1f
  movw %bx, ems_frame
  movb $EMS_FREE_PAGES, %ah
  int $0x67
  testb %ah, %ah
  jnz 1f
  cmpw image_pages, %bx
  jb 1f
  movb $EMS_ALLOCATE, %ah
  movw image_pages, %bx
  int $0x67
  testb %ah, %ah
  jnz 1f
  movw %dx, ems_handle
  movb $IN_EMS, where
  clc
  ret
1:
  stc
  ret

  /* The image out to the XMS or EMS taken; carry set, and nothing held,
     when the driver failed. */
copy_out:
  clc
  call copy_image
  jnc 1f
  call give_back
  stc
1:
  ret

  /* Copies the image out to where it is kept (carry clear) or in from
     there (carry set); carry set when the driver failed. */
copy_image:
  sbbb %al, %al
  cmpb $IN_XMS, where
  je copy_xms

  /* Page by page through physical page 0, the page map as it was around. */
copy_ems:
  movb %al, %bl
  movb $EMS_SAVE_MAP, %ah
  movw ems_handle, %dx
  int $0x67
  testb %ah, %ah
  jnz 3f
  xorw %bp, %bp                  /* the logical page */
  movw image, %cx                /* its segment in the image */
  movw image_paragraphs, %di     /* paragraphs left */
1:
  pushw %cx
  pushw %bx
  movw $(EMS_MAP << 8), %ax
  movw %bp, %bx
  movw ems_handle, %dx
  int $0x67
  popw %bx
  popw %cx
  testb %ah, %ah
  jnz 2f
  movw %di, %dx
  cmpw $EMS_PAGE_PARAGRAPHS, %dx
  jbe 4f
  movw $EMS_PAGE_PARAGRAPHS, %dx
4:
  subw %dx, %di
  pushw %cx
  pushw %di
  movw ems_frame, %ax
  testb %bl, %bl
  jz 5f
  xchgw %ax, %cx                 /* in: from the frame to the image */
5:
  shlw $3, %dx                   /* words */
  movw %ax, %es
  movw %cx, %ds
  movw %dx, %cx
  xorw %si, %si
  xorw %di, %di
  rep movsw
  pushw %cs
  popw %ds
  pushw %cs
  popw %es
  popw %di
  popw %cx
  addw $EMS_PAGE_PARAGRAPHS, %cx
  incw %bp
  testw %di, %di
  jnz 1b
  movb $EMS_RESTORE_MAP, %ah
  movw ems_handle, %dx
  int $0x67
  clc
  ret
2:
  movb $EMS_RESTORE_MAP, %ah
  movw ems_handle, %dx
  int $0x67
3:
  stc
  ret

  /* One move between the image (handle 0, a segment:offset) and the block. */
copy_xms:
  movw image, %bx
  movw xms_handle, %dx
  movw $move_from, %si
  movw $move_to, %di
  testb %al, %al
  jz 1f
  xchgw %si, %di
1:
  xorw %cx, %cx
  movw %cx, (%si)                /* the image: handle 0 and segment:0 */
  movw %cx, 2(%si)
  movw %bx, 4(%si)
  movw %dx, (%di)                /* the block from its start */
  movw %cx, 2(%di)
  movw %cx, 4(%di)
  movw $move_length, %si
  movb $XMS_MOVE, %ah
  lcallw *xms_entry
  cmpw $1, %ax
  je 1f
  stc
  ret
1:
  clc
  ret

  /* Frees the XMS block or the EMS pages, if any. */
give_back:
  movb where, %al
  movb $NONE, where
  cmpb $IN_XMS, %al
  je 1f
  cmpb $IN_EMS, %al
  jne 2f
  movb $EMS_FREE, %ah
  movw ems_handle, %dx
  int $0x67
  ret
1:
  movb $XMS_FREE, %ah
  movw xms_handle, %dx
  lcallw *xms_entry
2:
  ret

  /* Ctrl-C during the EXEC: while TALVEX's PSP is the current one (the
     EXEC before the child starts) it is ignored, since the system's
     handler would end the run with the image away; the child meets the
     system's handler. */
break_during_exec:
  pushw %ax
  pushw %bx
  movb $DOS_GET_PSP, %ah
  int $0x21
  cmpw %cs:psp, %bx
  popw %bx
  popw %ax
  je ignore_break
  ljmpw *%cs:system_break_vector

  /* Ctrl-C while the run ends here goes on; a critical error fails the
     call, or where DOS does not allow that, is ignored, as the run's own
     handler answers. */
ignore_break:
  iretw
fail_critical:
  movb $CRITICAL_FAIL, %al
  testb $FAIL_ALLOWED, %ah
  jnz 1f
  movb $CRITICAL_IGNORE, %al
1:
  iretw

ems_name: .ascii "EMMXXXX0"
report_start: .asciz "\r\n"
file_not_found: .asciz "File not found"
access_error: .asciz "Path/File access error"
report_end: .asciz " in module TALVEX   at address 4D41:0001\r\n"
key_prompt: .asciz "\r\nPress any key to return to system"
line_end: .asciz "\r\n"

  /* The EXEC's parameter block: a copy of the environment, the tail and
     two unopened FCBs (drive 0 and a blank name), in the PSP. */
  .balign 2
parameters: .word 0, PSP_TAIL, 0, PSP_FIRST_FCB, 0, PSP_FIRST_FCB + FCB_SIZE, 0
fcb: .byte 0
  .ascii "           "
  .byte 0, 0, 0, 0

  .popsection

  /* Set by each call before it is read, so it takes no room in the file:
     it lies over the start-up code, which is done by then (talvex_exe.ld). */
  .pushsection .talvex_resident_storage,"aw",@nobits
  /* The XMS move: its length, then from and to as handle and offset. */
  .balign 4
move_length: .skip 4
move_from: .skip 6
move_to: .skip 6

caller_esp: .skip 4
xms_entry: .skip 4
system_vectors: .skip 16        /* 0, 4, 23h and 24h */
system_break_vector = system_vectors + 8
caller_ss: .skip 2
psp: .skip 2
image: .skip 2
used: .skip 2
block_size: .skip 2
image_paragraphs: .skip 2
image_kilobytes: .skip 2
image_pages: .skip 2
xms_handle: .skip 2
ems_handle: .skip 2
ems_frame: .skip 2
exec_error: .skip 2
system_break: .skip 1
where: .skip 1
program: .skip PATH_SIZE
batch_file: .skip PATH_SIZE
  .balign 2
  .skip STACK_SIZE
stack_top:
  .popsection

  /* Tells the linker that this code needs no executable stack. */
  .section .note.GNU-stack,"",@progbits
