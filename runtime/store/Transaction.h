#pragma once
// Transactions over named tables, atomic across their files.
//
//   if (!rt::beginTransaction({&albums, &songs}))   // waits at most 2 s for other stations, then error 32
//     ...;
//   ... add, put, remove on those tables ...
//   rt::commitTransaction();                        // or rt::rollbackTransaction(), which may come twice
//
// The files of the named tables (at most 10, each open) are attached to one connection in rollback-journal
// mode, so after a crash or a kill at any moment either all or none of a transaction's changes are in the
// files. That connection is kept, with its prepared statements, for the next transaction over the same
// files until a table on one of them closes. While it runs, every operation on those tables goes through it; other tables are written at once.
// One transaction at a time per process (56 for a second begin).
#include <QElapsedTimer>
#include <vector>

#include "runtime/store/Table.h"

namespace rt {

inline constexpr int TransactionWaitMs = 2000;
inline constexpr int MaxTransactionTables = 10;

bool beginTransaction(const std::vector<Table*>& tables, int waitMs = TransactionWaitMs);
bool commitTransaction();
// Rolls back the transaction in progress; does nothing when there is none.
void rollbackTransaction();
bool inTransaction();

// A job's writes grouped into transactions of many records: one commit, with its syncs, serves up to
// MaxRecords records or MaxMs of work.
//
//   rt::WriteBatch batch({&songs});
//   for each record:  batch.record();  ... songs.put(r) ...
//   batch.pause();    // between the slices of a progress window
//   batch.settle();   // before asking the user anything, at the end
class WriteBatch {
 public:
  static constexpr int MaxRecords = 50000;
  static constexpr int MaxMs = 1000;

  explicit WriteBatch(std::vector<Table*> tables) : tables_(std::move(tables)) {}
  ~WriteBatch() { settle(); }
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Before a record's writes: commits the batch when it is full, and begins one when none is going.
  // A batch that cannot have its transaction (another station is writing) is written record by record.
  void record();
  // Commits what is pending; false (the error set) when the commit failed and the batch was rolled back.
  bool settle();
  // Between two slices of a job whose window only paints and takes Cancel meanwhile: commits the batch
  // once it has run MaxMs, so that a commit serves several slices while the window answers between them.
  bool pause();
  // True while the batch's transaction is open.
  bool open() const { return open_; }

 private:
  std::vector<Table*> tables_;
  bool going_ = false;  // a batch has begun, with or without its transaction
  bool open_ = false;
  int records_ = 0;
  QElapsedTimer clock_;
};

// The store's side of the running transaction: where its tables' statements go.
class TransactionState {
 public:
  static const Table::Route* routeFor(const Table* t);
  static void touch(Table& t) { t.touched(); }
  // A table is closing: no connection kept for later transactions may hold its file open any longer.
  static void closing(const Table& t);
};

}  // namespace rt
