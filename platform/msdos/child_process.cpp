#include "platform/msdos/child_process.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/msdos/msdos_calls.h"
#include "platform/msdos/runtime/program_heap.h"

namespace talvex::msdos {
namespace {

struct ExecParameterBlock {
  std::uint16_t environment;  // 0: a copy of ours
  FarPointer tail;
  FarPointer firstFcb;
  FarPointer secondFcb;
};
static_assert(sizeof(ExecParameterBlock) == 14);

// What the resident part copies in before the image goes: offsets in the
// data segment and sizes in paragraphs from the PSP.
struct SwapRequest {
  std::uint16_t program;
  std::uint16_t tail;
  std::uint16_t batchFile;
  std::uint16_t used;
  std::uint16_t blockSize;
};
static_assert(sizeof(SwapRequest) == 10);

struct SwapResult {
  bool swapped;
  std::uint16_t error;
};

// The EXEC made from the resident part with the image away; not swapped
// when neither XMS nor EMS could hold the image, and then nothing was done.
SwapResult SwapAndExecute(const SwapRequest& request) {
  std::uint16_t error;
  std::uint16_t swapped;
  asm volatile("calll talvex_swap_and_execute"
               : "=a"(error), "=d"(swapped)
               : "S"(Offset(&request))
               : "memory", "cc");
  return {swapped != 0, error};
}

}  // namespace

std::uint16_t ExecuteProgram(std::uint16_t pspSegment, const char* program, std::string_view commandTail,
                             const char* batchFile) {
  // A tail holds 126 bytes; its count stands before them and a CR after.
  commandTail = commandTail.substr(0, kMaxCommandTail);
  char tail[kMaxCommandTail + 2];
  tail[0] = static_cast<char>(commandTail.size());
  std::memcpy(tail + 1, commandTail.data(), commandTail.size());
  tail[commandTail.size() + 1] = '\r';
  // Two unopened FCBs: drive 0 and a blank name.
  char fcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0};
  const std::uint16_t data = DataSegment();
  const ExecParameterBlock block{0, {Offset(tail), data}, {Offset(fcb), data}, {Offset(fcb), data}};

  // Everything above the heap's break goes to the program.
  Heap& heap = ProgramHeap();
  const std::uint16_t blockSize = BlockParagraphs(pspSegment);
  const std::uint16_t dataStart = static_cast<std::uint16_t>(data - pspSegment);
  std::uint16_t used = static_cast<std::uint16_t>(dataStart + (heap.Break() + 15) / 16);
  const SwapResult swap = SwapAndExecute({Offset(program), Offset(tail), Offset(batchFile), used, blockSize});
  std::uint16_t error = swap.error;
  if (!swap.swapped) {
    ResizeBlock(pspSegment, used);
    error = LoadAndExecute(program, &block);
    // A program that stayed resident behind the block leaves less than it
    // had: a refused resize names the most DOS can give, and that is taken.
    std::uint16_t wanted = blockSize;
    if (!ResizeBlock(pspSegment, wanted)) ResizeBlock(pspSegment, wanted);
  }
  // The arena header says what the block holds now, whatever DOS answered.
  const std::uint16_t regained = BlockParagraphs(pspSegment);
  heap.SetLimit(DataSegmentLimit(static_cast<std::uint32_t>(pspSegment + regained - data)));
  return error;
}

}  // namespace talvex::msdos
