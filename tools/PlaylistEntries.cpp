/*
 * Reads, moves, renumbers and appends the entries of one playlist, and edits the last-week marker
 * in their notes. MoveEntry and ClosePlaces read the entries afresh inside their transaction, so
 * they work from the places stored at that moment, and they order their writes so that each one
 * goes to a free place. AppendSong adds a single row and asks for a new number when the add fails.
 * The marker functions work on text alone and store nothing.
 */
#include "tools/PlaylistEntries.h"

#include <limits>

#include "catalogue/RecordSwap.h"
#include "foundation/StandardWarning.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

constexpr int kPlaceWaitMs = 1000;
constexpr int kAddTries = 3;
constexpr int kNotesWidth = 40;
const QString kMarker = QStringLiteral("LW:");

// Gives the failure report the key values the row had in memory when its write failed, so a moved
// entry is named by its new place. Callers return the result straight out of their transaction
// function.
bool placeFailed(rt::WriteTransaction& write, const PlaylistDetailsRecord& entry, const QString& section) {
  return RecordSwapFailed(write, QStringLiteral("PlaylistDetails, PLA:KeyPlaylistID"),
                          {{QStringLiteral("PLA:PlaylistID"), entry.PlaylistID},
                           {QStringLiteral("PLA:PlaylistSeq"), entry.PlaylistSeq}},
                          section);
}

// Where the marker's place ends: the digits after "LW:" (a marker with none takes the two characters a
// place would have filled).
qsizetype markerEnd(const QString& notes, qsizetype at) {
  qsizetype end = at + kMarker.size();
  while (end < notes.size() && notes.at(end).isDigit()) ++end;
  // With the marker at the start, "LW:12 x" and "LW:-- x" both end at 5. A bare "LW:" closing the
  // text ends at 3, because the limit keeps the end inside the text.
  return end == at + kMarker.size() ? std::min(notes.size(), end + 2) : end;
}

}  // namespace

bool ReadEntries(qint32 playlist, std::vector<PlaylistDetailsRecord>& entries) {
  entries.clear();
  PlaylistDetailsRecord r;
  r.PlaylistID = playlist;
  rt::Cursor c(PlaylistDetails, PlaylistDetailsRecord::KeyPlaylistID);
  c.set(r);
  while (c.next(r)) {
    // The key sorts by playlist first, so the first row of another playlist means this one has
    // been read to its end.
    if (r.PlaylistID != playlist) return true;
    entries.push_back(r);
  }
  // Running off the end of the table is the normal finish for the last playlist. After any other
  // error the vector still holds the rows read before it.
  return rt::errorCode() == rt::err::NoRecord;
}

qint64 LastPlace(qint32 playlist) {
  PlaylistDetailsRecord r;
  r.PlaylistID = playlist;
  std::optional<qint64> highest;
  if (!PlaylistDetails.highest(PlaylistDetailsRecord::KeyPlaylistID, highest, &r, 1)) return -1;
  return highest.value_or(0);
}

qint32 PlaylistTime(qint32 playlist) {
  std::vector<PlaylistDetailsRecord> entries;
  ReadEntries(playlist, entries);
  qint32 total = 0;
  TunavistRecord song;
  for (const PlaylistDetailsRecord& e : entries) {
    song.clear();
    song.ID = qint32(e.ID);
    if (song.ID != 0 && Tunavist.get(song, TunavistRecord::KeyID)) total += song.Time;
  }
  return total;
}

// The entry waits at the place after the last while the entries it passes move up to the place before
// them, so that no two entries ever hold one place.
qint64 MoveEntry(qint32 playlist, qint64 place, EntryMove move, qint64 after) {
  qint64 landed = 0;
  const bool moved = StoreTogether(
      PlaylistDetails,
      [&](rt::WriteTransaction& write) {
        std::vector<PlaylistDetailsRecord> entries;
        PlaylistDetailsRecord at;
        at.PlaylistID = playlist;
        at.PlaylistSeq = place;
        if (!ReadEntries(playlist, entries)) return placeFailed(write, at, QStringLiteral("Test Range"));
        size_t i = 0;
        while (i < entries.size() && entries[i].PlaylistSeq != place) ++i;
        // An entry no longer at this place ends the transaction before anything is written and
        // without a message.
        if (i == entries.size()) return false;
        const bool backward = move == EntryMove::UpOne || move == EntryMove::ToTop || move == EntryMove::InsertAfter;
        const bool oneStep = move == EntryMove::UpOne || move == EntryMove::DownOne;
        std::vector<size_t> passed;
        // Collects the neighbours to pass, nearest first. With places 1 to 5, InsertAfter for the
        // entry at 5 with after = 2 passes 4 and 3, then stops at 2.
        for (size_t j = i; backward ? j > 0 : j + 1 < entries.size();) {
          j = backward ? j - 1 : j + 1;
          if (move == EntryMove::InsertAfter && entries[j].PlaylistSeq <= after) break;
          passed.push_back(j);
          if (oneStep) break;
        }
        if (passed.empty()) return false;

        PlaylistDetailsRecord& moving = entries[i];
        qint64 free = moving.PlaylistSeq;
        // The entries are in place order, so one past the last is a free place even when the
        // moving entry is itself the last.
        moving.PlaylistSeq = entries.back().PlaylistSeq + 1;
        if (!PlaylistDetails.put(moving)) return placeFailed(write, moving, QStringLiteral("Put Swap Out"));
        for (const size_t j : passed) {
          // Each write fills the place just vacated, which is why the walk order matters. For
          // ToTop from 4 in 1 to 5: 4 waits at 6, 3 goes to 4, 2 to 3, 1 to 2, and the mover lands
          // on 1. Gaps survive, since only places already in use are handed round.
          PlaylistDetailsRecord& e = entries[j];
          const qint64 next = e.PlaylistSeq;
          e.PlaylistSeq = free;
          if (!PlaylistDetails.put(e)) return placeFailed(write, e, QStringLiteral("Put Swap"));
          free = next;
        }
        moving.PlaylistSeq = free;
        if (!PlaylistDetails.put(moving)) return placeFailed(write, moving, QStringLiteral("Final Put"));
        landed = free;
        return true;
      },
      kPlaceWaitMs);
  return moved ? landed : 0;
}

// In place order each entry's new place is at most its old one and above every place given before it, so
// no write meets a place still held.
bool ClosePlaces(qint32 playlist, qint64 from, qint64 count) {
  return StoreTogether(
      PlaylistDetails,
      [&](rt::WriteTransaction& write) {
        std::vector<PlaylistDetailsRecord> entries;
        if (!ReadEntries(playlist, entries)) {
          PlaylistDetailsRecord at;
          at.PlaylistID = playlist;
          at.PlaylistSeq = from;
          return placeFailed(write, at, QStringLiteral("Put Upd Seq"));
        }
        qint64 place = from;
        for (PlaylistDetailsRecord& e : entries) {
          if (e.PlaylistSeq < from) continue;
          // Comparing the difference avoids from + count, which would overflow with the default
          // count. From 1 with a count of 2, places 2, 5, 9 become 1, 2, 9.
          if (place - from >= count) break;
          if (e.PlaylistSeq != place) {
            e.PlaylistSeq = place;
            if (!PlaylistDetails.put(e)) return placeFailed(write, e, QStringLiteral("Put Upd Seq"));
          }
          ++place;
        }
        return true;
      },
      kPlaceWaitMs);
}

bool AppendSong(qint32 playlist, qint64 songId) {
  PlaylistDetailsRecord entry;
  for (;;) {
    for (int attempt = 0; attempt < kAddTries; ++attempt) {
      entry.clear();
      entry.PlaylistID = playlist;
      entry.ID = songId;
      // The place after the playlist's last.
      if (!PlaylistDetails.freeNumber(entry, PlaylistDetailsRecord::KeyPlaylistID)) {
        // Without a free number another try would bring nothing, so this goes directly to the
        // warning.
        if (rt::errorCode() == rt::err::NoFreeNumber) break;
        StandardWarning(Warning::RecordRetrievalError, PlaylistDetails.label());
        return false;
      }
      // A failed add goes round again with a newly asked number, as another station may have taken
      // this one in between.
      if (PlaylistDetails.add(entry)) return true;
    }
    if (StandardWarning(Warning::AutoIncrementError) != rt::ButtonRetry) return false;
  }
}

QString WithLastWeekMarker(const QString& notes, qint64 place) {
  QString text = notes;
  if (const qsizetype at = text.indexOf(kMarker); at >= 0) text.remove(at, markerEnd(text, at) - at);
  const QString marker = QStringLiteral(" ") + kMarker + QString::number(place);
  // User text gives way one character at a time until the whole fits: " LW:12" takes six
  // characters, leaving 34 for the notes. The final trim drops the leading space when no text is
  // left.
  QString kept = rt::clip(text);
  while (rt::characters(rt::trimmed(kept + marker)) > kNotesWidth) kept = rt::clip(rt::cut(kept, int(rt::characters(kept) - 1)));
  return rt::trimmed(kept + marker);
}

QString LastWeekText(const QString& notes) {
  const qsizetype at = notes.indexOf(kMarker);
  if (at < 0) return QStringLiteral("--");
  // Reads the same stretch that markerEnd measures for removal: "LW:7 up" gives "7", and "LW:--"
  // gives "--".
  const qsizetype from = at + kMarker.size();
  return notes.mid(from, markerEnd(notes, at) - from);
}

}  // namespace tvp
