#pragma once
// A window manager that frames a window a while after it shows, with a frame other than the one the
// placement guesses, and may put the window at a place of its own choosing meanwhile. Until it frames a
// window, that window has no frame at all, as on a busy machine.
#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QSet>
#include <QWidget>

#include "runtime/ui/Window.h"

namespace rt::test {

class LateFrames : public rt::WindowFrames {
 public:
  explicit LateFrames(QMargins margins) : margins_(margins) { use(this); }
  ~LateFrames() override { use(nullptr); }
  QMargins around(const QWidget* window) override { return framed_.contains(window) ? margins_ : QMargins(); }

  void frame(QWidget* window, QPoint place) {
    framed_.insert(window);
    window->setGeometry(QRect(place, window->size()));
    window->update();
    // The paint that follows the frame, then what that paint set going.
    QGuiApplication::processEvents();
    QGuiApplication::sendPostedEvents();
  }

 private:
  QMargins margins_;
  QSet<const QWidget*> framed_;
};

}  // namespace rt::test
