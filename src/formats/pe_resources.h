#pragma once
// The resources of a Windows executable (PE32 or PE32+ image: .exe, .dll,
// .cpl, .ocx), read from the image's bytes: all of them in memory, or a file
// read a block at a time as the reader asks for them. An icon of a system
// library takes a few blocks of it; reading all of it (shell32.dll is 15 MB)
// for each of the window's page icons made the window start a quarter slower.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "formats/byte_view.h"

namespace veltrix::formats {

namespace ResourceType {
inline constexpr std::uint16_t Icon = 3;
inline constexpr std::uint16_t GroupIcon = 14;
}  // namespace ResourceType

// The bytes of an image by file offset.
class ImageBytes {
 public:
  explicit ImageBytes(ByteView image) : whole_(image), size_(image.size()) {}
  // Reads exactly `length` bytes at `offset` into `into`, or throws
  // MalformedData (a file that shrank while it was read is as unreadable as
  // a damaged one).
  using ReadAt = std::function<void(std::uint8_t* into, std::size_t length, std::size_t offset)>;
  // A file of `size` bytes read through `read` as blocks are asked for.
  ImageBytes(ReadAt read, std::size_t size) : read_(std::move(read)), size_(size) {}
  ImageBytes(const ImageBytes&) = delete;
  ImageBytes& operator=(const ImageBytes&) = delete;

  std::size_t size() const { return size_; }
  // `length` bytes at `offset`, valid while this object lives. Throws
  // MalformedData when they lie beyond the end or cannot be read.
  ByteView Read(std::size_t offset, std::size_t length);

 private:
  ByteView whole_;
  ReadAt read_;
  std::size_t size_ = 0;
  std::map<std::size_t, std::vector<std::uint8_t>> blocks_;  // by block number
  std::deque<std::vector<std::uint8_t>> spans_;              // reads across blocks
};

struct Resource {
  std::optional<std::uint16_t> id;  // none for a resource with a name
  std::uint32_t rva = 0;            // where the data of its first language is
  std::uint32_t size = 0;
  ByteView data;                    // filled by ReadResources only
};

class PeImage {
 public:
  // Throws MalformedData when the bytes are no PE image or a damaged one.
  explicit PeImage(ImageBytes& bytes);
  // The resources of one type in the order of the resource directory (named
  // ones first, then ids ascending), as the shell counts them; their data is
  // not read. Empty when the image has none; throws MalformedData for a
  // damaged directory.
  std::vector<Resource> Resources(std::uint16_t type) const;
  // A resource's data; throws MalformedData when it lies outside the image.
  ByteView Data(const Resource& resource) const;

 private:
  struct Section {
    std::uint32_t virtual_address, virtual_size, raw_offset, raw_size;
  };
  // The file offset of `length` bytes at a relative virtual address.
  std::size_t OffsetOf(std::uint32_t rva, std::uint32_t length) const;

  ImageBytes& bytes_;
  std::vector<Section> sections_;
  std::uint32_t resources_rva_ = 0;
  std::uint32_t resources_size_ = 0;
};

// True when the bytes start like a PE image ("MZ" with a "PE" header).
bool IsPeImage(ImageBytes& bytes);
bool IsPeImage(ByteView file);
// Resources with their data, of an image in memory.
std::vector<Resource> ReadResources(ByteView file, std::uint16_t type);

}  // namespace veltrix::formats
