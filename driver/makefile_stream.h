// The makefile's data, line by line, through a fixed buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "driver/block_scan.h"
#include "driver/program.h"

namespace talvex {

// Longer lines end the run with "Illegal function call".
constexpr std::size_t kMaxLineLength = 32766;
// Reads into the buffer start on a cache line.
constexpr std::size_t kReadAlignment = 64;
// The smallest read buffer that works: the longest line, moved to the
// front for an aligned read, and a sector's read behind it. A host that
// asks for less gets this.
constexpr std::size_t kMinReadBufferSize = kMaxLineLength + kReadAlignment + 512;

struct MakefileLine {
  std::string_view text;  // without its line end
  std::uint64_t number;   // 1-based
  std::size_t equalsPos;  // 1-based position of the first "=", 0 when it has none
};

class MakefileStream {
 public:
  // Only the lines that have no "=" or begin with a byte marked in
  // `firstBytes` are handed on; the others are counted and passed over.
  MakefileStream(Program& program, DosHandle handle, const std::array<bool, 256>& firstBytes);

  // The next lines handed on, in order, from the first line to the end of
  // data; none at the end. They are valid until the next call.
  std::span<const MakefileLine> NextLines();

 private:
  static constexpr std::size_t kBatch = 32;

  // From the position on, the lines made of ordinary bytes and ended by a
  // CR whose next byte is in the buffer: those passed over are counted, the
  // others batched. Stops before another kind of line, at the end of the
  // buffer, or when the batch is full.
  void ScanPlainLines();
  // The same, one line after the other, for the lines that begin before
  // `until`. False when it stopped before `until`.
  bool ScanPlainLinesOneByOne(std::size_t until);
  // Counts the lines from `from` on that are passed over, those beginning
  // before `until`, and returns where the first other line begins.
  const char* CountPassedOverLines(const char* from, const char* until);
  // Lines without "=" and those that begin with a byte asked for.
  bool IsHandedOn(std::string_view line, std::size_t equalsPos) const;
  void HandOn(std::string_view line, std::size_t equalsPos);

  // True when no byte is left before the end of data (a 0x1A ends it).
  bool AtEnd();
  // Any line, byte by byte: the slow way, for lines with a LF, a NUL or
  // the end of data in them and for the line cut by the end of the buffer.
  // It may refill the buffer.
  std::string_view ReadLineByteByByte();
  // Consumes the CR at the position and a LF right behind it.
  void SkipLineEnd();
  // Called once the buffer is used up: moves the line begun to the front
  // and reads behind it. False at the physical end.
  bool Fill();
  // Buffer bytes [position_, to) go on the end of the line. The line stays
  // one run of bytes: after a dropped NUL, what follows is moved up to it.
  void AppendToLine(std::size_t to);

  Program& program_;
  DosHandle handle_;
  const std::array<bool, 256>& firstBytes_;
  // The block scan path's functions, called through this: the path is
  // chosen once a run (block_scan.h).
  const BlockScan& scan_;
  // firstBytes_ as the block scan tests it.
  FoldedRange handedOnRange_;
  // The count of passed-over lines looks for a line's "=" from its second
  // byte on, so it stops at a line whose first byte is an "=" or a control
  // byte, or begins a line handed on: those lines go the one-by-one way.
  std::array<bool, 256> firstBytesStoppingCount_;
  std::size_t bufferSize_;
  struct AlignedDelete {
    void operator()(char* buffer) const { ::operator delete[](buffer, std::align_val_t{kReadAlignment}); }
  };
  // One byte more than the buffer size: a NUL behind the data stops every
  // search for a control byte, so none needs a bounds test.
  std::unique_ptr<char[], AlignedDelete> buffer_;
  std::size_t position_ = 0;  // next byte to read
  std::size_t filled_ = 0;
  std::size_t lineBegin_ = 0;
  std::size_t lineEnd_ = 0;
  bool ended_ = false;
  std::uint64_t linesRead_ = 0;
  std::array<MakefileLine, kBatch> batch_;
  std::size_t batched_ = 0;
};

}  // namespace talvex
