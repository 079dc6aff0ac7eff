#include "machine/host/pe_icons.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <new>
#include <vector>

#include "machine/host/icon_decode.h"
#include "formats/pe_resources.h"
#include "machine/host/unique_fd.h"

namespace veltrix::machine {

namespace {

// Executables with icons are far smaller; a larger file is not read.
constexpr std::uintmax_t kMaxFileSize = 512u << 20;

// GRPICONDIR: a header of three words, then 14-byte entries naming RT_ICON
// ids; only the entries' own images are read.
std::vector<IconEntry> GroupEntries(const PeImage& image, ByteView group, const std::vector<Resource>& icons) {
  std::vector<IconEntry> entries;
  const std::size_t count = group.U16(4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 14 * i;
    const std::uint16_t id = group.U16(at + 12);
    for (const auto& icon : icons) {
      if (icon.id == id) {
        entries.push_back({group.U8(at), group.U8(at + 1), group.U16(at + 6), image.Data(icon)});
        break;
      }
    }
  }
  return entries;
}

std::optional<platform::IconImage> FromExecutable(ImageBytes& bytes, int index) {
  const PeImage image(bytes);
  const auto groups = image.Resources(ResourceType::GroupIcon);
  const Resource* group = nullptr;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) < groups.size()) group = &groups[static_cast<std::size_t>(index)];
  } else {
    for (const auto& g : groups) {
      if (g.id && -static_cast<long>(*g.id) == index) group = &g;
    }
  }
  if (group == nullptr) return std::nullopt;
  return DecodeBestIcon(GroupEntries(image, image.Data(*group), image.Resources(ResourceType::Icon)));
}

}  // namespace

std::optional<platform::IconImage> ExtractIconFromFile(const std::filesystem::path& path, int index) {
  const Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  try {
    ImageBytes bytes(file.fd, size);
    if (IsPeImage(bytes)) return FromExecutable(bytes, index);
    if (index != 0) return std::nullopt;
    const ByteView whole = bytes.Read(0, size);  // an .ico file is read whole
    if (LooksLikeIcoFile(whole)) return DecodeBestIcon(ReadIcoDirectory(whole));
  } catch (const MalformedData&) {
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

}  // namespace veltrix::machine
