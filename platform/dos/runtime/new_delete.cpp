// operator new and delete over the program heap. Out of memory calls the
// new handler, which ends the run; the reserve lets it build its report.
#include <cstdlib>
#include <new>

#include "platform/dos/runtime/program_heap.h"

namespace talvex::dos_runtime {
namespace {

Heap heap;
std::new_handler newHandler = nullptr;

// Never returns null: each round tries the heap again after the handler returns, and with no
// handler the process aborts.
void* AllocateOrHandle(std::size_t size) {
  for (;;) {
    if (void* data = heap.Allocate(size)) return data;
    // Released before the handler is called, so that its own allocations can succeed; on later
    // rounds this changes nothing.
    heap.ReleaseReserve();
    if (newHandler == nullptr) std::abort();
    newHandler();
  }
}

// An aligned block keeps the start of its allocation just before it.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  // The extra bytes cover the largest shift to an aligned address plus the pointer kept before it.
  // The alignment must be a power of two for the mask to work.
  const std::uintptr_t align = static_cast<std::uintptr_t>(alignment);
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(AllocateOrHandle(size + align + sizeof(void*)));
  // With 2-byte pointers, alignment 16 and start 0x102, the sum 0x113 is masked to 0x110, and the
  // start is kept at 0x10E.
  const std::uintptr_t aligned = (start + sizeof(void*) + align - 1) & ~(align - 1);
  reinterpret_cast<void**>(aligned)[-1] = reinterpret_cast<void*>(start);
  return reinterpret_cast<void*>(aligned);
}

void FreeAligned(void* data) {
  if (data != nullptr) heap.Free(static_cast<void**>(data)[-1]);
}

}  // namespace

Heap& ProgramHeap() { return heap; }

// Turns 16-byte paragraphs into a byte limit, never above 0xFFF0: 0x800 paragraphs give 0x8000.
std::uintptr_t DataSegmentLimit(std::uint32_t paragraphs) {
  constexpr std::uintptr_t kHighest = 0x10000 - 16;
  const std::uintptr_t bytes = static_cast<std::uintptr_t>(paragraphs) * 16;
  return bytes < kHighest ? bytes : kHighest;
}

}  // namespace talvex::dos_runtime

namespace std {

// Gives back the handler it replaces, so a caller can restore it. Setting null makes running out
// of memory abort.
new_handler set_new_handler(new_handler handler) noexcept {
  const new_handler previous = talvex::dos_runtime::newHandler;
  talvex::dos_runtime::newHandler = handler;
  return previous;
}

new_handler get_new_handler() noexcept { return talvex::dos_runtime::newHandler; }

}  // namespace std

using talvex::dos_runtime::AllocateAligned;
using talvex::dos_runtime::AllocateOrHandle;
using talvex::dos_runtime::FreeAligned;

// A request for zero bytes still takes a block of one grain, so each live pointer is distinct.
void* operator new(std::size_t size) { return AllocateOrHandle(size); }
void* operator new[](std::size_t size) { return AllocateOrHandle(size); }
// Memory from the aligned forms must go back through the aligned deletes: the address handed out
// is not the one the heap gave.
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* data) noexcept { talvex::dos_runtime::ProgramHeap().Free(data); }
void operator delete[](void* data) noexcept { talvex::dos_runtime::ProgramHeap().Free(data); }
// The size is ignored, since the block holds its own.
void operator delete(void* data, std::size_t) noexcept { talvex::dos_runtime::ProgramHeap().Free(data); }
void operator delete[](void* data, std::size_t) noexcept { talvex::dos_runtime::ProgramHeap().Free(data); }
void operator delete(void* data, std::align_val_t) noexcept { FreeAligned(data); }
void operator delete[](void* data, std::align_val_t) noexcept { FreeAligned(data); }
void operator delete(void* data, std::size_t, std::align_val_t) noexcept { FreeAligned(data); }
void operator delete[](void* data, std::size_t, std::align_val_t) noexcept { FreeAligned(data); }
