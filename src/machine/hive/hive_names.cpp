#include "machine/hive/hive_names.h"

#include <algorithm>
#include <new>

namespace veltrix::machine {

namespace {

// Blocks grow with the hive: a small hive touches little memory, a large
// one takes few blocks.
constexpr std::size_t kFirstBlock = std::size_t{1} << 10;
constexpr std::size_t kLargestBlock = std::size_t{1} << 16;

}  // namespace

HiveNames::~HiveNames() {
  for (const Block& b : blocks_) ::operator delete(b.data);
}

void HiveNames::Grow(std::size_t at_least) {
  const std::size_t usual = std::min(kLargestBlock, kFirstBlock << std::min<std::size_t>(blocks_.size(), 6));
  const std::size_t size = std::max(usual, at_least);
  blocks_.reserve(blocks_.size() + 1);
  char* const data = static_cast<char*>(::operator new(size));
  blocks_.push_back({data, size});
  next_ = data;
  end_ = data + size;
}

}  // namespace veltrix::machine
