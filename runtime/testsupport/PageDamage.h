#pragma once
// Damage as a failing disk or a stray write leaves it in a data file: pages of one b-tree (a key's index
// "records_ByArtist", or the records' table "records") overwritten with bytes that are no page at all.
// The file must not be open while it is damaged.
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace rt::test {

enum class Pages {
  Root,   // the b-tree's top page: every read through it fails
  Inner,  // a few leaves from its middle: reads at its edges still work
};

// The number of pages overwritten; 0 when the b-tree was not found.
inline int damagePages(const QString& file, const QString& btree, Pages which) {
  sqlite3* db = nullptr;
  std::vector<qint64> found;
  qint64 pageSize = 0;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    auto column = [&](const char* sql, bool named) {
      std::vector<qint64> out;
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
      const QByteArray name = btree.toUtf8();
      if (named) sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW) out.push_back(sqlite3_column_int64(st, 0));
      sqlite3_finalize(st);
      return out;
    };
    const std::vector<qint64> size = column("PRAGMA page_size", false);
    pageSize = size.empty() ? 0 : size.front();
    if (which == Pages::Root) {
      found = column("SELECT rootpage FROM sqlite_master WHERE name = ?", true);
    } else {
      const std::vector<qint64> leaves = column("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path", true);
      if (leaves.size() > 4)
        found.assign(leaves.begin() + qsizetype(leaves.size() / 2) - 1, leaves.begin() + qsizetype(leaves.size() / 2) + 2);
    }
  }
  sqlite3_close(db);
  QFile f(file);
  if (found.empty() || pageSize <= 0 || !f.open(QIODevice::ReadWrite)) return 0;
  for (const qint64 page : found) {
    f.seek((page - 1) * pageSize);
    f.write(QByteArray(int(pageSize), char(0xA5)));
  }
  return int(found.size());
}

}  // namespace rt::test
