// The block scan without SSE2 passes over no block: every line goes through
// the line stream's byte loops, which are the quicker way where 64-bit
// masks cost helper calls.
#include "driver/block_scan.h"

namespace talvex {
namespace {

std::size_t PassOverNoBlock(const char*, std::size_t&, std::size_t, FoldedRange, std::uint64_t&) { return 0; }

const char* NextControlByte(const char* from, const char*) {
  while (static_cast<unsigned char>(*from) > kHighestControlByte) ++from;
  return from;
}

}  // namespace

const BlockScan kScalarBlockScan = {PassOverNoBlock, NextControlByte};

}  // namespace talvex
