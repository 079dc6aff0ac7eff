#include "platform/machine/shell_link.h"

#include <liblnk.h>

#include <memory>
#include <optional>

#include "platform/platform.h"

namespace veltrix::machine {

namespace {

struct LnkFileCloser {
  void operator()(liblnk_file_t* file) const {
    liblnk_file_close(file, nullptr);
    liblnk_file_free(&file, nullptr);
  }
};
using LnkFile = std::unique_ptr<liblnk_file_t, LnkFileCloser>;

struct LnkErrorFree {
  liblnk_error_t* error = nullptr;
  ~LnkErrorFree() {
    if (error != nullptr) liblnk_error_free(&error);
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
  liblnk_file_t* raw = nullptr;
  {
    LnkErrorFree status;
    if (liblnk_file_initialize(&raw, &status.error) != 1) throw platform::PlatformError("Cannot read shortcuts.");
  }
  LnkFile file(raw);
  {
    LnkErrorFree status;
    if (liblnk_file_open(file.get(), shown.c_str(), LIBLNK_OPEN_READ, &status.error) != 1) {
      std::error_code ignored;
      if (!std::filesystem::is_regular_file(lnk, ignored)) {
        throw platform::PlatformError("Cannot open the shortcut \"" + shown + "\".");
      }
      throw platform::PlatformError("\"" + shown + "\" is not a valid shortcut.");
    }
  }
  // The library joins the base path (or share) and the common suffix.
  if (auto local = ReadText(file.get(), liblnk_file_get_utf8_local_path_size, liblnk_file_get_utf8_local_path)) {
    return *local;
  }
  if (auto network =
          ReadText(file.get(), liblnk_file_get_utf8_network_path_size, liblnk_file_get_utf8_network_path)) {
    return *network;
  }
  throw platform::PlatformError("The shortcut \"" + shown + "\" does not name a target path.");
}

}  // namespace veltrix::machine
