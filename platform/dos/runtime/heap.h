// The heap in the data segment: first fit over blocks that each start
// with their size, free neighbours joined, the break lowered when the last
// block is freed, so that what lies above the break can go back to DOS.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvex::dos_runtime {

class Heap {
 public:
  // Bytes held back for the fatal report once the rest is used up.
  static constexpr std::size_t kReserve = 512;

  void Reset(std::uintptr_t begin, std::uintptr_t limit);
  // Null when the bytes do not fit below the limit (less the reserve,
  // until it has been released).
  void* Allocate(std::size_t size);
  void Free(void* data);
  // True once; lets the allocations that follow use the reserve.
  bool ReleaseReserve();

  // One past the last block in use.
  std::uintptr_t Break() const { return break_; }
  // A new end of the memory, never below the break.
  void SetLimit(std::uintptr_t limit) { limit_ = limit; }

 private:
  static constexpr std::size_t kGrain = sizeof(std::size_t);
  static constexpr std::size_t kUsed = 1;

  std::uintptr_t UsableLimit() const { return reserveReleased_ ? limit_ : limit_ - kReserve; }
  // Joins the free blocks that follow the free block at `at`.
  void JoinFollowing(std::uintptr_t at);

  std::uintptr_t begin_ = 0;
  std::uintptr_t break_ = 0;
  std::uintptr_t limit_ = 0;
  bool reserveReleased_ = false;
};

}  // namespace talvex::dos_runtime
