// The GUI tests share one QApplication on the offscreen platform, so no
// window or dialog appears on a desktop.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Veltrix");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
