// The block scan of a build without SSE2 (the MS-DOS build, or one made
// with -mno-sse2): the scalar path alone.
#include "driver/block_scan.h"

namespace talvex {

bool CanTakeBlockScan(BlockScanPath path) { return path == BlockScanPath::kScalar; }

void TakeBlockScan(BlockScanPath) {}

const BlockScan& TakenBlockScan() { return kScalarBlockScan; }

}  // namespace talvex
