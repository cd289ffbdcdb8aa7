#include "runtime/view/SortedOrder.h"

#include "runtime/store/Connection.h"

namespace rt {

SortedOrder::SortedOrder(Connection& c, const std::vector<Column>& columns, QStringList schemas)
    : conn_(c), schemas_(std::move(schemas)) {
  // Tables of views closed meanwhile are dropped, so a number only has to be unique within the process.
  static quint64 made = 0;
  name_ = QStringLiteral("temp.\"rt_sorted_%1\"").arg(++made);
  QStringList defined, key;
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString c = QStringLiteral("c%1").arg(i);
    defined << (columns[i].collation.isEmpty() ? c : c + QStringLiteral(" COLLATE ") + columns[i].collation);
    key << (columns[i].descending ? c + QStringLiteral(" DESC") : c);
  }
  ok_ = conn_.exec(QStringLiteral("CREATE TABLE ") + name_ + QStringLiteral(" (") + defined.join(QStringLiteral(", ")) +
                   QStringLiteral(", PRIMARY KEY (") + key.join(QStringLiteral(", ")) +
                   QStringLiteral(")) WITHOUT ROWID"));
}

SortedOrder::~SortedOrder() {
  if (ok_) conn_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + name_);
}

bool SortedOrder::versions(std::vector<qint64>& out) {
  out.clear();
  for (const QString& s : std::as_const(schemas_)) {
    Statement st(conn_, QStringLiteral("PRAGMA ") + quoted(s) + QStringLiteral(".data_version"));
    if (!st.ok() || !st.step()) return false;
    out.push_back(st.integer(0));
  }
  return true;
}

bool SortedOrder::current(const std::vector<Value>& inputs) {
  if (!filled_ || inputs != inputs_) return false;
  std::vector<qint64> now;
  return versions(now) && now == versions_;
}

bool SortedOrder::refill(const std::vector<Value>& inputs, const std::function<bool()>& fill) {
  filled_ = false;
  // The versions are read before the rows: a commit in between shows as a change at the next read.
  if (!versions(versions_) || !conn_.exec(QStringLiteral("DELETE FROM ") + name_) || !fill()) return false;
  inputs_ = inputs;
  filled_ = true;
  return true;
}

}  // namespace rt
