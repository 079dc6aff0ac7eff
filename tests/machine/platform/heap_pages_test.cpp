#include "platform/machine/heap_pages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace veltrix::machine {
namespace {

bool LargePagesOffered() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  return std::getline(in, line) && line.find("[never]") == std::string::npos;
}

// Whether one of the heap's mappings is advised for large pages ("hg"), from
// the process's own map.
bool HeapAdvised() {
  std::ifstream in("/proc/self/smaps");
  bool in_heap = false;
  for (std::string line; std::getline(in, line);) {
    // A mapping's own line starts with its address range "start-end ".
    const std::string first = line.substr(0, line.find(' '));
    const bool mapping = first.find('-') != std::string::npos &&
                         std::all_of(first.begin(), first.end(), [](char c) { return c == '-' || std::isxdigit(c); });
    if (mapping) {
      in_heap = line.ends_with("[heap]");
    } else if (in_heap && line.starts_with("VmFlags:") && line.find(" hg") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// In a child, which starts with the test program's heap as it is: 0 when the
// heap came out advised and every block kept what was written to it.
int RunInChild() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    PreferLargeHeapPages();
    // Megabytes of small blocks, so most come from the heap's new region.
    std::vector<char*> blocks;
    for (int i = 0; i < 20000; ++i) {
      const std::size_t size = 16 + static_cast<std::size_t>(i % 500);
      char* block = static_cast<char*>(std::malloc(size));
      if (!block) ::_exit(3);
      std::memset(block, i & 0x7f, size);
      blocks.push_back(block);
    }
    for (int i = 0; i < 20000; i += 2) std::free(blocks[static_cast<std::size_t>(i)]);
    for (int i = 1; i < 20000; i += 2) {
      const std::size_t size = 16 + static_cast<std::size_t>(i % 500);
      const char* block = blocks[static_cast<std::size_t>(i)];
      for (std::size_t k = 0; k < size; ++k) {
        if (block[k] != (i & 0x7f)) ::_exit(2);
      }
    }
    ::_exit(HeapAdvised() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeapPages, TheHeapIsAdvisedForLargePagesAndKeepsWhatIsWritten) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators do not use the C library's heap";
#endif
  if (!LargePagesOffered()) GTEST_SKIP() << "the system offers no large pages";
  EXPECT_EQ(RunInChild(), 0) << "1: the heap was not advised; 2: a block lost its contents; 3: out of memory";
}

}  // namespace
}  // namespace veltrix::machine
