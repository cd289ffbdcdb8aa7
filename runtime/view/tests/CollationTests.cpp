#include <gtest/gtest.h>

#include <QString>
#include <sqlite3.h>

#include "runtime/values/Text.h"
#include "runtime/view/Collations.h"

namespace {

int sign(int c) { return (c > 0) - (c < 0); }

// SQLite, through the registered collations, orders every pair as the evaluator does, on the ASCII path
// and on the general one alike.
TEST(Collations, OrderTextsAsTheEvaluatorDoes) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_TRUE(rt::registerCollations(db));
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT (?1 COLLATE rt_exact > ?2) - (?1 COLLATE rt_exact < ?2),"
                               " (?1 COLLATE rt_folded > ?2) - (?1 COLLATE rt_folded < ?2)",
                               -1, &st, nullptr),
            SQLITE_OK);
  const char* texts[] = {"",      " ",     "a",     "A",      "a  ",   "b",     "B",      "Z",    "abc",  "abd",
                         "ab",    "é",     "É",     "f",      "ß",     "SS",    "ss",     "z\xC3\xA9", "\xF0\x9F\x8E\xB5",
                         "\xEF\xBC\xA1", "~",  "a\tb", "Zoë",  "zoe"};
  for (const char* a : texts)
    for (const char* b : texts) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, a, -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, b, -1, SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
      EXPECT_EQ(sqlite3_column_int(st, 0), sign(rt::compareExact(x, y))) << a << " / " << b;
      EXPECT_EQ(sqlite3_column_int(st, 1), sign(rt::compareFolded(x, y))) << a << " / " << b;
    }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
