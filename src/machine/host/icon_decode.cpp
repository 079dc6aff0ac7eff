/*
 * Turns the raw bytes of icon images into ARGB pixels. ReadIcoDirectory splits an .ico file into
 * entries, and DecodeBestIcon ranks such entries by stated size and depth and tries them in that
 * order. Each try goes through DecodeIconImage, which looks at the leading bytes to choose between
 * the PNG and the bitmap decoder. MalformedData raised while decoding ends there as an empty
 * result, so the next entry gets its turn; from ReadIcoDirectory it goes on to the caller.
 */
#include "machine/host/icon_decode.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/host/lazy_library.h"

namespace veltrix::machine {

namespace {

// Icons are at most 256 pixels a side; a little headroom, but no bombs.
constexpr int kMaxSide = 1024;
constexpr int kPreferredSide = 32;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Packs to 0xAARRGGBB, so Argb(255, 1, 2, 3) is 0xFF010203. Nothing is masked: each part must be
// within 0 to 255 or it spills into its neighbour.
std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// libpng's simple reading interface, loaded with the first PNG icon.
struct PngFunctions {
  decltype(&png_image_begin_read_from_memory) begin_read;
  decltype(&png_image_finish_read) finish_read;
  decltype(&png_image_free) free;
};

// Both statics are set up on the first call. If a lookup throws, `functions` stays unset and the
// next call tries again, but a failed open is remembered in `library` and throws again.
const PngFunctions& Png() {
  static LazyLibrary library("libpng16.so.16");
  static const PngFunctions functions{
      library.Function<decltype(png_image_begin_read_from_memory)>("png_image_begin_read_from_memory"),
      library.Function<decltype(png_image_finish_read)>("png_image_finish_read"),
      library.Function<decltype(png_image_free)>("png_image_free")};
  return functions;
}

std::optional<platform::IconImage> DecodePng(formats::ByteView data) {
  const PngFunctions* lib = nullptr;
  try {
    lib = &Png();
  } catch (const platform::PlatformError&) {
    return std::nullopt;  // without libpng, PNG icons are not shown
  }
  png_image png;
  // libpng's simple interface wants the structure zeroed and its version set before the first
  // call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!lib->begin_read(&png, data.data(), data.size())) return std::nullopt;
  // The size is known from the PNG header here, before pixel memory is taken. At 1024 by 1024 the
  // buffer below stays within 4 MiB.
  if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
    lib->free(&png);
    return std::nullopt;
  }
  // Asks libpng to convert whatever the file holds to four bytes a pixel in the order blue, green,
  // red, alpha, which is why p[3] is the alpha below.
  png.format = PNG_FORMAT_BGRA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means rows without padding, so pixel i starts at byte 4 * i. No background
  // is needed because the alpha is kept.
  if (!lib->finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    lib->free(&png);
    return std::nullopt;
  }
  platform::IconImage icon;
  icon.width = static_cast<int>(png.width);
  icon.height = static_cast<int>(png.height);
  icon.argb.resize(std::size_t{png.width} * png.height);
  for (std::size_t i = 0; i < icon.argb.size(); ++i) {
    const std::uint8_t* p = &pixels[4 * i];
    icon.argb[i] = Argb(p[3], p[2], p[1], p[0]);
  }
  return icon;
}

// A BITMAPINFOHEADER (or a later, longer one), the palette, the colour
// bitmap bottom-up, then the 1-bit AND mask (1 = transparent).
std::optional<platform::IconImage> DecodeDib(formats::ByteView data) {
  const std::uint32_t header_size = data.U32(0);
  const std::int32_t width = data.I32(4);
  const std::int32_t double_height = data.I32(8);
  const std::uint16_t bits = data.U16(14);
  const std::uint32_t compression = data.U32(16);
  const std::uint32_t colours_used = data.U32(32);
  if (header_size < 40 || compression != 0) return std::nullopt;  // BI_RGB only
  // The height field counts the colour bitmap and the mask together: a 32x32 icon states 64. Hence
  // the doubled limit here and the halving below, where a stated 1 becomes 0 and is refused.
  if (width <= 0 || width > kMaxSide || double_height <= 0 || double_height > 2 * kMaxSide) return std::nullopt;
  const int height = double_height / 2;
  if (height == 0) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;

  std::size_t palette_count = 0;
  // A count of 0 means the full palette for the depth, 16 colours at 4 bits. Above 8 bits the
  // pixels carry their own colours and the count stays 0.
  if (bits <= 8) palette_count = colours_used != 0 ? std::min<std::size_t>(colours_used, 256) : (std::size_t{1} << bits);
  const formats::ByteView palette = data.Sub(header_size, 4 * palette_count);
  const std::size_t colour_at = std::size_t{header_size} + 4 * palette_count;
  // Rows are padded to whole 32-bit words. A 24-bit row of 5 pixels has 120 bits, (120 + 31) / 32
  // = 4 words, so 16 bytes.
  const std::size_t colour_stride = ((std::size_t(width) * bits + 31) / 32) * 4;
  const formats::ByteView colour = data.Sub(colour_at, colour_stride * std::size_t(height));
  const std::size_t mask_stride = ((std::size_t(width) + 31) / 32) * 4;
  const std::size_t mask_at = colour_at + colour.size();
  // A 32-bit image may leave out its mask; then its alpha alone counts.
  const bool has_mask = data.Fits(mask_at, mask_stride * std::size_t(height));
  if (!has_mask && bits != 32) return std::nullopt;

  platform::IconImage icon;
  icon.width = width;
  icon.height = height;
  icon.argb.resize(std::size_t(width) * std::size_t(height));
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = std::size_t(height - 1 - y) * colour_stride;  // bottom-up
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      const std::size_t ux = std::size_t(x);
      switch (bits) {
        case 32: {
          const std::size_t at = row + 4 * ux;
          pixel = Argb(colour.U8(at + 3), colour.U8(at + 2), colour.U8(at + 1), colour.U8(at));
          // Remembers whether the alpha channel is used at all, which decides after the loop
          // whether the mask counts.
          any_alpha = any_alpha || (pixel >> 24) != 0;
          break;
        }
        case 24: {
          const std::size_t at = row + 3 * ux;
          pixel = Argb(255, colour.U8(at + 2), colour.U8(at + 1), colour.U8(at));
          break;
        }
        case 16: {  // 5-5-5
          const std::uint16_t v = colour.U16(row + 2 * ux);
          // Repeats the top bits in the low ones so that 5 bits span the full 8: 31 becomes 248 |
          // 7 = 255 and 16 becomes 128 | 4 = 132.
          const auto widen = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
          pixel = Argb(255, widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
          break;
        }
        default: {  // 8, 4 or 1 bits: a palette index
          const std::size_t bit = ux * bits;
          const std::uint8_t byte = colour.U8(row + bit / 8);
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 (high
          // half) and x = 1 gives shift 0 (low half).
          const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
          const std::size_t index = (byte >> shift) & ((1u << bits) - 1);
          // A palette shorter than the depth allows can leave an index without a colour; the whole
          // image is then refused.
          if (index >= palette_count) return std::nullopt;
          pixel = Argb(255, palette.U8(4 * index + 2), palette.U8(4 * index + 1), palette.U8(4 * index));
          break;
        }
      }
      icon.argb[std::size_t(y) * std::size_t(width) + ux] = pixel;
    }
  }
  // Without an alpha channel (or with one that is all zero, as old 32-bit
  // icons have) the AND mask says which pixels show.
  const bool use_mask = bits != 32 || !any_alpha;
  if (use_mask) {
    for (int y = 0; y < height; ++y) {
      const std::size_t row = mask_at + std::size_t(height - 1 - y) * mask_stride;
      for (int x = 0; x < width; ++x) {
        // Mask bits also run from the highest down: x = 10 is in byte 1 at shift 5. With no mask,
        // no pixel counts as transparent.
        const bool transparent = has_mask && (data.U8(row + std::size_t(x) / 8) >> (7 - x % 8)) & 1;
        std::uint32_t& pixel = icon.argb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        // Pixels that show are forced opaque, since a 32-bit image gets here with an alpha of zero
        // throughout and would otherwise be invisible.
        pixel = transparent ? 0 : (pixel | 0xFF000000u);
      }
    }
  }
  return icon;
}

// The directory keeps a side in one byte, where 256 does not fit and is written as 0.
int Side(int stated) { return stated == 0 ? 256 : stated; }

}  // namespace

bool LooksLikeIcoFile(formats::ByteView file) {
  return file.Fits(0, 6) && file.U16(0) == 0 && file.U16(2) == 1 && file.U16(4) > 0;
}

std::vector<IconEntry> ReadIcoDirectory(formats::ByteView file) {
  if (!LooksLikeIcoFile(file)) throw formats::MalformedData();
  const std::size_t count = file.U16(4);
  std::vector<IconEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    // Six bytes of header, then 16 for each entry: entry 2 starts at 6 + 32 = 38.
    const std::size_t at = 6 + 16 * i;
    const std::uint32_t size = file.U32(at + 8);
    const std::uint32_t offset = file.U32(at + 12);
    if (!file.Fits(offset, size)) continue;  // a damaged entry; the others may do
    entries.push_back({file.U8(at), file.U8(at + 1), file.U16(at + 6), file.Sub(offset, size)});
  }
  return entries;
}

std::optional<platform::IconImage> DecodeIconImage(formats::ByteView image) {
  try {
    // The length is checked first so that the comparison never reads past the end of a short
    // image.
    if (image.Fits(0, sizeof kPngSignature) && std::memcmp(image.data(), kPngSignature, sizeof kPngSignature) == 0) {
      return DecodePng(image);
    }
    return DecodeDib(image);
  } catch (const formats::MalformedData&) {
    return std::nullopt;
  }
}

std::optional<platform::IconImage> DecodeBestIcon(const std::vector<IconEntry>& entries) {
  std::vector<const IconEntry*> order;
  for (const auto& entry : entries) order.push_back(&entry);
  // Adds up how far both sides are from 32. A 48x48 and a 16x16 entry both score 32, so their
  // depth decides; a stated 0x0 scores 224 + 224 = 448.
  const auto distance = [](const IconEntry* e) {
    return std::abs(Side(e->width) - kPreferredSide) + std::abs(Side(e->height) - kPreferredSide);
  };
  // The sort is stable, so entries equal in distance and depth keep their directory order.
  std::stable_sort(order.begin(), order.end(), [&](const IconEntry* a, const IconEntry* b) {
    if (distance(a) != distance(b)) return distance(a) < distance(b);
    return a->bits > b->bits;
  });
  for (const IconEntry* entry : order) {
    if (auto icon = DecodeIconImage(entry->image)) return icon;
  }
  return std::nullopt;
}

}  // namespace veltrix::machine
