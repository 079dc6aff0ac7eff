#pragma once
// Times as the user's clock reads them.
#include <cstdint>
#include <ctime>
#include <optional>

namespace veltrix::routines {

// Seconds since 1970-01-01 UTC in local time; nothing when the system cannot say.
std::optional<std::tm> LocalTimeOf(std::int64_t unix_seconds);

}  // namespace veltrix::routines
