#pragma once
// Bitmaps in memory and in BMP files: reading every common kind of BMP,
// stretching, and writing a plain 24-bit BMP as Windows tools read it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::formats {

// The largest bitmap read: 16384 pixels a side and 32 Mi pixels in all
// (128 MiB in memory), far beyond any logo or wallpaper.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 25;

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // width*height pixels 0xAARRGGBB, row 0 at the top
  bool operator==(const Bitmap&) const = default;
};

// Bytes that are no bitmap this reader can show; the text is the one the
// user sees.
class BitmapError : public std::runtime_error {
 public:
  BitmapError() : std::runtime_error("Bitmap image is not valid") {}
};

// A BMP file's bytes: 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up or
// top-down rows, RLE4 and RLE8 compression, colour masks. Anything else
// (another format, a damaged header, an image beyond the limits above)
// raises BitmapError; no input makes it read outside `bytes`.
Bitmap DecodeBmp(std::string_view bytes);
// The picture stretched (or shrunk) to width x height, filtered; both sizes
// must be positive.
Bitmap StretchBitmap(const Bitmap& source, int width, int height);
// A 24-bit uncompressed BMP file; an empty bitmap gives a 0 x 0 one.
std::string EncodeBmp(const Bitmap& bitmap);

}  // namespace veltrix::formats
