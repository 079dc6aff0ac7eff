#include "platform/machine/pe_icons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "platform/machine/icon_decode.h"
#include "platform/machine/pe_resources.h"

namespace veltrix::machine {

namespace {

// Executables with icons are far smaller; a larger file is not read.
constexpr std::uintmax_t kMaxFileSize = 512u << 20;

// A regular file open for reading, closed when this goes.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uintmax_t>(info.st_size);
  }
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Nothing when it is no regular file or too large to be an icon's.
  std::optional<std::size_t> Size() const {
    if (fd_ < 0 || !size_ || *size_ > kMaxFileSize) return std::nullopt;
    return static_cast<std::size_t>(*size_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  std::optional<std::uintmax_t> size_;
};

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
  const OpenFile file(path);
  const auto size = file.Size();
  if (!size) return std::nullopt;
  try {
    ImageBytes bytes(file.fd(), *size);
    if (IsPeImage(bytes)) return FromExecutable(bytes, index);
    if (index != 0) return std::nullopt;
    const ByteView whole = bytes.Read(0, *size);  // an .ico file is read whole
    if (LooksLikeIcoFile(whole)) return DecodeBestIcon(ReadIcoDirectory(whole));
  } catch (const MalformedData&) {
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

}  // namespace veltrix::machine
