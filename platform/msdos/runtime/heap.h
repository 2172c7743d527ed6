// The heap in the data segment: first fit over blocks that each start
// with their size, free neighbours joined, the break lowered when the last
// block is freed, so that what lies above the break can go back to DOS.
// Aligned blocks (the makefile's read buffer) come from the top end: they
// go before the strings made meanwhile and leave one free run behind.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvex::msdos {

class Heap {
 public:
  void Reset(std::uintptr_t begin, std::uintptr_t limit);
  // Null when the bytes do not fit.
  void* Allocate(std::size_t size);
  // From the top end, at a multiple of `alignment` (a power of two).
  void* AllocateAligned(std::size_t size, std::size_t alignment);
  void Free(void* data);

  // One past the last byte in use from the bottom, or the limit while an
  // aligned block is in use.
  std::uintptr_t Break() const { return top_ == limit_ ? break_ : limit_; }
  // A new end of the memory, not below the break; kept while an aligned
  // block is in use.
  void SetLimit(std::uintptr_t limit);

 private:
  static constexpr std::size_t kGrain = sizeof(std::size_t);
  static constexpr std::size_t kUsed = 1;

  std::uintptr_t Room() const { return top_ - break_; }
  // Joins the free blocks that follow the free block at `at`, up to `end`.
  static void JoinFollowing(std::uintptr_t at, std::uintptr_t end);

  std::uintptr_t begin_ = 0;
  std::uintptr_t break_ = 0;  // blocks from the bottom end here
  std::uintptr_t top_ = 0;    // aligned blocks start here
  std::uintptr_t limit_ = 0;
};

}  // namespace talvex::msdos
