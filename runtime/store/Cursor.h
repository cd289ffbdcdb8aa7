#pragma once
// Reading a table in the order of one of its keys.
//
//   rt::Cursor c(songs, TunavistRecord::SongsByArtist);
//   rec.Artist = "Abba";  rec.Title = "";  rec.Mix = "";
//   c.set(rec);                       // NEXT gives the first record at or after, PREVIOUS the last at or before
//   while (c.next(rec)) ...           // false with error 33 at the end of the key
//
// SET to the start (NEXT gives the first record), to the end (PREVIOUS gives the last), to the key values
// in a buffer, or at a record's position (NEXT and PREVIOUS both give that record first). After a record
// is read, NEXT gives the one after it and PREVIOUS the one before it. Every read is a keyset query on the
// key's index ("after these key values and this row id"), fetched a few rows ahead; it goes on from the
// key as stored, not as read into the record, so a cursor always moves on. A record whose stored values
// do not fit its fields is left out (Table::noteDamaged tells of it) and the reading goes on past it; a
// write to the table through this process drops the rows read ahead, so a cursor never returns a stale
// record of its own process. Writing back or deleting the record just read keeps them when its key values stay as they
// were: the rows ahead are other records, and the next are read after the same key values. Records of other stations are as fresh as the last fetch.
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "runtime/store/Connection.h"
#include "runtime/store/Record.h"

namespace rt {

class Table;

class Cursor {
 public:
  Cursor(Table& t, int key);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  Table& table() const { return *table_; }
  int key() const { return key_; }

  void setStart();
  void setEnd();
  void set(const Record& values);
  // False (error 35) when the record no longer exists.
  bool setAt(const Position& p);

  bool next(Record& r);
  bool previous(Record& r);

  // Rows fetched by one query (a list's page). 0 returns to the default: a few rows, growing while reading
  // on, and large batches while the table is in quick-scan mode.
  void readAhead(int rows) { readAhead_ = rows; }

 private:
  // AfterRow: past the record read last; Past: past the stored key the last fetch went on from.
  enum class Anchor { Start, End, Values, AtRow, AfterRow, Past };
  // A key column as stored. Read for every row fetched, so its storage is kept from one fetch to the next.
  struct Stored {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
    void read(sqlite3_stmt* st, int column);
    void bind(sqlite3_stmt* st, int parameter) const;
  };
  void place(Anchor a);
  bool read(Record& r, bool up);
  bool fetch(bool up);

  Table* table_;
  int key_;
  Anchor anchor_ = Anchor::Start;

  std::unique_ptr<Record> values_;             // key values of a Values or AtRow anchor
  std::vector<std::unique_ptr<Record>> rows_;  // read ahead; rows_[last_] is the record read last
  std::vector<std::vector<Stored>> keys_;      // the key of each row read ahead, as stored
  std::vector<Stored> past_;                   // of a Past anchor, with its row
  qint64 pastRow_ = 0;
  // The key of the last row of the last fetch when that row was left out: the next fetch the same way
  // goes on past it rather than past the last row read.
  std::vector<Stored> tail_;
  qint64 tailRow_ = 0;
  bool hasTail_ = false;
  size_t last_ = 0;
  size_t have_ = 0, at_ = 0;
  bool up_ = true;
  quint64 generation_ = 0;
  int readAhead_ = 0;
  int batch_ = 0;
  // From the first of the largest batches reading on until the cursor is placed again.
  Connection::LongRead longRead_;
};

}  // namespace rt
