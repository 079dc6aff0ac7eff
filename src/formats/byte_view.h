/*
 * Hands out views into a byte buffer that it neither owns nor copies, so the buffer must outlive
 * each view and sub-view. Reads and sub-views pass one range check before memory is touched, so a
 * parser can follow offsets found in the data and handle a single exception type.
 */
#pragma once
// Bounds-checked little-endian reads over untrusted file data: every read
// that would leave the data throws MalformedData instead.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace veltrix::formats {

class MalformedData : public std::runtime_error {
 public:
  MalformedData() : std::runtime_error("malformed data") {}
};

class ByteView {
 public:
  ByteView() = default;
  ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  // The length is compared with what remains after `at`, because `at + length` could wrap around.
  // With size 10, length 2 fits at 8 and length 3 does not; length 0 still fits at 10.
  bool Fits(std::size_t at, std::size_t length) const { return at <= size_ && length <= size_ - at; }

  ByteView Sub(std::size_t at, std::size_t length) const {
    Check(at, length);
    return ByteView(data_ + at, length);
  }
  ByteView From(std::size_t at) const {
    Check(at, 0);
    return ByteView(data_ + at, size_ - at);
  }
  std::uint8_t U8(std::size_t at) const {
    Check(at, 1);
    return data_[at];
  }
  std::uint16_t U16(std::size_t at) const {
    Check(at, 2);
    return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
  }
  std::uint32_t U32(std::size_t at) const {
    Check(at, 4);
    return static_cast<std::uint32_t>(data_[at]) | (static_cast<std::uint32_t>(data_[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[at + 2]) << 16) | (static_cast<std::uint32_t>(data_[at + 3]) << 24);
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }

 private:
  void Check(std::size_t at, std::size_t length) const {
    if (!Fits(at, length)) throw MalformedData();
  }
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace veltrix::formats
