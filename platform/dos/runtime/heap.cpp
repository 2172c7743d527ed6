/*
 * Hands out memory from blocks laid end to end between begin_ and break_, each led by one grain
 * with its size. Sizes are multiples of the grain, which leaves the lowest bit to mark a block in
 * use. Allocate raises the break only when no free block fits, and Free can join only forwards, so
 * free blocks lower down wait for a later scan. Reset must come first, as it sets the range.
 */
#include "platform/dos/runtime/heap.h"

namespace talvex::dos_runtime {
namespace {

std::size_t& SizeAt(std::uintptr_t block) { return *reinterpret_cast<std::size_t*>(block); }

}  // namespace

void Heap::Reset(std::uintptr_t begin, std::uintptr_t limit) {
  begin_ = break_ = (begin + kGrain - 1) & ~(kGrain - 1);
  limit_ = limit;
  reserveReleased_ = false;
}

void* Heap::Allocate(std::size_t size) {
  if (size > limit_) return nullptr;
  const std::size_t needed = (size + kGrain + kGrain - 1) & ~(kGrain - 1);
  for (std::uintptr_t at = begin_; at < break_; at += SizeAt(at) & ~kUsed) {
    if ((SizeAt(at) & kUsed) != 0) continue;
    JoinFollowing(at);
    const std::size_t free = SizeAt(at);
    if (free < needed) continue;
    // A rest under two grains has no room for a size and data, so it goes along with the block.
    if (free - needed >= 2 * kGrain) {
      SizeAt(at + needed) = free - needed;
      SizeAt(at) = needed | kUsed;
    } else {
      SizeAt(at) = free | kUsed;
    }
    return reinterpret_cast<void*>(at + kGrain);
  }
  if (needed > UsableLimit() - break_) return nullptr;
  const std::uintptr_t at = break_;
  SizeAt(at) = needed | kUsed;
  break_ += needed;
  return reinterpret_cast<void*>(at + kGrain);
}

void Heap::Free(void* data) {
  if (data == nullptr) return;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data) - kGrain;
  // Cleared first, because JoinFollowing adds the stored size as a plain number.
  SizeAt(at) &= ~kUsed;
  JoinFollowing(at);
  if (at + SizeAt(at) != break_) return;
  // The break comes down to the end of the last block still in use.
  break_ = begin_;
  for (std::uintptr_t block = begin_; block < at; block += SizeAt(block) & ~kUsed)
    if ((SizeAt(block) & kUsed) != 0) break_ = block + (SizeAt(block) & ~kUsed);
}

bool Heap::ReleaseReserve() {
  if (reserveReleased_) return false;
  reserveReleased_ = true;
  return true;
}

void Heap::JoinFollowing(std::uintptr_t at) {
  for (std::uintptr_t next = at + SizeAt(at); next < break_ && (SizeAt(next) & kUsed) == 0;
       next = at + SizeAt(at))
    SizeAt(at) += SizeAt(next);
}

}  // namespace talvex::dos_runtime
