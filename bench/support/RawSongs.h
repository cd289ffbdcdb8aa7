#pragma once
// The raw SQLite side of the benchmarks on a songs file of the store's own schema: a connection with the
// store's own read settings, and the INSERT of a whole song record with its folded
// key columns, bound the way the store binds them.
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace tvp {
struct TunavistRecord;
}

namespace bench {

struct RawDb {
  explicit RawDb(const QString& file);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  // A statement finalized with the connection.
  sqlite3_stmt* prepare(const QString& sql);
  bool exec(const char* sql);
  // Attaches a file under a schema name, read with the store's read settings.
  void attach(const QString& file, const QString& schema);
  // From now on every file, also one attached later, is read as the store's long reads read (rt::useLongReadSettings):
  // for a raw side whose work is a long read on the project side.
  void readLong();
  // The first column of the first row of a query.
  qint64 number(const QString& sql);

  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> statements;
  bool long_ = false;
};

class RawSongInsert {
 public:
  // Into the table `table` ("records", or "a.records" for an attached file).
  RawSongInsert(RawDb& db, const QString& table = QStringLiteral("records"));
  bool add(const tvp::TunavistRecord& song);

 private:
  sqlite3_stmt* insert_;
  std::vector<int> shadows_;  // the text fields of the keys, in the order the schema has their key columns
};

void bindText(sqlite3_stmt* s, int p, const QString& v);

}  // namespace bench
