// The pool behind HiveKey's allocation: huge-page blocks where the system
// offers them, a free list for keys given back.
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>

#include "platform/machine/heap_pages.h"
#include "platform/machine/hive_key.h"

namespace veltrix::machine {

namespace {

constexpr std::size_t kHugePage = 2 << 20;
// Arrays up to 2^16 bytes come from the pool; larger ones from the heap.
constexpr int kLargestArrayClass = 16;

struct FreeSlot {
  FreeSlot* next;
};

// Keys are nearly always made and freed by one thread at a time: a lock
// nobody else holds then costs two atomic steps, where a mutex cost as much
// as the rest of making the key.
class SpinLock {
 public:
  void lock() {
    while (held_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_;
};

class KeyPool {
 public:
  void* Take() {
    std::lock_guard hold(lock_);
    return TakeLocked(free_, kSlot);
  }
  void Give(void* p) {
    std::lock_guard hold(lock_);
    GiveLocked(free_, p);
  }
  // Subkey arrays: sizes rounded up to a power of two, each with its own
  // free list, so a vector growing hands its old array to the next one.
  void* TakeArray(std::size_t bytes) {
    std::lock_guard hold(lock_);
    const int c = ArrayClass(bytes);
    return TakeLocked(arrays_[c], std::size_t{1} << c);
  }
  void GiveArray(void* p, std::size_t bytes) {
    std::lock_guard hold(lock_);
    GiveLocked(arrays_[ArrayClass(bytes)], p);
  }

 private:
  static int ArrayClass(std::size_t bytes) { return std::max(4, static_cast<int>(std::bit_width(bytes - 1))); }

  void* TakeLocked(FreeSlot*& list, std::size_t size) {
    if (list) {
      FreeSlot* slot = list;
      list = slot->next;
      return slot;
    }
    if (static_cast<std::size_t>(end_ - next_) < size) Grow();
    void* p = next_;
    next_ += size;
    return p;
  }
  static void GiveLocked(FreeSlot*& list, void* p) {
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = list;
    list = slot;
  }

  static constexpr std::size_t kSlot = (sizeof(HiveKey) + alignof(HiveKey) - 1) / alignof(HiveKey) * alignof(HiveKey);

  // Blocks are huge pages where the system offers them: a fresh page costs
  // about the same to fault in whatever its size, so one huge page costs
  // less than the 4 KB pages of even a middling hive. Where huge pages are
  // not offered, only the pages used are ever touched. A program whose heap
  // has large pages has one in use already: the first blocks come from the
  // room it has left (the keys a command-line run reads fit there), where a
  // block of the pool's own would be a huge page more to clear.
  void Grow() {
    if (heap_blocks_ < kHeapBlocks && HeapHasLargePages()) {
      ++heap_blocks_;
      char* block = static_cast<char*>(::operator new(kHeapBlock));
      next_ = block;
      end_ = block + kHeapBlock;
      return;
    }
    // A huge page must be aligned to its size: map twice that and trim.
    void* raw = ::mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(static_cast<std::uintptr_t>(kHugePage) - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (aligned + kHugePage < start + 2 * kHugePage) {
      ::munmap(reinterpret_cast<void*>(aligned + kHugePage), start + 2 * kHugePage - aligned - kHugePage);
    }
    char* block = reinterpret_cast<char*>(aligned);
    ::madvise(block, kHugePage, MADV_HUGEPAGE);
    next_ = block;
    end_ = block + kHugePage;
  }

  SpinLock lock_;
  FreeSlot* free_ = nullptr;
  FreeSlot* arrays_[kLargestArrayClass + 1] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
  int heap_blocks_ = 0;
  static constexpr int kHeapBlocks = 16;
  static constexpr std::size_t kHeapBlock = 64 << 10;  // below the C library's threshold for a mapping of its own
};

// Made before anything runs and never destroyed (nothing to do at exit):
// keys may outlive other statics.
constinit KeyPool pool;
static_assert(std::is_trivially_destructible_v<KeyPool>);

KeyPool& Pool() { return pool; }

}  // namespace

void* HiveKey::operator new(std::size_t size) {
  if (size != sizeof(HiveKey)) return ::operator new(size);
  return Pool().Take();
}

void* AllocateKeyArray(std::size_t bytes) {
  if (bytes > (std::size_t{1} << kLargestArrayClass)) return ::operator new(bytes);
  return Pool().TakeArray(bytes);
}

void FreeKeyArray(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes > (std::size_t{1} << kLargestArrayClass)) {
    ::operator delete(p);
    return;
  }
  Pool().GiveArray(p, bytes);
}

void HiveKey::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size != sizeof(HiveKey)) {
    ::operator delete(p);
    return;
  }
  Pool().Give(p);
}

}  // namespace veltrix::machine
