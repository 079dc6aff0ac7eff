/*
 * Installed on the whole application, the filter sees a drag event before the widget under the
 * pointer does, claims it when it is over its own window and carries local paths, and queues the
 * callback on the event loop.
 */
#include "gui/file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace veltrix::gui {

QStringList DroppedLocalPaths(const QMimeData* mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

FileDropFilter::FileDropFilter(QWidget* window, Deliver deliver)
    : QObject(window), window_(window), deliver_(std::move(deliver)) {
  window_->setAcceptDrops(true);
  qApp->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Qt derives the enter and move events from QDropEvent, so one cast serves all three types.
  auto* drop = static_cast<QDropEvent*>(event);
  if (!widget || widget->window() != window_) return QObject::eventFilter(watched, event);
  const QStringList paths = DroppedLocalPaths(drop->mimeData());
  // A drag with no local path, such as a web link or plain text, stays with the widget beneath.
  if (paths.isEmpty()) return QObject::eventFilter(watched, event);
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // Handled after the drop has ended: a message box the drop raises must
    // not hold up the desktop's drag.
    QTimer::singleShot(0, this, [this, paths] { deliver_(paths); });
  }
  return true;
}

}  // namespace veltrix::gui
