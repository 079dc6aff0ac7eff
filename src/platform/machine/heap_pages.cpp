#include "platform/machine/heap_pages.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace veltrix::machine {

#ifdef __GLIBC__
namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// The heap grows by at least this much at a time, all of it advised for
// large pages; the reservation costs address space only, and what is never
// touched is never backed.
constexpr std::size_t kGrowth = std::size_t{32} << 20;
// Space left below the first large page for the bookkeeping the heap writes
// when it grows: a page touched before the advice would keep its 2 MB range
// to small pages.
constexpr std::uintptr_t kBelow = std::uintptr_t{64} << 10;
constexpr std::size_t kProbe = 16000;  // well under kBelow
// Probes beyond the room left in the heap: it is small in a program that has
// just started, larger in one that freed much.
constexpr std::size_t kMaxProbes = 4096;

std::uintptr_t Break() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

std::atomic<bool> g_advised{false};

}  // namespace

bool HeapHasLargePages() { return g_advised.load(std::memory_order_relaxed); }

void PreferLargeHeapPages() {
  const std::uintptr_t now = Break();
  if (now == static_cast<std::uintptr_t>(-1)) return;
  const std::uintptr_t boundary = (now + kBelow + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t start = boundary - kBelow;
  // Moves the break to just below a 2 MB boundary; the heap's next growth
  // starts there (the C library takes a moved break as a fresh region).
  if (start > now && sbrk(static_cast<intptr_t>(start - now)) == reinterpret_cast<void*>(-1)) return;
  mallopt(M_TOP_PAD, static_cast<int>(kGrowth));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kGrowth));
  // Small blocks use up the heap's free room until it grows: the last lands
  // below the boundary, so nothing above it is touched yet. They are chained
  // through their first bytes, then all given back.
  const std::size_t probes = std::min(kMaxProbes, mallinfo2().fordblks / kProbe + 2);
  void* chain = nullptr;
  for (std::size_t i = 0; i < probes && Break() == start; ++i) {
    void* probe = malloc(kProbe);
    if (!probe) break;
    std::memcpy(probe, &chain, sizeof chain);
    chain = probe;
  }
  while (chain) {
    void* next;
    std::memcpy(&next, chain, sizeof next);
    free(chain);
    chain = next;
  }
  const std::uintptr_t end = Break() & ~(kLargePage - 1);
  if (end > boundary && madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE) == 0) {
    g_advised.store(true, std::memory_order_relaxed);
  }
}
#else
void PreferLargeHeapPages() {}
bool HeapHasLargePages() { return false; }
#endif

}  // namespace veltrix::machine
