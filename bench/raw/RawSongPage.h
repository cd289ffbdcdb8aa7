#pragma once
// A page of the song list read with SQLite alone: the songs as s with their albums and categories
// outer-joined, every column of the three records turned into a QString or an integer, through a statement
// that starts at a song's key values and ends after 30 rows.
#include <QString>
#include <QVariantList>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace bench {

class RawSongPage {
 public:
  static constexpr int Rows = 30;

  // The catalogue in `dir`: tvpdata.tps with tvpalbum.tps and TVPCAT.tps attached, short-read settings.
  explicit RawSongPage(const QString& dir);
  ~RawSongPage();
  RawSongPage(const RawSongPage&) = delete;
  RawSongPage& operator=(const RawSongPage&) = delete;

  // SELECT <the records' columns> FROM main.records AS s <joins> WHERE `where` ORDER BY `order` LIMIT 30.
  void prepare(const QString& where, const QString& order);
  // Binds `keys` in order (texts compared in capitals, as the keys hold them) and reads the page; returns
  // the rows read, their songs' rows in `ids`.
  int read(const QVariantList& keys, std::vector<qint64>* ids = nullptr);

  // An order kept in memory instead: every song's whole-number `column` and row read in one pass and sorted
  // here (the column descending with `descending`, then the row); a page is then the 30 songs from a value
  // and a row on, each read by its row, in one read transaction.
  void keepOrder(const QString& column, bool descending);
  int readKept(const QVariantList& keys, std::vector<qint64>* ids = nullptr);

  const std::string& error() const { return error_; }

 private:
  QString columns(const char* schema, const char* alias);
  QString joined();
  void use(sqlite3_stmt* st);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  std::string error_;
  QString text_;
  qint64 number_ = 0;
  struct Kept {
    qint64 key, row;  // the value as it sorts (negated when descending) and the row
    bool operator<(const Kept& o) const { return key != o.key ? key < o.key : row < o.row; }
  };
  std::vector<Kept> kept_;
  bool descending_ = false;
};

}  // namespace bench
