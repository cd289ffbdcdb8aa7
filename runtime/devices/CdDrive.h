#pragma once
// A CD drive as the multimedia command strings see it: whether a disc can be read, its table of
// contents, and the audio it plays.
//
// Positions are absolute frames (75 to a second) counted the way a disc addresses itself, so the first
// track of an ordinary disc starts at frame 150, after two seconds of lead-in.
#include <QList>
#include <QtGlobal>

namespace rt {

constexpr int kFramesPerSecond = 75;

struct DiscToc {
  QList<quint32> starts;  // start frame of each track, track 1 first
  quint32 leadOut = 0;    // the first frame after the last track

  int count() const { return int(starts.size()); }
  // The first frame after track n (1-based): the next track's start, or the lead-out.
  quint32 end(int track) const { return track < count() ? starts[track] : leadOut; }
  // The track that holds the frame: the last one starting at or before it (1 before the first track).
  int trackAt(quint32 frame) const;
};

enum class DriveState { DoorOpen, NotReady, Ready };
enum class AudioMode { Stopped, Playing, Paused };

struct AudioStatus {
  AudioMode mode = AudioMode::Stopped;
  quint32 position = 0;
};

class CdDrive {
 public:
  virtual ~CdDrive() = default;
  virtual DriveState state() = 0;
  // The disc's table of contents; asked for only while state() is Ready.
  virtual DiscToc toc() = 0;

  // Plays the frames [from, to); playing ends by itself at to and the drive stops there.
  virtual bool play(quint32 from, quint32 to) = 0;
  virtual bool pause() = 0;
  virtual bool resume() = 0;
  virtual bool stop() = 0;
  // Stops and parks the head at the frame.
  virtual bool seek(quint32 frame) = 0;
  virtual AudioStatus audio() = 0;
};

}  // namespace rt
