/*
 * Finds the resources of one type in a PE image. LoadImage reads the headers into a section list
 * and the place of the resource directory, AtRva turns image addresses into file bytes, and
 * ReadResources goes down the directory levels with ReadDirectory. Broken structure ends in
 * MalformedData, while an image without resources gives an empty list.
 */
#include "platform/machine/pe_resources.h"

namespace veltrix::machine {

namespace {

// The same high bit serves two fields: in an entry's target it marks a further directory, in its
// name a string instead of an id.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kNamed = 0x80000000u;
constexpr std::size_t kResourceDirectoryIndex = 2;

struct Section {
  std::uint32_t virtual_address, virtual_size, raw_offset, raw_size;
};

struct Image {
  ByteView file;
  std::vector<Section> sections;
  std::uint32_t resources_rva = 0;
  std::uint32_t resources_size = 0;

  // The file bytes of `length` bytes at a relative virtual address.
  ByteView AtRva(std::uint32_t rva, std::uint32_t length) const {
    for (const auto& s : sections) {
      // Only bytes present in the file count, so the smaller size wins: virtual 0x1234 with raw
      // 0x1400 gives 0x1234. A virtual size of 0 falls back to the raw size.
      const std::uint32_t span = s.virtual_size > s.raw_size ? s.raw_size : s.virtual_size;
      const std::uint32_t extent = span == 0 ? s.raw_size : span;
      if (rva >= s.virtual_address && rva - s.virtual_address < extent) {
        const std::uint32_t inside = rva - s.virtual_address;
        // `inside` is below `extent`, so the subtraction cannot wrap, as adding `length` to
        // `inside` could.
        if (length > extent - inside) throw MalformedData();
        return file.Sub(std::size_t{s.raw_offset} + inside, length);
      }
    }
    throw MalformedData();
  }
};

std::uint32_t PeHeaderAt(ByteView file) {
  // 0 can stand for "no PE image", because offset 0 holds "MZ" and so never the PE signature.
  if (file.size() < 0x40 || file.U16(0) != 0x5A4D) return 0;  // "MZ"
  const std::uint32_t at = file.U32(0x3C);
  if (!file.Fits(at, 4) || file.U32(at) != 0x00004550) return 0;  // "PE\0\0"
  return at;
}

Image LoadImage(ByteView file) {
  Image image{file, {}, 0, 0};
  const std::uint32_t pe = PeHeaderAt(file);
  if (pe == 0) throw MalformedData();
  const std::size_t coff = std::size_t{pe} + 4;
  const std::uint16_t section_count = file.U16(coff + 2);
  const std::uint16_t optional_size = file.U16(coff + 16);
  const std::size_t optional = coff + 20;
  const std::uint16_t magic = file.U16(optional);
  std::size_t directory_count_at = 0;
  if (magic == 0x10B) {
    directory_count_at = optional + 92;  // PE32
  } else if (magic == 0x20B) {
    directory_count_at = optional + 108;  // PE32+
  } else {
    throw MalformedData();
  }
  const std::uint32_t directory_count = file.U32(directory_count_at);
  // The resource entry is the third, so it needs a count of at least 3 and must end inside the
  // optional header: for PE32 at byte 92 + 4 + 24 = 120. Otherwise the address stays 0 and the
  // image counts as having no resources.
  if (directory_count > kResourceDirectoryIndex &&
      directory_count_at + 4 + 8 * (kResourceDirectoryIndex + 1) <= optional + optional_size) {
    const std::size_t entry = directory_count_at + 4 + 8 * kResourceDirectoryIndex;
    image.resources_rva = file.U32(entry);
    image.resources_size = file.U32(entry + 4);
  }
  // Section headers of 40 bytes follow the optional header, whose stated size decides where they
  // start.
  const std::size_t table = optional + optional_size;
  for (std::size_t i = 0; i < section_count; ++i) {
    const std::size_t at = table + 40 * i;
    image.sections.push_back({file.U32(at + 12), file.U32(at + 8), file.U32(at + 20), file.U32(at + 16)});
  }
  return image;
}

struct DirectoryEntry {
  std::uint32_t name;
  std::uint32_t target;
};

// The entries of one resource directory at `offset` inside the resource section.
std::vector<DirectoryEntry> ReadDirectory(ByteView resources, std::uint32_t offset) {
  // Named entries and id entries are counted apart but stored in one run, 8 bytes each, after the
  // 16-byte header. Adding as size_t keeps the sum from wrapping at 16 bits.
  const std::size_t count = std::size_t{resources.U16(std::size_t{offset} + 12)} + resources.U16(std::size_t{offset} + 14);
  const ByteView entries = resources.Sub(std::size_t{offset} + 16, 8 * count);
  std::vector<DirectoryEntry> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back({entries.U32(8 * i), entries.U32(8 * i + 4)});
  return out;
}

std::uint32_t SubdirectoryOffset(const DirectoryEntry& entry) {
  if (!(entry.target & kSubdirectory)) throw MalformedData();
  return entry.target & ~kSubdirectory;
}

}  // namespace

bool IsPeImage(ByteView file) { return PeHeaderAt(file) != 0; }

std::vector<Resource> ReadResources(ByteView file, std::uint16_t type) {
  const Image image = LoadImage(file);
  std::vector<Resource> out;
  if (image.resources_rva == 0 || image.resources_size == 0) return out;
  const ByteView resources = image.AtRva(image.resources_rva, image.resources_size);
  // Three levels: type, then name or id, then language. Each level is read
  // at a fixed depth, so a directory that points back at itself cannot loop.
  for (const auto& type_entry : ReadDirectory(resources, 0)) {
    if ((type_entry.name & kNamed) || type_entry.name != type) continue;
    for (const auto& name_entry : ReadDirectory(resources, SubdirectoryOffset(type_entry))) {
      const auto languages = ReadDirectory(resources, SubdirectoryOffset(name_entry));
      // Only the first language is used, and it must lead to data and not to a fourth level.
      if (languages.empty() || (languages.front().target & kSubdirectory)) throw MalformedData();
      const std::uint32_t leaf = languages.front().target;
      // The leaf is an offset inside the resource section, but the address it holds is relative to
      // the image, hence AtRva below.
      const std::uint32_t data_rva = resources.U32(leaf);
      const std::uint32_t data_size = resources.U32(std::size_t{leaf} + 4);
      Resource resource;
      if (!(name_entry.name & kNamed)) resource.id = static_cast<std::uint16_t>(name_entry.name & 0xFFFF);
      resource.data = image.AtRva(data_rva, data_size);
      out.push_back(resource);
    }
  }
  return out;
}

}  // namespace veltrix::machine
