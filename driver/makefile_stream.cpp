#include "driver/makefile_stream.h"

#include <cstdint>
#include <cstring>

#include "driver/file_errors.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';
constexpr char kEndOfData = '\x1A';

bool IsSpecial(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kNul || c == kEndOfData;
}

// Every special byte is below 0x1B, so a word with no byte below 0x1B
// holds none and is skipped whole.
bool MayHoldSpecial(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word - kOnes * 0x1B) & ~word & kHighBits) != 0;
}

std::size_t SkipOrdinaryBytes(const char* data, std::size_t from, std::size_t to) {
  while (from < to) {
    if (to - from >= sizeof(std::uint64_t) && !MayHoldSpecial(data + from)) {
      from += sizeof(std::uint64_t);
      continue;
    }
    if (IsSpecial(data[from])) break;
    ++from;
  }
  return from;
}

}  // namespace

MakefileStream::MakefileStream(Program& program, DosHandle handle)
    : program_(program), handle_(handle), buffer_(new char[kBufferSize]) {}

bool MakefileStream::AtEnd() {
  if (ended_) return true;
  if (position_ == filled_ && !Fill()) return true;
  ended_ = buffer_[position_] == kEndOfData;
  return ended_;
}

std::string_view MakefileStream::ReadLine() {
  line_.clear();
  pendingBegin_ = pendingEnd_ = position_;
  bool afterLineFeed = false;
  for (;;) {
    if (position_ == filled_ && !Fill()) break;
    const std::size_t runEnd = SkipOrdinaryBytes(buffer_.get(), position_, filled_);
    if (runEnd != position_) {
      Take(position_, runEnd);
      position_ = runEnd;
      afterLineFeed = false;
      continue;
    }
    const char c = buffer_[position_];
    if (c == kCarriageReturn && !afterLineFeed) {
      ++position_;
      if ((position_ < filled_ || Fill()) && buffer_[position_] == kLineFeed) ++position_;
      break;
    }
    if (c == kEndOfData) {
      ended_ = true;
      break;
    }
    // A LF, and a CR right behind LFs, belong to the line; a NUL vanishes.
    if (c != kNul) Take(position_, position_ + 1);
    afterLineFeed = c == kLineFeed;
    ++position_;
  }
  if (line_.empty()) return {buffer_.get() + pendingBegin_, pendingEnd_ - pendingBegin_};
  CopyPending();
  return line_;
}

bool MakefileStream::Fill() {
  CopyPending();
  const DosResult<std::size_t> read = program_.dos.read(handle_, buffer_.get(), kBufferSize);
  program_.end.EndOnCriticalError(read.status);
  if (!read.status.ok()) program_.end.RaiseFatalError(ReadWriteFailureCode(read.status));
  position_ = 0;
  filled_ = read.value;
  pendingBegin_ = pendingEnd_ = 0;
  return filled_ > 0;
}

void MakefileStream::Take(std::size_t from, std::size_t to) {
  if (from != pendingEnd_) {
    CopyPending();
    pendingBegin_ = from;
  }
  pendingEnd_ = to;
  if (line_.size() + (pendingEnd_ - pendingBegin_) > kMaxLineLength)
    program_.end.RaiseFatalError(error_code::kIllegalFunctionCall);
}

void MakefileStream::CopyPending() {
  line_.append(buffer_.get() + pendingBegin_, pendingEnd_ - pendingBegin_);
  pendingBegin_ = pendingEnd_;
}

}  // namespace talvex
