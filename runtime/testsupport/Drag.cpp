/*
 * An event filter sits on the source and puts itself on each child the source gains, so it is
 * still watching when a drag is deleted and can copy its data then. The other two functions play
 * the user: one sends mouse events to a window, the other sends drag events straight to a widget.
 * They share no state, so the test carries the caught data from one to the other.
 */
#include "runtime/testsupport/Drag.h"

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QDropEvent>
#include <QTest>
#include <QWidget>

namespace rt::test {

DragCatcher::DragCatcher(QObject* source) : source_(source) { source->installEventFilter(this); }

// A drag is made as a child of its source and deleted once it has ended; by then its data is complete.
bool DragCatcher::eventFilter(QObject* watched, QEvent* event) {
  // A child is announced from its base constructor, before it is a QDrag, so its type is tested
  // only at deletion.
  if (watched == source_ && event->type() == QEvent::ChildAdded)
    static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
  if (event->type() == QEvent::DeferredDelete)
    if (auto* drag = qobject_cast<QDrag*>(watched); drag && drag->mimeData()) {
      data_.clear();
      for (const QString& format : drag->mimeData()->formats()) data_.setData(format, drag->mimeData()->data(format));
      ++count_;
    }
  return false;
}

void handDrag(QWindow* window, QPoint from, QPoint to, const std::function<void()>& afterPress) {
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  if (afterPress) afterPress();
  constexpr int kSteps = 8;
  // Multiplying before dividing makes the last step land on the target: 40 pixels across go in
  // steps of 5.
  for (int step = 1; step <= kSteps; ++step) QTest::mouseMove(window, from + (to - from) * step / kSteps);
  QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

bool dropOn(QWidget* target, const QMimeData& data, QPoint at) {
  // The point (0, 0) is null too and so means the centre.
  if (at.isNull()) at = target->rect().center();
  const QPointF p(at);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  if (enter.isAccepted()) QApplication::sendEvent(target, &move);
  if (!enter.isAccepted() || !move.isAccepted()) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    return false;
  }
  QDropEvent drop(p, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace rt::test
