/*
 * Finds an icon in a file on disk and passes its images to the icon decoder. ExtractIconFromFile
 * opens the file and tells executables from .ico files by content, not by extension. In an
 * executable the index picks a group icon, whose entries are matched by id to the icon resources
 * that hold the images. Damaged data or a failed allocation ends as no icon.
 */
#include "machine/host/pe_icons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "formats/pe_resources.h"
#include "machine/host/icon_decode.h"
#include "machine/host/unique_fd.h"

namespace veltrix::machine {

namespace {

// Executables with icons are far smaller; a larger file is not read.
constexpr std::uintmax_t kMaxFileSize = 512u << 20;

// GRPICONDIR: a header of three words, then 14-byte entries naming RT_ICON
// ids; only the entries' own images are read.
std::vector<IconEntry> GroupEntries(const formats::PeImage& image, formats::ByteView group, const std::vector<formats::Resource>& icons) {
  std::vector<IconEntry> entries;
  const std::size_t count = group.U16(4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 14 * i;
    const std::uint16_t id = group.U16(at + 12);
    for (const auto& icon : icons) {
      // The first resource with the id is taken; an id that no resource has adds no entry.
      if (icon.id == id) {
        entries.push_back({group.U8(at), group.U8(at + 1), group.U16(at + 6), image.Data(icon)});
        break;
      }
    }
  }
  return entries;
}

std::optional<platform::IconImage> FromExecutable(formats::ImageBytes& bytes, int index) {
  const formats::PeImage image(bytes);
  const auto groups = image.Resources(formats::ResourceType::GroupIcon);
  const formats::Resource* group = nullptr;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) < groups.size()) group = &groups[static_cast<std::size_t>(index)];
  } else {
    for (const auto& g : groups) {
      // Index -101 asks for the group with id 101. Groups without a numeric id cannot be reached
      // this way.
      if (g.id && -static_cast<long>(*g.id) == index) group = &g;
    }
  }
  if (group == nullptr) return std::nullopt;
  return DecodeBestIcon(GroupEntries(image, image.Data(*group), image.Resources(formats::ResourceType::Icon)));
}

}  // namespace

// The reader keeps only the descriptor's number, so the descriptor must stay open as long as the
// reader is used. pread may return less than asked, hence the loop, and it leaves the file
// position alone.
formats::ImageBytes::ReadAt FileReader(int fd) {
  return [fd](std::uint8_t* into, std::size_t length, std::size_t offset) {
    while (length > 0) {
      const ssize_t n = ::pread(fd, into, length, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw formats::MalformedData();  // a file that shrank while it was read is damaged
      into += n;
      length -= static_cast<std::size_t>(n);
      offset += static_cast<std::size_t>(n);
    }
  };
}

std::optional<platform::IconImage> ExtractIconFromFile(const std::filesystem::path& path, int index) {
  const Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  // Type and size are taken from the open descriptor, so they belong to the very file that is read
  // below.
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  try {
    formats::ImageBytes bytes(FileReader(file.fd), size);
    if (formats::IsPeImage(bytes)) return FromExecutable(bytes, index);
    // An .ico file counts as a single icon in several sizes, so only index 0 exists.
    if (index != 0) return std::nullopt;
    const formats::ByteView whole = bytes.Read(0, size);  // an .ico file is read whole
    if (LooksLikeIcoFile(whole)) return DecodeBestIcon(ReadIcoDirectory(whole));
  } catch (const formats::MalformedData&) {
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

}  // namespace veltrix::machine
