#pragma once

#include <cstddef>

namespace eng {

// Small blocks carved in turn from large slabs, one free list per 16-byte size class, so that
// objects of one size made one after another lie side by side in memory and loops over them
// walk it in order. Freed blocks are kept for reuse by their class; blocks larger than the
// largest class come from the global heap. Thread-safe. Under the address sanitizer every block
// comes from the global heap, so that it sees each use after free.
class SlabAllocator {
 public:
  static constexpr std::size_t kLargestClass = 1024;

  // Aligned like the global operator new (16 bytes); never returns nullptr (throws
  // std::bad_alloc).
  static void* Allocate(std::size_t size);
  // `size` is the size the block was allocated with.
  static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace eng
