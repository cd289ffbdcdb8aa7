#pragma once
// While a frame is up, the end of the desktop session and a termination request (SIGTERM) close the
// frame down the way Exit does, so its tables are released and its position saved. Destroying the object
// puts the previous SIGTERM handling back.
#include <QObject>
#include <functional>
#include <signal.h>

class QSocketNotifier;

namespace tvp {

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  // Closes down through PostCloseDown (the main program's frame), or through the given call.
  SessionEnd();
  explicit SessionEnd(std::function<void()> closeDown);
  ~SessionEnd() override;

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> closeDown_;
};

}  // namespace tvp
