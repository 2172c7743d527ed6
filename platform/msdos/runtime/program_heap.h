// The one heap of TALVEX.EXE, between the stack and the end of the data
// segment, and operator new over it.
#pragma once

#include <cstdint>

#include "platform/msdos/runtime/heap.h"

namespace talvex::msdos {

Heap& ProgramHeap();

// Where the heap must end when DOS leaves `paragraphs` from DS on: at the
// block's end, or just below 64 KB, since no offset may pass FFFFh.
std::uintptr_t DataSegmentLimit(std::uint32_t paragraphs);

}  // namespace talvex::msdos
