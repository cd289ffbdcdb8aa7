#pragma once
// The entries of one playlist as every playlist window changes them: read in place order, the place after
// the last, a song appended, an entry moved, the places closed up from one on, the songs' total time, and
// the last-week place a chart keeps in an entry's notes.
//
//   tvp::MoveEntry(playlist, 4, tvp::EntryMove::ToTop);   // places 4,1,2,3,5 become 1..5
//   tvp::ClosePlaces(playlist, 3);                       // after the entry at 3 was deleted
//
// A move or a renumbering is one transaction on PlaylistDetails (waiting at most a second for other
// stations): all of its writes are stored or none, and a write that failed is named to the user.
#include <QString>
#include <limits>
#include <vector>

#include "foundation/Tables.h"

namespace tvp {

enum class EntryMove { UpOne, ToTop, DownOne, ToBottom, InsertAfter };

// The playlist's entries in place order; false when a read failed (other than at the end).
bool ReadEntries(qint32 playlist, std::vector<PlaylistDetailsRecord>& entries);
// The highest place of the playlist, 0 when it has none, -1 when the read failed.
qint64 LastPlace(qint32 playlist);
// The sum of the stored times of the entries' songs (an entry whose song is gone adds nothing).
qint32 PlaylistTime(qint32 playlist);

// Moves the entry at `place` in the direction of the move; InsertAfter moves it backward until it follows
// the place `after`. Each entry passed takes the place of the one before it in the walk. Returns the place
// the entry landed on, 0 when it did not move (a move with nothing to pass changes nothing and says nothing).
qint64 MoveEntry(qint32 playlist, qint64 place, EntryMove move, qint64 after = 0);
// Gives the entries from `from` on the places from, from + 1, ... in their order; with a count, only the
// first `count` of them (the others keep their places).
bool ClosePlaces(qint32 playlist, qint64 from, qint64 count = std::numeric_limits<qint64>::max());
// Appends the song after the playlist's last place (no check of the song): three tries with a fresh place,
// then warning 25 offers to start again.
bool AppendSong(qint32 playlist, qint64 songId);

// The chart's last-week marker: "LW:" (upper case) followed by the place, in an entry's notes.
// The notes with the marker for `place` in place of any marker they held; what the user wrote is shortened,
// never the marker, to keep within the 40 characters.
QString WithLastWeekMarker(const QString& notes, qint64 place);
// The place the marker holds as text ("--" when there is no marker).
QString LastWeekText(const QString& notes);

}  // namespace tvp
