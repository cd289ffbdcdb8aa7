#pragma once
// What the album forms ask of the disc code, which the catalogue cannot reach itself: the disc code hands
// its services in when the program starts (registerDiscProcedures). A command whose service is missing is
// not offered.
//
//   if (tvp::discServices().readDiscAndSongs && tvp::discServices().readDiscAndSongs()) ...
#include <QString>
#include <functional>

namespace tvp {

struct DiscServices {
  // Reads the inserted CD into this thread's album buffer (identity, disc id, query line, playing time)
  // and adds or updates the album's songs on side GLO:Side, one per track. True when the disc was read;
  // a failure has been told to the user and leaves the album and its songs as they were.
  std::function<bool()> readDiscAndSongs;
  // The same without touching any song.
  std::function<bool()> identifyDisc;
  // The CDDB disc identifier of the disc this thread read last; playingTime receives its playing time.
  std::function<QString(qint32& playingTime)> discId;
  // Reads the disc, has it looked up and fills the album buffer and the album's songs on side GLO:Side
  // from the entry found. The album record itself is not written.
  std::function<void()> fetchEntry;
};

// The services in use; all empty until the disc code hands them in.
DiscServices& discServices();

}  // namespace tvp
