#include "foundation/CatalogueNames.h"

#include "foundation/Tables.h"

namespace tvp {

rt::Bindings& CatalogueNames() {
  static rt::Bindings names;
  return names;
}

void BindTable(const rt::Table& t) {
  const int count = int(t.layout().fields().size());
  for (int i = 0; i < count; ++i)
    CatalogueNames().bind(t.fieldName(i), [&t, i] { return Buffers().of(t).get(i); });
}

}  // namespace tvp
