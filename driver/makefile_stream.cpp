#include "driver/makefile_stream.h"

#include <algorithm>
#include <cstring>

#include "driver/block_scan.h"
#include "driver/file_errors.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr char kNul = '\0';
constexpr char kEndOfData = '\x1A';

// The bytes that end a line or send it the slow way.
bool IsSpecial(char c) { return c == kCarriageReturn || c == kLineFeed || c == kNul || c == kEndOfData; }

bool IsControlByte(char c) { return static_cast<unsigned char>(c) <= kHighestControlByte; }

// The first control byte or "=" from `from`; the NUL behind the data stops
// it. The "=" is tested first: it comes a few bytes into a line, often
// right after the first.
const char* NextControlByteOrEquals(const char* from) {
  while (*from != '=' && !IsControlByte(*from)) ++from;
  return from;
}

// The first control byte from `from`, byte by byte and inline: the values
// of the lines passed over are short, and in 16-bit code a call would cost
// more than the search.
const char* NearControlByte(const char* from) {
  while (!IsControlByte(*from)) ++from;
  return from;
}

// The 1-based position of the first "=", or 0.
std::size_t FindEquals(std::string_view line) {
  const void* equals = std::memchr(line.data(), '=', line.size());
  return equals == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()) + 1;
}

}  // namespace

MakefileStream::MakefileStream(Program& program, DosHandle handle, const std::array<bool, 256>& firstBytes)
    : program_(program),
      handle_(handle),
      firstBytes_(firstBytes),
      scan_(TakenBlockScan()),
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
  if (high >= 0) handedOnRange_ = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high - low)};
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
  while (const std::size_t until =
             scan_.passOverPlainBlocks(buffer_.get(), position_, filled_, handedOnRange_, linesRead_)) {
    if (!ScanPlainLinesOneByOne(until)) return;
  }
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
    at = NearControlByte(at + 1);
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
      at = equals == nullptr ? NextControlByteOrEquals(at) : scan_.nextControlByte(at, end);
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
    while (!IsSpecial(*(ordinary = scan_.nextControlByte(ordinary, data + filled_))))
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
