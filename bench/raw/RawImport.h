#pragma once
// A comma-separated file of songs imported with SQLite alone into the program's own songs and categories files
// (made by the program beforehand), the way a plain SQLite import into that schema goes: the file read in large
// blocks and split into fields by the usual quoting rules (a quoted field runs to the quote that is not doubled
// and may hold line breaks), every line after the header inserted in one transaction with the cache of a long
// batch, each field to the column of the song field its header names, numbers and times as numbers, the key
// texts again in capitals in their columns of their own, the category found by its name or added, the songs
// numbered on from the highest there is.
//
//   bench::RawDb db(dir + "/tvpdata.tps");
//   db.attach(dir + "/TVPCAT.tps", "cat");
//   bench::importRawCatalogue(db, "songs.csv");        // the songs added
//
// The sqlite3 shell's own .import goes into a table of its own made beforehand with the same indexes as the
// program's songs table (its keys, text compared without regard to case): makeRawSongsTable.
#include <QString>
#include <QStringList>

#include "RawDb.h"

namespace bench {

// The columns of the table, in the order of the program's song export, then the number the import gives each
// song.
QStringList rawSongColumns();
// Creates the table `songs` with its twelve indexes.
void makeRawSongsTable(RawDb& db);
// Imports the songs of the file; returns the songs added, -1 when the file cannot be read.
qint64 importRawCatalogue(RawDb& db, const QString& csv);

}  // namespace bench
