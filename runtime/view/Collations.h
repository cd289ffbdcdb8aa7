#pragma once
// The two text orders of the evaluator as SQLite collations, so that translated filters and orders
// compare exactly as the evaluator does: kExactCollation as rt::compareExact (letter for letter) and
// kFoldedCollation as rt::compareFolded (without regard to case); both ignore trailing blanks.
#include <sqlite3.h>

namespace rt {

inline constexpr const char* kExactCollation = "rt_exact";
inline constexpr const char* kFoldedCollation = "rt_folded";

// Registers both on a connection; false when SQLite refuses.
bool registerCollations(sqlite3* db);

}  // namespace rt
