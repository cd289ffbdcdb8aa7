#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "runtime/store/Connection.h"
#include "runtime/testsupport/MemoryInChild.h"
#include "runtime/view/Collations.h"
#include "runtime/view/SortedOrder.h"

namespace {

using rt::Connection;
using rt::SortedOrder;
using rt::Statement;

// Rows whose first column begins as whole numbers and then holds everything
// else a column can: texts that tie in case, in trailing blanks or wholly,
// accents, characters beyond U+FFFF, nulls, reals equal to a whole number,
// blobs. SQLite's own ORDER BY over the same rows, with the same collations, is
// what a sorted ordering must give, ties and all.
class SortedOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    conn = Connection::open(dir.filePath(QStringLiteral("t.db")), Connection::Mode::Create);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(rt::registerCollations(conn->handle()));
    ASSERT_TRUE(conn->exec(QStringLiteral("CREATE TABLE t(v, n INTEGER, w TEXT)")));
    const char* rows[] = {
        "7, 1, 'b'",
        "-3, 2, 'a'",
        "7, 0, 'B'",
        "'abc', 5, 'x'",
        "'ABC', 5, 'X'",
        "'abc  ', 4, 'x'",
        "NULL, 1, NULL",
        "2.0, 3, 'c'",
        "2, 3, 'C'",
        "1.5, 9, ''",
        "'Zoë', 2, 'é'",
        "'zoe', 2, 'É'",
        "'\xF0\x9F\x8E\xB5', 1, 'q'",
        "'\xEF\xBC\xA1', 1, 'q'",
        "x'00ff', 0, 'z'",
        "x'00', 0, 'z'",
        "NULL, 0, ' '",
        "'', 8, ''",
        "' ', 8, ' '",
        "'abc', 5, 'x'",
        "7, 1, 'b'",
        "'wide', 3000000, 'r'",
        "'wide', -70000, 'r'",
    };
    for (const char* r : rows)
      ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(QString::fromUtf8(r))));
  }

  // The rows' ids in SQLite's order.
  std::vector<qint64> sqliteOrder(const QString& orderBy) {
    std::vector<qint64> out;
    Statement st(*conn, QStringLiteral("SELECT rowid FROM t ORDER BY ") + orderBy);
    while (st.step()) out.push_back(st.integer(0));
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<Connection> conn;
};

TEST_F(SortedOrderTest, SortsEveryKindOfValueAsSQLiteOrdersIt) {
  struct Term {
    const char* sql;
    const char* collation;
    bool descending;
  };
  const std::vector<std::vector<Term>> orders = {
      {{"n", "", false}},
      {{"n", "", true}},
      {{"v", "", false}},
      {{"v", "rt_exact", false}},
      {{"v", "rt_folded", false}},
      {{"v", "rt_folded", true}},
      {{"w", "rt_folded", false}, {"n", "", true}},
      {{"v", "rt_folded", true}, {"w", "rt_exact", false}, {"n", "", false}},
      {{"n", "", false}, {"w", "rt_folded", true}, {"v", "", false}, {"w", "rt_exact", false}},
  };
  for (const auto& terms : orders) {
    std::vector<SortedOrder::Column> columns;
    QString select, orderBy;
    for (const Term& t : terms) {
      const QString collated =
          QString::fromLatin1(t.sql) +
          (*t.collation ? QStringLiteral(" COLLATE ") + QString::fromLatin1(t.collation) : QString());
      select += collated + QStringLiteral(", ");
      orderBy += collated + (t.descending ? QStringLiteral(" DESC, ") : QStringLiteral(", "));
      columns.push_back({QString::fromLatin1(t.collation), t.descending});
    }
    columns.push_back({{}, false});
    // The rows come as a table gives them, or as an index does.
    for (const char* rowsBy : {"rowid", "w, rowid DESC"}) {
      const std::string what = orderBy.toStdString() + " from rows by " + rowsBy;
      SortedOrder sorted(*conn, columns, {QStringLiteral("main")});
      Statement fill(*conn, QStringLiteral("SELECT ") + select + QStringLiteral("rowid FROM t ORDER BY ") +
                                QString::fromLatin1(rowsBy));
      ASSERT_TRUE(sorted.refill({}, fill)) << what;
      const std::vector<qint64> expected = sqliteOrder(orderBy + QStringLiteral("rowid"));
      ASSERT_EQ(sorted.size(), qint64(expected.size())) << what;
      const int rowColumn = int(terms.size());
      std::vector<qint64> got;
      for (qint64 i = 0; i < sorted.size(); ++i) got.push_back(sorted.value(i, rowColumn).toInt());
      EXPECT_EQ(got, expected) << what;

      // each row keeps its own value, whatever it ties with, and a read from
      // the values of a row of text starts at the first of its ties (the last
      // reading down)
      for (qint64 i = 0; i < sorted.size(); ++i) {
        Statement st(
            *conn,
            QStringLiteral("SELECT typeof(%1), %1 FROM t WHERE rowid = ?").arg(QString::fromLatin1(terms[0].sql)));
        sqlite3_bind_int64(st.get(), 1, expected[size_t(i)]);
        ASSERT_TRUE(st.step());
        if (st.text(0) != QLatin1String("text")) continue;
        const std::vector<rt::Value> anchor{sorted.value(i, 0)};
        EXPECT_EQ(anchor[0], rt::Value(st.text(1))) << what << " at " << i;
        const qint64 first = sorted.seek(anchor, 1, true, false), last = sorted.seek(anchor, 1, false, false);
        ASSERT_TRUE(sorted.within(first) && sorted.within(last)) << what;
        EXPECT_LE(first, i) << what;
        EXPECT_GE(last, i) << what;
        EXPECT_EQ(sorted.seek(anchor, 1, true, true), last + 1) << what;
      }
    }
  }
}

// An ordering of half a million distinct texts holds them while it lives, and gives all of it back to the
// system when it goes: filled three times over, the process stays where it began.
TEST(SortedOrderMemory, AnOrderingOfManyTextsGivesItsMemoryBackWhenItGoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("big.db"));
  {
    auto made = Connection::open(file, Connection::Mode::Create);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->exec(QStringLiteral("CREATE TABLE big(t TEXT)")));
    ASSERT_TRUE(made->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499999) "
        "INSERT INTO big SELECT printf('Song number %07d', (i * 7919) % 500000) FROM n")));
  }
  const std::vector<double> mib = rt::test::inChildProcess([&] {
    auto c = Connection::open(file, Connection::Mode::ReadOnly);
    if (!c) return std::vector<double>{};
    std::vector<double> out{rt::test::residentMiB()};
    for (int round = 0; round < 3; ++round) {
      {
        SortedOrder sorted(*c, {{{}, false}, {{}, false}}, {QStringLiteral("main")});
        Statement fill(*c, QStringLiteral("SELECT t, rowid FROM big"));
        if (!sorted.refill({}, fill, 500000) || sorted.size() != 500000) return std::vector<double>{};
        out.push_back(rt::test::residentMiB());
      }
      out.push_back(rt::test::residentMiB());
    }
    return out;
  });
  ASSERT_EQ(mib.size(), size_t(7));
  for (int round = 0; round < 3; ++round) {
    EXPECT_GT(mib[size_t(1 + 2 * round)] - mib[0], 12) << "round " << round << ": the ordering holds its values";
    EXPECT_LT(mib[size_t(2 + 2 * round)] - mib[0], 6) << "round " << round << ": gone, it gave its memory back";
  }
}

}  // namespace
