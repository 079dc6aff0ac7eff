#pragma once
// The headers of BMP files, and run-length compressed files (RLE4, RLE8)
// rewritten as the equivalent uncompressed 8-bit file, for readers that only
// know the uncompressed kinds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrix::formats {

struct BmpInfo {
  std::uint32_t header_size = 0;  // 12 for the oldest kind, 40 and more after it
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top row first
  int bits = 0;
  std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 colour masks …
  std::uint32_t data_offset = 0;
};

// The header when `bmp` starts like a BMP file whose headers it holds whole;
// a size of 0 or beyond the bitmap limits, and uncompressed pixel rows
// that the file does not hold, give nothing.
std::optional<BmpInfo> ReadBmpInfo(std::string_view bmp);

// The uncompressed file when `bmp` is a well-formed RLE4 or RLE8 BMP;
// nothing for any other input (uncompressed files included). Pixels the runs
// skip take colour 0, as on a fresh bitmap.
std::optional<std::string> ExpandRleBmp(std::string_view bmp);

}  // namespace veltrix::formats
