/*
 * Reads songs by key order or ID and adds generated ones in bulk. The three SELECTs share one
 * column list, so a single read() can decode their rows into row_, which each song overwrites;
 * after a page it holds the last one.
 */
#include "RawStore.h"

namespace bench {

RawSongReads::RawSongReads(const QString& file) : db_(file) {
  const QString columns = songColumnList();
  page_ = db_.prepare("SELECT " + columns +
                      " FROM records WHERE (_f_Artist, _f_Title, _f_Mix) >= (?1, ?2, ?3)"
                      " ORDER BY _f_Artist, _f_Title, _f_Mix, _id LIMIT 30");
  every_ = db_.prepare("SELECT " + columns + " FROM records ORDER BY _f_Artist, _f_Title, _f_Mix, _id");
  byId_ = db_.prepare("SELECT " + columns + " FROM records WHERE ID = ?1 AND ID <> 0");
}

void RawSongReads::read(sqlite3_stmt* s) {
  row_.number[0] = sqlite3_column_int64(s, 0);
  row_.number[1] = sqlite3_column_int64(s, 1);
  for (size_t i = 0; i < kSongColumns.size(); ++i) {
    const int c = int(i) + 2;
    if (kSongColumns[i].text)
      row_.text[size_t(c)] = textColumn(s, c);
    else
      row_.number[size_t(c)] = sqlite3_column_int64(s, c);
  }
}

// The keys are bound as given, so the caller must capitalise them.
int RawSongReads::pageByArtist(const QString& artist, const QString& title, const QString& mix) {
  bindText(page_, 1, artist);
  bindText(page_, 2, title);
  bindText(page_, 3, mix);
  int n = 0;
  for (; sqlite3_step(page_) == SQLITE_ROW; ++n) read(page_);
  sqlite3_reset(page_);
  return n;
}

int RawSongReads::everyByArtist() {
  longReadSettings(db_.db, true);
  int n = 0;
  for (; sqlite3_step(every_) == SQLITE_ROW; ++n) read(every_);
  sqlite3_reset(every_);
  longReadSettings(db_.db, false);
  return n;
}

// An ID of 0 finds nothing, and row_ then keeps the previous song.
bool RawSongReads::byId(qint64 id) {
  sqlite3_bind_int64(byId_, 1, id);
  const bool found = sqlite3_step(byId_) == SQLITE_ROW;
  if (found) read(byId_);
  sqlite3_reset(byId_);
  return found;
}

int addRawSongs(RawDb& db, RawSongInsert& insert, int rows, int first, int count) {
  // Takes the write lock at the start, so a busy file fails here before any song is made.
  if (!db.exec("BEGIN IMMEDIATE")) return 0;
  db.writeLarge();
  RawSongValues song;
  int added = 0;
  for (int i = first; i < first + count; ++i) {
    makeRawSong(rows, i, song);
    added += insert.add(song);
  }
  // A failed commit reports 0, whatever add() counted.
  return db.exec("COMMIT") ? added : 0;
}

}  // namespace bench
