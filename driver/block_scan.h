// The line stream's fast path: passing over whole blocks of lines that the
// reader never looks at. Three paths do it: with AVX2 and POPCNT
// (block_scan_avx2.cpp) or SSE2 (block_scan_sse2.cpp), 64 bytes become bit
// masks; the scalar path (block_scan_scalar.cpp) passes over no block and
// the stream's byte loops count every line. An x86-64 build takes the
// fastest path its processor has, asked once, when a stream first scans
// a block or more; less than that, which no path passes over, is scanned
// by SSE2 without asking (block_scan_choice_x86.cpp). A build without
// SSE2 has the scalar path alone (block_scan_choice_scalar.cpp). The MS-DOS build is
// one: in 16-bit code every operation on a 64-bit mask is a call to a
// helper routine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvex {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// The bytes that can end a line or send it the slow way (CR, LF, NUL and
// the end-of-data byte 0x1A) are all at most this; so is a tab, which is
// part of a line like any other byte.
constexpr unsigned char kHighestControlByte = 0x1A;
// Setting this bit makes an ASCII letter lower case.
constexpr unsigned char kFoldBit = 0x20;
// The bytes a vector path turns into bit masks at a time.
constexpr std::size_t kBlock = 64;

// The first bytes of the lines handed on, as one range, since a block test
// cannot look each byte up in a table: with kFoldBit set, every one of them
// lies in [low, low + span]. A line that begins with another byte of the
// range is looked at one by one, which costs time and changes nothing. The
// default range holds no byte with kFoldBit set.
struct FoldedRange {
  std::uint8_t low = 1;
  std::uint8_t span = 0;
};

struct BlockScan {
  // Passes over the lines from `position` on, a whole block at a time,
  // while every line in the block has an "=", ends in a CR within the
  // longest line and begins with no byte in `handedOn`; moves `position`
  // past them and adds them to `lines`. Returns the end of the block that
  // holds the line to look at, or 0 when no whole block is left.
  // `position` is where a line begins; the buffer holds `filled` bytes and
  // a NUL behind them.
  std::size_t (*passOverPlainBlocks)(const char* buffer, std::size_t& position, std::size_t filled,
                                     FoldedRange handedOn, std::uint64_t& lines);
  // The first control byte from `from` on, for a line that may be long.
  // The NUL behind the data, at `end`, stops the search there at the latest.
  const char* (*nextControlByte)(const char* from, const char* end);
};

// The paths, slowest first.
enum class BlockScanPath : std::uint8_t { kScalar, kSse2, kAvx2 };
inline constexpr BlockScanPath kBlockScanPaths[] = {BlockScanPath::kScalar, BlockScanPath::kSse2,
                                                    BlockScanPath::kAvx2};

extern const BlockScan kScalarBlockScan;
extern const BlockScan kSse2BlockScan;
extern const BlockScan kAvx2BlockScan;

// Whether this build, on this processor, can take the path.
bool CanTakeBlockScan(BlockScanPath path);
// Makes the streams made from now on take `path`, one that can be taken:
// for the tests, which run each path.
void TakeBlockScan(BlockScanPath path);
// The path's scan that a new stream takes.
const BlockScan& TakenBlockScan();

}  // namespace talvex
