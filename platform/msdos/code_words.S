/* The words kept in the code segment, where code entered with any DS or
   SS can find them through CS. */

  .pushsection .text.talvex_code_words,"ax",@progbits
  /* The data segment, noted by _start (entry.S): for the handlers
     (interrupt_handlers.S). */
  .globl talvex_data_segment
talvex_data_segment: .word 0
  .popsection

  /* Tells the linker that this code needs no executable stack. */
  .section .note.GNU-stack,"",@progbits
