// The pool behind HiveKey's allocation: blocks mapped in one step (huge pages
// where the system offers them), a free list for keys given back.
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

#include "platform/machine/hive_key.h"

namespace veltrix::machine {

namespace {

constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kFirstBlock = 64 << 10;

struct FreeSlot {
  FreeSlot* next;
};

class KeyPool {
 public:
  void* Take() {
    std::lock_guard lock(mutex_);
    if (free_) {
      FreeSlot* slot = free_;
      free_ = slot->next;
      return slot;
    }
    if (static_cast<std::size_t>(end_ - next_) < kSlot) Grow();
    void* p = next_;
    next_ += kSlot;
    return p;
  }
  void Give(void* p) {
    std::lock_guard lock(mutex_);
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = free_;
    free_ = slot;
  }

 private:
  static constexpr std::size_t kSlot = (sizeof(HiveKey) + alignof(HiveKey) - 1) / alignof(HiveKey) * alignof(HiveKey);

  // Blocks grow from small (a small hive stays small) to huge pages.
  void Grow() {
    const std::size_t size = block_ < kHugePage ? block_ : kHugePage;
    block_ *= 2;
    char* block = nullptr;
    if (size == kHugePage) {
      // A huge page must be aligned to its size: map twice that and trim.
      void* raw = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (raw == MAP_FAILED) throw std::bad_alloc();
      const auto start = reinterpret_cast<std::uintptr_t>(raw);
      const std::uintptr_t aligned = (start + size - 1) & ~(static_cast<std::uintptr_t>(size) - 1);
      if (aligned > start) ::munmap(raw, aligned - start);
      if (aligned + size < start + 2 * size) ::munmap(reinterpret_cast<void*>(aligned + size), start + 2 * size - aligned - size);
      block = reinterpret_cast<char*>(aligned);
      ::madvise(block, size, MADV_HUGEPAGE);
    } else {
      void* raw = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (raw == MAP_FAILED) throw std::bad_alloc();
      block = static_cast<char*>(raw);
    }
    next_ = block;
    end_ = block + size;
  }

  std::mutex mutex_;
  FreeSlot* free_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t block_ = kFirstBlock;
};

KeyPool& Pool() {
  static KeyPool* pool = new KeyPool;  // lives as long as the process: keys may outlive statics
  return *pool;
}

}  // namespace

void* HiveKey::operator new(std::size_t size) {
  if (size != sizeof(HiveKey)) return ::operator new(size);
  return Pool().Take();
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
