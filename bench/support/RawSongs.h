#pragma once
// The INSERT of a whole generated song record into a songs file of the store's own schema, with its folded
// key columns, bound the way the store binds them: the raw side of the benchmarks that add records.
#include <QString>
#include <sqlite3.h>
#include <vector>

#include "bench/raw/RawDb.h"

namespace tvp {
struct TunavistRecord;
}

namespace bench {

class RawSongInsert {
 public:
  // Into the table `table` ("records", or "a.records" for an attached file).
  RawSongInsert(RawDb& db, const QString& table = QStringLiteral("records"));
  bool add(const tvp::TunavistRecord& song);

 private:
  sqlite3_stmt* insert_;
  std::vector<int> shadows_;  // the text fields of the keys, in the order the schema has their key columns
};

}  // namespace bench
