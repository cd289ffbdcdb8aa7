#include "runtime/store/WriteTransaction.h"

#include <utility>

namespace rt {

WriteTransaction::WriteTransaction(const std::vector<Table*>& tables, int waitMs)
    : open_(beginTransaction(tables, waitMs)) {}

WriteTransaction::WriteTransaction(Connection& c) : conn_(&c), open_(c.exec(QStringLiteral("BEGIN IMMEDIATE"))) {}

bool WriteTransaction::commit() {
  if (!std::exchange(open_, false)) return false;
  if (!conn_) return commitTransaction();
  if (conn_->exec(QStringLiteral("COMMIT"))) return true;
  open_ = true;
  rollback();
  return false;
}

void WriteTransaction::rollback() {
  if (!std::exchange(open_, false)) return;
  if (!conn_) return rollbackTransaction();
  const StoreError e = lastError();
  conn_->exec(QStringLiteral("ROLLBACK"));
  setError(e);
}

}  // namespace rt
