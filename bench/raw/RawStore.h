#pragma once
// The store benchmarks' references: the songs file read and written through plain SQLite statements on a
// connection with the program's settings (RawDb), every column of a row read into a QString or an integer as
// a record read has to.
//
//   bench::RawSongReads reads(dir + "/tvpdata.tps");
//   reads.pageByArtist("ARTIST", "TITLE", "");  // 30 songs from there on, in the order of artist, title, mix
#include <QString>
#include <array>

#include "RawDb.h"
#include "RawSongs.h"

namespace bench {

// A song as read: _id, _version and the number columns in `number`, the texts in `text`, both by the
// column's place in the statement.
struct RawSongRow {
  std::array<QString, kSongColumns.size() + 2> text;
  std::array<qint64, kSongColumns.size() + 2> number{};
};

class RawSongReads {
 public:
  explicit RawSongReads(const QString& file);
  // The 30 songs from the given capitalised key values on, along artist, title and mix; the rows read.
  int pageByArtist(const QString& artist, const QString& title, const QString& mix);
  // Every song along artist, title and mix, read as a long read (through the page map); the rows read.
  int everyByArtist();
  // The song with that ID; false when there is none.
  bool byId(qint64 id);
  const RawSongRow& row() const { return row_; }

 private:
  void read(sqlite3_stmt* s);

  RawDb db_;
  sqlite3_stmt *page_, *every_, *byId_;
  RawSongRow row_;
};

// Adds songs first .. first + count - 1 of a generated catalogue of `rows` songs in one transaction, with
// the page cache of a large writing transaction; the songs added.
int addRawSongs(RawDb& db, RawSongInsert& insert, int rows, int first, int count);

}  // namespace bench
