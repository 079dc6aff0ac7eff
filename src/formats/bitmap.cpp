#include "formats/bitmap.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "formats/bmp_file.h"

// The image library's readers and writers, built here once: only its BMP
// reader, and nothing that touches files (bytes come and go through the
// platform's file routines).
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace veltrix::formats {
namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxBitmapSide);

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

std::uint32_t Argb(const stbi_uc* rgba) {
  return static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
         static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
}

// The image library takes an int length.
bool FitsInt(std::size_t n) { return n <= static_cast<std::size_t>(INT32_MAX); }

Bitmap DecodeUncompressed(std::string_view bytes) {
  if (!FitsInt(bytes.size())) throw BitmapError();
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  // The image library reads zeros past the end of its input: a file must
  // hold its headers and rows whole before it is handed over.
  if (!ReadBmpInfo(bytes)) throw BitmapError();
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!rgba) throw BitmapError();
  Bitmap out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  for (std::size_t i = 0; i < out.argb.size(); ++i) out.argb[i] = Argb(rgba.get() + 4 * i);
  return out;
}

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

Bitmap DecodeBmp(std::string_view bytes) {
  if (const std::optional<std::string> expanded = ExpandRleBmp(bytes)) return DecodeUncompressed(*expanded);
  return DecodeUncompressed(bytes);
}

Bitmap StretchBitmap(const Bitmap& source, int width, int height) {
  Bitmap out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  if (source.width <= 0 || source.height <= 0) return out;
  // Four 8-bit channels filtered alike, whatever their order in memory.
  stbir_resize_uint8(reinterpret_cast<const unsigned char*>(source.argb.data()), source.width, source.height, 0,
                     reinterpret_cast<unsigned char*>(out.argb.data()), width, height, 0, 4);
  return out;
}

std::string EncodeBmp(const Bitmap& bitmap) {
  std::vector<unsigned char> rgb(bitmap.argb.size() * 3);
  for (std::size_t i = 0; i < bitmap.argb.size(); ++i) {
    rgb[3 * i] = static_cast<unsigned char>(bitmap.argb[i] >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(bitmap.argb[i] >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(bitmap.argb[i]);
  }
  std::string out;
  stbi_write_bmp_to_func(AppendBytes, &out, bitmap.width, bitmap.height, 3, rgb.data());
  return out;
}

}  // namespace veltrix::formats
