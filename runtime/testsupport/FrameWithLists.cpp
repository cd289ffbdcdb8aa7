/*
 * Builds a real main window with two lists in its MDI area and checks that the keys find their way
 * back to the first list's locator after another window was opened from it. A filter on the
 * application watches modal windows show and hide, and runs the disturbance chosen at
 * construction. A test calls enterInLocator first and expectKeysInLocator after it, as the second
 * expects the text the first typed.
 */
#include "runtime/testsupport/FrameWithLists.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Window.h"

namespace rt::test {

const char* describe(Meanwhile meanwhile) {
  switch (meanwhile) {
    case Meanwhile::NoWindowActivated: return "the window system activates no window";
    case Meanwhile::FrameActivatedBeforeItReturns: return "it activates the frame before the window returned";
    case Meanwhile::AnotherListActive: return "another list of the frame is the active one";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

// Acts as each modal window shows and as it hides.
struct FrameWithLists::Meddler : QObject {
  Meddler() { qApp->installEventFilter(this); }
  ~Meddler() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    const auto* w = object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    // Only modal top-level windows count, and only Qt's own show and hide events, not spontaneous
    // ones from the window system. The filter never swallows an event.
    if (!w || !w->isWindow() || !w->isModal() || event->spontaneous()) return false;
    if (event->type() == QEvent::Show && shown) shown();
    if (event->type() == QEvent::Hide && hidden) hidden();
    return false;
  }
  std::function<void()> shown, hidden;
};

rt::Window* startOn(rt::Thread& thread, const QString& name) {
  rt::Thread::Scope in(thread);
  auto* w = new rt::Window(name);
  w->setDesignSize(100, 60);
  w->run(rt::Invocation::Started);
  return w;
}

FrameWithLists::FrameWithLists(Meanwhile meanwhile)
    : frame_(std::make_unique<QMainWindow>()),
      area_(new QMdiArea(frame_.get())),
      songsThread_(rt::Thread::create()),
      albumsThread_(rt::Thread::create()),
      meddler_(std::make_unique<Meddler>()) {
  frame_->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
  frame_->setCentralWidget(area_);
  frame_->resize(900, 700);
  frame_->show();
  rt::Window::setFrameArea(area_);
  albums_ = startOn(*albumsThread_, QStringLiteral("Albums"));
  songs_ = startOn(*songsThread_, QStringLiteral("Songs"));
  locator_ = new QLineEdit(songs_);
  locator_->setObjectName(QStringLiteral("Locator"));
  locator_->setGeometry(5, 5, 120, 20);
  locator_->show();
  // The connection is made once and looks up the stored function at each Enter, so enterInLocator
  // can set it later.
  QObject::connect(locator_, &QLineEdit::returnPressed, songs_, [this] {
    if (open_) open_();
  });
  songsFrame_ = qobject_cast<QMdiSubWindow*>(rt::outerWindow(songs_));
  QMdiSubWindow* albumsFrame = qobject_cast<QMdiSubWindow*>(rt::outerWindow(albums_));
  albumsFrame->move(0, 0);
  songsFrame_->move(300, 200);
  if (meanwhile == Meanwhile::AnotherListActive)
    meddler_->shown = [this, albumsFrame] {
      // The zero timer puts the switch off until the event loop runs again, after the show event
      // has been dealt with.
      QTimer::singleShot(0, area_, [this, albumsFrame] { area_->setActiveSubWindow(albumsFrame); });
    };
  if (meanwhile == Meanwhile::FrameActivatedBeforeItReturns) meddler_->hidden = [this] { activate(frame_.get()); };
  EXPECT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
}

FrameWithLists::~FrameWithLists() {
  // The meddler goes first, so that closing the lists below sets off no more activations.
  meddler_.reset();
  clearModalActions();
  rt::Window::setFrameArea(nullptr);
  for (QPointer<rt::Window> w : {songs_, albums_})
    if (w) w->reject();
  // The pointers turn null as the windows are deleted. Waiting for that here lets the windows go
  // before the frame and the threads, which are released after this body.
  waitUntil([this] { return !songs_ && !albums_; });
}

void FrameWithLists::enterInLocator(std::function<void()> open) {
  open_ = std::move(open);
  type(songs_, QStringLiteral("Locator"), QStringLiteral("Blue"), Leave::Stay);
  press(songs_, Qt::Key_Return);
}

void FrameWithLists::expectKeysInLocator() {
  // This has to be zero for the menu check at the end as well, which takes a count back at zero as
  // proof that the popup came.
  EXPECT_EQ(pendingModalActions(), 0);
  EXPECT_FALSE(QApplication::activeModalWidget());
  const bool active = waitUntil([this] { return QApplication::activeWindow() == frame_.get(); }, 2000);
  EXPECT_TRUE(active) << "the frame is not active: its keys go nowhere";
  EXPECT_EQ(area_->activeSubWindow(), songsFrame_);
  EXPECT_EQ(QApplication::focusWidget(), locator_);
  // Without an active frame the typed keys would only add failures that follow from the first one.
  if (!active) return;
  typeKeys(frame_.get(), QStringLiteral(" Train"));
  EXPECT_EQ(locator_->text(), "Blue Train");
  // The action is set up before Alt+F is pressed, so it is already waiting when the menu opens.
  onNextPopup(0);
  press(frame_.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(waitUntil([] { return pendingModalActions() == 0; }, 2000)) << "Alt+F opens the frame's File menu";
}

}  // namespace rt::test
