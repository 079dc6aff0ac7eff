#pragma once
// The names of a hive's keys, kept side by side in a few blocks for as long
// as the hive lives. A name is written once and never changed, and an
// allocation of its own for each cost more than the rest of making a key.
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace veltrix::machine {

class HiveNames {
 public:
  HiveNames() = default;
  ~HiveNames();
  HiveNames(const HiveNames&) = delete;
  HiveNames& operator=(const HiveNames&) = delete;

  // A copy of `name` that lives as long as this store.
  std::string_view Keep(std::string_view name) {
    if (name.size() > static_cast<std::size_t>(end_ - next_)) Grow(name.size());
    char* const at = next_;
    if (!name.empty()) std::memcpy(at, name.data(), name.size());
    next_ += name.size();
    return {at, name.size()};
  }

 private:
  struct Block {
    char* data;
    std::size_t size;
  };
  void Grow(std::size_t at_least);

  std::vector<Block> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace veltrix::machine
