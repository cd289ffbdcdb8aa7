#pragma once
// The track queue of the inserted disc: one entry per track, in track order, holding the track's start
// as an absolute disc position and its length, both in frames (75 to a second). Each logical thread has
// a queue of its own, which lasts from one reading of a disc to the next on that thread.
#include <QList>

namespace tvp {

struct DiscTrack {
  quint32 TrackPosition = 0;
  quint32 TrackLength = 0;
};

using TrackQueue = QList<DiscTrack>;

// The queue of the current logical thread.
TrackQueue& PQUEUE();

}  // namespace tvp
