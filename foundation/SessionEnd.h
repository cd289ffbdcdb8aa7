#pragma once
// While the frame is up, the end of the desktop session and a termination request (SIGTERM) close the
// frame down the way Exit does, so its tables are released and its position saved. Destroying the object
// puts the previous SIGTERM handling back.
#include <QObject>
#include <signal.h>

class QSocketNotifier;

namespace tvp {

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  SessionEnd();
  ~SessionEnd() override;

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tvp
