#include "driver/makefile_stream.h"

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
// Every byte the line reading treats specially is at most 0x1A.
constexpr unsigned char kHighestSpecial = 0x1A;

bool IsSpecial(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kNul || c == kEndOfData;
}

// The first byte in [from, to) that is at most 0x1A, or `to`.
std::size_t NextControlByte(const char* data, std::size_t from, std::size_t to) {
#if defined(__SSE2__)
  const __m128i highest = _mm_set1_epi8(static_cast<char>(kHighestSpecial));
  for (; from + 16 <= to; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes));
    if (low != 0) return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(low)));
  }
#endif
  while (from < to && static_cast<unsigned char>(data[from]) > kHighestSpecial) ++from;
  return from;
}

// The first special byte in [from, to), or `to`.
std::size_t NextSpecialByte(const char* data, std::size_t from, std::size_t to) {
  for (;;) {
    from = NextControlByte(data, from, to);
    if (from == to || IsSpecial(data[from])) return from;
    ++from;  // a tab or another control byte that is part of the line
  }
}

}  // namespace

MakefileStream::MakefileStream(Program& program, DosHandle handle)
    : program_(program), handle_(handle), buffer_(new char[kBufferSize]) {}

bool MakefileStream::AtEnd() {
  lineBegin_ = lineEnd_ = position_;  // the last line is no longer needed
  if (ended_) return true;
  if (position_ == filled_ && !Fill()) return true;
  ended_ = buffer_[position_] == kEndOfData;
  return ended_;
}

std::string_view MakefileStream::ReadLine() {
  lineBegin_ = lineEnd_ = position_;
  // Most lines are ordinary bytes and a CR, all in the buffer.
  const std::size_t end = NextSpecialByte(buffer_.get(), position_, filled_);
  if (end == filled_ || buffer_[end] != kCarriageReturn) return ReadLineByteByByte();
  Take(end);
  SkipLineEnd();
  return {buffer_.get() + lineBegin_, lineEnd_ - lineBegin_};
}

std::string_view MakefileStream::ReadLineByteByByte() {
  bool afterLineFeed = false;
  for (;;) {
    if (position_ == filled_ && !Fill()) break;
    const std::size_t special = NextSpecialByte(buffer_.get(), position_, filled_);
    if (special != position_) {
      Take(special);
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
      Take(position_ + 1);
    afterLineFeed = c == kLineFeed;
  }
  return {buffer_.get() + lineBegin_, lineEnd_ - lineBegin_};
}

void MakefileStream::SkipLineEnd() {
  ++position_;  // the CR
  if ((position_ < filled_ || Fill()) && buffer_[position_] == kLineFeed) ++position_;
}

bool MakefileStream::Fill() {
  const std::size_t lineLength = lineEnd_ - lineBegin_;
  std::memmove(buffer_.get(), buffer_.get() + lineBegin_, lineLength);
  lineBegin_ = 0;
  lineEnd_ = position_ = filled_ = lineLength;
  const DosResult<std::size_t> read =
      program_.dos.read(handle_, buffer_.get() + filled_, kBufferSize - filled_);
  program_.end.EndOnCriticalError(read.status);
  if (!read.status.ok()) program_.end.RaiseFatalError(ReadWriteFailureCode(read.status));
  filled_ += read.value;
  return read.value > 0;
}

void MakefileStream::Take(std::size_t to) {
  const std::size_t count = to - position_;
  if (lineEnd_ != position_) std::memmove(buffer_.get() + lineEnd_, buffer_.get() + position_, count);
  lineEnd_ += count;
  position_ = to;
  if (lineEnd_ - lineBegin_ > kMaxLineLength) program_.end.RaiseFatalError(error_code::kIllegalFunctionCall);
}

}  // namespace talvex
