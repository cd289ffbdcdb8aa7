#include "RawSongPage.h"

#include <QStringList>

#include "RawDb.h"

namespace bench {

RawSongPage::RawSongPage(const QString& dir) {
  sqlite3_open_v2((dir + "/tvpdata.tps").toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
  readSettings(db_, QStringLiteral("main"));
  sqlite3_exec(db_, ("ATTACH DATABASE '" + dir + "/tvpalbum.tps' AS alb").toUtf8().constData(), nullptr, nullptr, nullptr);
  sqlite3_exec(db_, ("ATTACH DATABASE '" + dir + "/TVPCAT.tps' AS cat").toUtf8().constData(), nullptr, nullptr, nullptr);
  readSettings(db_, QStringLiteral("alb"));
  readSettings(db_, QStringLiteral("cat"));
}

RawSongPage::~RawSongPage() {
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

void RawSongPage::prepare(const QString& where, const QString& order) {
  const QString sql = "SELECT " + columns("main", "s") + ", " + columns("alb", "a") + ", " + columns("cat", "c") +
                      " FROM main.records AS s"
                      " LEFT JOIN alb.records AS a ON a.AlbumID = s.AlbumID AND (a.AlbumID <> 0)"
                      " LEFT JOIN cat.records AS c ON c.CategoryID = s.CategoryID AND (c.CategoryID <> 0)"
                      " WHERE " + where + " ORDER BY " + order + " LIMIT 30";
  if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK) error_ = sqlite3_errmsg(db_);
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
  const int count = sqlite3_column_count(st_);
  while (sqlite3_step(st_) == SQLITE_ROW) {
    if (ids) ids->push_back(sqlite3_column_int64(st_, 0));
    for (int c = 0; c < count; ++c) {
      if (sqlite3_column_type(st_, c) == SQLITE_TEXT)
        text_ = textColumn(st_, c);
      else
        number_ += sqlite3_column_int64(st_, c);
    }
    ++n;
  }
  sqlite3_reset(st_);
  return n;
}

}  // namespace bench
