/*
 * Resolves names such as "TUN:Side" in two ways: binding them to getters for expressions, and
 * checking them against the table declarations. UndeclaredNames does the checking for one use;
 * RequireDeclared stops at the first bad name by throwing, while UndeclaredNamesOfDefinitions
 * gathers them over the registered definitions.
 */
#include "foundation/CatalogueNames.h"

#include "foundation/Tables.h"
#include "runtime/expr/Parser.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/values/UnknownName.h"

namespace tvp {

rt::Bindings& CatalogueNames() {
  static rt::Bindings names;
  return names;
}

void BindTable(const rt::Table& t) {
  const int count = int(t.layout().fields().size());
  // The getter looks up the record buffer when it is evaluated, not when it is bound. It holds the
  // table by reference, so the table must outlive the bindings.
  for (int i = 0; i < count; ++i)
    CatalogueNames().bind(t.fieldName(i), [&t, i] { return Buffers().of(t).get(i); });
}

namespace {

rt::Table* tableOf(const QString& name, TableLookup tables) {
  // "TUN:Side" looks up "TUN"; a name without a colon has no table, so as a field or key it counts
  // as undeclared.
  return name.contains(QLatin1Char(':')) ? tables(name.section(QLatin1Char(':'), 0, 0)) : nullptr;
}

bool declaredField(const QString& name, TableLookup tables) {
  const rt::Table* t = tableOf(name, tables);
  return t && t->findField(name) >= 0;
}

}  // namespace

QStringList UndeclaredNames(const rt::NameUse& use, TableLookup tables) {
  switch (use.kind) {
    case rt::NameUse::Kind::Field:
      return declaredField(use.text, tables) ? QStringList() : QStringList{use.text};
    case rt::NameUse::Kind::Key: {
      const rt::Table* t = tableOf(use.text, tables);
      return t && t->findKey(use.text) >= 0 ? QStringList() : QStringList{use.text};
    }
    case rt::NameUse::Kind::Expression: {
      const auto tree = rt::parseExpression(use.text);
      if (!tree) return {use.text};
      QStringList undeclared;
      // A name with "::", or one whose prefix finds no table, is passed over as a variable.
      for (const QString& name : rt::namesIn(tree.value()))
        if (!name.contains(QStringLiteral("::")) && tableOf(name, tables) && !declaredField(name, tables)) undeclared << name;
      return undeclared;
    }
  }
  return {};
}

rt::NameUseList QueryFieldNames(const QString& fieldList) {
  rt::QueryFieldsQueue query;
  qint32 error = 0;
  rt::TC_ADDFIELDSQUEUEDATA(query, error, fieldList);
  rt::NameUseList names;
  for (const rt::QueryField& f : query.fields) names.push_back({rt::NameUse::Kind::Field, f.name});
  return names;
}

void RequireDeclared(const rt::NameUseList& uses, const QString& definition) {
  for (const rt::NameUse& use : uses)
    if (const QStringList undeclared = UndeclaredNames(use); !undeclared.isEmpty())
      throw rt::UnknownName(undeclared.front(), definition);
}

QStringList UndeclaredNamesOfDefinitions(TableLookup tables) {
  QStringList undeclared;
  for (const auto& [definition, source] : rt::NameUses::all()) {
    const QString where = definition + QStringLiteral(": ");
    try {
      // A throw ends only this definition's listing: names already found stay, and the loop goes
      // on with the next definition.
      for (const rt::NameUse& use : source())
        for (const QString& name : UndeclaredNames(use, tables)) undeclared << where + name;
    } catch (const rt::UnknownName& e) {
      undeclared << where + e.name();
    }
  }
  return undeclared;
}

}  // namespace tvp
