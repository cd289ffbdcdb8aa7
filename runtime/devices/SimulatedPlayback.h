#pragma once
// Audio play of a drive that has no sound of its own (a disc image, a scripted drive): the position
// moves on with a clock, at 75 frames a second, from where play started to where it was told to end.
#include <functional>

#include "runtime/devices/CdDrive.h"

namespace rt {

class SimulatedPlayback {
 public:
  // The clock answers milliseconds from any fixed point.
  using Clock = std::function<qint64()>;
  explicit SimulatedPlayback(Clock clock);

  // A new disc: stopped at its first frame.
  void reset(quint32 frame);
  void play(quint32 from, quint32 to);
  void pause();
  void resume();
  void stop();
  void seek(quint32 frame);
  AudioStatus status();

 private:
  // While playing, the position is worked out from where and when play began, so that frequent
  // questions lose no fractions of a frame.
  quint32 current() const;

  Clock clock_;
  AudioMode mode_ = AudioMode::Stopped;
  quint32 position_ = 0;  // where play began, or where it stands when not playing
  quint32 to_ = 0;
  qint64 since_ = 0;
};

}  // namespace rt
