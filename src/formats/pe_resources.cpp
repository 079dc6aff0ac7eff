/*
 * Walks a PE image from its headers to its section table and on to the resource directory, reading
 * through a byte source that is either a buffer in memory or a file fetched in cached blocks. The
 * image object turns relative virtual addresses into file offsets, and the resource walk uses
 * offsets from the start of the resource area. Listing resources and fetching their data are
 * separate steps. Offsets and lengths taken from the file are range-checked before use, and a bad
 * one ends in MalformedData.
 */
#include "formats/pe_resources.h"

#include <algorithm>

#include "formats/pe_header.h"

namespace veltrix::formats {

namespace {

constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kNamed = 0x80000000u;
constexpr std::size_t kResourceDirectoryIndex = 2;
// Large enough that a resource directory takes a few reads, small enough
// that an icon takes little more than itself.
constexpr std::size_t kBlock = 16 * 1024;

// Returns 0 for "no PE header", which cannot clash with a real offset because the file starts with
// "MZ" there. The sizes are compared before each read so that a short file gives 0 instead of an
// exception.
std::uint32_t PeHeaderAt(ImageBytes& bytes) {
  if (bytes.size() < kDosHeaderSize) return 0;
  const ByteView dos = bytes.Read(0, kDosHeaderSize);
  const auto at = PeSignatureOffset(dos.data(), dos.size());
  if (!at || *at > bytes.size() || bytes.size() - *at < 4 || bytes.Read(*at, 4).U32(0) != kPeSignature)
    return 0;
  return *at;
}

struct DirectoryEntry {
  std::uint32_t name;
  std::uint32_t target;
};

// The top bit marks a subdirectory and the rest is its offset: 0x80000018 leads to 0x18. An entry
// without the bit points at a leaf, which is malformed at the levels that call this.
std::uint32_t SubdirectoryOffset(const DirectoryEntry& entry) {
  if (!(entry.target & kSubdirectory)) throw MalformedData();
  return entry.target & ~kSubdirectory;
}

// The resource section: reads inside it, by offset from its start.
class ResourceArea {
 public:
  ResourceArea(ImageBytes& bytes, std::size_t at, std::size_t size) : bytes_(bytes), at_(at), size_(size) {}
  ByteView Read(std::size_t offset, std::size_t length) const {
    if (offset > size_ || length > size_ - offset) throw MalformedData();
    return bytes_.Read(at_ + offset, length);
  }
  // The entries of one resource directory at `offset`.
  std::vector<DirectoryEntry> Directory(std::uint32_t offset) const {
    const ByteView head = Read(offset, 16);
    const std::size_t count = std::size_t{head.U16(12)} + head.U16(14);
    // Named entries and id entries follow the 16-byte head as one array. Reading it before the
    // reserve means a count too large for the area throws before memory is set aside for it.
    const ByteView entries = Read(std::size_t{offset} + 16, 8 * count);
    std::vector<DirectoryEntry> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back({entries.U32(8 * i), entries.U32(8 * i + 4)});
    return out;
  }

 private:
  ImageBytes& bytes_;
  std::size_t at_;
  std::size_t size_;
};

}  // namespace

// Returned views point into stored vectors, so the containers must not move them: map nodes and
// deque elements stay in place as more are added.
ByteView ImageBytes::Read(std::size_t offset, std::size_t length) {
  if (offset > size_ || length > size_ - offset) throw MalformedData();
  if (!read_) return whole_.Sub(offset, length);
  const std::size_t first = offset / kBlock;
  // The last byte decides whether one block is enough: 4 bytes at 16380 end at 16383, in block 0,
  // but 8 bytes there reach block 1. Length 0 is tested first because the subtraction would wrap
  // at offset 0.
  if (length == 0 || (offset + length - 1) / kBlock == first) {
    auto [it, made] = blocks_.try_emplace(first);
    if (made) {
      const std::size_t start = first * kBlock;
      it->second.resize(std::min(kBlock, size_ - start));
      try {
        read_(it->second.data(), it->second.size(), start);
      } catch (const MalformedData&) {
        // A block whose read failed must not stay in the map, or the next request would take its
        // zero bytes for file data.
        blocks_.erase(it);
        throw;
      }
    }
    return ByteView(it->second.data(), it->second.size()).Sub(offset - first * kBlock, length);
  }
  // Each read across blocks gets a buffer of its own, kept until this object goes, even when the
  // same range is asked for again.
  std::vector<std::uint8_t>& span = spans_.emplace_back(length);
  read_(span.data(), length, offset);
  return ByteView(span.data(), span.size());
}

// Keeps a reference to `bytes`, which must outlive the image.
PeImage::PeImage(ImageBytes& bytes) : bytes_(bytes) {
  const std::uint32_t pe = PeHeaderAt(bytes);
  if (pe == 0) throw MalformedData();
  const ByteView coff = bytes.Read(std::size_t{pe} + 4, 20);
  const std::uint16_t section_count = coff.U16(2);
  const std::uint16_t optional_size = coff.U16(16);
  const std::size_t optional_at = std::size_t{pe} + 24;
  const ByteView optional = bytes.Read(optional_at, optional_size);
  const std::uint16_t magic = optional.U16(0);
  std::size_t directory_count_at = 0;
  if (magic == 0x10B) {
    directory_count_at = 92;  // PE32
  } else if (magic == 0x20B) {
    directory_count_at = 108;  // PE32+
  } else {
    throw MalformedData();
  }
  const std::uint32_t directory_count = optional.U32(directory_count_at);
  // The entry is used only if both the stated count and the optional header's size cover it: for
  // PE32, 92 + 4 + 24 = 120 bytes. Otherwise the address stays 0 and Resources returns an empty
  // list.
  if (directory_count > kResourceDirectoryIndex &&
      directory_count_at + 4 + 8 * (kResourceDirectoryIndex + 1) <= optional_size) {
    const std::size_t entry = directory_count_at + 4 + 8 * kResourceDirectoryIndex;
    resources_rva_ = optional.U32(entry);
    resources_size_ = optional.U32(entry + 4);
  }
  const ByteView table = bytes.Read(optional_at + optional_size, 40 * std::size_t{section_count});
  for (std::size_t i = 0; i < section_count; ++i) {
    const std::size_t at = 40 * i;
    sections_.push_back({table.U32(at + 12), table.U32(at + 8), table.U32(at + 20), table.U32(at + 16)});
  }
}

// Only the part of a section that the file backs can be mapped, normally the smaller of its two
// sizes. With virtual address 0x1000, sizes 0x300 and 0x200 and raw offset 0x400, address 0x1010
// gives 0x410, while 0x1250 throws. A virtual size of 0 falls back to the raw size.
std::size_t PeImage::OffsetOf(std::uint32_t rva, std::uint32_t length) const {
  for (const auto& s : sections_) {
    const std::uint32_t span = s.virtual_size > s.raw_size ? s.raw_size : s.virtual_size;
    const std::uint32_t extent = span == 0 ? s.raw_size : span;
    if (rva >= s.virtual_address && rva - s.virtual_address < extent) {
      const std::uint32_t inside = rva - s.virtual_address;
      if (length > extent - inside) throw MalformedData();
      const std::size_t at = std::size_t{s.raw_offset} + inside;
      if (at > bytes_.size() || length > bytes_.size() - at) throw MalformedData();
      return at;
    }
  }
  throw MalformedData();
}

std::vector<Resource> PeImage::Resources(std::uint16_t type) const {
  std::vector<Resource> out;
  if (resources_rva_ == 0 || resources_size_ == 0) return out;
  const ResourceArea area(bytes_, OffsetOf(resources_rva_, resources_size_), resources_size_);
  // Three levels: type, then name or id, then language. Each level is read
  // at a fixed depth, so a directory that points back at itself cannot loop.
  for (const auto& type_entry : area.Directory(0)) {
    if ((type_entry.name & kNamed) || type_entry.name != type) continue;
    for (const auto& name_entry : area.Directory(SubdirectoryOffset(type_entry))) {
      const auto languages = area.Directory(SubdirectoryOffset(name_entry));
      // Only the first language is used, and its entry must be a leaf.
      if (languages.empty() || (languages.front().target & kSubdirectory)) throw MalformedData();
      const ByteView leaf = area.Read(languages.front().target, 8);
      Resource resource;
      if (!(name_entry.name & kNamed)) resource.id = static_cast<std::uint16_t>(name_entry.name & 0xFFFF);
      resource.rva = leaf.U32(0);
      resource.size = leaf.U32(4);
      out.push_back(resource);
    }
  }
  return out;
}

ByteView PeImage::Data(const Resource& resource) const {
  // The leaf holds an address relative to the image, not to the resource area, so it is mapped
  // through the sections again.
  return bytes_.Read(OffsetOf(resource.rva, resource.size), resource.size);
}

bool IsPeImage(ImageBytes& bytes) { return PeHeaderAt(bytes) != 0; }

bool IsPeImage(ByteView file) {
  ImageBytes bytes(file);
  return IsPeImage(bytes);
}

std::vector<Resource> ReadResources(ByteView file, std::uint16_t type) {
  ImageBytes bytes(file);
  const PeImage image(bytes);
  std::vector<Resource> out = image.Resources(type);
  // The views outlive the local `bytes` because an in-memory source hands out parts of the
  // caller's buffer, which must stay alive.
  for (Resource& r : out) r.data = image.Data(r);
  return out;
}

}  // namespace veltrix::formats
