#include "driver/makefile_stream.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/file_errors.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kEndOfData = '\x1A';
// Every special byte is at most 0x1A; so are tabs, which are not special.
constexpr unsigned char kHighestControlByte = 0x1A;
constexpr unsigned char kFoldBit = 0x20;

bool IsSpecial(char c) { return c == kCarriageReturn || c == kLineFeed || c == kNul || c == kEndOfData; }

bool IsControlByte(char c) { return static_cast<unsigned char>(c) <= kHighestControlByte; }

// The first control byte from `from`; the NUL behind the data stops the
// search at `end` at the latest.
const char* NextControlByte(const char* from, [[maybe_unused]] const char* end) {
#if defined(__SSE2__)
  const __m128i highest = _mm_set1_epi8(static_cast<char>(kHighestControlByte));
  const auto control = [highest](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes);
  };
  // 64 bytes a step while none is a control byte, as in a long line.
  for (; end - from >= 64; from += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(control(from), control(from + 16)),
                                     _mm_or_si128(control(from + 32), control(from + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; end - from >= 16; from += 16) {
    const int low = _mm_movemask_epi8(control(from));
    if (low != 0) return from + __builtin_ctz(static_cast<unsigned>(low));
  }
#endif
  while (!IsControlByte(*from)) ++from;
  return from;
}

// The same, stopping at an "=" too, which is tested first: it comes a few
// bytes into a line, often right after the first.
const char* NextControlByteOrEquals(const char* from) {
  while (*from != '=' && !IsControlByte(*from)) ++from;
  return from;
}

// The 1-based position of the first "=", or 0.
std::size_t FindEquals(std::string_view line) {
  const void* equals = std::memchr(line.data(), '=', line.size());
  return equals == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()) + 1;
}

#if defined(__SSE2__)
constexpr std::size_t kBlock = 64;

struct BlockMasks {  // bit i stands for byte i of a block
  std::uint64_t controlByte = 0;
  std::uint64_t carriageReturn = 0;
  std::uint64_t lineFeed = 0;
  std::uint64_t equals = 0;
  std::uint64_t maybeFirstByte = 0;  // in the folded range of the bytes handed on
};

// Without a population count instruction in the x86-64 base set, the
// compiler would call a library routine for it.
int CountBits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((bits * 0x0101010101010101) >> 56);
}

BlockMasks Classify(const char* block, std::uint8_t foldedLow, std::uint8_t foldedSpan) {
  const auto bits = [](__m128i m) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
  };
  const auto atMost = [](__m128i bytes, __m128i highest) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes);
  };
  const __m128i highestControl = _mm_set1_epi8(static_cast<char>(kHighestControlByte));
  const __m128i fold = _mm_set1_epi8(static_cast<char>(kFoldBit));
  const __m128i low = _mm_set1_epi8(static_cast<char>(foldedLow));
  const __m128i span = _mm_set1_epi8(static_cast<char>(foldedSpan));
  BlockMasks masks;
  for (std::size_t i = 0; i < kBlock; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    masks.controlByte |= bits(atMost(bytes, highestControl)) << i;
    masks.carriageReturn |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCarriageReturn))) << i;
    masks.lineFeed |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLineFeed))) << i;
    masks.equals |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))) << i;
    masks.maybeFirstByte |= bits(atMost(_mm_sub_epi8(_mm_or_si128(bytes, fold), low), span)) << i;
  }
  return masks;
}
#endif

}  // namespace

MakefileStream::MakefileStream(Program& program, DosHandle handle, const std::array<bool, 256>& firstBytes)
    : program_(program),
      handle_(handle),
      firstBytes_(firstBytes),
      bufferSize_(std::max(program.dos.ReadBufferSize(), kMinReadBufferSize)),
      buffer_(new (std::align_val_t{kReadAlignment}) char[bufferSize_ + 1]) {
  int low = 256;
  int high = -1;
  for (int byte = 0; byte < 256; ++byte) {
    const bool handedOn = firstBytes[static_cast<std::size_t>(byte)];
    firstBytesStoppingCount_[static_cast<std::size_t>(byte)] =
        handedOn || byte == '=' || byte <= kHighestControlByte;
    if (!handedOn) continue;
    low = std::min(low, byte | kFoldBit);
    high = std::max(high, byte | kFoldBit);
  }
  if (high >= 0) {
    foldedFirstLow_ = static_cast<std::uint8_t>(low);
    foldedFirstSpan_ = static_cast<std::uint8_t>(high - low);
  }
}

std::span<const MakefileLine> MakefileStream::NextLines() {
  batched_ = 0;
  // A byte-by-byte line may refill the buffer, which the lines handed on
  // point into: it is read only while none is waiting.
  while (batched_ == 0 && !AtEnd()) {
    ScanPlainLines();
    if (batched_ == 0 && !AtEnd()) {
      const std::string_view line = ReadLineByteByByte();
      const std::size_t equalsPos = FindEquals(line);
      ++linesRead_;
      if (IsHandedOn(line, equalsPos)) HandOn(line, equalsPos);
    }
  }
  return {batch_.data(), batched_};
}

bool MakefileStream::IsHandedOn(std::string_view line, std::size_t equalsPos) const {
  return equalsPos == 0 || firstBytes_[static_cast<unsigned char>(line[0])];
}

void MakefileStream::HandOn(std::string_view line, std::size_t equalsPos) {
  batch_[batched_++] = {line, linesRead_, equalsPos};
}

void MakefileStream::ScanPlainLines() {
#if defined(__SSE2__)
  // A block of 64 bytes whose lines all have an "=" and none of which
  // begins in the range of the first bytes handed on is passed over from
  // its masks alone. The others go one line after the other.
  const char* data = buffer_.get();
  std::size_t lineBegin = position_;  // of the line open at the block
  bool sawEquals = false;             // in the part of that line before the block
  for (std::size_t block = lineBegin - lineBegin % kBlock; block + kBlock < filled_;) {
    const BlockMasks masks = Classify(data + block, foldedFirstLow_, foldedFirstSpan_);
    const std::uint64_t from =
        lineBegin > block ? ~std::uint64_t{0} << (lineBegin - block) : ~std::uint64_t{0};
    const std::uint64_t carriageReturn = masks.carriageReturn & from;
    const std::uint64_t afterCarriageReturn = carriageReturn << 1;
    const std::uint64_t consumedLineFeed = masks.lineFeed & afterCarriageReturn;
    std::uint64_t lineBegins = (afterCarriageReturn & ~masks.lineFeed) | (consumedLineFeed << 1);
    if (lineBegin >= block) lineBegins |= std::uint64_t{1} << (lineBegin - block);
    // Each "=" carries into the CR that ends its line: a CR that no carry
    // reaches ends a line without "=". The carry out of the block is an
    // "=" in the line still open.
    std::uint64_t sum;
    bool carry = __builtin_add_overflow(~carriageReturn, masks.equals & from, &sum);
    carry |= __builtin_add_overflow(sum, std::uint64_t{sawEquals}, &sum);
    const std::uint64_t endsWithoutEquals = carriageReturn & ~sum;
    const std::uint64_t otherControl = masks.controlByte & from & ~carriageReturn & ~consumedLineFeed;
    const bool tooLong =
        carriageReturn != 0 &&
        block + static_cast<std::size_t>(__builtin_ctzll(carriageReturn)) - lineBegin > kMaxLineLength;
    if ((otherControl | endsWithoutEquals | (lineBegins & masks.maybeFirstByte)) != 0 || tooLong) {
      position_ = lineBegin;
      if (!ScanPlainLinesOneByOne(block + kBlock)) return;
      lineBegin = position_;
      sawEquals = false;
      block = lineBegin - lineBegin % kBlock;
      continue;
    }
    linesRead_ += static_cast<std::uint64_t>(CountBits(carriageReturn));
    sawEquals = carry;
    if (carriageReturn != 0) {
      const std::size_t last = block + kBlock - 1 - static_cast<std::size_t>(__builtin_clzll(carriageReturn));
      lineBegin = last + 1 + (data[last + 1] == kLineFeed ? 1 : 0);
    } else if (sawEquals) {
      // Inside a long line whose "=" is behind: on to the block of its next
      // control byte.
      const std::size_t next =
          static_cast<std::size_t>(NextControlByte(data + block + kBlock, data + filled_) - data);
      block = next - next % kBlock;
      continue;
    }
    block += kBlock;
  }
  position_ = lineBegin;
#endif
  ScanPlainLinesOneByOne(filled_);
}

const char* MakefileStream::CountPassedOverLines(const char* from, const char* until) {
  const char* const end = buffer_.get() + filled_;
  // A line whose CR comes before this is short enough and has the byte
  // after its CR in the buffer; the line across it goes the long way.
  const char* const limit = from + std::min(end - 1 - from, static_cast<std::ptrdiff_t>(kMaxLineLength));
  const std::array<bool, 256>& stopping = firstBytesStoppingCount_;
  // At most a buffer's lines: a 64-bit count costs several instructions a
  // line in 16-bit code.
  std::uint32_t count = 0;
  const char* begin = from;
  for (; begin < until && !stopping[static_cast<unsigned char>(*begin)]; ++count) {
    const char* at = NextControlByteOrEquals(begin + 1);
    if (*at != '=') break;
    at = NextControlByte(at + 1, end);
    if (*at != kCarriageReturn || at >= limit) break;
    begin = at + (at[1] == kLineFeed ? 2 : 1);
  }
  linesRead_ += count;
  return begin;
}

bool MakefileStream::ScanPlainLinesOneByOne(std::size_t until) {
  const char* data = buffer_.get();
  const char* end = data + filled_;
  while (position_ < until) {
    position_ = static_cast<std::size_t>(CountPassedOverLines(data + position_, data + until) - data);
    if (position_ >= until) break;
    if (batched_ == kBatch) return false;
    const char* begin = data + position_;
    const char* equals = nullptr;
    const char* at = begin;
    for (;;) {
      at = equals == nullptr ? NextControlByteOrEquals(at) : NextControlByte(at, end);
      if (end - at < 2) return false;  // the line or the test for its LF runs past the data
      if (*at == kCarriageReturn) break;
      if (*at == '=') {
        equals = at++;
        continue;
      }
      if (IsSpecial(*at)) return false;
      ++at;  // a tab or another control byte that is part of the line
    }
    const std::size_t length = static_cast<std::size_t>(at - begin);
    if (length > kMaxLineLength) return false;
    const std::size_t equalsPos = equals == nullptr ? 0 : static_cast<std::size_t>(equals - begin) + 1;
    ++linesRead_;
    const std::string_view line(begin, length);
    if (IsHandedOn(line, equalsPos)) HandOn(line, equalsPos);
    position_ = static_cast<std::size_t>(at - data) + (at[1] == kLineFeed ? 2 : 1);
  }
  return true;
}

bool MakefileStream::AtEnd() {
  if (ended_) return true;
  if (position_ == filled_) {
    lineBegin_ = lineEnd_ = position_;  // no line to keep
    if (!Fill()) return true;
  }
  ended_ = buffer_[position_] == kEndOfData;
  return ended_;
}

std::string_view MakefileStream::ReadLineByteByByte() {
  lineBegin_ = lineEnd_ = position_;
  bool afterLineFeed = false;
  for (;;) {
    if (position_ == filled_ && !Fill()) break;
    const char* data = buffer_.get();
    const char* ordinary = data + position_;
    while (!IsSpecial(*(ordinary = NextControlByte(ordinary, data + filled_))))
      ++ordinary;  // a tab or another control byte that is part of the line
    if (ordinary != data + position_) {
      AppendToLine(static_cast<std::size_t>(ordinary - data));
      afterLineFeed = false;
      continue;
    }
    const char c = buffer_[position_];
    if (c == kCarriageReturn && !afterLineFeed) {
      SkipLineEnd();
      break;
    }
    if (c == kEndOfData) {
      ended_ = true;
      break;
    }
    // A LF, and a CR right behind LFs, belong to the line; a NUL vanishes.
    if (c == kNul)
      ++position_;
    else
      AppendToLine(position_ + 1);
    afterLineFeed = c == kLineFeed;
  }
  return {buffer_.get() + lineBegin_, lineEnd_ - lineBegin_};
}

void MakefileStream::SkipLineEnd() {
  ++position_;  // the CR
  if ((position_ < filled_ || Fill()) && buffer_[position_] == kLineFeed) ++position_;
}

bool MakefileStream::Fill() {
  // The line begun goes to the front, placed so that the read behind it
  // starts on a cache line: the copy into the buffer is much faster so.
  // After a short read it is at the front already and stays.
  const std::size_t lineLength = lineEnd_ - lineBegin_;
  const std::size_t front = lineBegin_ < kReadAlignment
                                ? lineBegin_
                                : (kReadAlignment - lineLength % kReadAlignment) % kReadAlignment;
  std::memmove(buffer_.get() + front, buffer_.get() + lineBegin_, lineLength);
  lineBegin_ = front;
  lineEnd_ = position_ = filled_ = front + lineLength;
  const DosResult<std::size_t> read =
      program_.dos.Read(handle_, buffer_.get() + filled_, bufferSize_ - filled_);
  program_.end.Check(read.status, ReadWriteFailureCode);
  filled_ += read.value;
  buffer_[filled_] = kNul;
  return read.value > 0;
}

void MakefileStream::AppendToLine(std::size_t to) {
  const std::size_t count = to - position_;
  if (lineEnd_ != position_) std::memmove(buffer_.get() + lineEnd_, buffer_.get() + position_, count);
  lineEnd_ += count;
  position_ = to;
  if (lineEnd_ - lineBegin_ > kMaxLineLength) program_.end.RaiseFatalError(error_code::kIllegalFunctionCall);
}

}  // namespace talvex
