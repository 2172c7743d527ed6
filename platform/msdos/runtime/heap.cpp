/*
 * Hands out blocks from both ends of one range: ordinary ones grow up from the break, aligned ones
 * grow down from the top, and both draw on the room between. Each block is a size word followed by
 * its data, so adding sizes walks from one block to the next. Until Reset has set the range it is
 * empty, and requests get null.
 */
#include "platform/msdos/runtime/heap.h"

namespace talvex::msdos {
namespace {

std::size_t& SizeAt(std::uintptr_t block) { return *reinterpret_cast<std::size_t*>(block); }

// Sizes are multiples of kGrain, so the lowest bit is free to mark a block in use.
std::size_t BlockSize(std::uintptr_t block) { return SizeAt(block) & ~std::size_t{1}; }
bool IsUsed(std::uintptr_t block) { return (SizeAt(block) & 1) != 0; }

}  // namespace

void Heap::Reset(std::uintptr_t begin, std::uintptr_t limit) {
  begin_ = break_ = (begin + kGrain - 1) & ~(kGrain - 1);
  top_ = limit_ = limit & ~(kGrain - 1);
}

void Heap::SetLimit(std::uintptr_t limit) {
  if (top_ == limit_) top_ = limit_ = limit & ~(kGrain - 1);
}

void* Heap::Allocate(std::size_t size) {
  // Turns away sizes so large that the rounding below would wrap round to a small number.
  if (size > limit_ - begin_) return nullptr;
  const std::size_t needed = (size + kGrain + kGrain - 1) & ~(kGrain - 1);
  for (std::uintptr_t at = begin_; at < break_; at += BlockSize(at)) {
    if (IsUsed(at)) continue;
    JoinFollowing(at, break_);
    const std::size_t free = SizeAt(at);
    if (free < needed) continue;
    // A rest below two grains stays with the block: with a 4-byte grain, 20 free for 12 needed
    // splits off 8, but 16 for 12 hands out all 16.
    if (free - needed >= 2 * kGrain) {
      SizeAt(at + needed) = free - needed;
      SizeAt(at) = needed | kUsed;
    } else {
      SizeAt(at) = free | kUsed;
    }
    return reinterpret_cast<void*>(at + kGrain);
  }
  if (needed > Room()) return nullptr;
  const std::uintptr_t at = break_;
  SizeAt(at) = needed | kUsed;
  break_ += needed;
  return reinterpret_cast<void*>(at + kGrain);
}

void* Heap::AllocateAligned(std::size_t size, std::size_t alignment) {
  if (alignment < kGrain) alignment = kGrain;
  if (size > top_ - break_) return nullptr;
  const std::uintptr_t data = (top_ - size) & ~(alignment - 1);
  if (data < break_ + kGrain || top_ - (data - kGrain) > Room()) return nullptr;
  const std::uintptr_t at = data - kGrain;
  // The block runs to the next one up, so that the top blocks stay a chain.
  SizeAt(at) = (top_ - at) | kUsed;
  top_ = at;
  return reinterpret_cast<void*>(data);
}

void Heap::Free(void* data) {
  if (data == nullptr) return;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data) - kGrain;
  SizeAt(at) &= ~kUsed;
  if (at >= top_) {
    // The free blocks at the top's lower end go back to the free room.
    while (top_ < limit_ && !IsUsed(top_)) top_ += BlockSize(top_);
    return;
  }
  JoinFollowing(at, break_);
  if (at + SizeAt(at) != break_) return;
  // The break comes down to the end of the last block still in use.
  break_ = begin_;
  // Blocks hold no link back, so the last one in use is found by walking up from the start.
  for (std::uintptr_t block = begin_; block < at; block += BlockSize(block))
    if (IsUsed(block)) break_ = block + BlockSize(block);
}

void Heap::JoinFollowing(std::uintptr_t at, std::uintptr_t end) {
  if (IsUsed(at)) return;
  for (std::uintptr_t next = at + SizeAt(at); next < end && !IsUsed(next); next = at + SizeAt(at))
    SizeAt(at) += SizeAt(next);
}

}  // namespace talvex::msdos
