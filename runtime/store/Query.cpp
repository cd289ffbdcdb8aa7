/*
 * Attaches each table's file to one in-memory connection, in the order given, so a single
 * statement can join them; the first failure ends the constructor with ok() still false.
 */
#include "runtime/store/Query.h"

#include "runtime/store/Transaction.h"

namespace rt {

Query::Query(const std::vector<const Table*>& tables) {
  if (tables.empty() || int(tables.size()) > MaxTransactionTables) {
    fail(err::InvalidFile);
    return;
  }
  conn_ = Connection::open(QStringLiteral(":memory:"), Connection::Mode::Create);
  if (!conn_) return;
  for (size_t i = 0; i < tables.size(); ++i) {
    const QString t = tables[i]->attachTo(*conn_, schema(int(i)));
    if (t.isEmpty()) return;
    tables_.push_back(t);
  }
  ok_ = true;
}

Query::~Query() = default;

}  // namespace rt
