// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace halvren {

// Gives an empty string unless the data holds exactly one URL and that URL is a local file, so two
// dragged files, a web link or dragged text are all refused in the same way.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

// The filter's parent is the window, so it lives as long as the window does. Drops are switched on
// here, and every event on the window passes through eventFilter before the window sees it.
FileDrop::FileDrop(QWidget* window, std::function<bool()> allowed, std::function<void(const QString&)> open)
    : QObject(window), window_(window), allowed_(std::move(allowed)), open_(std::move(open)) {
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Qt's drag-enter event derives from its drag-move event, so this one cast serves both
      // cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!DroppedFile(drag->mimeData()).isEmpty() && allowed_())
        drag->acceptProposedAction();
      else
        drag->ignore();
      // Returning true keeps the window from handling the drag itself; the accept or ignore above
      // is the answer the drag source sees.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedFile(drop->mimeData());
      if (path.isEmpty() || !allowed_()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      // Opened once the drop has ended, so that the file manager is not held while a
      // message about the file waits for the user.
      QTimer::singleShot(0, this, [this, path] {
        // allowed is asked again when the timer fires, because an operation or a dialog may have
        // started between the drop and this turn of the event loop.
        if (allowed_()) open_(path);
      });
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace halvren
