// The block scan with AVX2 and POPCNT, for the processors that have them:
// each 64-byte block becomes five bit masks from two 32-byte loads, and
// the lines of a block are counted in one instruction. Only the functions
// here are built for those instructions (the rest of the program runs on
// any x86-64), so each says so, and the steps shared with SSE2 are
// flattened into the one that calls them.
#include <immintrin.h>

#include "driver/block_scan_steps.h"

#define TALVEX_AVX2 __attribute__((target("avx2,popcnt")))

namespace talvex {
namespace {

TALVEX_AVX2 __m256i AtMost(__m256i bytes, __m256i highest) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, highest), bytes);
}

TALVEX_AVX2 __m256i Highest() { return _mm256_set1_epi8(static_cast<char>(kHighestControlByte)); }

TALVEX_AVX2 __m256i Load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }

// The masks of the block's two halves as one.
TALVEX_AVX2 std::uint64_t Bits(__m256i low, __m256i high) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(low))) |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

struct Avx2 {
  TALVEX_AVX2 static BlockMasks Classify(const char* block, FoldedRange handedOn) {
    const __m256i highestControl = Highest();
    const __m256i fold = _mm256_set1_epi8(static_cast<char>(kFoldBit));
    const __m256i low = _mm256_set1_epi8(static_cast<char>(handedOn.low));
    const __m256i span = _mm256_set1_epi8(static_cast<char>(handedOn.span));
    const __m256i carriageReturn = _mm256_set1_epi8(kCarriageReturn);
    const __m256i lineFeed = _mm256_set1_epi8(kLineFeed);
    const __m256i equals = _mm256_set1_epi8('=');
    const __m256i first = Load(block);
    const __m256i second = Load(block + 32);
    BlockMasks masks;
    masks.controlByte = Bits(AtMost(first, highestControl), AtMost(second, highestControl));
    masks.carriageReturn =
        Bits(_mm256_cmpeq_epi8(first, carriageReturn), _mm256_cmpeq_epi8(second, carriageReturn));
    masks.lineFeed = Bits(_mm256_cmpeq_epi8(first, lineFeed), _mm256_cmpeq_epi8(second, lineFeed));
    masks.equals = Bits(_mm256_cmpeq_epi8(first, equals), _mm256_cmpeq_epi8(second, equals));
    // In the range when the folded byte minus low, wrapping, is at most span.
    masks.maybeFirstByte = Bits(AtMost(_mm256_sub_epi8(_mm256_or_si256(first, fold), low), span),
                                AtMost(_mm256_sub_epi8(_mm256_or_si256(second, fold), low), span));
    return masks;
  }

  TALVEX_AVX2 static int CountBits(std::uint64_t bits) { return __builtin_popcountll(bits); }

  static constexpr std::ptrdiff_t kWidth = 32;

  TALVEX_AVX2 static unsigned ControlBits(const char* from) {
    return static_cast<unsigned>(_mm256_movemask_epi8(AtMost(Load(from), Highest())));
  }

  TALVEX_AVX2 static bool AnyControlByte(const char* from) {
    const __m256i highest = Highest();
    return _mm256_movemask_epi8(
               _mm256_or_si256(AtMost(Load(from), highest), AtMost(Load(from + 32), highest))) != 0;
  }
};

TALVEX_AVX2 __attribute__((flatten)) std::size_t PassOverPlainBlocks(const char* buffer,
                                                                     std::size_t& position,
                                                                     std::size_t filled, FoldedRange handedOn,
                                                                     std::uint64_t& lines) {
  return PassOverPlainBlocksWith<Avx2>(buffer, position, filled, handedOn, lines);
}

TALVEX_AVX2 __attribute__((flatten)) const char* NextControlByte(const char* from, const char* end) {
  return NextControlByteWith<Avx2>(from, end);
}

}  // namespace

const BlockScan kAvx2BlockScan = {PassOverPlainBlocks, NextControlByte};

}  // namespace talvex
