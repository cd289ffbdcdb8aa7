/*
 * Reads the records of one design through two statements prepared once in the constructor. ofKind
 * and inSequence bind their values and leave the stepping to read, which takes every column into
 * members and counts the rows.
 */
#include "RawDesignRows.h"

namespace bench {

namespace {
// read() takes the columns by their position in this list.
const char kColumns[] = "SELECT _id, _version, DesignNumber, SequenceNumber, RecordType, BCType, TheData FROM Contents";
}

RawDesignRows::RawDesignRows(const QString& file) : db_(file) {
  db_.readLong();
  // A text of the key is compared in capitals, as the key holds it.
  ofKind_ = db_.prepare(QLatin1String(kColumns) +
                        " WHERE DesignNumber = ?1 AND _f_RecordType = ?2 AND BCType = ?3"
                        " AND (DesignNumber <> 0 OR _f_RecordType <> '' OR BCType <> 0)"
                        " ORDER BY DesignNumber, _f_RecordType, BCType, _id");
  inSequence_ = db_.prepare(QLatin1String(kColumns) + " WHERE DesignNumber = ?1 ORDER BY DesignNumber, SequenceNumber");
}

int RawDesignRows::read(sqlite3_stmt* s) {
  int n = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++n;
    // The sum runs on over all reads of the object, while type_ and data_ keep the last row's
    // texts.
    numbers_ += sqlite3_column_int64(s, 0) + sqlite3_column_int64(s, 1) + sqlite3_column_int64(s, 2) +
                sqlite3_column_int64(s, 3) + sqlite3_column_int64(s, 5);
    type_ = textColumn(s, 4);
    data_ = textColumn(s, 6);
  }
  // A stepped statement must be reset before it accepts new bindings.
  sqlite3_reset(s);
  return n;
}

int RawDesignRows::ofKind(qint64 design, const QString& type, int kind) {
  sqlite3_bind_int64(ofKind_, 1, design);
  bindText(ofKind_, 2, type.toUpper());
  sqlite3_bind_int64(ofKind_, 3, kind);
  return read(ofKind_);
}

int RawDesignRows::inSequence(qint64 design) {
  sqlite3_bind_int64(inSequence_, 1, design);
  return read(inSequence_);
}

}  // namespace bench
