// The makefile's data, line by line, through a fixed buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "driver/program.h"

namespace talvex {

// Longer lines end the run with "Illegal function call".
constexpr std::size_t kMaxLineLength = 32766;

class MakefileStream {
 public:
  MakefileStream(Program& program, DosHandle handle);

  // True when no byte is left before the end of data (a 0x1A ends it).
  bool AtEnd();

  // One line without its line end; valid until the next call of either.
  std::string_view ReadLine();

 private:
  // Room for the longest line and a large read behind it.
  static constexpr std::size_t kBufferSize = 256 * 1024;

  // Called once the buffer is used up: moves the line begun to the front
  // and reads behind it. False at the physical end.
  bool Fill();
  // Lines with a LF, a NUL or the end of data in them.
  std::string_view ReadLineByteByByte();
  // Consumes the CR at the position and a LF right behind it.
  void SkipLineEnd();
  // Adds buffer bytes [position_, to) to the line. The line stays one
  // run of bytes: after a dropped NUL, what follows is moved up to it.
  void Take(std::size_t to);

  Program& program_;
  DosHandle handle_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;  // next byte to read
  std::size_t filled_ = 0;
  std::size_t lineBegin_ = 0;
  std::size_t lineEnd_ = 0;
  bool ended_ = false;
};

}  // namespace talvex
