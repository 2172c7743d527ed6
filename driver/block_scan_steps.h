// What the SSE2 and AVX2 paths share: the steps over a block's bit masks,
// and the search for a long line's end. Each path instantiates them with
// its own classification and builds the result for its own instruction
// set, so every function here is a template on that path: no code of one
// path can be linked in place of the other's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/block_scan.h"
#include "driver/makefile_stream.h"

namespace talvex {

struct BlockMasks {  // bit i stands for byte i of the block
  std::uint64_t controlByte = 0;
  std::uint64_t carriageReturn = 0;
  std::uint64_t lineFeed = 0;
  std::uint64_t equals = 0;
  std::uint64_t maybeFirstByte = 0;  // in the folded range of the first bytes handed on
};

// `Path` has Classify(block, handedOn) giving a block's BlockMasks,
// CountBits(mask), AnyControlByte(from) telling whether one of the 64
// bytes from `from` is a control byte, and ControlBits(from), the control
// bytes among the kWidth bytes from `from` as a bit mask.
template <class Path>
const char* NextControlByteWith(const char* from, const char* end) {
  // 64 bytes a step while none is a control byte, as in a long line.
  for (; end - from >= 64; from += 64)
    if (Path::AnyControlByte(from)) break;
  for (; end - from >= Path::kWidth; from += Path::kWidth) {
    const unsigned control = Path::ControlBits(from);
    if (control != 0) return from + __builtin_ctz(control);
  }
  while (static_cast<unsigned char>(*from) > kHighestControlByte) ++from;
  return from;
}

template <class Path>
std::size_t PassOverPlainBlocksWith(const char* buffer, std::size_t& position, std::size_t filled,
                                    FoldedRange handedOn, std::uint64_t& lines) {
  std::size_t lineBegin = position;  // of the line still open at the block
  bool sawEquals = false;            // in the part of that line before the block
  std::size_t lookUntil = 0;
  // The last block must be followed by a byte, the one that may be the LF
  // behind a CR at the block's end.
  for (std::size_t block = lineBegin - lineBegin % kBlock; block + kBlock < filled;) {
    const BlockMasks masks = Path::Classify(buffer + block, handedOn);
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
    lines += static_cast<std::uint64_t>(Path::CountBits(carriageReturn));
    sawEquals = carry;
    if (carriageReturn != 0) {
      const std::size_t last = block + kBlock - 1 - static_cast<std::size_t>(__builtin_clzll(carriageReturn));
      lineBegin = last + 1 + (buffer[last + 1] == kLineFeed ? 1 : 0);
    } else if (sawEquals) {
      // Inside a long line whose "=" is behind: on to the block of its
      // next control byte.
      const std::size_t next = static_cast<std::size_t>(
          NextControlByteWith<Path>(buffer + block + kBlock, buffer + filled) - buffer);
      block = next - next % kBlock;
      continue;
    }
    block += kBlock;
  }
  position = lineBegin;
  return lookUntil;
}

}  // namespace talvex
