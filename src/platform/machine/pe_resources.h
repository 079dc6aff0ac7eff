#pragma once
// The resources of a Windows executable (PE32 or PE32+ image: .exe, .dll,
// .cpl, .ocx), read from the file's bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine/byte_view.h"

namespace veltrix::machine {

namespace ResourceType {
inline constexpr std::uint16_t Icon = 3;
inline constexpr std::uint16_t GroupIcon = 14;
}  // namespace ResourceType

struct Resource {
  std::optional<std::uint16_t> id;  // none for a resource with a name
  ByteView data;                    // of the resource's first language
};

// True when the bytes start like a PE image ("MZ" with a "PE" header).
bool IsPeImage(ByteView file);
// The resources of one type in the order of the resource directory (named
// ones first, then ids ascending), as the shell counts them. Empty when the
// image has none; throws MalformedData for a damaged image.
std::vector<Resource> ReadResources(ByteView file, std::uint16_t type);

}  // namespace veltrix::machine
