/*
 * Takes stored icon references apart and shows a file's icon in an image control; a platform error
 * on the way counts as no icon, not as a failure.
 */
#include "pages/shared/icon_preview.h"

#include "platform/platform.h"

namespace veltrix::pages {

std::optional<IconReferenceParts> SplitIconReference(std::string_view reference) {
  const auto comma = reference.rfind(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // "C:\a,b.dll,3" gives the path "C:\a,b.dll" and the index "3"; a comma at the very end gives an
  // empty index.
  return IconReferenceParts{std::string(reference.substr(0, comma)), std::string(reference.substr(comma + 1))};
}

bool FileExists(PageHost& host, const std::string& path) {
  platform::Files* files = host.Platform().files;
  if (!files || path.empty()) return false;
  try {
    const auto attributes = files->Attributes(path);
    return attributes && !(*attributes & platform::Attr::Directory);
  } catch (const platform::PlatformError&) {
    return false;  // a path on no drive of the machine
  }
}

bool ShowIconPreview(PageHost& host, ui::Control& image, const std::string& path, int index) {
  bool shown = false;
  platform::Shell* shell = host.Platform().shell;
  if (shell && index > -1 && FileExists(host, path)) {
    try {
      // The icon is loaded only to learn whether it exists; the image receives the path and index.
      shown = shell->LoadIcon(path, index).has_value();
    } catch (const platform::PlatformError&) {
    }
  }
  // On failure the reference is cleared too, so the previous icon does not linger in the hidden
  // image.
  image.SetIcon(shown ? std::optional<ui::IconRef>(ui::IconRef{path, index}) : std::nullopt);
  image.SetVisible(shown);
  return shown;
}

}  // namespace veltrix::pages
