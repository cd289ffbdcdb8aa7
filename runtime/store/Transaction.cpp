#include "runtime/store/Transaction.h"

#include <QFileInfo>
#include <utility>

namespace rt {
namespace {

struct Running {
  std::unique_ptr<Connection> conn;
  std::vector<std::pair<const Table*, Table::Route>> routes;
};

Running*& running() {
  static Running* r = nullptr;
  return r;
}

void finish(bool touch) {
  Running* r = running();
  running() = nullptr;
  if (!r) return;
  std::vector<Table*> touched;
  for (auto& [t, route] : r->routes) touched.push_back(const_cast<Table*>(t));
  delete r;
  if (touch)
    for (Table* t : touched) TransactionState::touch(*t);
}

}  // namespace

const Table::Route* TransactionState::routeFor(const Table* t) {
  Running* r = running();
  if (!r) return nullptr;
  for (const auto& [table, route] : r->routes)
    if (table == t) return &route;
  return nullptr;
}

bool beginTransaction(const std::vector<Table*>& tables, int waitMs) {
  clearError();
  if (running()) return fail(err::TransactionActive);
  if (tables.empty() || int(tables.size()) > MaxTransactionTables) return fail(err::InvalidFile);
  for (Table* t : tables)
    if (!t->isOpen()) return fail(err::NotOpen, t->physicalName());

  auto run = std::make_unique<Running>();
  run->conn = Connection::open(tables.front()->physicalName(), Connection::Mode::ReadWrite);
  if (!run->conn) return false;
  for (size_t i = 0; i < tables.size(); ++i) {
    const QString schema = i == 0 ? QStringLiteral("main") : QStringLiteral("t%1").arg(i);
    QString table;
    if (i == 0)
      table = QStringLiteral("main.") + quoted(tables[i]->sqlTable());
    else if (QFileInfo(tables[i]->physicalName()) == QFileInfo(tables.front()->physicalName()))
      table = QStringLiteral("main.") + quoted(tables[i]->sqlTable());
    else {
      table = tables[i]->attachTo(*run->conn, schema);
      if (table.isEmpty()) return false;
    }
    run->routes.push_back({tables[i], Table::Route{run->conn.get(), table}});
  }
  run->conn->setDeadline(waitMs);
  if (!run->conn->exec(QStringLiteral("BEGIN IMMEDIATE"))) {
    if (errorCode() == err::Locked) return fail(err::Locked, tables.front()->physicalName());
    return false;
  }
  run->conn->setWait(10000);
  // A large transaction keeps its changed pages in memory instead of spilling them into the files
  // before the commit.
  for (size_t i = 0; i < tables.size(); ++i)
    run->conn->exec(QStringLiteral("PRAGMA %1.cache_size = -65536").arg(i == 0 ? QStringLiteral("main") : QStringLiteral("t%1").arg(i)));
  clearError();
  running() = run.release();
  return true;
}

bool commitTransaction() {
  clearError();
  Running* r = running();
  if (!r) return true;
  if (!r->conn->exec(QStringLiteral("COMMIT"))) {
    const StoreError e = lastError();
    rollbackTransaction();
    setError(e);
    return false;
  }
  finish(true);
  return true;
}

void rollbackTransaction() {
  Running* r = running();
  if (!r) return;
  const StoreError e = lastError();
  r->conn->exec(QStringLiteral("ROLLBACK"));
  finish(true);
  setError(e);
}

bool inTransaction() { return running() != nullptr; }

}  // namespace rt
