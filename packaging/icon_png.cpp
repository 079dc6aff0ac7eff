// Writes the program's icon as PNG files for the desktop's icon theme:
//   veltrix_icon_png OUT_DIR NAME SIZE...  ->  OUT_DIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "gui/app_icon.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: veltrix_icon_png OUT_DIR NAME SIZE...\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    const QString dir = QString("%1/%2x%2/apps").arg(out).arg(size);
    if (size <= 0 || !QDir().mkpath(dir) || !veltrix::gui::AppIconImage(size).save(dir + "/" + name + ".png")) {
      std::fprintf(stderr, "veltrix_icon_png: cannot write the %s icon\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
