/*
 * Stresses the static SlabAllocator by filling each block with a known byte and later checking
 * that no other write reached it. Make allocates and fills, and Intact reads the fill back. One
 * test walks through sizes on a single thread, the other has four threads allocate and free at
 * once.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/SlabAllocator.h"

namespace {

// One live allocation. It does not free itself: the holder must pass both the pointer and the size
// to Free.
struct Block {
  unsigned char* at;
  std::size_t size;
  unsigned char fill;
};

Block Make(std::size_t size, unsigned char fill) {
  auto* at = static_cast<unsigned char*>(eng::SlabAllocator::Allocate(size));
  std::memset(at, fill, size);
  return {at, size, fill};
}

bool Intact(const Block& b) {
  for (std::size_t i = 0; i < b.size; ++i)
    if (b.at[i] != b.fill) return false;
  return true;
}

// Many blocks of one size, spanning several slabs, with half of them freed and made again in
// between: every live block stays aligned and keeps its own bytes.
TEST(SlabAllocatorTest, BlocksOfEverySizeStayAlignedAndApart) {
  // The sizes sit on both sides of 16 and of kLargestClass, where the handling may change.
  for (std::size_t size : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                           std::size_t{96}, std::size_t{1000}, eng::SlabAllocator::kLargestClass,
                           eng::SlabAllocator::kLargestClass + 1, std::size_t{5000}}) {
    SCOPED_TRACE(size);
    std::vector<Block> blocks;
    const int count = size <= 96 ? 3000 : 200;
    for (int i = 0; i < count; ++i) blocks.push_back(Make(size, static_cast<unsigned char>(i)));
    for (size_t i = 0; i < blocks.size(); i += 2) {
      eng::SlabAllocator::Free(blocks[i].at, blocks[i].size);
      // XOR with a nonzero constant always changes the low byte, so the new fill differs from the
      // one this slot had before.
      blocks[i] = Make(size, static_cast<unsigned char>(0xA5 ^ i));
    }
    for (const Block& b : blocks) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % alignof(std::max_align_t), 0u);
      EXPECT_TRUE(Intact(b));
    }
    for (const Block& b : blocks) eng::SlabAllocator::Free(b.at, b.size);
  }
}

TEST(SlabAllocatorTest, ThreadsAllocatingTogetherNeverShareABlock) {
  std::vector<std::thread> threads;
  std::vector<int> broken(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &broken] {
      std::vector<Block> live;
      for (int i = 0; i < 4000; ++i) {
        // Each thread has its own range of fill bytes, 0 to 49 for the first and 150 to 199 for
        // the last, so a block given to two threads shows a foreign byte.
        live.push_back(Make(96, static_cast<unsigned char>(t * 50 + i % 50)));
        if (live.size() > 20) {
          // Each thread writes only its own element, so the counters need no lock.
          if (!Intact(live.front())) ++broken[t];
          eng::SlabAllocator::Free(live.front().at, live.front().size);
          live.erase(live.begin());
        }
      }
      for (const Block& b : live) {
        if (!Intact(b)) ++broken[t];
        eng::SlabAllocator::Free(b.at, b.size);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(broken, std::vector<int>(4, 0));
}

}  // namespace
