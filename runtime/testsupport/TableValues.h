#pragma once
#include <QStringList>

#include "runtime/store/Table.h"

namespace rt::test {

// One field of every record of a table, as text, in the order of one of its keys.
QStringList fieldValues(rt::Table& table, int key, const char* field);

}  // namespace rt::test
