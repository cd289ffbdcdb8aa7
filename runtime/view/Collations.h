#pragma once
// The two text orders of the evaluator as SQLite collations, so that translated filters and orders
// compare exactly as the evaluator does: kExactCollation as rt::compareExact (letter for letter) and
// kFoldedCollation as rt::compareFolded (without regard to case); both ignore trailing blanks.
#include <QString>
#include <sqlite3.h>

namespace rt {

inline constexpr const char* kExactCollation = "rt_exact";
inline constexpr const char* kFoldedCollation = "rt_folded";

// Registers both on a connection; false when SQLite refuses.
bool registerCollations(sqlite3* db);

// The comparison behind a collation named above, called as SQLite calls it (null context, lengths and
// UTF-8 bytes); null for any other name.
using CollationFunction = int (*)(void*, int, const void*, int, const void*);
CollationFunction collationFunction(const QString& name);

}  // namespace rt
