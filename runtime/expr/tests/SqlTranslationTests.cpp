/*
 * Checks the translation of parsed filters and orders into SQL, first as text and then against
 * real results. songsContext maps names to columns of a songs table, sqlWhere and sqlOrder write
 * SQL with ? for the values, and a filter or order that cannot be said exactly yields no SQL. The
 * fixture puts the same songs into an in-memory SQLite table and a vector, then compares what the
 * SQL selects or sorts with what Expression and OrderExpression give. Both ways of folding text
 * run through the same checks: a second, folded column or a folding collation.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "runtime/expr/Expression.h"
#include "runtime/expr/OrderExpression.h"
#include "runtime/expr/Parser.h"
#include "runtime/expr/SqlTranslation.h"
#include "runtime/expr/tests/Buffers.h"
#include "runtime/values/Text.h"

using namespace rt;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// One row for both sides of the comparison: inserted into SQLite and read by the evaluator's
// bindings. The fields are filled by position, so their order here must match the song list in
// SetUp.
struct Song {
  qint64 id;
  QString artist, title, media, fileNumber;
  qint64 categoryId, side, time, live, albumId;
};

// The columns of a songs table "s"; text columns optionally with a folded twin.
SqlContext songsContext(const NameScope* values, bool foldedColumns) {
  SqlContext c;
  // Takes the flag by value, because the function lives on in the returned context after
  // songsContext has ended.
  c.column = [foldedColumns](const QString& name) -> std::optional<SqlColumn> {
    static const struct {
      const char* name;
      const char* column;
      bool text;
    } kColumns[] = {
        {"TUN:Artist", "s.artist", true},        {"TUN:Title", "s.title", true},
        {"TUN:Media", "s.media", true},          {"TUN:FileNumber", "s.filenumber", true},
        {"TUN:CategoryID", "s.categoryid", false}, {"TUN:Side", "s.side", false},
        {"TUN:Time", "s.time", false},           {"TUN:Live", "s.live", false},
        {"TUN:AlbumID", "s.albumid", false},
    };
    for (const auto& k : kColumns)
      if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
        SqlColumn col{QLatin1String(k.column), k.text, QString()};
        // With twins, s.artist gets s.artist_f as its folded form. Number columns get none, as
        // folding applies to text.
        if (k.text && foldedColumns) col.foldedSql = QLatin1String(k.column) + QStringLiteral("_f");
        return col;
      }
    // A name outside the table, such as TUN:Album, is no column; the filter or order that uses it
    // is then not translated.
    return std::nullopt;
  };
  // Only the pointer is kept here, so the names must outlive the context and the fragments whose
  // values are still to be read.
  c.values = values;
  c.exactCollation = q("EXACT");
  // The folding collation is named only where there are no twin columns, so each context offers
  // one way to fold and the tests can tell the two apart.
  c.foldedCollation = foldedColumns ? QString() : q("FOLD");
  return c;
}

// Puts text in quotes and leaves numbers bare, so that the text '1' and the number 1 differ in the
// result: two numbers give 12|2, two texts 'A'|'B9'. Quotes inside a text are not doubled.
std::string params(const SqlFragment& f) {
  QStringList out;
  for (const Value& v : f.values()) out << (v.isText() ? QLatin1Char('\'') + v.toText() + QLatin1Char('\'') : v.toText());
  return out.join(QLatin1Char('|')).toStdString();
}

}  // namespace

TEST(SqlTranslation, WritesColumnsOperatorsAndParametersOnly) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  const SqlContext folded = songsContext(&names, true), collated = songsContext(&names, false);
  struct Case {
    const SqlContext* context;
    const char* filter;
    const char* sql;
    const char* params;
  };
  // Constants and variables alike become ?, so no text of a filter ends up in the SQL. Values are
  // worked out beforehand: UPPER('ab  ') is bound as 'AB', 'x' & UPPER('y') & 1 as 'xY1', and '
  // 200 ' against the number column TUN:Time as 200.
  const Case cases[] = {
      {&folded, "UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)", "(s.media_f = ?)", "'CD'"},
      {&collated, "UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)", "(s.media = ? COLLATE FOLD)", "'CD'"},
      {&collated, "UPPER(TUN:Media) = 'CD'", "(s.media = ? COLLATE FOLD)", "'CD'"},
      {&folded, "TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID", "(s.categoryid = ?)", "7"},
      {&folded, "TUN:AlbumID = BRW2::Sort1:Reset:ALB:AlbumID AND (TUN:Side=GLO:Side)",
       "((s.albumid = ?) AND (s.side = ?))", "12|2"},
      {&folded, "UPPER(TUN:FileNumber) >= UPPER(StartingFileNumber) AND UPPER(TUN:FileNumber) <= UPPER(EndingFileNumber)",
       "((s.filenumber_f >= ? COLLATE EXACT) AND (s.filenumber_f <= ? COLLATE EXACT))", "'A'|'B9'"},
      {&folded, "BEGINS(UPPER(TUN:Artist), UPPER('ab  '))", "(instr(s.artist_f, ?) = 1)", "'AB'"},
      {&folded, "NOT CONTAINS(TUN:Title, 'o''k')", "(NOT (instr(s.title, ?) > 0))", "'o'k'"},
      {&folded, "TUN:Time >= ' 200 ' OR NOT TUN:Live", "((s.time >= ?) OR (NOT (s.live <> 0)))", "200"},
      {&folded, "TUN:Artist", "(s.artist <> '')", ""},
      {&folded, "ABS(-TUN:Side) = 1", "(abs((-s.side)) = ?)", "1"},
      {&folded, "TUN:Title = 'x' & UPPER('y') & 1", "(s.title = ?)", "'xY1'"},
      {&folded, "UPPER(TUN:Artist) = 'abba'", "(s.artist_f = ?)", "'abba'"},  // never true, as in process
      {&folded, "1 = 1", "(? <> 0)", "1"},
      {&folded, "'It''s; DROP TABLE s' = TUN:Title", "(? = s.title)", "'It's; DROP TABLE s'"},
  };
  for (const auto& c : cases) {
    auto tree = parseExpression(q(c.filter));
    ASSERT_TRUE(tree.ok()) << c.filter;
    auto sql = sqlWhere(tree.value(), *c.context);
    ASSERT_TRUE(sql.has_value()) << c.filter;
    EXPECT_EQ(sql->sql.toStdString(), c.sql) << c.filter;
    EXPECT_EQ(params(*sql), c.params) << c.filter;
  }
  // variables are read when the statement runs, not when it was written
  auto range = sqlWhere(parseExpression(q("UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)")).value(), folded);
  // Changed after the translation on purpose: values() asks the bindings again, so "vinyl "
  // arrives folded and without its blank, in place of the earlier 'CD'.
  buffers.brw1Sort3Media = q("vinyl ");
  EXPECT_EQ(params(*range), "'VINYL'");

  // One unknown column refuses the whole order, although TUN:Side alone could be sorted. A partial
  // order would give another sequence.
  auto order = sqlOrder(parseOrder(q("UPPER(TUN:Album),-TUN:Side")).value(), folded);
  EXPECT_FALSE(order.has_value());  // TUN:Album is no column of this query
  order = sqlOrder(parseOrder(q("UPPER(TUN:Artist),-TUN:Side,TUN:Title")).value(), folded);
  ASSERT_TRUE(order.has_value());
  ASSERT_EQ(order->size(), 3u);
  // Text terms name their collation, since SQLite would otherwise sort by bytes. The number term
  // needs none, and its minus sign moves into the descending flag instead of the SQL.
  EXPECT_EQ((*order)[0].expr.sql.toStdString(), "s.artist_f COLLATE EXACT");
  EXPECT_EQ((*order)[1].expr.sql.toStdString(), "s.side");
  EXPECT_TRUE((*order)[1].descending);
  EXPECT_EQ((*order)[2].expr.sql.toStdString(), "s.title COLLATE EXACT");
  order = sqlOrder(parseOrder(q("-UPPER(TUN:Artist)")).value(), collated);
  ASSERT_TRUE(order.has_value());
  EXPECT_EQ((*order)[0].expr.sql.toStdString(), "s.artist COLLATE FOLD");
}

TEST(SqlTranslation, LeavesToTheEvaluatorWhatSqlCannotSayExactly) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  SqlContext folded = songsContext(&names, true), collated = songsContext(&names, false);
  SqlContext noCollation = folded;
  // Keeps the folded twins and loses only the exact collation, so a refusal in this context comes
  // from text order alone.
  noCollation.exactCollation.clear();
  struct Case {
    const SqlContext* context;
    const char* filter;
  };
  const Case cases[] = {
      {&folded, "TUN:Side + 1 = 2"},                   // arithmetic
      {&folded, "TUN:Artist & 'x' = 'ax'"},            // concatenation
      {&folded, "LOWER(TUN:Artist) = 'abba'"},
      {&folded, "LEN(TUN:Title) > 3"},
      {&folded, "SUB(TUN:Title, 1, 2) = 'Th'"},
      {&folded, "INSTRING('a', TUN:Title) > 0"},
      {&folded, "TUN:FileNumber = 10"},                // text column against a number: numeric only where it reads as one
      {&folded, "TUN:Side = 'A'"},                     // number against a text that is not a number
      {&folded, "TUN:Side = BRW1::Sort3:Reset:MED:Media"},
      {&folded, "UPPER(TUN:Side) = '1'"},
      {&collated, "UPPER(TUN:Artist) = 'abba'"},       // the collation would fold the small letters too
      {&noCollation, "TUN:Artist < 'B'"},              // text order needs the exact collation
      {&collated, "UPPER(TUN:Artist) = TUN:Title"},    // folded against unfolded
      {&collated, "BEGINS(UPPER(TUN:Artist), 'AB')"},  // instr() cannot fold by collation
      {&folded, "TUN:Unknown = 1"},
      {&folded, "ABS(TUN:Artist) = 1"},
  };
  for (const auto& c : cases) {
    auto tree = parseExpression(q(c.filter));
    // The filter has to parse, otherwise a syntax error could pass for a refusal by the
    // translator.
    ASSERT_TRUE(tree.ok()) << c.filter;
    EXPECT_FALSE(sqlWhere(tree.value(), *c.context).has_value()) << c.filter;
  }
  EXPECT_FALSE(sqlOrder(parseOrder(q("TUN:Title")).value(), noCollation).has_value());
  EXPECT_FALSE(sqlOrder(parseOrder(q("TUN:Side * 2")).value(), folded).has_value());
}

// Comparing a folded column with an already folded value through the folding collation is exact only if
// folding twice changes nothing and never adds trailing blanks.
TEST(SqlTranslation, FoldingIsStableForEveryCharacter) {
  // Starts at 1, leaving out NUL, and ends at U+10FFFF, the last code point.
  for (char32_t c = 1; c < 0x110000; ++c) {
    // Surrogates are halves of a UTF-16 pair and no characters of their own.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const QString once = fold(QString::fromUcs4(&c, 1));
    ASSERT_EQ(fold(once), once) << std::hex << unsigned(c);
    // The blank itself is exempt, as it may fold to a blank.
    ASSERT_TRUE(c == U' ' || !once.endsWith(QLatin1Char(' '))) << std::hex << unsigned(c);
  }
}

// The translated SQL, run by SQLite over a table, selects and orders exactly the rows the evaluator does.
class SqlAgainstEvaluator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // The names must be those that songsContext writes after COLLATE, and they must be registered
    // before a statement using them is prepared.
    sqlite3_create_collation_v2(db_, "EXACT", SQLITE_UTF8, nullptr, &exact, nullptr);
    sqlite3_create_collation_v2(db_, "FOLD", SQLITE_UTF8, nullptr, &folded, nullptr);
    // insert() binds by position, so the order of the columns here is fixed: the id, four texts
    // each followed by its folded twin, then five numbers.
    exec("CREATE TABLE s(id INTEGER PRIMARY KEY, artist TEXT, artist_f TEXT, title TEXT, title_f TEXT, media TEXT,"
         " media_f TEXT, filenumber TEXT, filenumber_f TEXT, categoryid INTEGER, side INTEGER, time INTEGER,"
         " live INTEGER, albumid INTEGER)");
    // Pairs such as Abba and abba or Straße and STRASSE tell exact from folded comparison, and
    // song 8 is blank throughout except for its file number. The literals of song 7 are split
    // after \xA1 because a hex escape would otherwise take in the letters bba, which are hex
    // digits too.
    songs_ = {
        {1, q("Abba"), q("Dancing Queen"), q("CD"), q("10"), 7, 1, 23100, 0, 12},
        {2, q("abba"), q("SOS"), q("cd"), q("9"), 7, 2, 20000, 1, 12},
        {3, q("Émile"), q("Über Alles"), q("Vinyl"), q("b10"), 8, 1, 31000, 0, 13},
        {4, q("émile"), q("über alles"), q("vinyl"), q("B9"), 0, 2, 100, 0, 13},
        {5, q("Straße"), q("Queen of Hearts"), q("Tape"), q("A1"), 7, 1, 20000, 0, 12},
        {6, q("STRASSE"), q("\xF0\x9F\x8E\xB5 Song"), q("CD"), q("A10"), 9, 3, 45000, 1, 14},
        {7, q("\xEF\xBC\xA1" "bba"), q("\xEF\xBC\xA1" "bba Queen"), q("Minidisc"), q(""), 7, 1, 0, 0, 12},
        {8, q(""), q(""), q(""), q("1"), 0, 0, 0, 0, 0},
        {9, q("  Lead"), q("It's"), q("CD"), q("200"), 7, 2, 200, 1, 12},
    };
    for (const auto& s : songs_) insert(s);

    // The bindings read through row_ at the moment they are asked, so one compiled expression
    // serves the whole list. row_ must point to a song before anything is evaluated.
    names_.bind(q("TUN:Artist"), [this] { return Value(row_->artist); });
    names_.bind(q("TUN:Title"), [this] { return Value(row_->title); });
    names_.bind(q("TUN:Media"), [this] { return Value(row_->media); });
    names_.bind(q("TUN:FileNumber"), [this] { return Value(row_->fileNumber); });
    names_.bind(q("TUN:CategoryID"), [this] { return Value(row_->categoryId); });
    names_.bind(q("TUN:Side"), [this] { return Value(row_->side); });
    names_.bind(q("TUN:Time"), [this] { return Value(row_->time); });
    names_.bind(q("TUN:Live"), [this] { return Value(row_->live); });
    names_.bind(q("TUN:AlbumID"), [this] { return Value(row_->albumId); });
    // The trailing blanks and small letters must not matter: folded, this equals CD. The file
    // numbers below run as text from 1 to A, so 9 lies inside the range and A1 outside.
    buffers_.brw1Sort3Media = q("cd   ");
    buffers_.gloSide = 1;
    buffers_.startingFileNumber = q("1");
    buffers_.endingFileNumber = q("a");
  }
  void TearDown() override { sqlite3_close(db_); }

  // Static, because SQLite calls a plain function pointer. The texts come with their length in
  // bytes and need not end in NUL, so the length has to be passed on.
  static int exact(void*, int n1, const void* a, int n2, const void* b) {
    return compareExact(QString::fromUtf8(static_cast<const char*>(a), n1), QString::fromUtf8(static_cast<const char*>(b), n2));
  }
  static int folded(void*, int n1, const void* a, int n2, const void* b) {
    return compareFolded(QString::fromUtf8(static_cast<const char*>(a), n1), QString::fromUtf8(static_cast<const char*>(b), n2));
  }

  // A failed ASSERT leaves only this helper, not the test that called it, and requires a function
  // returning void.
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }

  void insert(const Song& s) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO s VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    const QString texts[] = {s.artist, s.title, s.media, s.fileNumber};
    sqlite3_bind_int64(st, 1, s.id);
    for (int i = 0; i < 4; ++i) {
      const QByteArray raw = texts[i].toUtf8(), f = fold(texts[i]).toUtf8();
      // Text i goes to parameter 2 + 2 * i and its twin to the next: media, with i = 2, fills 6
      // and 7. SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone before the statement
      // is stepped.
      sqlite3_bind_text(st, 2 + 2 * i, raw.constData(), int(raw.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3 + 2 * i, f.constData(), int(f.size()), SQLITE_TRANSIENT);
    }
    const qint64 numbers[] = {s.categoryId, s.side, s.time, s.live, s.albumId};
    for (int i = 0; i < 5; ++i) sqlite3_bind_int64(st, 10 + i, numbers[i]);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }

  // Puts the filter and order into the statement and binds the values in the order of their
  // question marks. The ids come back in the sequence SQLite returns them, so callers can compare
  // order as well as content.
  std::vector<qint64> query(const QString& where, const QString& orderBy, const std::vector<Value>& values) {
    const QByteArray sql = (QStringLiteral("SELECT id FROM s WHERE ") + where + QStringLiteral(" ORDER BY ") + orderBy).toUtf8();
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData() << sqlite3_errmsg(db_);
    for (int i = 0; i < int(values.size()); ++i) {
      const Value& v = values[std::size_t(i)];
      // Each value is bound as its own type. 20000.5 must go as a double, because an integer could
      // not hold its fraction.
      if (v.isText()) {
        const QByteArray t = v.toText().toUtf8();
        sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
      } else if (v.isReal()) {
        sqlite3_bind_double(st, i + 1, v.toReal());
      } else {
        // SQLite counts parameters from 1, the vector from 0.
        sqlite3_bind_int64(st, i + 1, v.toInt());
      }
    }
    std::vector<qint64> ids;
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return ids;
  }

  // Compiles once and tests each song by moving row_. The ids come out in list order, which is
  // ascending, so the matching SQL has to sort by id.
  std::vector<qint64> evaluate(const ExprNode& tree) {
    auto e = Expression::compile(tree, names_);
    std::vector<qint64> ids;
    for (const auto& s : songs_) {
      row_ = &s;
      if (e.value().test()) ids.push_back(s.id);
    }
    return ids;
  }

  sqlite3* db_ = nullptr;
  std::vector<Song> songs_;
  const Song* row_ = nullptr;
  test::Buffers buffers_;
  // Declared after buffers_ and before names_, since members are initialised in this order and
  // each of the two refers to the one before.
  const Bindings& variables_ = buffers_.names;
  Bindings names_{&variables_};  // the songs' fields, then the variables
};

TEST_F(SqlAgainstEvaluator, FiltersSelectTheSameRows) {
  const char* filters[] = {
      "UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)",
      "UPPER(TUN:Media) = 'CD'",
      "TUN:Media = 'CD'",
      "TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID",
      "(TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID) AND (NOT TUN:Live)",
      "TUN:AlbumID = 12 AND (TUN:Side=GLO:Side)",
      "UPPER(TUN:FileNumber) >= UPPER(StartingFileNumber) AND UPPER(TUN:FileNumber) <= UPPER(EndingFileNumber)",
      "TUN:FileNumber > '10'",
      "TUN:Artist < 'abba'",
      "TUN:Title >= 'Queen'",
      "UPPER(TUN:Artist) = UPPER('straße')",
      "UPPER(TUN:Artist) < UPPER('émile')",
      "UPPER(TUN:Title) > UPPER(TUN:Artist)",
      "BEGINS(UPPER(TUN:Artist), UPPER('ém'))",
      "BEGINS(TUN:Artist, '  ')",
      "CONTAINS(UPPER(TUN:Title), UPPER('queen'))",
      "NOT CONTAINS(TUN:Title, 'Queen')",
      "NOT BEGINS(UPPER(TUN:Artist), UPPER(''))",
      "CONTAINS(TUN:Title, TUN:Artist)",
      "TUN:Live",
      "NOT TUN:Live",
      "TUN:Artist",
      "NOT TUN:FileNumber",
      "TUN:Time >= '200'",
      "TUN:Time < 20000.5",
      "ABS(-TUN:Side) = 1",
      "TUN:Side = 1 OR TUN:Side = 2 AND TUN:Live",
      "(TUN:Side = 1) = (TUN:Live = 0)",
      "CLIP(TUN:Artist) = TUN:Artist",
      "TUN:Title = 'It''s'",
      "1 = 1",
      "'x'",
      "''",
  };
  for (bool foldedColumns : {true, false}) {
    // Gets the variables alone, not names_: a song's field can then be translated only as a
    // column, never bound as a value from whichever row is current.
    const SqlContext context = songsContext(&variables_, foldedColumns);
    // Counted because untranslated filters are skipped below; without the count, a translator that
    // refused them would still pass. The 3 left out by collation are the two BEGINS and the one
    // CONTAINS on an UPPER() column.
    int translated = 0;
    for (const char* f : filters) {
      auto tree = parseExpression(q(f));
      ASSERT_TRUE(tree.ok()) << f;
      auto sql = sqlWhere(tree.value(), context);
      if (!sql) continue;
      ++translated;
      const QList<Value> values = sql->values();
      EXPECT_EQ(query(sql->sql, q("id"), std::vector<Value>(values.begin(), values.end())), evaluate(tree.value()))
          << f << " as " << sql->sql.toStdString();
    }
    // with folded columns everything above translates; by collation all but folded instr()
    EXPECT_EQ(translated, foldedColumns ? int(std::size(filters)) : int(std::size(filters)) - 3);
  }
}

TEST_F(SqlAgainstEvaluator, OrdersGiveTheSameSequence) {
  const char* orders[] = {
      "UPPER(TUN:Artist),UPPER(TUN:Title)", "-TUN:Time", "TUN:Title", "-UPPER(TUN:Title),TUN:Side",
      "TUN:CategoryID,UPPER(TUN:Artist)",   "UPPER(TUN:Media),UPPER(TUN:FileNumber),UPPER(TUN:Title)",
      "-TUN:Artist",
  };
  for (bool foldedColumns : {true, false}) {
    const SqlContext context = songsContext(&variables_, foldedColumns);
    for (const char* o : orders) {
      auto list = parseOrder(q(o));
      ASSERT_TRUE(list.ok()) << o;
      auto terms = sqlOrder(list.value(), context);
      ASSERT_TRUE(terms.has_value()) << o;
      QStringList orderBy;
      // DESC has to follow the collation, as in s.artist_f COLLATE EXACT DESC.
      for (const auto& t : *terms) orderBy << t.expr.sql + (t.descending ? q(" DESC") : QString());
      // The id settles ties, which SQLite may otherwise return in any sequence: songs 2 and 5 both
      // have time 20000.
      orderBy << q("id");

      auto order = OrderExpression::compile(list.value(), names_);
      ASSERT_TRUE(order.ok());
      const auto expected = test::inOrder<Song, qint64>(order.value(), songs_, row_, [](const Song& s) { return s.id; });
      // The filter 1 is true for each row, so the whole table is sorted.
      EXPECT_EQ(query(q("1"), orderBy.join(q(", ")), {}), expected) << o;

      // SQLite's own order, where given, agrees on the songs whose texts lie below U+D800 (all but 6 and 7)
      QStringList binary;
      for (const auto& t : *terms) {
        // A term sorted by the folding collation has no byte order to offer, because the column
        // holds the unfolded text.
        EXPECT_EQ(t.binarySql.isEmpty(), t.expr.sql.endsWith(q(" COLLATE FOLD"))) << o;
        if (!t.binarySql.isEmpty()) binary << t.binarySql + (t.descending ? q(" DESC") : QString());
      }
      // One term without a byte order makes the list shorter than the terms, and the whole order
      // is then left out of this check.
      if (binary.size() < qsizetype(terms->size())) continue;
      binary << q("id");
      std::vector<qint64> below;
      // Removing the two songs keeps the sequence of the others, so the expected order need not be
      // worked out again.
      std::copy_if(expected.begin(), expected.end(), std::back_inserter(below), [](qint64 id) { return id != 6 && id != 7; });
      EXPECT_EQ(query(q("id NOT IN (6, 7)"), binary.join(q(", ")), {}), below) << o << " in byte order";
    }
  }
}
