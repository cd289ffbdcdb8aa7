/*
 * Maps a disc frame to its track by scanning the start frames.
 */
#include "runtime/devices/CdDrive.h"

namespace rt {

int DiscToc::trackAt(quint32 frame) const {
  int track = 1;
  for (int t = 2; t <= count(); ++t)
    if (starts[t - 1] <= frame) track = t;
  return track;
}

}  // namespace rt
