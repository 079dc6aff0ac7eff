#include "machine/host/shell_link.h"

#include <liblnk.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "machine/host/lazy_library.h"
#include "platform/platform.h"

namespace veltrix::machine {

namespace {

// liblnk trusts the sizes a shortcut declares: a few hundred bytes can make
// it allocate and clear gigabytes. So the layout is checked first: every part
// the header announces, and every block and offset inside them, lies within
// the file. Shortcuts are small; anything larger than this is refused.
constexpr std::size_t kMaxShortcutBytes = 1 << 20;

bool ShortcutLayoutFits(const std::string& b) {
  const auto u8 = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(b[at])); };
  const auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const auto fits = [&](std::size_t at, std::size_t n) { return at <= b.size() && n <= b.size() - at; };
  constexpr std::size_t kHeaderSize = 0x4C;
  if (b.size() > kMaxShortcutBytes || !fits(0, kHeaderSize) || u32(0) != kHeaderSize) return false;
  const std::size_t flags = u32(20);
  std::size_t at = kHeaderSize;
  if (flags & 0x1) {  // the target's item id list
    if (!fits(at, 2) || !fits(at + 2, u16(at))) return false;
    at += 2 + u16(at);
  }
  if (flags & 0x2) {  // the location information
    if (!fits(at, 28)) return false;
    const std::size_t size = u32(at);
    if (size < 28 || !fits(at, size)) return false;
    for (std::size_t field : {12, 16, 20, 24}) {  // volume, base path, network, suffix
      const std::size_t offset = u32(at + field);
      if (offset >= size && offset != 0) return false;
    }
    for (std::size_t field : {12, 20}) {  // the two sized blocks inside it
      const std::size_t offset = u32(at + field);
      if (offset == 0) continue;
      if (offset + 4 > size || u32(at + offset) > size - offset) return false;
    }
    at += size;
  }
  const std::size_t unit = (flags & 0x80) ? 2 : 1;
  for (std::size_t bit : {0x4, 0x8, 0x10, 0x20, 0x40}) {  // the counted strings
    if (!(flags & bit)) continue;
    if (!fits(at, 2) || !fits(at + 2, u16(at) * unit)) return false;
    at += 2 + u16(at) * unit;
  }
  while (fits(at, 4)) {  // extra data blocks, ended by one shorter than 4 bytes
    const std::size_t size = u32(at);
    if (size < 4) return true;
    if (!fits(at, size)) return false;
    at += size;
  }
  return true;
}

bool ShortcutFileFits(const std::filesystem::path& lnk) {
  std::ifstream in(lnk, std::ios::binary);
  if (!in) return true;  // the library reports what cannot be opened
  // Only as many bytes as the file holds are made room for: shortcuts are
  // small, and a megabyte cleared for each one is most of reading it.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  std::string bytes;
  bytes.resize(size > 0 ? std::min(static_cast<std::size_t>(size), kMaxShortcutBytes + 1) : kMaxShortcutBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return ShortcutLayoutFits(bytes);
}

// liblnk, loaded when the first shortcut is read.
struct LnkFunctions {
  decltype(&liblnk_file_initialize) file_initialize;
  decltype(&liblnk_file_open) file_open;
  decltype(&liblnk_file_close) file_close;
  decltype(&liblnk_file_free) file_free;
  decltype(&liblnk_error_free) error_free;
  decltype(&liblnk_file_get_utf8_local_path_size) local_path_size;
  decltype(&liblnk_file_get_utf8_local_path) local_path;
  decltype(&liblnk_file_get_utf8_network_path_size) network_path_size;
  decltype(&liblnk_file_get_utf8_network_path) network_path;
};

const LnkFunctions& Lnk() {
  static LazyLibrary library("liblnk.so.1");
  static const LnkFunctions functions{
      library.Function<decltype(liblnk_file_initialize)>("liblnk_file_initialize"),
      library.Function<decltype(liblnk_file_open)>("liblnk_file_open"),
      library.Function<decltype(liblnk_file_close)>("liblnk_file_close"),
      library.Function<decltype(liblnk_file_free)>("liblnk_file_free"),
      library.Function<decltype(liblnk_error_free)>("liblnk_error_free"),
      library.Function<decltype(liblnk_file_get_utf8_local_path_size)>("liblnk_file_get_utf8_local_path_size"),
      library.Function<decltype(liblnk_file_get_utf8_local_path)>("liblnk_file_get_utf8_local_path"),
      library.Function<decltype(liblnk_file_get_utf8_network_path_size)>("liblnk_file_get_utf8_network_path_size"),
      library.Function<decltype(liblnk_file_get_utf8_network_path)>("liblnk_file_get_utf8_network_path")};
  return functions;
}

struct LnkFileCloser {
  void operator()(liblnk_file_t* file) const {
    Lnk().file_close(file, nullptr);
    Lnk().file_free(&file, nullptr);
  }
};
using LnkFile = std::unique_ptr<liblnk_file_t, LnkFileCloser>;

struct LnkErrorFree {
  liblnk_error_t* error = nullptr;
  ~LnkErrorFree() {
    if (error != nullptr) Lnk().error_free(&error);
  }
};

using SizeGetter = int (*)(liblnk_file_t*, size_t*, liblnk_error_t**);
using TextGetter = int (*)(liblnk_file_t*, uint8_t*, size_t, liblnk_error_t**);

// One UTF-8 text of the link; nothing when the link does not hold it.
std::optional<std::string> ReadText(liblnk_file_t* file, SizeGetter size_of, TextGetter text_of) {
  LnkErrorFree status;
  size_t size = 0;
  if (size_of(file, &size, &status.error) != 1 || size == 0) return std::nullopt;
  std::string text(size, '\0');
  if (text_of(file, reinterpret_cast<uint8_t*>(text.data()), size, &status.error) != 1) return std::nullopt;
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::string ReadShellLinkTarget(const std::filesystem::path& lnk) {
  const std::string shown = lnk.string();
  const LnkFunctions* lib = nullptr;
  try {
    lib = &Lnk();
  } catch (const platform::PlatformError&) {
    throw platform::PlatformError("Cannot read shortcuts.");
  }
  std::error_code probe;
  if (std::filesystem::is_regular_file(lnk, probe) && !ShortcutFileFits(lnk)) {
    throw platform::PlatformError("\"" + shown + "\" is not a valid shortcut.");
  }
  liblnk_file_t* raw = nullptr;
  {
    LnkErrorFree status;
    if (lib->file_initialize(&raw, &status.error) != 1) throw platform::PlatformError("Cannot read shortcuts.");
  }
  LnkFile file(raw);
  {
    LnkErrorFree status;
    if (lib->file_open(file.get(), shown.c_str(), LIBLNK_OPEN_READ, &status.error) != 1) {
      std::error_code ignored;
      if (!std::filesystem::is_regular_file(lnk, ignored)) {
        throw platform::PlatformError("Cannot open the shortcut \"" + shown + "\".");
      }
      throw platform::PlatformError("\"" + shown + "\" is not a valid shortcut.");
    }
  }
  // The library joins the base path (or share) and the common suffix.
  if (auto local = ReadText(file.get(), lib->local_path_size, lib->local_path)) {
    return *local;
  }
  if (auto network =
          ReadText(file.get(), lib->network_path_size, lib->network_path)) {
    return *network;
  }
  throw platform::PlatformError("The shortcut \"" + shown + "\" does not name a target path.");
}

}  // namespace veltrix::machine
