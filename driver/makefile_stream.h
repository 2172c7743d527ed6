// The makefile's data, line by line, through a fixed buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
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

  // One line without its line end; valid until the next call.
  std::string_view ReadLine();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Refills the buffer once it is used up; false at the physical end.
  bool Fill();
  // Takes buffer bytes [from, to) into the line, without copying while
  // they follow on what the line already holds.
  void Take(std::size_t from, std::size_t to);
  void CopyPending();

  Program& program_;
  DosHandle handle_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::string line_;
  std::size_t pendingBegin_ = 0;
  std::size_t pendingEnd_ = 0;
};

}  // namespace talvex
