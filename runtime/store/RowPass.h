#pragma once
// A job's pass over every record of a table: only the fields its rule needs are read, many records to a
// query, in the order the records are stored or in the order of a key; a record the rule changed is
// written back by one UPDATE of the fields it changed, made on the version read.
//
//   rt::RowPass pass(songs, rt::RowPass::StorageOrder, {songs.field("Side")});
//   while (pass.next(rec))
//     if (rule(rec) && !pass.put(rec)) ...;   // 89 when the record changed since it was read
//
// The record's other fields are left blank or zero, so a pass is for a rule that reads and writes only
// the fields named. A record whose stored values do not
// fit is left out and noted (Table::noteDamaged). When this process wrote to the table from elsewhere
// since the records ahead were read (a window, or the commit of the job's own batch), each of them is read
// again before it is given. A key without empty entries leaves its empty records out, as a cursor does.
// For tables stored in the clear only.
#include <QSet>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "runtime/store/Connection.h"
#include "runtime/store/Record.h"

namespace rt {

class Table;

class RowPass {
 public:
  static constexpr int StorageOrder = -1;
  static constexpr int RowsPerQuery = 256;

  // fields: indexes of fields and memos of the table's layout.
  RowPass(Table& t, int key, std::vector<int> fields);
  ~RowPass();
  RowPass(const RowPass&) = delete;
  RowPass& operator=(const RowPass&) = delete;

  // The next record into r; false with error 33 after the last one, or with the error of a failed read.
  bool next(Record& r);
  // Writes back the fields of the pass that differ in r from the record as read (nothing when none do).
  // The write is kept back until the last record of the query or the next fetch (or flush()), and the
  // records kept back go out together: false with 89 when one of them changed or went since it was read,
  // 40 naming a key one would duplicate (then those before it are written), or a failed write's error.
  bool put(Record& r);
  // The record given last stays as it was read; false as put() when what was kept back went out now.
  bool leave();
  // Writes what put() has kept back; before a commit, a pause or the end of the pass. False as put().
  bool flush();

 private:
  struct Sql;
  Sql& sql(const QString& table);
  bool fetch();
  // 1 when the row was read again, 0 when it went or no longer fits, -1 on a failed read.
  int reread(Record& row);
  bool load(Record& row, sqlite3_stmt* st);
  void keepPast(sqlite3_stmt* st, int firstKeyColumn);
  const QString& bulkUpdate(const QString& table, int perRow);
  // True when a field kept back to be written is part of a key that must stay unique.
  bool mayDuplicate() const;
  bool wrote(bool checkAll);
  // 1 when the record kept back was written by the last bulk UPDATE, 0 when not, -1 on a failed read.
  int writtenHere(const Record& row);
  bool putEach();
  bool dropPending();

  Table* table_;
  int key_;
  std::vector<int> fields_;
  std::vector<std::unique_ptr<Sql>> sql_;
  std::vector<std::unique_ptr<Record>> rows_;  // read ahead, as stored
  size_t have_ = 0, at_ = 0;
  Record* given_ = nullptr;   // the record given last, as read
  Record* target_ = nullptr;  // the buffer given to, cleared once
  // The key and row of the last record fetched, as stored: the next query goes on after them.
  std::vector<sqlite3_value*> past_;
  qint64 pastRow_ = 0;
  bool begun_ = false, ended_ = false;
  quint64 generation_ = 0;  // the table's, when the rows ahead were read or last written here
  bool stale_ = false;      // the rows ahead are to be read again
  QByteArray changed_;
  std::vector<Record*> pending_;  // rows given and changed, not yet written, holding the new values
  QByteArray pendingChanged_;
  QSet<qint64> written_;
  std::unique_ptr<Record> check_;  // a record read back after a bulk UPDATE
  Connection::LongRead longRead_;  // a pass reads the whole table, or much of it
};

}  // namespace rt
