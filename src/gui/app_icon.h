#pragma once
// The program's icon, drawn at run time so no image format plug-in is needed.
#include <QIcon>
#include <QImage>

#include "platform/platform.h"

namespace veltrix::gui {

QIcon AppIcon();
// The icon drawn at `size` pixels square (the desktop's icon theme takes
// these as PNG files).
QImage AppIconImage(int size);
// An icon of the machine as a Qt image (empty when the icon has no pixels).
QImage ToImage(const platform::IconImage& icon);

}  // namespace veltrix::gui
