#pragma once
// The songs file written and read with SQLite alone: its columns as the file's schema has them, the
// generated songs the benchmarks fill their catalogues with, as plain Qt values, and the INSERT that adds
// one of them with the capitalised copies of its key texts, the way the program's songs file holds them.
#include <QString>
#include <array>
#include <sqlite3.h>

#include "RawDb.h"

namespace bench {

// A column of the songs table: its name and whether it holds a text (else a whole number).
struct RawColumn {
  const char* name;
  bool text;
};

// The song's fields and memos in the order of the table.
extern const std::array<RawColumn, 33> kSongColumns;
// The columns holding the texts of the keys again in capitals, for the key indexes: "_f_" and the text's column.
extern const std::array<const char*, 7> kKeyedColumns;
// "_id", "_version" and every column of kSongColumns, quoted and joined by commas, for a SELECT.
QString songColumnList(const QString& alias = {});

// A generated song: every value it is given, the others empty or 0.
struct RawSongValues {
  QString artist, title, mix, album, media, fileNumber, notes;
  qint64 releaseDate = 0, categoryId = 0, trackNumber = 0, side = 0, time = 0, beatsPerMinute = 0, id = 0, albumId = 0;
};

// Song i of a generated catalogue of `rows` songs (0 <= i < rows): deterministic, ID i + 1, artists shared by
// about ten songs, three albums an artist.
void makeRawSong(int rows, int i, RawSongValues& song);

class RawSongInsert {
 public:
  // Into the table `table` ("records", or "a.records" for an attached file).
  explicit RawSongInsert(RawDb& db, const QString& table = QStringLiteral("records"));
  bool add(const RawSongValues& song);

 private:
  sqlite3_stmt* insert_;
};

}  // namespace bench
