#pragma once
// A comma-separated file of songs imported with SQLite alone, as the sqlite3 shell's .import does: the file
// read in large blocks and split into fields by the usual quoting rules (a quoted field runs to the quote that
// is not doubled and may hold line breaks), every line after the header inserted as it stands, text as text,
// in one transaction into a table made beforehand with the same indexes as the program's songs table (its
// keys, text compared without regard to case).
//
//   bench::makeRawSongsTable(db);                      // once, before the timed import
//   bench::importRawSongs(db, "songs.csv");            // the lines imported
#include <QString>
#include <QStringList>

#include "RawDb.h"

namespace bench {

// The columns of the table, in the order of the program's song export, then the number the import gives each
// song.
QStringList rawSongColumns();
// Creates the table `songs` with its twelve indexes.
void makeRawSongsTable(RawDb& db);
// Imports the lines of the file after its header; returns the lines inserted, -1 when the file cannot be read.
qint64 importRawSongs(RawDb& db, const QString& csv);

}  // namespace bench
