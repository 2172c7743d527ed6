// The makefile's data, line by line, through a fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/program.h"

namespace talvex {

// Longer lines end the run with "Illegal function call".
constexpr std::size_t kMaxLineLength = 32766;

class MakefileStream {
 public:
  MakefileStream(Program& program, DosHandle handle);

  // Hands every line (without its line end), its 1-based number and the
  // 1-based position of its first "=" (0 when it has none) to `onLine`,
  // from the first line to the end of data; the view is valid during the
  // call. Both numbers come from the scan, which sees every byte anyway.
  template <class OnLine>
  void ForEachLine(OnLine&& onLine) {
    std::uint64_t linesRead = 0;
    for (;;) {
      const Progress progress = ForEachPlainLine({position_, linesRead}, onLine);
      position_ = progress.position;
      linesRead = progress.linesRead;
      if (AtEnd()) return;
      const std::string_view line = ReadLineByteByByte();
      onLine(line, ++linesRead, FindEquals(line));
    }
  }

 private:
  // Room for the longest line and a large read behind it.
#if defined(TALVEX_READ_BUFFER_SIZE)
  static constexpr std::size_t kBufferSize = TALVEX_READ_BUFFER_SIZE;
#else
  static constexpr std::size_t kBufferSize = 128 * 1024;
#endif
  static constexpr std::size_t kReadAlignment = 64;
  static constexpr std::size_t kBlock = 64;
  static constexpr char kCarriageReturn = '\r';
  static constexpr char kLineFeed = '\n';
  static constexpr char kNul = '\0';
  static constexpr char kEndOfData = '\x1A';

  static bool IsSpecial(char c) {
    return c == kCarriageReturn || c == kLineFeed || c == kNul || c == kEndOfData;
  }

  // The first byte in [from, to) that is at most 0x1A, or `to`: every
  // special byte is one of those.
  static std::size_t NextControlByte(const char* data, std::size_t from, std::size_t to) {
#if defined(__SSE2__)
    const __m128i highest = _mm_set1_epi8(kEndOfData);
    for (; from + 16 <= to; from += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
      const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes));
      if (low != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(low)));
    }
#endif
    while (from < to && static_cast<unsigned char>(data[from]) > kEndOfData) ++from;
    return from;
  }

  struct BlockMasks {
    std::uint64_t special = 0;  // bit i: byte i is a CR, LF, NUL or 0x1A
    std::uint64_t carriageReturn = 0;
    std::uint64_t lineFeed = 0;
    std::uint64_t equals = 0;
  };

  // The 1-based position of the first "=", or 0.
  static std::size_t FindEquals(std::string_view line) {
    const void* equals = std::memchr(line.data(), '=', line.size());
    return equals == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()) + 1;
  }

  static BlockMasks Classify(const char* block) {
    BlockMasks masks;
#if defined(__SSE2__)
    const auto bits = [](__m128i m) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
    };
    for (std::size_t i = 0; i < kBlock; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
      const __m128i isCr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCarriageReturn));
      const __m128i isLf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLineFeed));
      masks.equals |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))) << i;
      const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndOfData)));
      masks.carriageReturn |= bits(isCr) << i;
      masks.lineFeed |= bits(isLf) << i;
      masks.special |= bits(_mm_or_si128(_mm_or_si128(isCr, isLf), other)) << i;
    }
#else
    for (std::size_t i = 0; i < kBlock; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (block[i] == kCarriageReturn) masks.carriageReturn |= bit;
      if (block[i] == kLineFeed) masks.lineFeed |= bit;
      if (block[i] == '=') masks.equals |= bit;
      if (IsSpecial(block[i])) masks.special |= bit;
    }
#endif
    return masks;
  }

  // The bits of a block's mask at and after `offset`, which may lie
  // before or behind the block.
  static std::uint64_t FromOffset(std::uint64_t mask, std::ptrdiff_t offset) {
    if (offset <= 0) return mask;
    if (offset >= static_cast<std::ptrdiff_t>(kBlock)) return 0;
    return mask & (~std::uint64_t{0} << offset);
  }

  struct Progress {
    std::size_t position;
    std::uint64_t linesRead;
  };

  // Hands on the lines from `position` that are ordinary bytes ended by a
  // CR, with the byte after the CR in the buffer. Their ends are found a
  // block at a time, so one line's end does not wait on the last one's.
  // Stops where the first other line begins.
  template <class OnLine>
  Progress ForEachPlainLine(Progress progress, OnLine& onLine) {
    const char* data = buffer_.get();
    std::size_t position = progress.position;
    std::uint64_t linesRead = progress.linesRead;
    for (std::size_t block = position - position % kBlock; block + kBlock < filled_; block += kBlock) {
      const BlockMasks masks = Classify(data + block);
      if (masks.special == 0) {
        // Inside a long line: on to the block of its next control byte.
        const std::size_t next = NextControlByte(data, block + kBlock, filled_);
        block = next - next % kBlock - kBlock;
        continue;
      }
      std::uint64_t special = FromOffset(masks.special, static_cast<std::ptrdiff_t>(position - block));
      while (special != 0) {
        const std::size_t at = static_cast<std::size_t>(__builtin_ctzll(special));
        const std::size_t end = block + at;
        if (((masks.carriageReturn >> at) & 1) == 0 || end - position > kMaxLineLength)
          return {position, linesRead};
        special &= special - 1;  // the CR
        const bool lineFeed =
            at + 1 < kBlock ? ((masks.lineFeed >> (at + 1)) & 1) != 0 : data[end + 1] == kLineFeed;
        if (lineFeed) special &= special - 1;  // a LF in the next block is past `special`
        const std::string_view line(data + position, end - position);
        std::size_t equalsPos;
        if (position >= block) {
          const std::uint64_t before = FromOffset(masks.equals, static_cast<std::ptrdiff_t>(position - block)) &
                                       ((std::uint64_t{1} << at) - 1);
          equalsPos = before == 0 ? 0 : block + static_cast<std::size_t>(__builtin_ctzll(before)) - position + 1;
        } else {  // begun in an earlier block: only the part in this one is in the masks
          equalsPos = FindEquals(line);
        }
        onLine(line, ++linesRead, equalsPos);
        position = end + 1 + (lineFeed ? 1 : 0);
      }
    }
    return {position, linesRead};
  }

  // True when no byte is left before the end of data (a 0x1A ends it).
  bool AtEnd() {
    if (ended_) return true;
    if (position_ == filled_) {
      lineBegin_ = lineEnd_ = position_;  // no line to keep
      if (!Fill()) return true;
    }
    ended_ = buffer_[position_] == kEndOfData;
    return ended_;
  }

  // Any line, byte by byte: those with a LF, a NUL or the end of data in
  // them, and those at the end of the buffer.
  std::string_view ReadLineByteByByte();
  // Consumes the CR at the position and a LF right behind it.
  void SkipLineEnd();
  // Called once the buffer is used up: moves the line begun to the front
  // and reads behind it. False at the physical end.
  bool Fill();
  // Adds buffer bytes [position_, to) to the line. The line stays one
  // run of bytes: after a dropped NUL, what follows is moved up to it.
  void Take(std::size_t to);

  Program& program_;
  DosHandle handle_;
  struct AlignedDelete {
    void operator()(char* buffer) const { ::operator delete[](buffer, std::align_val_t{kReadAlignment}); }
  };
  std::unique_ptr<char[], AlignedDelete> buffer_;
  std::size_t position_ = 0;  // next byte to read
  std::size_t filled_ = 0;
  std::size_t lineBegin_ = 0;
  std::size_t lineEnd_ = 0;
  bool ended_ = false;
};

}  // namespace talvex
