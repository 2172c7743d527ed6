// EXEC of a program in the memory TALVEX does not use: its block shrunk to
// what is in use before, grown back as far as DOS allows after, and the
// heap's end set to the block DOS then leaves it.
#pragma once

#include <cstdint>
#include <string_view>

namespace talvex::msdos {

// Loads and executes the ASCIIZ program with the tail (at most 126 bytes
// of it) and a copy of the environment, and waits for it. The DOS error
// number, 0 when the program ran.
std::uint16_t ExecuteProgram(std::uint16_t pspSegment, const char* program, std::string_view commandTail);

}  // namespace talvex::msdos
