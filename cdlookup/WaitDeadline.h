#pragma once
// A deadline that counts only the time the program waits. The event loop ticks it every kTick
// milliseconds; a tick that comes much later than that means the program itself was busy (drawing a list
// of very long titles, say), and that time is not the server's, so a tick never counts for more than kMaxTick.
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace cdl {

class WaitDeadline {
 public:
  static constexpr int kTick = 50;
  static constexpr int kMaxTick = 2 * kTick;

  explicit WaitDeadline(std::function<void()> passed);

  // (Re)starts it with this much waiting to go.
  void start(int milliseconds);
  void stop();
  // Milliseconds of waiting left; negative when it is not running.
  int left() const;

 private:
  void tick();
  qint64 counted() const;

  std::function<void()> passed_;
  QTimer ticker_;
  QElapsedTimer sinceTick_;
  qint64 left_ = -1;
};

}  // namespace cdl
