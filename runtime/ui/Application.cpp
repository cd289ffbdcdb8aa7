#include "runtime/ui/Application.h"

#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <csignal>

#include "runtime/ui/Help.h"
#include "runtime/ui/Mnemonics.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/KeyRouter.h"
#include "runtime/ui/Wheel.h"
#include "runtime/ui/Window.h"

namespace rt {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // A write past the size the system allows this process's files (ulimit -f) fails with EFBIG and is told as
  // any failed write is, instead of the system ending the program there.
  std::signal(SIGXFSZ, SIG_IGN);
  watchWindowSystemKeys();
  holdWheelFromUnfocusedLists();
}

namespace {

// F1 that no window answered with a topic of its own (the frame alone, a dialog of the toolkit's).
bool unansweredHelpKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress || event->isAccepted()) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier;
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  followModalWindows(receiver, event);
  if (routeKey(receiver, event)) return true;
  if (routeWindowMnemonic(receiver, event)) return true;
  receiver = passUnmatchedMnemonic(receiver, event);
  if (!receiver) return true;
  // The receiver may be gone once the event has been handled.
  const bool toWidget = receiver->isWidgetType();
  const QPointer<QWidget> closing = toWidget && event->type() == QEvent::Close ? static_cast<QWidget*>(receiver) : nullptr;
  const DeliveringKey delivering(receiver, event);
  bool handled;
  if (Thread* owner = QThread::currentThread() == thread() ? Thread::owner(receiver) : nullptr) {
    Thread::Scope in(*owner);
    handled = QApplication::notify(receiver, event);
  } else {
    handled = QApplication::notify(receiver, event);
  }
  // A window that takes its close hides next: the keys go back before it does.
  if (closing && event->isAccepted()) modalWindowClosing(closing);
  // The key reaches the window system's window first, which hands it on to the widget: answered once, there.
  if (toWidget && unansweredHelpKey(event)) {
    event->accept();
    Help::show(QStringLiteral("Contents"));
    return true;
  }
  return handled;
}

}  // namespace rt
