#pragma once
// Drags in headless tests. The offscreen platform ends every QDrag at once, dropped nowhere, so a test
// catches what a widget hands to its drags and gives that to a target as the window system hands a drop
// over: the drag enters, moves, and is dropped.
//
//   rt::test::DragCatcher caught(listView);        // the widget the drags are made by (their parent)
//   rt::test::handDrag(songs->windowHandle(), rowCentre, rowCentre + QPoint(40, 60));
//   ASSERT_EQ(caught.count(), 1);
//   EXPECT_TRUE(rt::test::dropOn(entries->viewport(), caught.data()));
#include <QMimeData>
#include <QPoint>
#include <functional>

class QWidget;
class QWindow;

namespace rt::test {

class DragCatcher : public QObject {
 public:
  explicit DragCatcher(QObject* source);
  // The drags started so far, and the data of the last one (every format, as the drag carried it).
  int count() const { return count_; }
  const QMimeData& data() const { return data_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* source_;
  QMimeData data_;
  int count_ = 0;
};

// The left button pressed at `from` in the window, the pointer moved to `to` in small steps and the button
// released there, with real mouse events; `afterPress` runs between the press and the first move.
void handDrag(QWindow* window, QPoint from, QPoint to, const std::function<void()>& afterPress = {});

// Drags the data onto the target at that point (its centre when none) and drops it there, offering a
// copy, as a drag from another window arrives. A target that refuses the drag as it enters or moves gets no
// drop, as under a window system. True when the drop was accepted.
bool dropOn(QWidget* target, const QMimeData& data, QPoint at = {});

}  // namespace rt::test
