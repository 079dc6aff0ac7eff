#include "platform/machine/pe_icons.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/machine/icon_decode.h"
#include "platform/machine/pe_resources.h"

namespace veltrix::machine {

namespace {

// Executables with icons are far smaller; a larger file is not read.
constexpr std::uintmax_t kMaxFileSize = 512u << 20;

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileSize) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// GRPICONDIR: a header of three words, then 14-byte entries naming RT_ICON ids.
std::vector<IconEntry> GroupEntries(ByteView group, const std::vector<Resource>& icons) {
  std::vector<IconEntry> entries;
  const std::size_t count = group.U16(4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 14 * i;
    const std::uint16_t id = group.U16(at + 12);
    for (const auto& icon : icons) {
      if (icon.id == id) {
        entries.push_back({group.U8(at), group.U8(at + 1), group.U16(at + 6), icon.data});
        break;
      }
    }
  }
  return entries;
}

std::optional<platform::IconImage> FromExecutable(ByteView file, int index) {
  const auto groups = ReadResources(file, ResourceType::GroupIcon);
  const Resource* group = nullptr;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) < groups.size()) group = &groups[static_cast<std::size_t>(index)];
  } else {
    for (const auto& g : groups) {
      if (g.id && -static_cast<long>(*g.id) == index) group = &g;
    }
  }
  if (group == nullptr) return std::nullopt;
  return DecodeBestIcon(GroupEntries(group->data, ReadResources(file, ResourceType::Icon)));
}

}  // namespace

std::optional<platform::IconImage> ExtractIconFromFile(const std::filesystem::path& path, int index) {
  const auto bytes = ReadSmallFile(path);
  if (!bytes) return std::nullopt;
  const ByteView file(bytes->data(), bytes->size());
  try {
    if (IsPeImage(file)) return FromExecutable(file, index);
    if (LooksLikeIcoFile(file) && index == 0) return DecodeBestIcon(ReadIcoDirectory(file));
  } catch (const MalformedData&) {
  }
  return std::nullopt;
}

}  // namespace veltrix::machine
