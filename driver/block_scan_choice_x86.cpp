// The block scan of an x86-64 build: every processor has SSE2; AVX2 and
// POPCNT are looked for once, at the start.
#include "driver/block_scan.h"

namespace talvex {
namespace {

BlockScanPath FastestPath() {
  // Called before main: the processor is not looked at yet.
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return avx2 ? BlockScanPath::kAvx2 : BlockScanPath::kSse2;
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

const BlockScanPath fastestPath = FastestPath();
const BlockScan* takenScan = &ScanOf(fastestPath);

}  // namespace

bool CanTakeBlockScan(BlockScanPath path) { return path <= fastestPath; }

void TakeBlockScan(BlockScanPath path) { takenScan = &ScanOf(path); }

const BlockScan& TakenBlockScan() { return *takenScan; }

}  // namespace talvex
