#pragma once
// A write transaction for the extent of a scope: begun when it is made, committed by commit(), and rolled
// back on every other way out of the scope (an early return, an exception), the error that led there kept.
// The handle is the only way to end its transaction.
//
//   rt::WriteTransaction write({&albums, &songs});       // over tables, atomic across their files
//   if (!write.begun()) return false;                    // the error set (32 after the wait, ...)
//   if (!albums.add(a) || !songs.put(s)) return false;   // rolled back; the add's or put's error stays
//   return write.commit();                               // rolled back when the commit fails
//
// Made on a connection of the store's own (a file's structure, its keys, its count), it is the same on
// that connection alone.
#include <vector>

#include "runtime/store/Transaction.h"

namespace rt {

class WriteTransaction {
 public:
  explicit WriteTransaction(const std::vector<Table*>& tables, int waitMs = TransactionWaitMs);
  explicit WriteTransaction(Connection& c);
  ~WriteTransaction() { rollback(); }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool begun() const { return open_; }
  // False (the error set) when the commit failed, or when the transaction had ended before: SQLite ended
  // it (its error), or a table of it closed. It is rolled back then, but for a commit refused as busy (32:
  // another station reads one of its files), which leaves it open and whole, to be committed again or
  // rolled back.
  bool commit();
  // Ends the transaction without its changes now, keeping the current error; nothing when it has ended.
  void rollback();

 private:
  friend class TransactionState;
  friend class WriteBatch;
  // A long batch's, with its cache (WriteBatch::Span::Long).
  WriteTransaction(const std::vector<Table*>& tables, qint64 longCacheBytes);

  Connection* conn_ = nullptr;  // null: the tables' transaction
  bool open_ = false;
  StoreError ended_;  // why the transaction ended before its commit, for the commit to tell
};

}  // namespace rt
