// The block scan with SSE2: each 64-byte block becomes five bit masks, and
// a block of plain lines is passed over with a few operations on them.
#include <emmintrin.h>

#include "driver/block_scan.h"
#include "driver/makefile_stream.h"

namespace talvex {
namespace {

constexpr std::size_t kBlock = 64;

struct BlockMasks {  // bit i stands for byte i of the block
  std::uint64_t controlByte = 0;
  std::uint64_t carriageReturn = 0;
  std::uint64_t lineFeed = 0;
  std::uint64_t equals = 0;
  std::uint64_t maybeFirstByte = 0;  // in the folded range of the first bytes handed on
};

// Without a population count instruction in the x86-64 base set, the
// compiler would call a library routine for it.
int CountBits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((bits * 0x0101010101010101) >> 56);
}

// All ones in each byte that is at most the same byte of `highest`,
// compared unsigned (SSE2 has no unsigned compare, but an unsigned minimum).
__m128i AtMost(__m128i bytes, __m128i highest) { return _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes); }

__m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

std::uint64_t Bits(__m128i mask) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)));
}

BlockMasks Classify(const char* block, FoldedRange handedOn) {
  const __m128i highestControl = _mm_set1_epi8(static_cast<char>(kHighestControlByte));
  const __m128i fold = _mm_set1_epi8(static_cast<char>(kFoldBit));
  const __m128i low = _mm_set1_epi8(static_cast<char>(handedOn.low));
  const __m128i span = _mm_set1_epi8(static_cast<char>(handedOn.span));
  BlockMasks masks;
  // Kept a loop: unrolled, the compares of all four parts at once need more
  // registers than there are, and the spills cost 3% on short lines.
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

}  // namespace

std::size_t PassOverPlainBlocks(const char* buffer, std::size_t& position, std::size_t filled,
                                FoldedRange handedOn, std::uint64_t& lines) {
  std::size_t lineBegin = position;  // of the line still open at the block
  bool sawEquals = false;            // in the part of that line before the block
  std::size_t lookUntil = 0;
  // The last block must be followed by a byte, the one that may be the LF
  // behind a CR at the block's end.
  for (std::size_t block = lineBegin - lineBegin % kBlock; block + kBlock < filled;) {
    const BlockMasks masks = Classify(buffer + block, handedOn);
    // The bytes before the open line belong to lines counted already.
    const std::uint64_t openLine =
        lineBegin > block ? ~std::uint64_t{0} << (lineBegin - block) : ~std::uint64_t{0};
    const std::uint64_t carriageReturn = masks.carriageReturn & openLine;
    // A line begins after each CR, or after the LF right behind it.
    const std::uint64_t afterCarriageReturn = carriageReturn << 1;
    const std::uint64_t consumedLineFeed = masks.lineFeed & afterCarriageReturn;
    std::uint64_t lineBegins = (afterCarriageReturn & ~masks.lineFeed) | (consumedLineFeed << 1);
    if (lineBegin >= block) lineBegins |= std::uint64_t{1} << (lineBegin - block);
    // In the inverted CR bits every byte but a CR is a one. Adding the "="
    // bits starts a carry at each "=" that runs up through the ones of its
    // line and stops at the zero of the CR ending it, which it sets: a CR
    // whose bit stays zero in the sum ends a line without "=". An "=" of
    // the open line before the block comes in as a carry at bit 0, and a
    // carry out of the block is an "=" in the line still open after it.
    std::uint64_t sum;
    bool carry = __builtin_add_overflow(~carriageReturn, masks.equals & openLine, &sum);
    carry |= __builtin_add_overflow(sum, std::uint64_t{sawEquals}, &sum);
    const std::uint64_t endsWithoutEquals = carriageReturn & ~sum;
    const std::uint64_t otherControl = masks.controlByte & openLine & ~carriageReturn & ~consumedLineFeed;
    // The open line ends at the block's first CR.
    const bool tooLong =
        carriageReturn != 0 &&
        block + static_cast<std::size_t>(__builtin_ctzll(carriageReturn)) - lineBegin > kMaxLineLength;
    // A line to look at: one with another control byte (a lone LF, a NUL,
    // the end of data, a tab), one without "=", one that may begin with a
    // byte handed on, or one too long. The stream takes over up to the end
    // of this block.
    if ((otherControl | endsWithoutEquals | (lineBegins & masks.maybeFirstByte)) != 0 || tooLong) {
      lookUntil = block + kBlock;
      break;
    }
    lines += static_cast<std::uint64_t>(CountBits(carriageReturn));
    sawEquals = carry;
    if (carriageReturn != 0) {
      const std::size_t last = block + kBlock - 1 - static_cast<std::size_t>(__builtin_clzll(carriageReturn));
      lineBegin = last + 1 + (buffer[last + 1] == kLineFeed ? 1 : 0);
    } else if (sawEquals) {
      // Inside a long line whose "=" is behind: on to the block of its
      // next control byte.
      const std::size_t next =
          static_cast<std::size_t>(NextControlByte(buffer + block + kBlock, buffer + filled) - buffer);
      block = next - next % kBlock;
      continue;
    }
    block += kBlock;
  }
  position = lineBegin;
  return lookUntil;
}

const char* NextControlByte(const char* from, const char* end) {
  const __m128i highest = _mm_set1_epi8(static_cast<char>(kHighestControlByte));
  // 64 bytes a step while none is a control byte, as in a long line.
  for (; end - from >= 64; from += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(AtMost(Load(from), highest), AtMost(Load(from + 16), highest)),
                     _mm_or_si128(AtMost(Load(from + 32), highest), AtMost(Load(from + 48), highest)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; end - from >= 16; from += 16) {
    const int control = _mm_movemask_epi8(AtMost(Load(from), highest));
    if (control != 0) return from + __builtin_ctz(static_cast<unsigned>(control));
  }
  while (static_cast<unsigned char>(*from) > kHighestControlByte) ++from;
  return from;
}

}  // namespace talvex
