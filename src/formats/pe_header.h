#pragma once
// The headers every PE image (.exe, .dll, .cpl, .scr) starts with: the DOS
// header ("MZ") says where the "PE\0\0" signature stands, and the file
// header after it names the machine the image is built for. Read through the
// platform's files, so both systems read them the same way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace veltrix::formats {

// The file header's Machine field.
namespace PeMachine {
inline constexpr std::uint16_t I386 = 0x014c;
inline constexpr std::uint16_t Amd64 = 0x8664;
}  // namespace PeMachine

inline constexpr std::size_t kDosHeaderSize = 0x40;
inline constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0", little-endian

// Where the "PE\0\0" signature should stand, from the first bytes of a file
// (its DOS header); nothing when they are no DOS header.
std::optional<std::uint32_t> PeSignatureOffset(const unsigned char* head, std::size_t size);

// The machine an image is built for; nothing for a file that is no PE image
// or cannot be read. Reads only the headers.
std::optional<std::uint16_t> ImageMachine(platform::Files& files, const std::string& path);

}  // namespace veltrix::formats
