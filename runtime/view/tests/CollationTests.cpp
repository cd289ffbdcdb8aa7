#include <gtest/gtest.h>

#include <QString>
#include <sqlite3.h>
#include <cstring>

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

// An ordering hands an empty text over without its bytes (a null pointer) where it holds no text at all;
// SQLite's own calls may too. Each collation takes it as the empty text, on either side.
TEST(Collations, TakeAnEmptyTextWithoutItsBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {{nullptr, nullptr, 0}, {nullptr, "", 0}, {nullptr, "  ", 0}, {nullptr, "a", -1},
                        {"a", nullptr, 1}, {nullptr, "\xC3\xA9", -1}, {"\xC3\xA9", nullptr, 1}};
  for (const char* name : {rt::kExactCollation, rt::kFoldedCollation}) {
    const rt::CollationFunction collate = rt::collationFunction(QString::fromLatin1(name));
    ASSERT_NE(collate, nullptr) << name;
    for (const Case& c : cases) {
      const int n1 = c.a ? int(std::strlen(c.a)) : 0, n2 = c.b ? int(std::strlen(c.b)) : 0;
      EXPECT_EQ(sign(collate(nullptr, n1, c.a, n2, c.b)), c.expected)
          << name << ": " << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
    }
  }
}

}  // namespace
