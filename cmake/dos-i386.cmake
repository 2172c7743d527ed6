# Cross-compiling TALVEX.EXE, a 16-bit MS-DOS program, with the host's g++:
# 386 code in real mode, freestanding, linked by our own script.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
# The start-up code and the interrupt handlers: .S files, preprocessed and
# assembled by the same g++; they say .code16 themselves.
set(CMAKE_ASM_COMPILER g++)
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -march=i386: plain -m16 keeps the host's SSE2 and CMOV, which a 386 lacks.
# -mgeneral-regs-only: no x87 either, since a 386 may have no coprocessor;
# floating point becomes calls to libgcc, which is not linked, so any use
# of it fails to link.
# -mregparm=3 and -fno-ipa-sra make the code 2 KB smaller, which TALVEX
# keeps while the shell runs without XMS or EMS: arguments in registers,
# as gcc passes them to its own helpers too, and no specialised copies of
# functions. The assembly calls into C++ pass no arguments.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -mgeneral-regs-only -ffreestanding -fno-pic -fno-pie -fno-exceptions -fno-rtti \
-fno-threadsafe-statics -fno-use-cxa-atexit -fno-stack-protector -fno-asynchronous-unwind-tables \
-fno-tree-loop-distribute-patterns -mpreferred-stack-boundary=2 -mregparm=3 -fno-ipa-sra -ffunction-sections -fdata-sections")
# No libgcc, no C library: they are protected-mode code and hang in real mode.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -no-pie -Wl,--build-id=none -Wl,--gc-sections -Wl,--orphan-handling=error")
