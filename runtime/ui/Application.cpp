#include "runtime/ui/Application.h"

#include <QThread>

#include "runtime/ui/Mnemonics.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/TypeAhead.h"

namespace rt {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  noteKeyTime(event);
  if (routeWindowMnemonic(receiver, event)) return true;
  receiver = passUnmatchedMnemonic(receiver, event);
  if (!receiver) return true;
  if (QThread::currentThread() == thread()) {
    if (Thread* owner = Thread::owner(receiver)) {
      Thread::Scope in(*owner);
      return QApplication::notify(receiver, event);
    }
  }
  return QApplication::notify(receiver, event);
}

}  // namespace rt
