/*
 * Checks BMP headers and rewrites run-length compressed bitmaps as plain 8-bit ones that an
 * ordinary BMP reader can load. ReadBmpInfo tests the header fields against the byte count and the
 * size limits, and ExpandRleBmp relies on those tests before it reads the palette and passes the
 * pixel data to RunDecoder. The decoded indexes then go behind a newly built header and the source
 * palette. An empty result from ExpandRleBmp covers uncompressed and malformed input alike, so the
 * caller still has to validate the original bytes.
 */
#include "formats/bmp_file.h"

#include <cstdint>
#include <vector>

#include "formats/bitmap.h"

namespace veltrix::formats {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kCoreHeader = 12;
constexpr std::size_t kInfoHeader = 40;
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kMasks = 3;

// Assembles a little-endian value whatever the host's byte order or alignment. The caller must
// have checked that four bytes exist at `at`; the unsigned char casts keep bytes from 0x80 up from
// being sign-extended.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Decodes the runs into colour indexes, row 0 at the bottom as stored.
class RunDecoder {
 public:
  // Pixels start as index 0, so those that the runs skip or never reach keep that colour.
  RunDecoder(std::string_view data, int width, int height, bool four_bit)
      : data_(data), width_(width), height_(height), four_bit_(four_bit),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

  // Truncated data ends the loop early and returns what was decoded so far. The pixels are moved
  // out, so a decoder is good for one call.
  std::vector<std::uint8_t> Run() {
    std::size_t pos = 0;
    while (pos + 2 <= data_.size() && y_ < height_) {
      const auto count = static_cast<unsigned char>(data_[pos]);
      const auto code = static_cast<unsigned char>(data_[pos + 1]);
      pos += 2;
      if (count > 0) {
        // In 4-bit data the two halves of the byte alternate, high half first: count 5 with code
        // 0x12 gives 1, 2, 1, 2, 1.
        for (int i = 0; i < count; ++i) Put(four_bit_ ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
      } else if (code == 0) {  // end of line
        x_ = 0;
        ++y_;
      } else if (code == 1) {  // end of bitmap
        break;
      } else if (code == 2) {  // move right and up
        if (pos + 2 > data_.size()) break;
        x_ += static_cast<unsigned char>(data_[pos]);
        y_ += static_cast<unsigned char>(data_[pos + 1]);
        pos += 2;
      } else {  // `code` pixels as they are, padded to a 16-bit boundary
        // Five 4-bit pixels take 3 bytes, and the padding below advances by 4.
        const std::size_t bytes = four_bit_ ? (code + 1u) / 2u : code;
        if (pos + bytes > data_.size()) break;
        for (int i = 0; i < code; ++i) {
          const auto byte = static_cast<unsigned char>(data_[pos + static_cast<std::size_t>(four_bit_ ? i / 2 : i)]);
          Put(four_bit_ ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
        }
        pos += bytes + (bytes % 2);
      }
    }
    return std::move(pixels_);
  }

 private:
  // Pixels beyond the right edge are dropped but still counted. A run does not wrap into the next
  // row; only an end-of-line code resets x_.
  void Put(int index) {
    if (x_ < width_ && y_ < height_)
      pixels_[static_cast<std::size_t>(y_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x_)] =
          static_cast<std::uint8_t>(index);
    ++x_;
  }

  std::string_view data_;
  int width_, height_;
  bool four_bit_;
  std::vector<std::uint8_t> pixels_;
  int x_ = 0, y_ = 0;
};

}  // namespace

std::optional<BmpInfo> ReadBmpInfo(std::string_view bmp) {
  // The four extra bytes hold the header's own size, which is read next.
  if (bmp.size() < kFileHeader + 4 || bmp.substr(0, 2) != "BM") return std::nullopt;
  BmpInfo info;
  info.header_size = U32(bmp, kFileHeader);
  info.data_offset = U32(bmp, 10);
  // Once the whole header is known to lie in the file, the fixed offsets read below need no checks
  // of their own.
  if (info.header_size < kCoreHeader || info.header_size > bmp.size() - kFileHeader) return std::nullopt;
  if (info.header_size == kCoreHeader) {
    info.width = U16(bmp, kFileHeader + 4);
    info.height = U16(bmp, kFileHeader + 6);
    info.bits = U16(bmp, kFileHeader + 10);
  } else if (info.header_size >= kInfoHeader) {
    info.width = static_cast<std::int32_t>(U32(bmp, kFileHeader + 4));
    info.height = static_cast<std::int32_t>(U32(bmp, kFileHeader + 8));
    info.bits = U16(bmp, kFileHeader + 14);
    info.compression = U32(bmp, kFileHeader + 16);
  } else {
    return std::nullopt;
  }
  // Widened before negating, because the lowest 32-bit height has no positive 32-bit counterpart.
  const std::int64_t rows = info.height < 0 ? -std::int64_t{info.height} : info.height;
  if (info.width <= 0 || rows == 0 || info.width > kMaxBitmapSide || rows > kMaxBitmapSide ||
      info.width * rows > kMaxBitmapPixels || info.data_offset > bmp.size())
    return std::nullopt;
  if (info.compression == kNone || info.compression == kMasks) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 151 / 32 * 4 = 16
    // bytes. Run-length data has no fixed row size, so it skips this test and RunDecoder checks
    // its bounds as it reads.
    const std::int64_t stride = (std::int64_t{info.width} * info.bits + 31) / 32 * 4;
    if (info.bits <= 0 || info.bits > 32 || stride * rows > static_cast<std::int64_t>(bmp.size() - info.data_offset))
      return std::nullopt;
  }
  return info;
}

std::optional<std::string> ExpandRleBmp(std::string_view bmp) {
  const std::optional<BmpInfo> info = ReadBmpInfo(bmp);
  // The shorter core header has no colour count, which is read further down.
  if (!info || info->header_size < kInfoHeader) return std::nullopt;
  const int bits = info->bits;
  const std::uint32_t compression = info->compression;
  if (!((compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4))) return std::nullopt;
  // Compressed rows are always stored bottom-up.
  if (info->height < 0) return std::nullopt;
  const std::int32_t width = info->width;
  const std::int32_t height = info->height;
  const std::size_t header_size = info->header_size;

  const std::uint32_t max_colours = 1u << bits;
  std::uint32_t colours = U32(bmp, kFileHeader + 32);
  // Zero stands for a full palette; larger counts are cut to what the bit depth can index, 16 or
  // 256.
  if (colours == 0 || colours > max_colours) colours = max_colours;
  const std::size_t palette_at = kFileHeader + header_size;
  const std::size_t palette_size = std::size_t{colours} * 4;
  // The subtraction cannot wrap, since ReadBmpInfo made sure the header ends within the file.
  if (palette_size > bmp.size() - palette_at) return std::nullopt;
  const std::uint32_t data_at = info->data_offset;
  if (data_at < palette_at + palette_size) return std::nullopt;

  const std::vector<std::uint8_t> pixels =
      RunDecoder(bmp.substr(data_at), width, height, compression == kRle4).Run();

  // Rounds the row up to a multiple of 4, so a width of 5 takes 8 bytes.
  const auto row = static_cast<std::size_t>((width + 3) & ~3);
  // The output header is always 40 bytes, so a longer source header moves the pixel offset.
  const std::size_t offset = kFileHeader + kInfoHeader + palette_size;
  std::string out;
  out.reserve(offset + row * static_cast<std::size_t>(height));
  out += "BM";
  Put32(out, static_cast<std::uint32_t>(offset + row * static_cast<std::size_t>(height)));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offset));
  Put32(out, kInfoHeader);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  // 4-bit sources become 8-bit too, because the decoder stores one index per byte.
  Put16(out, 8);
  for (int i = 0; i < 6; ++i) Put32(out, i == 4 ? colours : 0);  // compression .. colours important
  out.append(bmp.substr(palette_at, palette_size));
  // Rows keep their bottom-up order, matching the positive height written above, so no flip is
  // needed.
  for (int y = 0; y < height; ++y) {
    const auto* start = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    out.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(width));
    out.append(row - static_cast<std::size_t>(width), '\0');
  }
  return out;
}

}  // namespace veltrix::formats
