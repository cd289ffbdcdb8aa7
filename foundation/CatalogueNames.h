#pragma once
// The names of the catalogue's record fields and memos for filter and order texts ("TUN:Side",
// "ALB:Notes"). Each name reads the record buffer of the logical thread that evaluates the expression, so
// one binding serves every window. A procedure binds its own variables in a Bindings of its own whose
// outer scope is this one:
//
//   rt::Bindings names(&tvp::CatalogueNames());
//   names.bindVariable("GLO:Side", side);
//   auto filter = rt::Expression::compile("TUN:Side=GLO:Side", names);
#include <QStringList>

#include "foundation/Tables.h"
#include "runtime/expr/Bindings.h"
#include "runtime/store/NameUses.h"
#include "runtime/store/Table.h"

namespace tvp {

rt::Bindings& CatalogueNames();

// Binds every field and memo of the table under its prefixed name.
void BindTable(const rt::Table& t);

// The table of a prefix ("TUN"); the catalogue's, and the designer's, by default (TableNamed).
using TableLookup = rt::Table* (*)(const QString& prefix);

// The names of a use that no table declares: a field or key, or in an expression each name whose prefix
// is a table's (the others are variables of a procedure); an expression that does not parse is given
// whole. Empty when everything resolves.
QStringList UndeclaredNames(const rt::NameUse& use, TableLookup tables = TableNamed);
// The fields of a query wizard's field list text, as a definition's name uses.
rt::NameUseList QueryFieldNames(const QString& fieldList);
// Throws rt::UnknownName for the first undeclared name of a definition of the program's own.
void RequireDeclared(const rt::NameUseList& uses, const QString& definition);
// Every undeclared name of the definitions registered with rt::NameUses, as "definition: name" (a source
// that throws rt::UnknownName while it lists its names gives that name).
QStringList UndeclaredNamesOfDefinitions(TableLookup tables = TableNamed);

}  // namespace tvp
