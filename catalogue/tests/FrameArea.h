#pragma once
// A stand-in for the program's frame: a main window whose area takes the windows a test starts, as the
// frame's area takes them, until the stand-in goes.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "runtime/ui/Window.h"

namespace tvp::test {

struct FrameArea {
  FrameArea() : area(new QMdiArea(&frame)) {
    frame.setCentralWidget(area);
    frame.resize(1000, 800);
    frame.show();
    rt::Window::setFrameArea(area);
  }
  ~FrameArea() { rt::Window::setFrameArea(nullptr); }
  FrameArea(const FrameArea&) = delete;
  FrameArea& operator=(const FrameArea&) = delete;

  QMainWindow frame;
  QMdiArea* area;
};

}  // namespace tvp::test
