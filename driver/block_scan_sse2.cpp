// The block scan with SSE2, which every x86-64 processor has: each 64-byte
// block becomes five bit masks from four 16-byte loads.
#include <emmintrin.h>

#include "driver/block_scan_steps.h"

namespace talvex {
namespace {

// All ones in each byte that is at most the same byte of `highest`,
// compared unsigned (SSE2 has no unsigned compare, but an unsigned minimum).
__m128i AtMost(__m128i bytes, __m128i highest) { return _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes); }

__m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

__m128i Highest() { return _mm_set1_epi8(static_cast<char>(kHighestControlByte)); }

std::uint64_t Bits(__m128i mask) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)));
}

struct Sse2 {
  static BlockMasks Classify(const char* block, FoldedRange handedOn) {
    const __m128i highestControl = Highest();
    const __m128i fold = _mm_set1_epi8(static_cast<char>(kFoldBit));
    const __m128i low = _mm_set1_epi8(static_cast<char>(handedOn.low));
    const __m128i span = _mm_set1_epi8(static_cast<char>(handedOn.span));
    BlockMasks masks;
    // Kept a loop: unrolled, the compares of all four parts at once need
    // more registers than there are, and the spills cost 3% on short lines.
#pragma GCC unroll 1
    for (std::size_t i = 0; i < kBlock; i += 16) {
      const __m128i bytes = Load(block + i);
      masks.controlByte |= Bits(AtMost(bytes, highestControl)) << i;
      masks.carriageReturn |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCarriageReturn))) << i;
      masks.lineFeed |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLineFeed))) << i;
      masks.equals |= Bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))) << i;
      // In the range when the folded byte minus low, wrapping, is at most span.
      masks.maybeFirstByte |= Bits(AtMost(_mm_sub_epi8(_mm_or_si128(bytes, fold), low), span)) << i;
    }
    return masks;
  }

  // Without a population count instruction in the x86-64 base set, the
  // compiler would call a library routine for it.
  static int CountBits(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((bits * 0x0101010101010101) >> 56);
  }

  static constexpr std::ptrdiff_t kWidth = 16;

  static unsigned ControlBits(const char* from) {
    return static_cast<unsigned>(_mm_movemask_epi8(AtMost(Load(from), Highest())));
  }

  static bool AnyControlByte(const char* from) {
    const __m128i highest = Highest();
    const __m128i any =
        _mm_or_si128(_mm_or_si128(AtMost(Load(from), highest), AtMost(Load(from + 16), highest)),
                     _mm_or_si128(AtMost(Load(from + 32), highest), AtMost(Load(from + 48), highest)));
    return _mm_movemask_epi8(any) != 0;
  }
};

}  // namespace

const BlockScan kSse2BlockScan = {PassOverPlainBlocksWith<Sse2>, NextControlByteWith<Sse2>};

}  // namespace talvex
