/*
 * Reads pages of songs joined to their album and category in one of two ways: prepare() then
 * read() lets SQLite find the place and order, while keepOrder() then readKept() searches a sorted
 * list in memory and fetches songs one by one. Both set-ups fill the same statement st_, so an
 * object is set up once, for one way. Failures to prepare a statement are kept in error_, to be
 * checked before reading.
 */
#include "RawSongPage.h"

#include <QStringList>
#include <algorithm>

#include "RawDb.h"

namespace bench {

RawSongPage::RawSongPage(const QString& dir) {
  sqlite3_open_v2((dir + "/tvpdata.tps").toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
  readSettings(db_, QStringLiteral("main"));
  // The names alb and cat are the ones joined() uses, so both files must be attached before a
  // statement is prepared.
  sqlite3_exec(db_, ("ATTACH DATABASE '" + dir + "/tvpalbum.tps' AS alb").toUtf8().constData(), nullptr, nullptr, nullptr);
  sqlite3_exec(db_, ("ATTACH DATABASE '" + dir + "/TVPCAT.tps' AS cat").toUtf8().constData(), nullptr, nullptr, nullptr);
  readSettings(db_, QStringLiteral("alb"));
  readSettings(db_, QStringLiteral("cat"));
}

RawSongPage::~RawSongPage() {
  // The statement goes first, since sqlite3_close() refuses to close a connection that still has
  // one.
  sqlite3_finalize(st_);
  sqlite3_close(db_);
}

// The record's own columns, without the capitalised copies the keys are built on.
QString RawSongPage::columns(const char* schema, const char* alias) {
  QStringList out;
  sqlite3_stmt* info = nullptr;
  sqlite3_prepare_v2(db_, (std::string("PRAGMA ") + schema + ".table_info(records)").c_str(), -1, &info, nullptr);
  while (sqlite3_step(info) == SQLITE_ROW) {
    const QString name = textColumn(info, 1);
    if (!name.startsWith(QLatin1String("_f_"))) out << QString::fromLatin1(alias) + ".\"" + name + '"';
  }
  sqlite3_finalize(info);
  return out.join(',');
}

// The outer joins keep songs without an album or category, whose columns come back NULL; an ID of
// 0 is never matched.
QString RawSongPage::joined() {
  return "SELECT " + columns("main", "s") + ", " + columns("alb", "a") + ", " + columns("cat", "c") +
         " FROM main.records AS s"
         " LEFT JOIN alb.records AS a ON a.AlbumID = s.AlbumID AND (a.AlbumID <> 0)"
         " LEFT JOIN cat.records AS c ON c.CategoryID = s.CategoryID AND (c.CategoryID <> 0)";
}

void RawSongPage::prepare(const QString& where, const QString& order) {
  const QString sql = joined() + " WHERE " + where + " ORDER BY " + order + " LIMIT 30";
  if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK) error_ = sqlite3_errmsg(db_);
}

void RawSongPage::keepOrder(const QString& column, bool descending) {
  descending_ = descending;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, ("SELECT \"" + column + "\", _id FROM main.records").toUtf8().constData(), -1, &all,
                         nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    return;
  }
  kept_.clear();
  while (sqlite3_step(all) == SQLITE_ROW) {
    const qint64 v = sqlite3_column_int64(all, 0);
    // Negating the value lets one ascending sort serve both directions while rows with equal
    // values still ascend: 9 and 5 descending are kept as -9 and -5.
    kept_.push_back({descending ? -v : v, sqlite3_column_int64(all, 1)});
  }
  sqlite3_finalize(all);
  std::sort(kept_.begin(), kept_.end());
  if (sqlite3_prepare_v2(db_, (joined() + " WHERE s._id = ?").toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK)
    error_ = sqlite3_errmsg(db_);
}

int RawSongPage::readKept(const QVariantList& keys, std::vector<qint64>* ids) {
  const qint64 v = keys.value(0).toLongLong();
  // Finds the first entry at or after the key. Descending with (-9, 4), (-5, 2), (-5, 7) kept,
  // value 5 and row 3 search for (-5, 3) and start at row 7.
  auto at = std::lower_bound(kept_.begin(), kept_.end(), Kept{descending_ ? -v : v, keys.value(1).toLongLong()});
  int n = 0;
  // One transaction gives the page a single view of the files and saves starting a read for each
  // song.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (; at != kept_.end() && n < Rows; ++at) {
    sqlite3_bind_int64(st_, 1, at->row);
    if (sqlite3_step(st_) == SQLITE_ROW) {
      if (ids) ids->push_back(sqlite3_column_int64(st_, 0));
      use(st_);
      ++n;
    }
    // A statement must be reset before its parameter can be bound again.
    sqlite3_reset(st_);
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return n;
}

void RawSongPage::use(sqlite3_stmt* st) {
  const int count = sqlite3_column_count(st);
  for (int c = 0; c < count; ++c) {
    // NULL and reals take the integer branch, so a missing album or category adds 0.
    if (sqlite3_column_type(st, c) == SQLITE_TEXT)
      text_ = textColumn(st, c);
    else
      number_ += sqlite3_column_int64(st, c);
  }
}

int RawSongPage::read(const QVariantList& keys, std::vector<qint64>* ids) {
  int p = 1;
  for (const QVariant& k : keys) {
    if (k.typeId() == QMetaType::QString)
      bindText(st_, p++, k.toString().toUpper());
    else
      sqlite3_bind_int64(st_, p++, k.toLongLong());
  }
  int n = 0;
  while (sqlite3_step(st_) == SQLITE_ROW) {
    // The song's columns are selected first, so column 0 is the first column of main.records and
    // is taken as the row.
    if (ids) ids->push_back(sqlite3_column_int64(st_, 0));
    use(st_);
    ++n;
  }
  sqlite3_reset(st_);
  return n;
}

}  // namespace bench
