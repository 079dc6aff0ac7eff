#include "gui/icon_cache.h"

#include <QPixmap>

#include "gui/app_icon.h"

namespace veltrix::gui {

QIcon IconCache::Icon(const ui::IconRef& ref) {
  if (!shell_ || ref.path.empty()) return {};
  auto key = std::make_pair(ref.path, ref.index);
  if (auto it = found_.find(key); it != found_.end()) return it->second;
  std::optional<platform::IconImage> image;
  try {
    image = shell_->LoadIcon(ref.path, ref.index);
  } catch (const std::exception&) {
    return {};  // a path on no drive of the machine shows no icon
  }
  if (!image) return {};
  const QImage pixels = ToImage(*image);
  if (pixels.isNull()) return {};
  QIcon icon(QPixmap::fromImage(pixels));
  found_.emplace(std::move(key), icon);
  return icon;
}

}  // namespace veltrix::gui
