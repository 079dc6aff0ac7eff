#pragma once
// Files and folders dragged from the desktop onto the window, anywhere on it:
// the window takes them before any of its controls would (an edit would take
// a dropped file as text) and hands on the dropped paths, in the order the
// desktop gives them, once the drop itself has ended.
#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace veltrix::gui {

// The local files and folders among the dragged data, in order (host form).
QStringList DroppedLocalPaths(const QMimeData* mime);

class FileDropFilter : public QObject {
 public:
  using Deliver = std::function<void(const QStringList& host_paths)>;
  // Watches every widget of `window`'s own window; lives as its child.
  FileDropFilter(QWidget* window, Deliver deliver);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  Deliver deliver_;
};

}  // namespace veltrix::gui
