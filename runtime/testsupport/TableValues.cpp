#include "runtime/testsupport/TableValues.h"

#include <memory>

#include "runtime/store/Cursor.h"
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

}  // namespace rt::test
