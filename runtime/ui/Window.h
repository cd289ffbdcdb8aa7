#pragma once
// The window of a window procedure.
//
// A Window follows the window-procedure conventions (see WindowProcedure), belongs to the logical thread it
// was made on, is designed in dialog units in the window font, and runs either called (application-modal
// on the caller's thread, returning its response when it closes) or started (not modal, an MDI child of
// the frame unless it is a top-level window, returning at once; it deletes itself when it closes and its
// thread ends with it).
//
//   class UpdateThing : public rt::Window {
//    public:
//     UpdateThing() : Window("UpdateThing") {
//       setDesignSize(200, 120);
//       auto* ok = new QPushButton("&OK", this);
//       ok->setObjectName("OK");
//       place(ok, 140, 100, 45, 14);
//       connect(ok, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCompleted); accept(); });
//     }
//   };
//   rt::openWindow<UpdateThing>(rt::Invocation::Called);     // from a list's handler
//   rt::Procedures::add("BrowseThings", [](rt::Invocation how) { rt::openWindow<BrowseThings>(how); });
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/ui/DialogUnits.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/WindowPosition.h"

class QMdiArea;

namespace rt {

// The keys of a window while a window or program it called or started runs. Closing that one, or disabling
// the window while it runs, takes the focus from its control, and the frame or the window manager then gives
// the keys to whatever comes first (another list of the frame, the frame itself), or to nothing. Made as the
// other one opens (before the window is disabled), this remembers the control; giveBack, once the window is
// enabled again, puts the keys there, makes the window the frame's active list and asks for its window to be
// activated, so the keys are there whichever comes first: the window manager's activation or this call.
class KeysReturn {
 public:
  explicit KeysReturn(QWidget* window);
  // Without `activate`, the window is neither raised nor activated: the keys wait in its control.
  void giveBack(bool activate = true) const;
  QWidget* window() const { return window_; }

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> control_;
};

class Window : public QDialog {
  Q_OBJECT

 public:
  // The procedure's name is the window's objectName and the section of its saved position.
  explicit Window(const QString& procedure, QWidget* parent = nullptr);
  ~Window() override;

  // The window-procedure bookkeeping: own request, own response, PositionIniName, CompileInfo.
  WindowProcedure& procedure() { return procedure_; }
  int request() const { return procedure_.request(); }
  int response() const { return procedure_.response(); }
  void setResponse(int response) { procedure_.setResponse(response); }
  const QString& positionIniName() const { return procedure_.positionIniName(); }

  Thread& thread() const { return *thread_; }
  const DialogUnits& units() const { return units_; }

  // Client size and minimum size in dialog units; a fixed size makes the window not resizable.
  void setDesignSize(int width, int height);
  void setMinimumDesignSize(int width, int height);
  void setFixedDesignSize(int width, int height);
  // The client size the window is designed at, in pixels (invalid when none was set).
  QSize designSize() const { return designSize_; }
  // What the window asks of the frame that holds it: the size it was given, never less than its minimum.
  QSize sizeHint() const override;
  // Places a control at x, y (in its parent, dialog units) with the given size and gives it a control
  // number: the next one when number is 0. A text label placed with width 0 or 1 keeps its natural width.
  // Returns the number.
  int place(QWidget* control, int x, int y, int width, int height, int number = 0);

  // F1 and the Help button show this topic.
  void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
  const QString& helpTopic() const { return helpTopic_; }
  void showHelp() const;

  // A started window opens as a window of its own rather than inside the frame.
  void setTopLevel(bool topLevel) { topLevel_ = topLevel; }

  // Called, the window holds only its caller's logical thread: the windows of that thread are disabled
  // until it closes, while the program's other windows stay usable (to drag records from a list started
  // on a thread of its own); it stays above its caller. It counts as a modal window all the same; opened while
  // another modal window is open it is application-modal, so that modal windows still close in the order
  // they opened.
  void setModalToCaller(bool modalToCaller) { modalToCaller_ = modalToCaller; }

  // Runs the call once the window sits in its outer window (see outerWindow) at its opening size: at once
  // when it already does, else when run() has placed it or at its first show. A saved place and size are
  // applied this way, after the window has its design size, so whatever holds the window cannot undo them.
  void whenPlaced(std::function<void()> call);
  bool isPlaced() const { return placed_; }

  // The window reopens where the user left it (SaveWindowPosition, RestoreWindowPosition): its saved state is
  // applied once it is placed (at once when it already is), and written back when it closes, once. The
  // section is the procedure's name and the file its PositionIniName unless given.
  void keepPosition(const QString& section = {}, const QString& iniName = {}, const PositionKeys& keys = {});

  // Opens the window as the invocation says. Called: modal, above the window it was opened from, returns
  // the response when the window has closed. Started: shows the window and returns 0 at once (the window must have been made with new);
  // closed with the keys, it gives them back to where they were as it was started.
  int run(Invocation how = Invocation::Called);
  bool isStarted() const { return started_; }

  // The frame's MDI area, where started windows open; none (the default) opens them as top-level windows.
  // A window gone to or opened there while the window left is maximised shows maximised as well, and keeps
  // its own state for its next opening.
  static void setFrameArea(QMdiArea* area);

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void placed();
  int titleWidth() const;
  void fitTexts();
  void fitSheets();
  void fitLayout();
  // The three above: what the window's texts, sheets and layout need to show whole.
  void fitControls();

  WindowProcedure procedure_;
  Thread* thread_;
  std::shared_ptr<Thread> keepThread_;
  DialogUnits units_;
  QString helpTopic_;
  QSize designSize_;
  std::vector<std::function<void()>> whenPlaced_;
  std::function<void()> savePosition_;
  std::optional<KeysReturn> startedFrom_;
  int lastControl_ = 0;
  bool topLevel_ = false;
  bool modalToCaller_ = false;
  bool started_ = false;
  bool placed_ = false;
};

// Makes a window of type W and runs it; a called window is deleted when it has closed.
template <class W, class... A>
int openWindow(Invocation how, A&&... args) {
  auto* w = new W(std::forward<A>(args)...);
  const int result = w->run(how);
  if (how == Invocation::Called) delete w;
  return result;
}

// Control numbers: buttons, menu items, entries and lists carry the number the windows know them by
// (menu items of the frame have negative numbers).
void setControlNumber(QObject* control, int number);
int controlNumber(const QObject* control);  // 0 when it has none
QObject* findControl(const QWidget* window, int number);

// Acts on a control as the user's choice of it would: a button is clicked, a menu item triggered, a combo
// box's current item chosen, an entry's text accepted.
void acceptControl(QObject* control);
// Posts an accepted-event for a control number to the window of a logical thread; the control is looked
// up and accepted when the event arrives. False when the thread has no window.
bool postAccepted(int thread, int control);

// Runs the call now when no modal window is open, else as soon as none is (on the current logical thread).
void whenNoModal(QObject* context, std::function<void()> call);

// For the end of the program: closes the open popup menus and modal windows, innermost first, each as its
// Escape would (a window answers as cancelled, and so does a prompt; see closedDown), then runs the call
// on the current logical thread once none is open. A window still open after it was asked once is waited
// for, not asked again: it may be finishing a job, and asking again could ask its question again.
void closeModalWindows(std::function<void()> then);
// True for a window that closeModalWindows closed.
bool closedDown(const QWidget* window);

// Makes a top-level window no larger than the screen it opens on (with its frame), never below its minimum.
void fitScreen(QWidget* window);

// A place and size read back for a window (from a settings file, so any numbers at all), made to fit what
// shows it: the screen's free area for a top-level window, the MDI area for a subwindow. The size is no
// larger than that area (with the frame) and no smaller than the window's minimum, and the place puts
// the window inside it.
QRect placeOnScreen(const QWidget* window, qint64 x, qint64 y, qint64 width, qint64 height);

// A top-level window placed (placeOnScreen) at the place and size asked for before the window manager
// framed it was placed with a frame guessed from the other windows or the style; once its own frame is
// known, the place asked for is applied again with that frame, so that the window neither keeps the
// guess's offset (and drifts by it each time its place is saved and read back) nor leaves an edge off the
// screen when the frame is larger than guessed.
void keepOnScreenWhenFramed(QWidget* window, qint64 x, qint64 y, qint64 width, qint64 height);

// Where the placement learns the window manager's frame around a shown top-level window (none while it
// has not framed the window yet): the window system, unless a test plays a window manager of its own.
class WindowFrames {
 public:
  virtual ~WindowFrames() = default;
  virtual QMargins around(const QWidget* window) = 0;

  static WindowFrames& current();
  // Null puts the window system back.
  static void use(WindowFrames* frames);
};

// The widget that carries a window's position and state: its MDI subwindow, or the window itself.
QWidget* outerWindow(QWidget* window);

// True for a window in the frame that is maximised only because the window left for it was (see
// Window::setFrameArea): its own state, the one it keeps, is not maximised.
bool followsFrame(const QWidget* window);

// Every modal window (a form, a question, a file, font, colour or printer dialog, a progress window, a
// preview) gives the keys back, as it closes, to the control that had them as it opened, or to the first
// control that takes keys when that one went meanwhile. The window system may activate another window
// when a window closes, or none, or activate the caller before the window returned: the keys are back
// whichever it does. The application calls this for every event.
void followModalWindows(QObject* receiver, const QEvent* event);
// A modal window took its close, or is done, and hides next: the keys typed from now on go to the window it gives
// them back to (see keysNowGoTo), not to the window system's choice meanwhile. The application and a window's
// done() call this.
void modalWindowClosing(QWidget* window);

// The window that has the keys: the active window, or while the window system has activated none since a
// modal window closed, the one that window gave them back to. A window opened now belongs to it.
QWidget* keysWindow();

}  // namespace rt
