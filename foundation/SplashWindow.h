#pragma once
// The splash window: the program's picture and version for a second after the frame opens. When it has
// closed (its timer, a click, or the frame's first command) it does the start-up duties that wait for the
// frame: the setup wizard on a first start, the tip of the day, and the start-up windows the settings
// name, which it asks the frame to open by posting the matching commands to the frame's thread.
//
//   rt::Procedures::start("SplashWindow");     // the frame, at its first event
#include "runtime/ui/Window.h"

class QTimer;

namespace tvp {

class Splash : public rt::Window {
  Q_OBJECT

 public:
  Splash();
  void done(int result) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void postClose();

  QTimer* timer_;
  bool closing_ = false;
};

// What the splash does once its window has closed, on its own thread.
void SplashCloseDuties();

void SplashWindow(rt::Invocation how = rt::Invocation::Started);

}  // namespace tvp
