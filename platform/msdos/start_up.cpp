// The C++ start-up, entered from _start (entry.S) once DOS and the
// processor are checked: the memory block sized, the heap set up, the
// constructors run and main entered.
#include <cstdint>

#include "platform/msdos/msdos_calls.h"
#include "platform/msdos/runtime/program_heap.h"

extern "C" {
std::uint16_t talvex_psp_segment;
[[noreturn]] void talvex_start();
// Its notice and status 255 (entry.S).
[[noreturn]] void talvex_not_enough_memory();

extern char __heap_start[];
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

// The program's main (main.cpp), entered as a C start-up would enter it.
int ProgramMain(int argc, char** argv) __asm__("main");

namespace {

// The makefile's read buffer (33 KB) and the strings of a short makefile.
constexpr std::uintptr_t kLeastHeap = 40 * 1024;
constexpr std::uint16_t kDataSegmentParagraphs = 0x1000;  // 64 KB

// Runs once, before anything else: the resident part's storage lies over
// it afterwards (talvex_exe.ld).
[[gnu::noinline, gnu::section(".text.talvex_start_up")]] void StartUp() {
  using namespace talvex::msdos;
  // The block DOS gave us; more than the data segment can use goes back.
  const std::uint16_t dataSegment = DataSegment();
  const std::uint16_t dataStart = static_cast<std::uint16_t>(dataSegment - talvex_psp_segment);
  std::uint16_t paragraphs = BlockParagraphs(talvex_psp_segment);
  if (paragraphs - dataStart > kDataSegmentParagraphs) {
    paragraphs = static_cast<std::uint16_t>(dataStart + kDataSegmentParagraphs);
    ResizeBlock(talvex_psp_segment, paragraphs);
  }
  const std::uintptr_t limit =
      talvex::msdos::DataSegmentLimit(static_cast<std::uint32_t>(paragraphs - dataStart));
  const std::uintptr_t heapStart = reinterpret_cast<std::uintptr_t>(__heap_start);
  if (limit < heapStart + kLeastHeap) talvex_not_enough_memory();
  talvex::msdos::ProgramHeap().Reset(heapStart, limit);
  for (Constructor* constructor = __init_array_start; constructor != __init_array_end; ++constructor)
    (*constructor)();
}

}  // namespace

extern "C" void talvex_start() {
  StartUp();
  ProgramMain(0, nullptr);
  asm volatile("int $0x21" : : "a"(std::uint16_t{talvex::msdos::dos_function::kTerminate << 8}));
  __builtin_unreachable();
}
