#pragma once
// The frame as the program has it, to see where the keys are once a window has ended: a File menu on its
// menu bar and the area where lists are started, the list "Songs" whose locator has the keys and the list
// "Albums" beside it, each on a logical thread of its own. While it lives, the window system does to every
// modal window what `meanwhile` says.
//
//   rt::test::FrameWithLists f(rt::test::Meanwhile::NoWindowActivated);
//   rt::test::onNextModal([](QDialog* d) { rt::test::press(d, Qt::Key_Escape); });
//   f.enterInLocator([] { rt::Procedures::call("UpdateThing"); });   // Enter in the locator opens it
//   f.expectKeysInLocator();
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "runtime/ui/Thread.h"

class QLineEdit;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace rt {
class Window;
}

namespace rt::test {

// What the window system does as a modal window ends.
enum class Meanwhile {
  NoWindowActivated,              // it activates no window: the keys go nowhere unless the program says
  FrameActivatedBeforeItReturns,  // it activates the frame before the window's call has returned
  AnotherListActive,              // another list of the frame became the active one while it was open
};
inline constexpr Meanwhile kEveryMeanwhile[] = {Meanwhile::NoWindowActivated, Meanwhile::FrameActivatedBeforeItReturns,
                                                Meanwhile::AnotherListActive};
const char* describe(Meanwhile meanwhile);

// A window started in the frame on a logical thread, as the frame starts a list.
rt::Window* startOn(rt::Thread& thread, const QString& name);

class FrameWithLists {
 public:
  explicit FrameWithLists(Meanwhile meanwhile);
  ~FrameWithLists();
  FrameWithLists(const FrameWithLists&) = delete;
  FrameWithLists& operator=(const FrameWithLists&) = delete;

  // Types "Blue" into the Songs list's locator, and Enter there runs `open` on the list's thread.
  void enterInLocator(std::function<void()> open);
  // The frame is active with the Songs list in front and its locator has the keys: " Train" typed goes into
  // it, and Alt+F opens the frame's File menu.
  void expectKeysInLocator();

  QMainWindow& frame() const { return *frame_; }
  QMdiArea& area() const { return *area_; }
  rt::Thread& songsThread() const { return *songsThread_; }

 private:
  struct Meddler;
  std::unique_ptr<QMainWindow> frame_;
  QMdiArea* area_;
  std::shared_ptr<rt::Thread> songsThread_, albumsThread_;
  QPointer<rt::Window> songs_, albums_;
  QLineEdit* locator_;
  QMdiSubWindow* songsFrame_;
  std::function<void()> open_;
  std::unique_ptr<Meddler> meddler_;
};

}  // namespace rt::test
