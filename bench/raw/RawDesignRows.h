#pragma once
// The controls of one design in a report layout file, read with SQLite alone through one statement on a
// connection with the program's long-read settings: every row's columns read into QStrings and integers, as
// a record read has to.
//
//   bench::RawDesignRows rows(layoutFile);
//   rows.ofKind(2, "C", 4);   // the rows read
#include <QString>

#include "RawDb.h"

namespace bench {

class RawDesignRows {
 public:
  explicit RawDesignRows(const QString& file);
  // The design's records of a type and kind, along (design, type, kind) without empty entries, ties in row
  // order; the rows read.
  int ofKind(qint64 design, const QString& type, int kind);
  // The design's records along (design, sequence number); the rows read.
  int inSequence(qint64 design);
  // What the last read took from its rows, so that none of it is left out.
  qint64 numbers() const { return numbers_; }
  const QString& data() const { return data_; }

 private:
  int read(sqlite3_stmt* s);

  RawDb db_;
  sqlite3_stmt *ofKind_, *inSequence_;
  qint64 numbers_ = 0;
  QString type_, data_;
};

}  // namespace bench
