#pragma once
// A view's rows in an order no index serves, sorted once into a temporary table of its read connection,
// so that pages are read from an index there as they are along a key. Without it SQLite sorts every row
// that passes the filter again for each page.
//
// The table holds each row's order components, with the collations of the order's text terms, its key
// in the view's order. It is filled at the first read and filled again when what it was filled from
// changed: a file of the view (a commit by this process or by another station, as the connection's data
// versions tell), or an input the caller names (the values of the variables the filter and order read,
// the tables' write generations).
//
//   rt::SortedOrder sorted(conn, {{"rt_folded", false}, {{}, true}, {{}, false}}, {"t0", "t1"});
//   if (!sorted.current(inputs) && !sorted.refill(inputs, [&] { return insertRows(sorted.name()); })) ...
//   "SELECT ... FROM " + sorted.name() + " AS k CROSS JOIN ... ORDER BY k.c0, k.c1 DESC, k.c2"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "runtime/values/Value.h"

namespace rt {

class Connection;

class SortedOrder {
 public:
  // The table's columns c0, c1 ... in key order: a collation for a text term ("" for none) and the direction.
  struct Column {
    QString collation;
    bool descending = false;
  };
  // Creates the table on the connection (empty); ok() is false, with the error set, when SQLite refuses.
  // `schemas` are the attached files whose changes empty it.
  SortedOrder(Connection& c, const std::vector<Column>& columns, QStringList schemas);
  ~SortedOrder();
  SortedOrder(const SortedOrder&) = delete;
  SortedOrder& operator=(const SortedOrder&) = delete;

  bool ok() const { return ok_; }
  // The table's qualified, quoted name.
  const QString& name() const { return name_; }
  // True when the table holds the rows filled from these inputs over the files as they now stand.
  bool current(const std::vector<Value>& inputs);
  // Empties the table and runs `fill`, which inserts the rows; false (the error set) when a statement
  // fails, and the table is then filled again at the next read.
  bool refill(const std::vector<Value>& inputs, const std::function<bool()>& fill);

 private:
  bool versions(std::vector<qint64>& out);

  Connection& conn_;
  QString name_;
  QStringList schemas_;
  bool ok_ = false;
  bool filled_ = false;
  std::vector<Value> inputs_;
  std::vector<qint64> versions_;
};

}  // namespace rt
