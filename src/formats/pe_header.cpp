/*
 * Finds the machine type of an image with two small reads: the DOS header, which gives the
 * signature's offset, then the six bytes at that offset.
 */
#include "formats/pe_header.h"

namespace veltrix::formats {

namespace {

constexpr std::size_t kSignatureOffsetField = 0x3C;
constexpr std::size_t kSignatureAndMachine = 6;

// Builds the value from the highest byte down, so 50 45 00 00 gives 0x00004550. At most 4 bytes
// fit the result.
std::uint32_t Le(const unsigned char* at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | at[i];
  return value;
}

const unsigned char* Bytes(const std::string& data) { return reinterpret_cast<const unsigned char*>(data.data()); }

}  // namespace

std::optional<std::uint32_t> PeSignatureOffset(const unsigned char* head, std::size_t size) {
  if (size < kDosHeaderSize || head[0] != 'M' || head[1] != 'Z') return std::nullopt;
  return Le(head + kSignatureOffsetField, 4);
}

std::optional<std::uint16_t> ImageMachine(platform::Files& files, const std::string& path) {
  const auto dos = files.ReadFilePart(path, 0, kDosHeaderSize);
  if (!dos) return std::nullopt;
  const auto at = PeSignatureOffset(Bytes(*dos), dos->size());
  if (!at) return std::nullopt;
  const auto header = files.ReadFilePart(path, *at, kSignatureAndMachine);
  // The size is tested first, since a file may end inside these six bytes.
  if (!header || header->size() < kSignatureAndMachine || Le(Bytes(*header), 4) != kPeSignature) return std::nullopt;
  return static_cast<std::uint16_t>(Le(Bytes(*header) + 4, 2));
}

}  // namespace veltrix::formats
