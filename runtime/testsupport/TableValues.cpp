/*
 * Turns a table's contents into lists of text that a test can compare. fieldValues() walks a
 * cursor through one record object, while storedRows() runs its own SELECT to show the columns as
 * SQLite holds them. rowChanges() matches rows by their whole text, so an updated row comes out
 * twice, once with each sign.
 */
#include "runtime/testsupport/TableValues.h"

#include <memory>

#include "runtime/store/Cursor.h"
#include "runtime/store/Query.h"
#include "runtime/store/Record.h"

namespace rt::test {

QStringList fieldValues(rt::Table& table, int key, const char* field) {
  QStringList out;
  const std::unique_ptr<rt::Record> r = table.layout().make(table);
  rt::Cursor c(table, key);
  c.setStart();
  while (c.next(*r)) out << r->get(QString::fromLatin1(field)).toText();
  return out;
}

QStringList storedRows(const rt::Table& table) {
  QStringList out;
  rt::Query q({&table});
  if (!q.ok()) return {QStringLiteral("<cannot read %1>").arg(table.physicalName())};
  rt::Statement st(q.connection(), QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(q.table(0)));
  while (st.step()) {
    QStringList columns;
    // The type is read before the text, because sqlite3_column_text() may convert the value. An
    // integer 5 in a column qty gives "qty:1=5", the text "5" gives "qty:3=5".
    for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
      columns << QStringLiteral("%1:%2=%3")
                     .arg(QString::fromUtf8(sqlite3_column_name(st.get(), i)))
                     .arg(sqlite3_column_type(st.get(), i))
                     .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i))));
    out << columns.join(QLatin1Char('|'));
  }
  return out;
}

QStringList rowChanges(const QStringList& before, const QStringList& after) {
  QStringList out;
  for (const QString& row : before)
    if (!after.contains(row)) out << QStringLiteral("- ") + row;
  for (const QString& row : after)
    if (!before.contains(row)) out << QStringLiteral("+ ") + row;
  return out;
}

}  // namespace rt::test
