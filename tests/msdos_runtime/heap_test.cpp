/*
 * Runs msdos::Heap over an 8 KB buffer that the fixture owns, so real host addresses can be
 * compared with the buffer's bounds. Each test takes blocks from the low end with Allocate or from
 * the top with AllocateAligned, frees them in a chosen order and then looks at Break(). A break
 * back at the buffer's start shows that the freed blocks were joined and given up. Sizes allow for
 * one size_t that the heap keeps with a block.
 */
#include "platform/msdos/runtime/heap.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

using msdos::Heap;

class HeapTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kSize = 8192;

  // gtest builds a new fixture for each test, so no test sees blocks left by another.
  void SetUp() override { heap_.Reset(Begin(), Begin() + kSize); }
  std::uintptr_t Begin() { return reinterpret_cast<std::uintptr_t>(memory_.data()); }

  // The heap holds addresses into this buffer, so the vector must not be resized after SetUp.
  std::vector<unsigned char> memory_ = std::vector<unsigned char>(kSize);
  Heap heap_;
};

TEST_F(HeapTest, BlocksDoNotOverlapAndFreedRoomIsUsedAgain) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 random(3);
  std::vector<std::pair<unsigned char*, std::size_t>> live;
  for (int step = 0; step < 5000; ++step) {
    // About two steps in three allocate, so the heap fills up and later requests depend on reused
    // room.
    if (live.empty() || random() % 3 != 0) {
      const std::size_t size = random() % 300;
      auto* data = static_cast<unsigned char*>(heap_.Allocate(size));
      // A full heap is expected here; the step is skipped and later frees make room.
      if (data == nullptr) continue;
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % sizeof(std::size_t), 0u);
      // The bytes are not read back. Filling the whole block would damage the heap's own data if
      // the two overlapped.
      std::memset(data, static_cast<int>(live.size() & 0xFF), size);
      live.emplace_back(data, size);
    } else {
      const std::size_t pick = random() % live.size();
      heap_.Free(live[pick].first);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    for (std::size_t i = 0; i < live.size(); ++i)
      for (std::size_t j = i + 1; j < live.size(); ++j) {
        const auto [a, aSize] = live[i];
        const auto [b, bSize] = live[j];
        // Blocks may touch but not share a byte: 100 bytes at offset 8 end at 108, where another
        // may begin.
        ASSERT_TRUE(a + aSize <= b || b + bSize <= a);
      }
  }
  for (const auto& block : live) heap_.Free(block.first);
  EXPECT_EQ(heap_.Break(), Begin());
}

TEST_F(HeapTest, BreakComesDownPastFreeBlocksWhenTheLastIsFreed) {
  void* first = heap_.Allocate(100);
  void* second = heap_.Allocate(100);
  void* third = heap_.Allocate(100);
  // The size word of the second block starts where the first block ends.
  const std::uintptr_t afterFirst = reinterpret_cast<std::uintptr_t>(second) - sizeof(std::size_t);
  heap_.Free(second);
  heap_.Free(third);
  EXPECT_EQ(heap_.Break(), afterFirst);
  heap_.Free(first);
  EXPECT_EQ(heap_.Break(), Begin());
}

TEST_F(HeapTest, EveryByteButABlocksSizeCanBeUsed) {
  const std::size_t usable = kSize - sizeof(std::size_t);
  EXPECT_EQ(heap_.Allocate(usable + 1), nullptr);
  void* all = heap_.Allocate(usable);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(heap_.Allocate(1), nullptr);
  heap_.Free(all);
  EXPECT_NE(heap_.Allocate(usable), nullptr);
}

TEST_F(HeapTest, JoinedNeighboursHoldALargerBlock) {
  void* first = heap_.Allocate(1000);
  void* second = heap_.Allocate(1000);
  void* keep = heap_.Allocate(10);
  heap_.Free(first);
  heap_.Free(second);
  // Neither freed block holds 1900 bytes alone. The block kept above them stops the break from
  // coming down, so only joining can give this address.
  EXPECT_EQ(heap_.Allocate(1900), first);
  EXPECT_NE(keep, nullptr);
}

TEST_F(HeapTest, AlignedBlocksComeFromTheTopAndGoBackWhole) {
  void* low = heap_.Allocate(100);
  auto* buffer = static_cast<unsigned char*>(heap_.AllocateAligned(3000, 64));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 64, 0u);
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(buffer) + 3000, Begin() + kSize);
  EXPECT_GE(reinterpret_cast<std::uintptr_t>(buffer), Begin() + kSize - 3000 - 64 - sizeof(std::size_t));
  EXPECT_EQ(heap_.Break(), Begin() + kSize);  // all of it stays ours meanwhile
  void* string = heap_.Allocate(2000);
  ASSERT_NE(string, nullptr);
  EXPECT_LT(static_cast<unsigned char*>(string) + 2000, buffer);
  heap_.Free(buffer);
  // The room the buffer had is one free run with the rest above the strings.
  const std::uintptr_t stringsEnd = heap_.Break();
  EXPECT_EQ(stringsEnd, reinterpret_cast<std::uintptr_t>(string) + 2000);
  // One size word is taken off because the new block needs its own.
  EXPECT_NE(heap_.Allocate(Begin() + kSize - stringsEnd - sizeof(std::size_t)), nullptr);
  EXPECT_NE(low, nullptr);
}

TEST_F(HeapTest, AlignedBlocksFreedInAnyOrderLeaveNothingBehind) {
  void* first = heap_.AllocateAligned(500, 16);
  void* second = heap_.AllocateAligned(700, 64);
  void* third = heap_.AllocateAligned(300, 8);
  ASSERT_NE(third, nullptr);
  heap_.Free(second);
  heap_.Free(first);
  EXPECT_EQ(heap_.Break(), Begin() + kSize);  // the lowest is still in use
  heap_.Free(third);
  EXPECT_EQ(heap_.Break(), Begin());
  EXPECT_EQ(heap_.AllocateAligned(kSize, 16), nullptr);
}

}  // namespace
}  // namespace talvex::testing
