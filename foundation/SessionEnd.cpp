#include "foundation/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/Main.h"

namespace tvp {
namespace {

// The signal handler may only write to a descriptor; the event loop reads the other end.
int wakeFds[2] = {-1, -1};

void onTerminate(int) {
  const char byte = 1;
  if (::write(wakeFds[0], &byte, 1) < 0) return;
}

}  // namespace

SessionEnd::SessionEnd() : SessionEnd([] { PostCloseDown(); }) {}

SessionEnd::SessionEnd(std::function<void()> closeDown) : closeDown_(std::move(closeDown)) {
  // The session may end: nothing is cancelled; the frame closes down before the program is told to quit.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { closeDown_(); });

  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
  notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte;
    if (::read(wakeFds[1], &byte, 1) > 0) closeDown_();
  });
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGTERM, &action, &previous_) == 0;
}

SessionEnd::~SessionEnd() {
  if (installed_) ::sigaction(SIGTERM, &previous_, nullptr);
  delete notifier_;
  for (int& fd : wakeFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace tvp
