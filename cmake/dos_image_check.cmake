# Fails the DOS build when TALVEX.EXE holds an x87 instruction: a 386 or
# 486SX without a coprocessor must run it. Disassembles the linked ELF's
# code as the 16-bit code it is; every x87 mnemonic begins with "f" (the
# lone "fs" is a segment prefix).
#
#   cmake -DOBJDUMP=objdump -DELF=TALVEX.ELF -DEXE=TALVEX.EXE -P dos_image_check.cmake
execute_process(COMMAND ${OBJDUMP} -d -M i8086 ${ELF} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${EXE})
  message(FATAL_ERROR "${OBJDUMP} could not disassemble ${ELF}")
endif()
string(REGEX MATCHALL "\n *[0-9a-f]+:\t[0-9a-f ]+\t(f[a-rt-z][a-z0-9]*|fs[a-z0-9]+)[^\n]*" x87 "${listing}")
if(x87)
  # Removed, so that the next build checks it again.
  file(REMOVE ${EXE})
  string(REPLACE ";" "" x87 "${x87}")
  message(FATAL_ERROR "TALVEX.EXE holds x87 instructions, which a 386 without a coprocessor lacks:${x87}")
endif()
