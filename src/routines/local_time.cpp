/*
 * Fills a local tm through the platform's own call: localtime_s takes the result first and returns
 * zero on success, localtime_r takes it last and returns null on failure.
 */
#include "routines/local_time.h"

namespace veltrix::routines {

std::optional<std::tm> LocalTimeOf(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &t) != 0) return std::nullopt;
#else
  if (localtime_r(&t, &local) == nullptr) return std::nullopt;
#endif
  return local;
}

}  // namespace veltrix::routines
