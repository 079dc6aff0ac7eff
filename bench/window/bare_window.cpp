// The peer of the window start-up benchmark: a bare Qt main window with one
// label, started the way `veltrix` starts its window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel("Veltrix"));
  window.show();
  return QApplication::exec();
}
