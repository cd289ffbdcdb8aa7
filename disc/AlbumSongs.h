#pragma once
// The songs the disc routines add to the album in this thread's album record buffer, and the writes
// they make as one batch: all of a batch's writes are stored, or none.
#include <QString>
#include <functional>
#include <optional>

#include "foundation/Tables.h"

namespace tvp {

// The text without its leading blanks.
QString withoutLeadingBlanks(const QString& s);

// Adds a new song under the next free identifier: the highest TUN:ID plus one (1 for an empty table), or
// in a run of songs, the one after the identifier the song before took (`after`), found by freeNumber when
// that one is taken or past the range. False (the error set) when it could not be numbered or added.
bool AddNewSong(TunavistRecord& song, std::optional<qint64> after = {});

// Reads the first song of the album in ALB() on that side and track into the buffer and gives true; when
// there is none, prepares a new one instead (numbered when AddNewSong adds it): every field cleared, then
// the album's artist, title, media, file number, release date and category, and the title "Track " and
// the number.
bool FindAlbumSong(TunavistRecord& song, quint8 side, int track);

// Runs the writes in one transaction over the table. When the transaction cannot begin, or a write
// (writes returning false) or the commit fails, nothing is stored, the user is told once, and the result
// is false.
bool WriteBatch(rt::Table& table, const std::function<bool()>& writes);

}  // namespace tvp
