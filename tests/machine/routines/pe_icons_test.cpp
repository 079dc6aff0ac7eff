/*
 * Builds icon files byte by byte, writes them to a temporary folder and compares the decoded
 * pixels with the expected colours. Put lays down the fields, Dib makes one bitmap image and Ico
 * packs images behind a directory, so each test can state its input as plain pixels. Damaged input
 * must yield nothing, or the next best entry where there is one. Where Wine is installed, the
 * executables of a new prefix are read as well. The last test covers reading an open file piece by
 * piece through ImageBytes.
 */
#include "machine/host/pe_icons.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/pe_resources.h"
#include "machine/host/icon_decode.h"
#include "support/temp_folder.h"

namespace veltrix::machine {
namespace {

using veltrix::testing::ReadWholeFile;
using veltrix::testing::TempFolder;

// Writes the low byte first, so 0x0102 in two bytes becomes 02 01. Past the fourth byte it writes
// zeros, because shifting a 32-bit number by 32 or more is undefined; that lets one call with v =
// 0 fill a 16-byte gap.
void Put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 4 ? (v >> (8 * i)) & 0xFF : 0);
}

// One device-independent bitmap entry. `pixels` run top-down, left to right:
// palette indexes for 1-8 bits, 0xAARRGGBB colours otherwise; `transparent`
// marks the AND mask's set bits.
struct Dib {
  int width, height, bits;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint32_t> pixels;
  std::vector<bool> transparent;
  // False leaves the mask out altogether. With true and an empty `transparent`, a mask is still
  // written, with no bit set.
  bool with_mask = true;

  // Lays out a 40-byte header, the palette, the colour rows and then the mask rows. Both sets of
  // rows go bottom-up, as bitmaps store them, so the loops run y downwards over the top-down
  // pixels.
  std::string Bytes() const {
    std::string out;
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // height; it is doubled even when the mask is left out.
    Put(out, static_cast<std::uint32_t>(2 * height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    Put(out, 0, 4 * 4);
    Put(out, static_cast<std::uint32_t>(palette.size()), 4);
    Put(out, 0, 4);
    // Low byte first gives blue, green, red and a zero byte, the order of a bitmap palette.
    for (auto colour : palette) Put(out, colour & 0xFFFFFF, 4);
    // Rows are padded to whole groups of four bytes: 2 pixels of 24 bits are 48 bits, (48 + 31) /
    // 32 = 2 groups, so 8 bytes.
    const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
      std::string row(stride, '\0');
      for (int x = 0; x < width; ++x) {
        const std::uint32_t v = pixels[std::size_t(y * width + x)];
        const std::size_t bit = std::size_t(x) * bits;
        if (bits <= 8) {
          // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is shifted by
          // 4 and x = 1 by 0; at 1 bit, x = 1 is shifted by 6.
          row[bit / 8] = static_cast<char>(row[bit / 8] | (v << (8 - bits - bit % 8)));
        } else {
          // Blue goes first; at 24 bits the loop ends after red and the alpha byte is dropped.
          for (int b = 0; b < bits / 8; ++b) row[bit / 8 + std::size_t(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
        }
      }
      out += row;
    }
    if (!with_mask) return out;
    // The mask has one bit per pixel whatever the colour depth, with the same padding to four
    // bytes.
    const std::size_t mask_stride = ((std::size_t(width) + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
      std::string row(mask_stride, '\0');
      for (int x = 0; x < width; ++x) {
        if (!transparent.empty() && transparent[std::size_t(y * width + x)]) {
          row[std::size_t(x) / 8] = static_cast<char>(row[std::size_t(x) / 8] | (0x80 >> (x % 8)));
        }
      }
      out += row;
    }
    return out;
  }
};

// The size and depth are what the directory claims; nothing here ties them to the image's own
// header.
struct IcoEntry {
  int width, height, bits;
  std::string image;
};

std::string Ico(const std::vector<IcoEntry>& entries) {
  std::string out;
  Put(out, 0, 2);
  Put(out, 1, 2);
  Put(out, static_cast<std::uint32_t>(entries.size()), 2);
  // Images follow the 6-byte header and the 16-byte directory entries, so a single image starts at
  // 22. Offsets count from the start of the file.
  std::size_t offset = 6 + 16 * entries.size();
  for (const auto& e : entries) {
    // One byte cannot hold 256, which the format stores as 0; the masking does just that.
    Put(out, static_cast<std::uint32_t>(e.width & 0xFF), 1);
    Put(out, static_cast<std::uint32_t>(e.height & 0xFF), 1);
    Put(out, 0, 2);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(e.bits), 2);
    Put(out, static_cast<std::uint32_t>(e.image.size()), 4);
    Put(out, static_cast<std::uint32_t>(offset), 4);
    offset += e.image.size();
  }
  // Must keep the order of the directory, or the offsets written above would point at the wrong
  // images.
  for (const auto& e : entries) out += e.image;
  return out;
}

// A 2x2 RGBA PNG: red, half-transparent green / clear blue, opaque 0x0A141E.
const std::string kPng(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00"
    "\x00\x00\x72\xB6\x0D\x24\x00\x00\x00\x16\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\xC0\xF0\x1F\x08\x1B\x18\x40\x34"
    "\x97\x88\xDC\x7F\x00\x37\x80\x05\xB8\x8A\xAD\xEE\x22\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
    79);

std::vector<std::uint32_t> Solid(int side, std::uint32_t colour) {
  return std::vector<std::uint32_t>(std::size_t(side * side), colour);
}

TEST(ExtractIconFromFile, DecodesEveryKindOfEntry) {
  TempFolder temp;
  // Pixels run top-down, so index 1 of a 2x2 image is its top right corner.
  const std::vector<bool> top_right = {false, true, false, false};
  struct Case {
    const char* what;
    std::string image;
    std::vector<std::uint32_t> expected;
  };
  // Without alpha in the image, the mask decides: masked pixels become 0 and the others get alpha
  // 0xFF. Once any 32-bit pixel has alpha, the mask is ignored, so 0xFF405060 stays although its
  // mask bit is set. The 8-bit case has a palette of 3 colours, not 256, so the header's count
  // must be used to find the pixels.
  const Case cases[] = {
      {"1 bit", Dib{2, 2, 1, {0x000000, 0xFFFFFF}, {1, 0, 0, 1}, top_right}.Bytes(),
       {0xFFFFFFFF, 0x00000000, 0xFF000000, 0xFFFFFFFF}},
      {"4 bits", Dib{2, 2, 4, std::vector<std::uint32_t>(16, 0x808080), {15, 15, 15, 15}, top_right}.Bytes(),
       {0xFF808080, 0, 0xFF808080, 0xFF808080}},
      {"8 bits, 3 colours", Dib{2, 2, 8, {0x112233, 0x445566, 0x778899}, {0, 1, 2, 1}, {}}.Bytes(),
       {0xFF112233, 0xFF445566, 0xFF778899, 0xFF445566}},
      {"24 bits", Dib{2, 2, 24, {}, {0x102030, 0x405060, 0x708090, 0xA0B0C0}, top_right}.Bytes(),
       {0xFF102030, 0, 0xFF708090, 0xFFA0B0C0}},
      {"32 bits with alpha", Dib{2, 2, 32, {}, {0x80102030, 0xFF405060, 0x00708090, 0x40A0B0C0}, top_right}.Bytes(),
       {0x80102030, 0xFF405060, 0x00708090, 0x40A0B0C0}},
      {"32 bits, alpha all zero", Dib{2, 2, 32, {}, {0x102030, 0x405060, 0x708090, 0xA0B0C0}, top_right}.Bytes(),
       {0xFF102030, 0, 0xFF708090, 0xFFA0B0C0}},
      {"32 bits without mask", Dib{2, 2, 32, {}, Solid(2, 0x7F010203), {}, false}.Bytes(), Solid(2, 0x7F010203)},
      {"PNG", kPng, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF0A141E}},
  };
  for (const auto& c : cases) {
    // The directory gives a depth of 0 for every case, so the decoder has to take the depth from
    // the image itself.
    const auto file = temp.Write("one.ico", Ico({{2, 2, 0, c.image}}));
    const auto icon = ExtractIconFromFile(file, 0);
    ASSERT_TRUE(icon) << c.what;
    EXPECT_EQ(icon->width, 2) << c.what;
    EXPECT_EQ(icon->height, 2) << c.what;
    EXPECT_EQ(icon->argb, c.expected) << c.what;
  }
}

TEST(ExtractIconFromFile, TakesTheEntryClosestTo32PixelsThatDecodes) {
  TempFolder temp;
  // An indexed image gets a palette of one colour and pixels that are all 0; a deeper one holds
  // the colour in its pixels.
  const auto solid = [](int side, int bits, std::uint32_t colour) {
    const bool indexed = bits <= 8;
    return IcoEntry{side, side, bits,
                    Dib{side, side, bits, indexed ? std::vector<std::uint32_t>{colour} : std::vector<std::uint32_t>{},
                        Solid(side, indexed ? 0 : colour), {}}
                        .Bytes()};
  };
  const auto small = solid(16, 32, 0xFF000016);
  const auto large = solid(48, 32, 0xFF000048);
  const auto shallow = solid(32, 4, 0x000004);
  auto deep = solid(32, 32, 0xFF000020);
  // The best entry stands last and each has its own colour, so the first pixel tells which was
  // taken. Of the two 32-pixel entries the deeper one wins.
  const auto file = temp.Write("many.ico", Ico({small, large, shallow, deep}));
  auto icon = ExtractIconFromFile(file, 0);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->argb.front(), 0xFF000020u);
  // An icon file counts as one icon however many sizes it holds, so there is no index 1.
  EXPECT_FALSE(ExtractIconFromFile(file, 1));

  deep.image.resize(100);  // damaged: the next best one is taken
  icon = ExtractIconFromFile(temp.Write("damaged.ico", Ico({small, large, shallow, deep})), 0);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32);
  // Size goes before depth: the 4-bit entry of 32 pixels is taken over the 32-bit one of 48. Its
  // palette colour 0x000004 comes out with alpha 0xFF.
  EXPECT_EQ(icon->argb.front(), 0xFF000004u);
}

TEST(ExtractIconFromFile, GivesNothingForDamagedOrForeignFiles) {
  TempFolder temp;
  const std::string good = Ico({{2, 2, 24, Dib{2, 2, 24, {}, Solid(2, 0x123456), {}}.Bytes()}});
  EXPECT_FALSE(ExtractIconFromFile(temp / "missing.ico", 0));
  EXPECT_FALSE(ExtractIconFromFile(temp.path(), 0));
  EXPECT_FALSE(ExtractIconFromFile(temp.Write("text.ico", "not an icon at all"), 0));
  // The file starts like an executable, but all the header fields after that, offsets included,
  // are filled with 0xFF.
  EXPECT_FALSE(ExtractIconFromFile(temp.Write("mz.exe", "MZ" + std::string(100, '\xFF')), 0));
  // The good file has 22 + 40 + 16 + 8 = 86 bytes, so this tries every length from 0 to 85. A cut
  // within the last 8 bytes, the mask, must be refused too.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(ExtractIconFromFile(temp.Write("cut.ico", good.substr(0, size)), 0)) << size;
  }
  // 6 + 16 skips the file header and the one directory entry; the width lies 4 bytes into the
  // bitmap header. The size must be checked against the data before it is used to reserve memory
  // or find rows.
  std::string huge = good;
  huge[6 + 16 + 4] = '\x7F';  // a width of 2^31 - 1 pixels
  huge[6 + 16 + 7] = '\x7F';
  EXPECT_FALSE(ExtractIconFromFile(temp.Write("huge.ico", huge), 0));
}

// Having both kinds of pixel rules out a blank image and one whose mask was lost. An image without
// pixels gives false.
bool HasOpaqueAndClearPixels(const platform::IconImage& icon) {
  bool opaque = false, clear = false;
  for (auto pixel : icon.argb) {
    opaque = opaque || (pixel >> 24) == 0xFF;
    clear = clear || (pixel >> 24) == 0;
  }
  return opaque && clear;
}

// Runs a command with the prefix in the environment; its exit status.
int RunInPrefix(const std::filesystem::path& prefix, const std::string& command) {
  // Leaving mscoree and mshtml without a library keeps wineboot from offering to install Mono and
  // Gecko, which would hold up an unattended run.
  const std::string line = "WINEPREFIX='" + prefix.string() +
                           "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

TEST(ExtractIconFromFile, ReadsTheIconsOfAWinePrefixsExecutables) {
  if (std::system("command -v wineboot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Wine is not installed";
  TempFolder temp;
  const auto prefix = temp / "prefix";
  ASSERT_EQ(RunInPrefix(prefix, "wineboot -i"), 0);
  RunInPrefix(prefix, "wineserver -k");
  const auto windows = prefix / "drive_c/windows";

  // An index counts the group icons in order; minus a resource id names one.
  struct Case {
    const char* file;
    int index;
    bool has_icon;
    // 0 means there is nothing to compare.
    int same_as = 0;  // another index naming the same icon
  };
  // -768 names the group with resource id 768. Regedit has an icon at 5 and none at 6, so the
  // cases cover both sides of the end of its list, and -101 an id it lacks.
  const Case cases[] = {
      {"system32/notepad.exe", 0, true, -768}, {"regedit.exe", 0, true, -100},
      {"regedit.exe", 1, true, -132},          {"regedit.exe", 5, true, -136},
      {"system32/winecfg.exe", 0, true, -100}, {"system32/appwiz.cpl", 0, true},
      {"system32/shell32.dll", 2, true},       {"regedit.exe", 6, false},
      {"regedit.exe", -101, false},            {"explorer.exe", 0, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.file) + " " + std::to_string(c.index);
    const auto icon = ExtractIconFromFile(windows / c.file, c.index);
    // A case that expects no icon has passed at this point, and the next line skips its pixel
    // checks.
    ASSERT_EQ(icon.has_value(), c.has_icon) << what;
    if (!icon) continue;
    EXPECT_EQ(icon->width, 32) << what;
    EXPECT_EQ(icon->height, 32) << what;
    EXPECT_TRUE(HasOpaqueAndClearPixels(*icon)) << what;
    if (c.same_as != 0) {
      EXPECT_EQ(ExtractIconFromFile(windows / c.file, c.same_as)->argb, icon->argb) << what;
    }
  }

  // The 256-pixel entries are PNG images.
  const std::string notepad = ReadWholeFile(windows / "system32/notepad.exe");
  const formats::ByteView image(reinterpret_cast<const std::uint8_t*>(notepad.data()), notepad.size());
  const auto groups = formats::ReadResources(image, formats::ResourceType::GroupIcon);
  ASSERT_EQ(groups.size(), 1u);
  // A group has a 6-byte header and then its entries, each with the image's id 12 bytes in, so the
  // first id is at 18.
  const std::uint16_t png_id = groups[0].data.U16(6 + 12);  // the first entry, 256x256
  // The group refers to its images by id and not by position, so the matching one has to be
  // searched for.
  for (const auto& icon : formats::ReadResources(image, formats::ResourceType::Icon)) {
    if (icon.id != png_id) continue;
    const auto big = DecodeIconImage(icon.data);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 256);
    EXPECT_TRUE(HasOpaqueAndClearPixels(*big));
  }

  // Damaged copies give an icon or nothing, never a crash.
  for (std::size_t cut : {std::size_t{64}, std::size_t{0x200}, notepad.size() / 2, notepad.size() - 100}) {
    // The result is dropped on purpose, since either outcome is allowed.
    ExtractIconFromFile(temp.Write("cut.exe", notepad.substr(0, cut)), 0);
  }
  // Starts at the field that holds the offset of the PE header and changes one byte in seven
  // through the headers, each time in a new copy so that the damage does not add up.
  for (std::size_t at = 0x3C; at < 0x400 && at < notepad.size(); at += 7) {
    std::string damaged = notepad;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
    ExtractIconFromFile(temp.Write("damaged.exe", damaged), 0);
  }
}

}  // namespace
}  // namespace veltrix::machine

namespace veltrix::machine {
namespace {

TEST(ImageBytes, AFileReadInBlocksGivesTheBytesOfTheWholeAndRefusesWhatItLacks) {
  TempFolder temp;
  std::string content(50000, '\0');
  // i * 7 alone would repeat every 256 bytes. Adding i / 256 makes bytes 0 and 256 differ, 0
  // against 1, so data taken from the wrong place shows up.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 256);
  const auto path = temp.Write("image.bin", content);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  formats::ImageBytes bytes(machine::FileReader(fd), content.size());
  // The reads overlap, go back, cross offset 16384 and end exactly at the end of the file. An
  // empty read at 50000 is still allowed.
  const struct {
    std::size_t offset, length;
  } reads[] = {{0, 64}, {100, 16384}, {16380, 10}, {0, 50000}, {49990, 10}, {50000, 0}, {32768, 1}};
  for (const auto& r : reads) {
    const formats::ByteView view = bytes.Read(r.offset, r.length);
    ASSERT_EQ(view.size(), r.length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data()), view.size()), content.substr(r.offset, r.length))
        << r.offset << "+" << r.length;
  }
  // One byte too many is refused as a whole and not cut short, and an offset beyond the end is
  // refused even for an empty read.
  EXPECT_THROW(bytes.Read(49990, 11), formats::MalformedData);
  EXPECT_THROW(bytes.Read(50001, 0), formats::MalformedData);
  // A file that shrank since it was opened is damaged, not read as zeros.
  ASSERT_EQ(::truncate(path.c_str(), 20000), 0);
  // Offset 25000 is within the 50000 bytes given at the start but past the 20000 that are left, so
  // the shortfall shows only when the file is read. The next check succeeds because those bytes
  // are still held from an earlier read.
  EXPECT_THROW(bytes.Read(25000, 4), formats::MalformedData);
  EXPECT_EQ(bytes.Read(49990, 4).U8(0), static_cast<std::uint8_t>(content[49990])) << "read before it shrank";
  ::close(fd);
}

}  // namespace
}  // namespace veltrix::machine
