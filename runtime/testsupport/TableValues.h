#pragma once
#include <QStringList>

#include "runtime/store/Table.h"

namespace rt::test {

// One field of every record of a table, as text, in the order of one of its keys.
QStringList fieldValues(rt::Table& table, int key, const char* field);

// Every record of a table as it is stored, one text per row in row order: each column (the row id and
// version among them) with its storage class and value, so that two reads are equal only when no row was
// written in between.
QStringList storedRows(const rt::Table& table);
// What differs between two such reads, row by row: "- " and the row as it was, "+ " and the row as it is;
// empty when they are the same.
QStringList rowChanges(const QStringList& before, const QStringList& after);

}  // namespace rt::test
