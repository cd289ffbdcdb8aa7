#pragma once
// A plain SQLite connection for the raw references, set up with the pragmas the program's connections use,
// written out here: no page map for short reads, a 1 GiB page map while a long read runs, a 64 MiB page
// cache for a writing transaction and a 1 GiB one for a long batch's, and statement journals kept in memory up
// to 4 MiB. Nothing of the program is linked into the references.
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace bench {

struct RawDb {
  explicit RawDb(const QString& file);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  // A statement finalized with the connection.
  sqlite3_stmt* prepare(const QString& sql);
  bool exec(const char* sql);
  bool exec(const QString& sql) { return exec(sql.toUtf8().constData()); }
  // Attaches a file under a schema name, read with the short-read settings (or the long ones after readLong()).
  void attach(const QString& file, const QString& schema);
  // From now on every file, also one attached later, is read through the page map, as a long read.
  void readLong();
  // The page cache of a large writing transaction on that file.
  void writeLarge(const QString& schema = QStringLiteral("main"));
  // The page cache of a long batch's transaction (an import) on that file.
  void writeLong(const QString& schema);
  // The first column of the first row of a query.
  qint64 number(const QString& sql);

  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
  bool long_ = false;
};

// The same settings on a connection of one's own.
void readSettings(sqlite3* db, const QString& schema);
void longReadSettings(sqlite3* db, bool on);
void writeSettings(sqlite3* db, const QString& schema);

void bindText(sqlite3_stmt* s, int p, const QString& v);
// A text column as a string.
QString textColumn(sqlite3_stmt* row, int i);

}  // namespace bench
