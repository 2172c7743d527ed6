// operator new and delete over the program heap. Out of memory calls the
// new handler, which ends the run with a report that needs no memory.
#include <cstdlib>
#include <new>

#include "platform/msdos/runtime/program_heap.h"

namespace talvex::msdos {
namespace {

Heap heap;
std::new_handler newHandler = nullptr;

// Tries until the attempt gives memory; the new handler does not come
// back when none is left.
template <class Attempt>
void* AllocateOrHandle(Attempt attempt) {
  for (;;) {
    if (void* data = attempt()) return data;
    if (newHandler == nullptr) std::abort();
    newHandler();
  }
}

void* AllocateBlock(std::size_t size) {
  return AllocateOrHandle([size] { return heap.Allocate(size); });
}

// Only the makefile's read buffer asks for alignment.
void* AllocateAlignedBlock(std::size_t size, std::align_val_t alignment) {
  return AllocateOrHandle([=] { return heap.AllocateAligned(size, static_cast<std::size_t>(alignment)); });
}

}  // namespace

Heap& ProgramHeap() { return heap; }

std::uintptr_t DataSegmentLimit(std::uint32_t paragraphs) {
  constexpr std::uintptr_t kHighest = 0x10000 - 16;
  const std::uintptr_t bytes = static_cast<std::uintptr_t>(paragraphs) * 16;
  return bytes < kHighest ? bytes : kHighest;
}

}  // namespace talvex::msdos

namespace std {

new_handler set_new_handler(new_handler handler) noexcept {
  const new_handler previous = talvex::msdos::newHandler;
  talvex::msdos::newHandler = handler;
  return previous;
}

new_handler get_new_handler() noexcept { return talvex::msdos::newHandler; }

}  // namespace std

using talvex::msdos::AllocateAlignedBlock;
using talvex::msdos::AllocateBlock;
using talvex::msdos::ProgramHeap;

void* operator new(std::size_t size) { return AllocateBlock(size); }
void* operator new[](std::size_t size) { return AllocateBlock(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAlignedBlock(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAlignedBlock(size, alignment);
}
void operator delete(void* data) noexcept { ProgramHeap().Free(data); }
void operator delete[](void* data) noexcept { ProgramHeap().Free(data); }
void operator delete(void* data, std::size_t) noexcept { ProgramHeap().Free(data); }
void operator delete[](void* data, std::size_t) noexcept { ProgramHeap().Free(data); }
void operator delete(void* data, std::align_val_t) noexcept { ProgramHeap().Free(data); }
void operator delete[](void* data, std::align_val_t) noexcept { ProgramHeap().Free(data); }
void operator delete(void* data, std::size_t, std::align_val_t) noexcept { ProgramHeap().Free(data); }
void operator delete[](void* data, std::size_t, std::align_val_t) noexcept { ProgramHeap().Free(data); }
