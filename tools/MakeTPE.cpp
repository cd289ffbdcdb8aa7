/*
 * Builds an empty data file with a table's layout beside the table's own file, replacing an
 * earlier one only after the data file has been found, opened and seen to list the table.
 */
#include "tools/MakeTPE.h"

#include <QFile>
#include <QFileInfo>

#include "runtime/store/Connection.h"
#include "runtime/store/Error.h"

namespace tvp {

QString examplePath(const QString& dataFile) {
  // The search for the dot starts after the last slash, so dots in folder names don't count:
  // "a.b/songs.x.dat" gives "a.b/songs.tpe".
  const int slash = dataFile.lastIndexOf(QLatin1Char('/'));
  const int dot = dataFile.indexOf(QLatin1Char('.'), slash + 1);
  return (dot < 0 ? dataFile : dataFile.left(dot)) + QStringLiteral(".tpe");
}

QString ds_MakeTPE(const rt::Table& table) {
  const QString data = table.physicalName();
  if (!QFileInfo(data).isFile()) return QStringLiteral("1");
  {
    auto c = rt::Connection::open(data, rt::Connection::Mode::ReadOnly);
    if (!c) return QStringLiteral("2");
    rt::Statement st(*c, QStringLiteral("SELECT count(*) FROM _tables WHERE name = ?"));
    if (!st.ok()) return QStringLiteral("2");
    st.bind(1, table.sqlTable());
    if (!st.step() || st.integer(0) == 0) return QStringLiteral("2");
  }
  const QString example = examplePath(data);
  if (QFile::exists(example) && !QFile::remove(example)) {
    rt::fail(rt::err::AccessDenied, example);
    return QStringLiteral("3");
  }
  // A table not named "records" is addressed inside the file by a suffix, as in "songs.tpe\!name".
  const QString inFile = table.sqlTable() == QLatin1String("records") ? QString() : QStringLiteral("\\!") + table.sqlTable();
  rt::Table shape(table.label(), table.prefix(), example + inFile, table.version(), table.layout());
  return shape.create() ? QStringLiteral("0") : QStringLiteral("3");
}

}  // namespace tvp
