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

}  // namespace

std::uint16_t ExecuteProgram(std::uint16_t pspSegment, const char* program, std::string_view commandTail) {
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
  ResizeBlock(pspSegment, used);
  const std::uint16_t error = LoadAndExecute(program, &block);
  // A program that stayed resident behind the block leaves less than it
  // had: a refused resize names the most DOS can give, and that is taken.
  std::uint16_t wanted = blockSize;
  if (!ResizeBlock(pspSegment, wanted)) ResizeBlock(pspSegment, wanted);
  // The arena header says what the block holds now, whatever DOS answered.
  const std::uint16_t regained = BlockParagraphs(pspSegment);
  heap.SetLimit(DataSegmentLimit(static_cast<std::uint32_t>(pspSegment + regained - data)));
  return error;
}

}  // namespace talvex::msdos
