/*
 * Reads the target path out of a .lnk file through liblnk, whose functions are looked up at run
 * time. ReadShellLinkTarget takes the function table from Lnk(), creates and opens a liblnk file
 * object, then asks ReadText for the local path and, failing that, the network path. The file
 * object and the error objects sit in small owners, so they are released on each return and throw.
 * A shortcut without either path ends in a PlatformError, as does one that cannot be opened.
 */
#include "platform/machine/shell_link.h"

#include <liblnk.h>

#include <memory>
#include <optional>

#include "platform/machine/lazy_library.h"
#include "platform/platform.h"

namespace veltrix::machine {

namespace {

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

// Both statics are set up on the first call and kept until the program ends. If setting one up
// throws, C++ leaves it unset and the next call tries again.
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
  // unique_ptr calls this only for a non-null pointer. The file is closed before it is freed, and
  // file_free takes the address of the pointer, here that of the local copy.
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
  // The size counts the closing NUL: "C:\a" arrives as 5 bytes and is cut to 4 here. A text that
  // is only a NUL becomes empty and counts as missing.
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
  liblnk_file_t* raw = nullptr;
  {
    LnkErrorFree status;
    if (lib->file_initialize(&raw, &status.error) != 1) throw platform::PlatformError("Cannot read shortcuts.");
  }
  LnkFile file(raw);
  {
    LnkErrorFree status;
    if (lib->file_open(file.get(), shown.c_str(), LIBLNK_OPEN_READ, &status.error) != 1) {
      // The error_code overload keeps the check itself from throwing, so a missing file or a
      // folder still gets the "Cannot open" text.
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
