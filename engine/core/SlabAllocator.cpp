#include "engine/core/SlabAllocator.h"

#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlobalHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kGlobalHeapOnly = true;
#else
constexpr bool kGlobalHeapOnly = false;
#endif
#else
constexpr bool kGlobalHeapOnly = false;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = SlabAllocator::kLargestClass / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // unused part of the newest slab
  char* end = nullptr;
};

// Held for a few instructions and nearly always by one thread, where a mutex's lock and unlock
// cost more than the work they guard.
class SpinLock {
 public:
  void lock() noexcept {
    while (flag_.test_and_set(std::memory_order_acquire))
      while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};

struct Pools {
  SpinLock lock;
  std::array<SizeClass, kClasses> classes;
};

// Never destroyed: objects freed during static destruction still find it. Slabs live as long
// as the program.
Pools& GetPools() {
  static Pools* pools = new Pools;
  return *pools;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

}  // namespace

void* SlabAllocator::Allocate(std::size_t size) {
  if (kGlobalHeapOnly || size > kLargestClass) return ::operator new(size);
  const std::size_t blockBytes = (ClassOf(size) + 1) * kGranule;
  Pools& pools = GetPools();
  std::lock_guard<SpinLock> guard(pools.lock);
  SizeClass& c = pools.classes[ClassOf(size)];
  if (c.free != nullptr) {
    FreeBlock* block = c.free;
    c.free = block->next;
    return block;
  }
  if (static_cast<std::size_t>(c.end - c.next) < blockBytes) {
    c.next = static_cast<char*>(::operator new(kSlabBytes));
    c.end = c.next + kSlabBytes;
  }
  void* block = c.next;
  c.next += blockBytes;
  return block;
}

void SlabAllocator::Free(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (kGlobalHeapOnly || size > kLargestClass) {
    ::operator delete(block, size);
    return;
  }
  Pools& pools = GetPools();
  std::lock_guard<SpinLock> guard(pools.lock);
  SizeClass& c = pools.classes[ClassOf(size)];
  c.free = ::new (block) FreeBlock{c.free};
}

}  // namespace eng
