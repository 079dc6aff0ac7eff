/*
 * Hands each libFuzzer input to the history check, whose escaping exception signals failure.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veltrix::fuzz::CheckHistoryFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
