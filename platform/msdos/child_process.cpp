#include "platform/msdos/child_process.h"

#include <cstring>

#include "platform/dos_vocabulary.h"
#include "platform/msdos/msdos_calls.h"
#include "platform/msdos/runtime/program_heap.h"

namespace talvex::msdos {
namespace {

// What the resident part copies in before the EXEC: offsets in the data
// segment and sizes in paragraphs from the PSP.
struct ExecRequest {
  std::uint16_t program;
  std::uint16_t tail;
  std::uint16_t batchFile;
  std::uint16_t used;
  std::uint16_t blockSize;
};
static_assert(sizeof(ExecRequest) == 10);

// The EXEC, made from the resident part (resident_part.S); the DOS error.
std::uint16_t ExecuteFromResidentPart(const ExecRequest& request) {
  std::uint16_t error;
  asm volatile("calll talvex_execute" : "=a"(error) : "S"(Offset(&request)) : "memory", "cc");
  return error;
}

}  // namespace

DosStatus RunAndWait(std::uint16_t pspSegment, const char* program, std::string_view commandTail,
                     const char* batchFile) {
  // A tail holds 126 bytes; its count stands before them and a CR after.
  commandTail = commandTail.substr(0, kMaxCommandTail);
  char tail[kMaxCommandTail + 2];
  tail[0] = static_cast<char>(commandTail.size());
  std::memcpy(tail + 1, commandTail.data(), commandTail.size());
  tail[commandTail.size() + 1] = '\r';

  // Everything above the heap's break goes to the program.
  Heap& heap = ProgramHeap();
  const std::uint16_t data = DataSegment();
  const std::uint16_t blockSize = BlockParagraphs(pspSegment);
  const std::uint16_t dataStart = static_cast<std::uint16_t>(data - pspSegment);
  const std::uint16_t used = static_cast<std::uint16_t>(dataStart + (heap.Break() + 15) / 16);
  const std::uint16_t error =
      ExecuteFromResidentPart({Offset(program), Offset(tail), Offset(batchFile), used, blockSize});
  // The arena header says what the block holds now, whatever DOS answered.
  const std::uint16_t regained = BlockParagraphs(pspSegment);
  heap.SetLimit(DataSegmentLimit(static_cast<std::uint32_t>(pspSegment + regained - data)));
  return error == 0 ? DosStatus::Success() : DosStatus::Failure(error);
}

}  // namespace talvex::msdos
