#include "formats/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace veltrix::formats {
namespace {

constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

void Put(std::string& s, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BMP file: 14-byte file header, 40-byte info header, palette (BGRA
// entries, given as 0xRRGGBB), then `data` as stored.
std::string Bmp(int width, int height, int bits, int compression, const std::vector<std::uint32_t>& palette,
                const std::string& data) {
  std::string s = "BM";
  const auto offset = static_cast<std::uint32_t>(54 + 4 * palette.size());
  Put(s, offset + static_cast<std::uint32_t>(data.size()), 4);
  Put(s, 0, 4);
  Put(s, offset, 4);
  Put(s, 40, 4);
  Put(s, static_cast<std::uint32_t>(width), 4);
  Put(s, static_cast<std::uint32_t>(height), 4);
  Put(s, 1, 2);
  Put(s, static_cast<std::uint32_t>(bits), 2);
  Put(s, static_cast<std::uint32_t>(compression), 4);
  Put(s, static_cast<std::uint32_t>(data.size()), 4);
  Put(s, 0, 8);
  Put(s, static_cast<std::uint32_t>(palette.size()), 4);
  Put(s, 0, 4);
  for (std::uint32_t c : palette) Put(s, c & 0xFFFFFF, 4);
  return s + data;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

const std::vector<std::uint32_t> kRgb = {0xFF0000, 0x00FF00, 0x0000FF};

TEST(DecodeBmp, ReadsEveryCommonKindOfBmp) {
  // Every case is 3 x 2 pixels; rows are stored bottom row first unless the height is negative.
  const std::vector<std::uint32_t> rgb_rows = {R, G, B, B, G, R};  // top row, then bottom row
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"1 bit", Bmp(3, 2, 1, 0, {0x000000, 0xFFFFFF}, Bytes({0b10100000, 0, 0, 0, 0b01100000, 0, 0, 0})),
       {K, W, W, W, K, W}},
      {"4 bits", Bmp(3, 2, 4, 0, kRgb, Bytes({0x21, 0x00, 0, 0, 0x01, 0x20, 0, 0})), rgb_rows},
      {"8 bits", Bmp(3, 2, 8, 0, kRgb, Bytes({2, 1, 0, 0, 0, 1, 2, 0})), rgb_rows},
      {"24 bits", Bmp(3, 2, 24, 0, {}, Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,  //
                                              0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0})),
       rgb_rows},
      {"24 bits top-down", Bmp(3, -2, 24, 0, {}, Bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  //
                                                        255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0})),
       rgb_rows},
      // No alpha stored (all zero) reads as opaque.
      {"32 bits", Bmp(3, 2, 32, 0, {}, Bytes({255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0,  //
                                              0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0})),
       rgb_rows},
      // Bottom row: a run of two 2s and one 0; top row: three pixels as they are.
      {"RLE8", Bmp(3, 2, 8, 1, kRgb, Bytes({2, 2, 1, 0, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1})), {R, G, B, B, B, R}},
      // Bottom row: a run alternating 2 and 1; top row: nibbles 0, 1, 2 as they are.
      {"RLE4", Bmp(3, 2, 4, 2, kRgb, Bytes({3, 0x21, 0, 0, 0, 3, 0x01, 0x20, 0, 1})), {R, G, B, B, G, B}},
      // A move skips pixels, which keep colour 0.
      {"RLE8 with a move", Bmp(3, 2, 8, 1, kRgb, Bytes({0, 2, 2, 1, 1, 1, 0, 1})), {R, R, G, R, R, R}},
  };
  for (const Case& c : cases) {
    Bitmap b;
    EXPECT_NO_THROW(b = DecodeBmp(c.file)) << c.name;
    EXPECT_EQ(b.width, 3) << c.name;
    EXPECT_EQ(b.height, 2) << c.name;
    EXPECT_EQ(b.argb, c.expected) << c.name;
  }
}

TEST(DecodeBmp, RefusesWhatIsNoBitmapItCanShow) {
  const std::string good = Bmp(3, 2, 8, 0, kRgb, Bytes({2, 1, 0, 0, 0, 1, 2, 0}));
  std::string huge = good;
  huge[18] = 0x00, huge[19] = 0x00, huge[20] = 0x01;  // 65536 pixels wide
  std::string png_inside = good;
  png_inside[30] = 5;
  const std::string cases[] = {
      "", "BM", "GIF89a\x01\x00\x01\x00", good.substr(0, 40), huge, png_inside,
      Bmp(0, 2, 24, 0, {}, ""), Bmp(3, -2, 8, 1, kRgb, Bytes({0, 1})),  // compressed rows cannot run top-down
  };
  for (const std::string& bytes : cases) EXPECT_THROW(DecodeBmp(bytes), BitmapError) << bytes.size() << " bytes";
  EXPECT_STREQ(BitmapError().what(), "Bitmap image is not valid");
}

TEST(DecodeBmp, TruncatedRunsStopWhereTheDataEnds) {
  // An absolute run that claims more bytes than there are.
  const Bitmap b = DecodeBmp(Bmp(3, 2, 8, 1, kRgb, Bytes({1, 1, 0, 9, 2})));
  EXPECT_EQ(b.argb, (std::vector<std::uint32_t>{R, R, R, G, R, R}));
}

TEST(Bitmap, StretchesToAnySizeAndSavesAs24BitBmp) {
  const Bitmap two{2, 1, {R, B}};
  const Bitmap logo = StretchBitmap(two, 180, 114);
  ASSERT_EQ(logo.width, 180);
  ASSERT_EQ(logo.height, 114);
  ASSERT_EQ(logo.argb.size(), 180u * 114u);
  EXPECT_EQ(logo.argb.front(), R);
  EXPECT_EQ(logo.argb[179], B);
  EXPECT_EQ(logo.argb.back(), B);
  EXPECT_EQ(StretchBitmap(logo, 1, 1).argb.size(), 1u);

  const std::string file = EncodeBmp(logo);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(file[28]), 24);  // bits per pixel
  EXPECT_EQ(file.size(), 54u + 540u * 114u);            // rows of 540 bytes need no padding
  EXPECT_EQ(DecodeBmp(file), logo);
  const Bitmap odd{3, 1, {R, G, B}};
  EXPECT_EQ(DecodeBmp(EncodeBmp(odd)), odd);  // padded rows
}

}  // namespace
}  // namespace veltrix::formats
