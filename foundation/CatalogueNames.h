#pragma once
// The names of the catalogue's record fields and memos for filter and order texts ("TUN:Side",
// "ALB:Notes"). Each name reads the record buffer of the logical thread that evaluates the expression, so
// one binding serves every window. A procedure binds its own variables in a Bindings of its own whose
// outer scope is this one:
//
//   rt::Bindings names(&tvp::CatalogueNames());
//   names.bindVariable("GLO:Side", side);
//   auto filter = rt::Expression::compile("TUN:Side=GLO:Side", names);
#include "runtime/expr/Bindings.h"
#include "runtime/store/Table.h"

namespace tvp {

rt::Bindings& CatalogueNames();

// Binds every field and memo of the table under its prefixed name.
void BindTable(const rt::Table& t);

}  // namespace tvp
