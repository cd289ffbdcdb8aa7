/*
 * Turns the ticks of an event loop timer into a countdown of left_ and calls the given function
 * when nothing is left.
 */
#include "cdlookup/WaitDeadline.h"

#include <algorithm>

namespace cdl {

WaitDeadline::WaitDeadline(std::function<void()> passed) : passed_(std::move(passed)) {
  ticker_.setInterval(kTick);
  QObject::connect(&ticker_, &QTimer::timeout, &ticker_, [this] { tick(); });
}

void WaitDeadline::start(int milliseconds) {
  // Zero or less still waits for one tick.
  left_ = std::max(1, milliseconds);
  sinceTick_.start();
  ticker_.start();
}

void WaitDeadline::stop() {
  ticker_.stop();
  left_ = -1;
}

qint64 WaitDeadline::counted() const { return std::min<qint64>(sinceTick_.elapsed(), kMaxTick); }

int WaitDeadline::left() const {
  if (left_ < 0) return -1;
  return int(std::max<qint64>(0, left_ - counted()));
}

void WaitDeadline::tick() {
  left_ -= counted();
  sinceTick_.restart();
  if (left_ > 0) return;
  // Stopped first, so passed_() may start the deadline again.
  stop();
  passed_();
}

}  // namespace cdl
