/*
 * Runs a write transaction over tables, through TransactionState, or on one connection, with
 * SQLite's own statements; a null conn_ means the tables. Once open_ is false a commit fails and a
 * rollback does nothing, so the destructor may call rollback after either.
 */
#include "runtime/store/WriteTransaction.h"

#include <utility>

namespace rt {

WriteTransaction::WriteTransaction(const std::vector<Table*>& tables, int waitMs)
    : open_(TransactionState::begin(*this, tables, waitMs)) {}

WriteTransaction::WriteTransaction(const std::vector<Table*>& tables, qint64 longCacheBytes)
    : open_(TransactionState::begin(*this, tables, TransactionWaitMs, longCacheBytes)) {}

WriteTransaction::WriteTransaction(Connection& c) : conn_(&c), open_(c.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
  // Only a BEGIN that succeeded is matched by an endWrite, in commit or rollback.
  if (open_) c.beginWrite();
}

bool WriteTransaction::commit() {
  if (!open_) {
    if (ended_.code != err::None) setError(ended_);
    return false;
  }
  if (!conn_) return TransactionState::commit(*this);
  if (const std::optional<StoreError> lost = conn_->lost()) {
    const StoreError why = *lost;
    rollback();
    // Set after the rollback, which puts back the error it found.
    setError(why);
    return false;
  }
  if (conn_->exec(QStringLiteral("COMMIT"))) {
    open_ = false;
    conn_->endWrite();
    return true;
  }
  // A commit refused a lock (another station reads one of the files) leaves SQLite's transaction whole.
  if (errorCode() == err::Locked && !sqlite3_get_autocommit(conn_->handle())) return false;
  rollback();
  return false;
}

void WriteTransaction::rollback() {
  // Clearing open_ first keeps a second call from ending the write twice.
  if (!std::exchange(open_, false)) return;
  if (!conn_) return TransactionState::rollback(*this);
  const StoreError e = lastError();
  conn_->endWrite();
  // SQLite may have ended a transaction it lost by itself.
  if (!sqlite3_get_autocommit(conn_->handle())) conn_->exec(QStringLiteral("ROLLBACK"));
  setError(e);
}

}  // namespace rt
