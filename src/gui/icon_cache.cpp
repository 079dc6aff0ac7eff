#include "gui/icon_cache.h"

#include <QPixmap>

#include "gui/app_icon.h"

namespace veltrix::gui {
namespace {
// A lone icon file is small and may be replaced while the window runs (a
// drive's icon file, say): it is read again each time rather than kept.
bool IsIconFile(const std::string& path) {
  return path.size() > 4 && QString::fromStdString(path.substr(path.size() - 4)).compare(".ico", Qt::CaseInsensitive) == 0;
}
}  // namespace

QIcon IconCache::Icon(const ui::IconRef& ref) {
  if (!shell_ || ref.path.empty()) return {};
  auto key = std::make_pair(ref.path, ref.index);
  if (auto it = found_.find(key); it != found_.end()) return it->second;
  if (missing_.contains(key)) return {};
  std::optional<platform::IconImage> image;
  try {
    image = shell_->LoadIcon(ref.path, ref.index);
  } catch (const std::exception&) {
    image.reset();  // a path on no drive of the machine shows no icon
  }
  const QImage pixels = image ? ToImage(*image) : QImage();
  if (pixels.isNull()) {
    if (batch_) missing_.insert(std::move(key));
    return {};
  }
  QIcon icon(QPixmap::fromImage(pixels));
  if (!IsIconFile(ref.path)) found_.emplace(std::move(key), icon);
  return icon;
}

}  // namespace veltrix::gui
