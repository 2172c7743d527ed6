/* TALVEX.EXE: an MZ header, one code segment and one data segment.
   The data segment holds initialised data, .bss, the stack and the heap,
   in that order from offset 0; DS = ES = SS = the data segment. Both
   segments start at offset 0, so addresses are offsets within them.
   The linker writes an ELF file, whose loaded sections objcopy then writes
   out as the image: only that way does --gc-sections drop what nothing
   uses. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_SIZE = 4096;
HEADER_SIZE = 32;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                             /* "MZ" */
    SHORT(__file_size % 512)                  /* bytes in the last page */
    SHORT((__file_size + 511) / 512)          /* pages */
    SHORT(0)                                  /* relocations */
    SHORT(HEADER_SIZE / 16)                   /* header paragraphs */
    SHORT(__minimum_extra)                    /* paragraphs needed beyond the image */
    SHORT(0xFFFF)                             /* paragraphs wanted: all */
    SHORT(__code_paragraphs)                  /* SS, relative to the image */
    SHORT(__stack_top)                        /* SP */
    SHORT(0)                                  /* checksum */
    SHORT(_start)                             /* IP */
    SHORT(0)                                  /* CS */
    SHORT(0x1C)                               /* relocation table */
    SHORT(0)                                  /* overlay */
    LONG(0)
  }

  .text 0 : AT(HEADER_SIZE)
  {
    /* Right after the PSP: what stays while the rest waits in XMS or EMS. */
    *(.text.talvex_resident)
    . = ALIGN(4);
    __resident_storage = .;
    /* The resident part's storage lies over the start-up code, which has
       run by the time it is first written: so it takes that much less of
       the file and of what is kept without XMS or EMS. */
    *(.text.talvex_entry)
    *(.text.talvex_start_up)
    . = MAX(., __resident_storage + SIZEOF(.resident_storage));
    . = ALIGN(16);
    __resident_end = .;
    *(.text .text.*)
  }
  .resident_storage __resident_storage (NOLOAD) : { *(.talvex_resident_storage) }
  __code_size = SIZEOF(.text);
  __resident_paragraphs = __resident_end / 16;
  __code_paragraphs = (__code_size + 15) / 16;

  .data 0 : AT(HEADER_SIZE + __code_paragraphs * 16)
  {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  __data_size = SIZEOF(.data);
  __file_size = HEADER_SIZE + __code_paragraphs * 16 + __data_size;

  .bss (NOLOAD) : ALIGN(4)
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
    . += STACK_SIZE;
    __stack_top = .;
    __heap_start = .;
  }
  __minimum_extra = (__stack_top - __data_size + 15) / 16;

  /* What the ELF linker makes for a loader; DOS has none. */
  .rel.dyn 0 : { *(.rel.*) }
  .got 0 : { *(.got .got.* .igot.* .iplt) }

  /DISCARD/ :
  {
    *(.comment)
    *(.note .note.*)
    *(.eh_frame .eh_frame_hdr)
  }
}

ASSERT(__code_size <= 0x10000, "TALVEX.EXE: the code is over 64 KB")
/* A small margin over what it takes: the commit that raises this says why
   TALVEX.EXE grew. */
ASSERT(__file_size <= 33000, "TALVEX.EXE: over its budget of 33,000 bytes")
ASSERT(SIZEOF(.rel.dyn) == 0 && SIZEOF(.got) == 0, "TALVEX.EXE: relocations for a loader DOS does not have")
ASSERT(__stack_top < 0xC000, "TALVEX.EXE: data and stack leave too little of the segment for the heap")
