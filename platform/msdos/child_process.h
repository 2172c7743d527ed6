// EXEC of a program in the memory TALVEX does not use. With XMS or EMS
// that can hold the image, all but the resident part (resident_part.S)
// waits there while the program runs; without, the block is shrunk to
// what is in use. After, the block is grown back as far as DOS allows and
// the heap's end set to the block DOS then leaves it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_vocabulary.h"

namespace talvex::msdos {

// Loads and executes the ASCIIZ program with the tail (at most 126 bytes
// of it) and a copy of the environment, and waits for it. When the image
// cannot come back the run ends in the resident part, with the ASCIIZ
// batch file deleted.
DosStatus RunAndWait(std::uint16_t pspSegment, const char* program, std::string_view commandTail,
                     const char* batchFile);

}  // namespace talvex::msdos
