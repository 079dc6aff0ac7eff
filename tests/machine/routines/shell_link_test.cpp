/*
 * Builds Shell Link files byte by byte, writes them to a temporary folder and checks which target
 * path ReadShellLinkTarget returns or which PlatformError it throws. LinkWriter collects the
 * bytes, and the free functions each append one section to it, so they have to be called in the
 * order the format lays the sections out: header, id list, link info, name. LocalLink chains them
 * for a target on a local drive, while the network and broken cases call them directly. One
 * shortcut from the test data folder checks the reader against bytes these helpers did not
 * produce.
 */
#include "machine/host/shell_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "support/temp_folder.h"

namespace veltrix::machine {
namespace {

using veltrix::testing::TempFolder;

const std::filesystem::path kData = VELTRIX_MACHINE_TEST_DATA;

// Writes the Shell Link binary format's structures, little-endian.
class LinkWriter {
 public:
  void U16(std::uint32_t v) { Bytes(v, 2); }
  void U32(std::uint32_t v) { Bytes(v, 4); }
  // The terminating zero is part of the output, which is why every offset computed from an Ansi
  // string adds size() + 1.
  void Ansi(const std::string& s) { out += s + '\0'; }
  void Wide(const std::u16string& s) {
    for (char16_t c : s) U16(c);
    U16(0);
  }
  void Zeros(std::size_t n) { out.append(n, '\0'); }
  std::string out;

 private:
  // Emits the low byte first: U32(0x4C) gives 4C 00 00 00. U16 passes n = 2, so bits above the
  // sixteenth are dropped silently.
  void Bytes(std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
};

// These bits announce which sections follow the header, so the flags given to Header must match
// the sections appended after it. IsUnicode concerns the name string; whether link info carries
// wide paths is decided by that structure's own header size.
enum LinkFlags : std::uint32_t { HasIdList = 0x1, HasLinkInfo = 0x2, HasName = 0x4, IsUnicode = 0x80 };

// Writes 76 bytes, the same number as the 0x4C in the first field. The test that corrupts a link
// counts on this length to find its byte.
void Header(LinkWriter& w, std::uint32_t flags) {
  w.U32(0x4C);
  const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  w.out.append(reinterpret_cast<const char*>(clsid), 16);
  w.U32(flags);
  w.U32(0x20);   // file attributes
  w.Zeros(24);   // creation, access and write times
  w.U32(1234);   // file size
  w.U32(0);      // icon index
  w.U32(1);      // show normal
  w.Zeros(12);   // hot key and reserved fields
}

// Takes 24 bytes in all. The list size of 22 covers the 20-byte item and the two-byte terminator
// but not itself, whereas the item's 20 includes its own two size bytes before the 18 bytes of
// data.
void IdList(LinkWriter& w) {
  w.U16(20 + 2);
  w.U16(20);  // one item: the My Computer root, then the terminal id
  // The explicit length is needed because the data contains a zero byte, at which a plain C string
  // would end.
  w.out += std::string("\x1F\x50\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 18);
  w.U16(0);
}

struct LocalInfo {
  std::string base, suffix;
  std::u16string base_unicode, suffix_unicode;  // header of 0x24 bytes when set
};

// All offsets count from the start of this structure. For "C:\windows\" and "notepad.exe" without
// wide strings, the header takes 28 bytes and the volume 17, so the base is at 45, the suffix at
// 57 and the whole size is 69.
void LinkInfoLocal(LinkWriter& w, const LocalInfo& info) {
  // Only the wide base is tested, so a LocalInfo that sets suffix_unicode alone is written without
  // wide strings.
  const bool unicode = !info.base_unicode.empty();
  const std::uint32_t header = unicode ? 0x24 : 0x1C;
  LinkWriter volume;
  volume.U32(0x11);  // VolumeIDSize
  volume.U32(3);     // DRIVE_FIXED
  volume.U32(0xCAFE);
  volume.U32(0x10);  // label offset
  // An empty label still takes its terminator, the seventeenth byte after four 4-byte fields,
  // which makes up the 0x11 given as the size.
  volume.Ansi("");
  LinkWriter body;
  const std::uint32_t volume_at = header;
  const std::uint32_t base_at = volume_at + static_cast<std::uint32_t>(volume.out.size());
  const std::uint32_t suffix_at = base_at + static_cast<std::uint32_t>(info.base.size() + 1);
  const std::uint32_t base_unicode_at = suffix_at + static_cast<std::uint32_t>(info.suffix.size() + 1);
  const std::uint32_t suffix_unicode_at = base_unicode_at + 2 * static_cast<std::uint32_t>(info.base_unicode.size() + 1);
  body.out = volume.out;
  body.Ansi(info.base);
  body.Ansi(info.suffix);
  if (unicode) {
    body.Wide(info.base_unicode);
    body.Wide(info.suffix_unicode);
  }
  w.U32(header + static_cast<std::uint32_t>(body.out.size()));
  w.U32(header);
  w.U32(0x1);  // VolumeIDAndLocalBasePath
  w.U32(volume_at);
  w.U32(base_at);
  w.U32(0);
  w.U32(suffix_at);
  if (unicode) {
    w.U32(base_unicode_at);
    w.U32(suffix_unicode_at);
  }
  w.out += body.out;
}

// The share block starts with five 4-byte fields, hence 0x14 for the name's offset. With
// "\\server\share" it is 20 + 15 = 35 bytes long, so the suffix starts at 28 + 35 = 63.
void LinkInfoNetwork(LinkWriter& w, const std::string& share, const std::string& suffix) {
  LinkWriter net;
  net.U32(0x14 + static_cast<std::uint32_t>(share.size() + 1));
  net.U32(0);     // no device name, no provider
  net.U32(0x14);  // NetNameOffset
  net.U32(0);
  net.U32(0);
  net.Ansi(share);
  const std::uint32_t net_at = 0x1C;
  const std::uint32_t suffix_at = net_at + static_cast<std::uint32_t>(net.out.size());
  w.U32(suffix_at + static_cast<std::uint32_t>(suffix.size() + 1));
  w.U32(0x1C);
  w.U32(0x2);  // CommonNetworkRelativeLinkAndPathSuffix
  w.U32(0);
  w.U32(0);
  w.U32(net_at);
  w.U32(suffix_at);
  w.out += net.out;
  w.Ansi(suffix);
}

// Unlike Wide, this stores a count of UTF-16 units in front and no terminator.
void Name(LinkWriter& w, const std::u16string& name) {
  w.U16(static_cast<std::uint32_t>(name.size()));
  for (char16_t c : name) w.U16(c);
}

std::string LocalLink(const LocalInfo& info) {
  LinkWriter w;
  Header(w, HasIdList | HasLinkInfo | HasName | IsUnicode);
  IdList(w);
  LinkInfoLocal(w, info);
  Name(w, u"a description");
  w.U32(0);  // no extra data
  return w.out;
}

TEST(ReadShellLinkTarget, ReadsTheRecordedTargetPath) {
  TempFolder temp;
  LinkWriter network;
  Header(network, HasLinkInfo);
  LinkInfoNetwork(network, "\\\\server\\share", "docs\\a.txt");
  struct Case {
    const char* what;
    std::filesystem::path file;
    std::string target;
  };
  // The local base ends in a backslash but the share does not, so the network case expects the
  // reader to insert one. In the unicode case the ANSI strings hold "?" for the accented letters,
  // so only a reader that prefers the wide strings passes.
  const Case cases[] = {
      {"made by Wine", kData / "wine8-tools-app.lnk", "C:\\Tools\\My App.exe"},
      {"base and suffix", temp.Write("a.lnk", LocalLink({"C:\\Program Files\\", "App\\run.exe", {}, {}})),
       "C:\\Program Files\\App\\run.exe"},
      {"unicode", temp.Write("u.lnk", LocalLink({"C:\\Users\\Zo?\\", "na?ve.txt", u"C:\\Users\\Zo\u00EB\\", u"na\u00EFve.txt"})),
       "C:\\Users\\Zo\u00EB\\na\u00EFve.txt"},
      {"network share", temp.Write("n.lnk", network.out), "\\\\server\\share\\docs\\a.txt"},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(ReadShellLinkTarget(c.file), c.target) << c.what;
    } catch (const platform::PlatformError& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
    }
  }
}

TEST(ReadShellLinkTarget, RefusesWhatIsNoReadableShortcut) {
  TempFolder temp;
  const std::string good = LocalLink({"C:\\windows\\", "notepad.exe", {}, {}});
  LinkWriter no_info;
  Header(no_info, HasIdList);
  IdList(no_info);
  LinkWriter lying = {};
  lying.out = good;
  // Skips the 76-byte header, the 24-byte id list and the 4-byte LinkInfoSize. The low byte of the
  // header size turns from 0x1C into 0x7F, or 127, while the structure is only 69 bytes long.
  lying.out[76 + 24 + 4] = '\x7F';  // LinkInfoHeaderSize far past the structure
  struct Case {
    const char* what;
    std::filesystem::path file;
    const char* message;
  };
  // An empty message is found in any text, so those cases only ask for a PlatformError. The
  // truncated file stops 20 bytes into link info, which starts at byte 100, so even its 28-byte
  // header is incomplete.
  const Case cases[] = {
      {"missing", temp / "none.lnk", "Cannot open the shortcut"},
      {"a folder", temp.path(), "Cannot open the shortcut"},
      {"text", temp.Write("t.lnk", "[InternetShortcut]\nURL=http://x/\n"), "is not a valid shortcut"},
      {"truncated", temp.Write("c.lnk", good.substr(0, 120)), ""},
      {"bad offsets", temp.Write("o.lnk", lying.out), ""},
      {"no link info", temp.Write("i.lnk", no_info.out), "does not name a target path"},
  };
  for (const auto& c : cases) {
    try {
      ReadShellLinkTarget(c.file);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace veltrix::machine
