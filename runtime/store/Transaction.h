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
// files. While it runs, every operation on those tables goes through it; other tables are written at once.
// One transaction at a time per process (56 for a second begin).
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

// The store's side of the running transaction: where its tables' statements go.
class TransactionState {
 public:
  static const Table::Route* routeFor(const Table* t);
  static void touch(Table& t) { t.touched(); }
};

}  // namespace rt
