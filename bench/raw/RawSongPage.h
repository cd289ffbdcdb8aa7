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
  const std::string& error() const { return error_; }

 private:
  QString columns(const char* schema, const char* alias);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  std::string error_;
  QString text_;
  qint64 number_ = 0;
};

}  // namespace bench
