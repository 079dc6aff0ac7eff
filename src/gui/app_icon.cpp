/*
 * Draws the program's icon with sizes given as fractions of the side, so the same code serves each
 * resolution, and converts the platform's pixel arrays into Qt images.
 */
#include "gui/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace veltrix::gui {

QImage AppIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the antialiased edge inside the image.
  const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, QColor(0x3a, 0x82, 0xf0));
  fill.setColorAt(1, QColor(0x1f, 0x3b, 0x8a));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, size * 0.22, size * 0.22);
  // A "V" made of two strokes.
  QPainterPath v;
  // At size 64 the stroke runs from about (15, 17) down to (32, 49) and up to (49, 17), some 8
  // pixels wide.
  v.moveTo(size * 0.24, size * 0.26);
  v.lineTo(size * 0.50, size * 0.76);
  v.lineTo(size * 0.76, size * 0.26);
  p.setPen(QPen(Qt::white, size * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(v);
  // Painting has to end before the image is handed to the caller.
  p.end();
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

QImage ToImage(const platform::IconImage& icon) {
  // The sides are widened before multiplying so the product cannot overflow int; a pixel array
  // that is too short gives an empty image instead of reads past its end.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.argb.size() < static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
    return {};
  QImage image(icon.width, icon.height, QImage::Format_ARGB32);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x)
      image.setPixel(x, y, icon.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width) + static_cast<std::size_t>(x)]);
  }
  return image;
}

}  // namespace veltrix::gui
