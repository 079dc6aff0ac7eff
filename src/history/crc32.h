#pragma once
// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320).
#include <cstdint>
#include <string_view>

namespace veltrix::history {

std::uint32_t Crc32(std::string_view bytes);

}  // namespace veltrix::history
