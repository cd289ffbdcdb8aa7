#pragma once
// Reading rows of one or more tables through SQL built from their declarations (views, joins, reports).
//
//   rt::Query q({&songs, &albums});                       // each file attached: q.table(0), q.table(1)
//   rt::Statement st(q.connection(),
//       "SELECT " + songs.selectList("s") + ", " + albums.selectList("a") +
//       " FROM " + q.table(0) + " s LEFT JOIN " + q.table(1) + " a ON a.\"AlbumID\" = s.\"AlbumID\"" +
//       " WHERE s." + rt::quoted(songs.keyColumn(f)) + " >= ? ORDER BY ... LIMIT ?");
//   st.bind(1, rt::fold(text)).bind(2, 30);
//   while (st.step()) { songs.load(tun, st.get(), 0); albums.load(alb, st.get(), songs.selectWidth()); }
//
// Names in the SQL come only from declarations (FieldDef::column, Table::keyColumn, Table::selectList);
// every value a user typed goes in as a bound parameter. Text keys compare on their folded columns
// (rt::fold of the value), numbers on the field's own column. A NULL row id in an outer join clears the
// buffer. Rows are read from committed data; reads hold no lock between statements.
#include <memory>
#include <vector>

#include "runtime/store/Connection.h"
#include "runtime/store/Table.h"

namespace rt {

class Query {
 public:
  // At most 10 tables, each with an existing file; on failure ok() is false and the error is set.
  explicit Query(const std::vector<const Table*>& tables);
  ~Query();

  bool ok() const { return ok_; }
  Connection& connection() { return *conn_; }
  // The schema-qualified SQL table of the i-th table ("t0"."records").
  const QString& table(int i) const { return tables_[size_t(i)]; }
  // The schema the i-th table's file is attached as ("t0").
  static QString schema(int i) { return QStringLiteral("t%1").arg(i); }

 private:
  std::unique_ptr<Connection> conn_;
  std::vector<QString> tables_;
  bool ok_ = false;
};

}  // namespace rt
