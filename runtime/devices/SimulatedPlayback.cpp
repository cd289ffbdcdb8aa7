/*
 * Works out a play position from elapsed clock time, without a timer. Reaching the end changes the
 * mode only when status(), pause() or stop() is called.
 */
#include "runtime/devices/SimulatedPlayback.h"

#include <utility>

namespace rt {

SimulatedPlayback::SimulatedPlayback(Clock clock) : clock_(std::move(clock)) {}

quint32 SimulatedPlayback::current() const {
  if (mode_ != AudioMode::Playing) return position_;
  // With play begun at frame 22500, 2000 ms give 2000 * 75 / 1000 = 150 frames, so 22650, capped
  // at to_. A clock that has gone back counts as no time passed.
  const qint64 frames = (clock_() - since_) * kFramesPerSecond / 1000;
  return quint32(qMin<qint64>(position_ + qMax<qint64>(frames, 0), to_));
}

void SimulatedPlayback::reset(quint32 frame) {
  mode_ = AudioMode::Stopped;
  position_ = frame;
}

void SimulatedPlayback::play(quint32 from, quint32 to) {
  mode_ = AudioMode::Playing;
  position_ = from;
  to_ = to;
  since_ = clock_();
}

void SimulatedPlayback::pause() {
  if (mode_ != AudioMode::Playing) return;
  // Must come before the mode changes, since current() counts elapsed time only while playing.
  position_ = current();
  mode_ = position_ >= to_ ? AudioMode::Stopped : AudioMode::Paused;
}

void SimulatedPlayback::resume() {
  if (mode_ != AudioMode::Paused) return;
  // position_ still holds the frame stored by pause(), so only the start time is renewed.
  mode_ = AudioMode::Playing;
  since_ = clock_();
}

void SimulatedPlayback::stop() {
  position_ = current();
  mode_ = AudioMode::Stopped;
}

void SimulatedPlayback::seek(quint32 frame) {
  mode_ = AudioMode::Stopped;
  position_ = frame;
}

AudioStatus SimulatedPlayback::status() {
  if (mode_ == AudioMode::Playing && current() >= to_) stop();
  return {mode_, current()};
}

}  // namespace rt
