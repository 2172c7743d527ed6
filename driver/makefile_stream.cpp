#include "driver/makefile_stream.h"

#include <cstring>

#include "driver/file_errors.h"
#include "termination/error_messages.h"

namespace talvex {
MakefileStream::MakefileStream(Program& program, DosHandle handle)
    : program_(program), handle_(handle), buffer_(new (std::align_val_t{kReadAlignment}) char[kBufferSize]()) {}

std::string_view MakefileStream::ReadLineByteByByte() {
  lineBegin_ = lineEnd_ = position_;
  bool afterLineFeed = false;
  for (;;) {
    if (position_ == filled_ && !Fill()) break;
    std::size_t ordinary = position_;
    while ((ordinary = NextControlByte(buffer_.get(), ordinary, filled_)) < filled_ &&
           !IsSpecial(buffer_[ordinary]))
      ++ordinary;  // a tab or another control byte that is part of the line
    if (ordinary != position_) {
      Take(ordinary);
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
  // The line begun goes to the front, placed so that the read behind it
  // starts on a cache line: the copy into the buffer is much faster so.
  const std::size_t lineLength = lineEnd_ - lineBegin_;
  const std::size_t front = (kReadAlignment - lineLength % kReadAlignment) % kReadAlignment;
  std::memmove(buffer_.get() + front, buffer_.get() + lineBegin_, lineLength);
  lineBegin_ = front;
  lineEnd_ = position_ = filled_ = front + lineLength;
  const DosResult<std::size_t> read =
      program_.dos.read(handle_, buffer_.get() + filled_, kBufferSize - filled_);
  program_.end.Check(read.status, ReadWriteFailureCode);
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
