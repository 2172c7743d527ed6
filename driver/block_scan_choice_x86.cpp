// The block scan of an x86-64 build: every processor has SSE2; AVX2 and
// POPCNT are looked for once, when a stream first scans a block or more.
// Not at the start, and not with the compiler's processor checks, whose
// set-up runs before main and asks for every feature: in a virtual
// machine each CPUID instruction traps to the hypervisor (about 11 us for
// the two on the development machine), and a run without a makefile, or
// with a makefile of a few short lines, needs none.
#include <cpuid.h>
#include <immintrin.h>

#include "driver/block_scan.h"

namespace talvex {
namespace {

// The processor state the system saves on a switch: AVX2 is usable only
// where it saves the 256-bit registers.
__attribute__((target("xsave"))) unsigned long long SavedState() { return _xgetbv(0); }

BlockScanPath FastestPath() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(1, eax, ebx, ecx, edx);
  constexpr unsigned kNeeded = bit_POPCNT | bit_OSXSAVE | bit_AVX;
  constexpr unsigned long long kSseAndAvxState = 0x6;
  if ((ecx & kNeeded) != kNeeded || (SavedState() & kSseAndAvxState) != kSseAndAvxState)
    return BlockScanPath::kSse2;
  // A processor with AVX has leaf 7 (AVX needs leaf 0xD), so the highest
  // leaf need not be asked first.
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & bit_AVX2) != 0 ? BlockScanPath::kAvx2 : BlockScanPath::kSse2;
}

BlockScanPath Fastest() {
  static const BlockScanPath fastest = FastestPath();
  return fastest;
}

const BlockScan& ScanOf(BlockScanPath path) {
  switch (path) {
    case BlockScanPath::kScalar:
      return kScalarBlockScan;
    case BlockScanPath::kSse2:
      return kSse2BlockScan;
    case BlockScanPath::kAvx2:
      break;
  }
  return kAvx2BlockScan;
}

// Less than a block is passed over by no path and searched as fast by
// SSE2, which needs no asking.
const BlockScan& ScanFor(std::size_t bytes) { return bytes < kBlock ? kSse2BlockScan : ScanOf(Fastest()); }

std::size_t PassOverPlainBlocksOfTheFastest(const char* buffer, std::size_t& position, std::size_t filled,
                                            FoldedRange handedOn, std::uint64_t& lines) {
  return ScanFor(filled - position).passOverPlainBlocks(buffer, position, filled, handedOn, lines);
}

const char* NextControlByteOfTheFastest(const char* from, const char* end) {
  return ScanFor(static_cast<std::size_t>(end - from)).nextControlByte(from, end);
}

const BlockScan kFastestBlockScan{PassOverPlainBlocksOfTheFastest, NextControlByteOfTheFastest};

const BlockScan* takenScan = nullptr;

}  // namespace

bool CanTakeBlockScan(BlockScanPath path) { return path <= Fastest(); }

void TakeBlockScan(BlockScanPath path) { takenScan = &ScanOf(path); }

const BlockScan& TakenBlockScan() { return takenScan == nullptr ? kFastestBlockScan : *takenScan; }

}  // namespace talvex
