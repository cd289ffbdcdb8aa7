/*
 * Checks the parser alone: the trees and term lists it builds, the wording and position of its
 * errors, and its limit on depth. The table tests feed it fixed texts, while the last test feeds
 * it cut and random ones. In that last test a tree that parses goes on to compilation, evaluation
 * and SQL translation, where failing to compile or translate is allowed but a mismatch between
 * placeholders and parameters is not. Positions are 1-based, and an unexpected end is reported one
 * past the last character.
 */
#include <gtest/gtest.h>

#include <random>

#include "runtime/expr/Expression.h"
#include "runtime/expr/Parser.h"
#include "runtime/expr/SqlTranslation.h"
#include "runtime/expr/tests/Buffers.h"

using namespace rt;

namespace {

// Decodes UTF-8, so a four-byte sequence becomes two QChar units; lengths and positions in these
// tests count such units.
QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(ExprParser, EveryOrderTextGivesItsTermsAndDirections) {
  for (const char* text : test::kSystemOrders) {
    auto order = parseOrder(q(text));
    ASSERT_TRUE(order.ok()) << text << ": " << order.error().text().toStdString();
    // Counting commas works only while no order text in the table has a comma inside a call. A
    // term such as SUB(a,1,2) would add two to the count.
    EXPECT_EQ(order.value().size(), std::size_t(QString::fromUtf8(text).count(QLatin1Char(',')) + 1)) << text;
    // Only the first term is checked, since in the table a leading "-" occurs only at the start of
    // a text.
    EXPECT_EQ(order.value().front().descending, text[0] == '-') << text;
  }
  auto order = parseOrder(q("  -UPPER(TUN:Artist) , TUN:Side,-TUN:Time "));
  ASSERT_TRUE(order.ok());
  // Asserted before the terms are indexed, as an index beyond the end would be undefined
  // behaviour.
  ASSERT_EQ(order.value().size(), 3u);
  EXPECT_TRUE(order.value()[0].descending);
  EXPECT_EQ(order.value()[0].expr.kind, ExprNode::Kind::Call);
  EXPECT_FALSE(order.value()[1].descending);
  EXPECT_TRUE(order.value()[2].descending);
  // The "-" is taken as the direction and leaves a plain name node, not a Negate operator around
  // it.
  EXPECT_EQ(order.value()[2].expr.name, q("TUN:Time"));
}

TEST(ExprParser, NamesKeepColonsAndFunctionsNeedParentheses) {
  auto tree = parseExpression(q("BRW1::Sort3:Reset:MED:Media=Report:Save::LAB:LabelID"));
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(tree.value().operands[0].name, q("BRW1::Sort3:Reset:MED:Media"));
  EXPECT_EQ(tree.value().operands[1].name, q("Report:Save::LAB:LabelID"));
  // The first name takes 27 characters and "=" is the 28th, so the second starts at 29.
  EXPECT_EQ(tree.value().operands[1].position, 29);
  // a bare word that happens to be a function name is a name
  tree = parseExpression(q("upper"));
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(tree.value().kind, ExprNode::Kind::Name);
}

TEST(ExprParser, TheNamesOfATreeAreListedOnceInTheOrderWritten) {
  auto tree = parseExpression(q("(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND NOT (tun:media & 'x' = "
                                "SUB(ALB:Album, 1, LEN(TUN:Media)))"));
  ASSERT_TRUE(tree.ok());
  // The names come in reading order, through both operands and call arguments. A repeat is dropped
  // only when spelled the same: the last TUN:Media is left out, but tun:media is listed on its
  // own.
  EXPECT_EQ(namesIn(tree.value()), QStringList({"TUN:Media", "BRW1::Sort3:Reset:MED:Media", "tun:media", "ALB:Album"}));
  EXPECT_TRUE(namesIn(parseExpression(q("UPPER('a') = 'A'")).value()).isEmpty());
}

TEST(ExprParser, BlankFilterMeansNoFilterAndBlankOrderNoOrder) {
  auto filter = parseFilter(q("   "));
  ASSERT_TRUE(filter.ok());
  // An empty optional inside a successful result keeps "no filter" apart from a text that does not
  // parse. parseExpression(), which has no such result, reports the blank text as an error.
  EXPECT_FALSE(filter.value().has_value());
  auto order = parseOrder(QString());
  ASSERT_TRUE(order.ok());
  EXPECT_TRUE(order.value().empty());
  EXPECT_FALSE(parseExpression(q("  ")).ok());
}

// The error is the complete text(), message and position together, so a change of wording breaks
// these rows as well as a change of place.
struct ErrorCase {
  const char* text;
  const char* error;
};

// The parser is a template parameter because parseExpression and parseOrder return different
// Parsed types, of which only ok() and error() are used here.
template <class Parse, std::size_t N>
void expectErrors(Parse parse, const ErrorCase (&cases)[N]) {
  for (const auto& c : cases) {
    auto parsed = parse(q(c.text));
    // error() on a successful result would throw from std::get, so the test stops here first.
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().text().toStdString(), c.error) << c.text;
  }
}

TEST(ExprParser, ErrorsSayWhatAndWhere) {
  // An unclosed text is reported at its opening quote and a wrong argument count at the function
  // name. "==" is read as two signs, hence position 11 for the second. A second comparison, as in
  // "1 = 1 = 1", needs parentheses, and a misplaced AND or NOT is reported as a name.
  const ErrorCase expressions[] = {
      {"UPPER(TUN:Media) = )", "unexpected ')' at 20"},
      {"TUN:Side =", "unexpected end of text at 11"},
      {"(TUN:Side = 1", "unexpected end of text at 14"},
      {"TUN:Side = 1)", "unexpected ')' at 13"},
      {"", "unexpected end of text at 1"},
      {"TUN:Artist = 'Abba", "text not closed at 14"},
      {"UPER(TUN:Media) = 'CD'", "unknown function 'UPER' at 1"},
      {"SUB(TUN:Title, 1)", "SUB takes 3 arguments at 1"},
      {"UPPER()", "UPPER takes 1 argument at 1"},
      {"INSTRING('a')", "INSTRING takes 2 to 4 arguments at 1"},
      {"TUN:Side # 1", "unexpected character '#' at 10"},
      {"TUN:Side = 1 2", "unexpected number 2 at 14"},
      {"TUN:Side = 1 AND AND TUN:Live", "unexpected name 'AND' at 18"},
      {"TUN:Side = 'a' 'b'", "unexpected text 'b' at 16"},
      {"TUN:Side == 1", "unexpected '=' at 11"},
      {"TUN:Side = 1 = 1", "unexpected '=' at 14"},
      {"NOT", "unexpected end of text at 4"},
      {"TUN:Side = NOT 1", "unexpected name 'NOT' at 12"},
      {"UPPER(TUN:Artist,)", "unexpected ')' at 18"},
      {"TUN:Artist(1)", "unexpected '(' at 11"},
  };
  expectErrors(parseExpression, expressions);
  // An order needs a term on both sides of each comma and a comma between terms. UPPER(ALB:Artist)
  // takes 17 characters, so whatever follows the comma or blank is at 19.
  const ErrorCase orders[] = {
      {"UPPER(ALB:Artist),,UPPER(ALB:Album)", "unexpected ',' at 19"},
      {"UPPER(ALB:Artist),", "unexpected end of text at 19"},
      {"UPPER(ALB:Artist) UPPER(ALB:Album)", "unexpected name 'UPPER' at 19"},
      {"-", "unexpected end of text at 2"},
  };
  expectErrors(parseOrder, orders);
}

TEST(ExprParser, RefusesTreesTooDeepForTheStack) {
  const QString nested = QString(5000, QLatin1Char('(')) + q("1") + QString(5000, QLatin1Char(')'));
  auto tree = parseExpression(nested);
  ASSERT_FALSE(tree.ok());
  EXPECT_TRUE(tree.error().message.contains(q("too deeply")));

  // No parentheses are needed to go too deep. AND takes two operands, so a chain grouped from the
  // left gains one tree level with each further AND.
  QString chain = q("TUN:Side = 1");
  for (int i = 0; i < 5000; ++i) chain += q(" AND TUN:Side = 1");
  EXPECT_FALSE(parseExpression(chain).ok());
  // Prefix operators nest as well, one level for each sign.
  EXPECT_FALSE(parseExpression(QString(5000, QLatin1Char('-')) + q("1")).ok());
  EXPECT_FALSE(parseExpression(QString(5000, QLatin1Char('~')) + q("1")).ok());

  // what a query of many elements needs, or nesting far deeper than anyone writes, still parses
  QString query = q("(TUN:Side = 1)");
  // These texts bound the limit from below: 101 conditions joined by OR, and 40 nested
  // parentheses, must stay accepted.
  for (int i = 0; i < 100; ++i) query += q(" OR (BEGINS(UPPER(TUN:Artist), UPPER('a')))");
  EXPECT_TRUE(parseExpression(query).ok());
  EXPECT_TRUE(parseExpression(QString(40, QLatin1Char('(')) + q("1") + QString(40, QLatin1Char(')'))).ok());
}

// Random, mangled and cut texts must parse or fail with a position inside the text; what parses must
// compile, evaluate and translate without harm.
TEST(ExprParser, SurvivesRandomAndTruncatedTexts) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  SqlContext sql;
  // Names that start with TUN: become text columns, even those bound to numbers in Buffers. The
  // SQL given here holds no "?", which the placeholder count below depends on.
  sql.column = [](const QString& name) -> std::optional<SqlColumn> {
    if (name.startsWith(q("TUN:"), Qt::CaseInsensitive)) return SqlColumn{q("t.c"), true, q("t.f")};
    return std::nullopt;
  };
  // Names that are not columns are looked up here and become parameters.
  sql.values = &names;
  // Without an exact collation, text comparisons such as < and >= would not translate, and that
  // path would stay untested.
  sql.exactCollation = q("EXACT");

  auto exercise = [&](const QString& text) {
    auto tree = parseExpression(text);
    if (!tree.ok()) {
      EXPECT_GE(tree.error().position, 1) << text.toStdString();
      // One past the end is a valid place, used when the text stops too early.
      EXPECT_LE(tree.error().position, text.size() + 1) << text.toStdString();
      EXPECT_FALSE(tree.error().message.isEmpty());
      return;
    }
    auto compiled = Expression::compile(tree.value(), names);
    // Unknown names are common in these texts and make compilation fail, which is accepted. The
    // value is ignored; what counts is that evaluating does no harm.
    if (compiled.ok()) compiled.value().evaluate();
    if (auto frag = sqlWhere(tree.value(), sql)) {
      // Literals are bound and not written into the SQL, so a "?" typed in a quoted text does not
      // disturb this count.
      EXPECT_EQ(qsizetype(frag->params.size()), frag->sql.count(QLatin1Char('?'))) << text.toStdString();
      frag->values();
    }
    parseOrder(text);
  };

  QStringList seeds;
  for (const auto& c : test::kSystemFilters) seeds << q(c.text);
  for (const char* o : test::kSystemOrders) seeds << q(o);
  // Adds operators and functions that the tables lack, among them SUB, INSTRING, LOWER and a
  // division by 0, so that their cut forms are tried too.
  seeds << q("SUB(TUN:Title, -3, 2) & INSTRING('a', TUN:Artist, -1, 9) = LOWER('x') + 1 / 0 * -ABS(LEN('ab'))");
  for (const QString& s : seeds)
    for (qsizetype n = 0; n <= s.size(); ++n) exercise(s.left(n));

  // The fixed seed makes the engine produce the same numbers on each run, so a failing text comes
  // up again.
  std::mt19937 random(20240611);
  // Several pieces are incomplete on purpose: calls without their closing parenthesis, a single
  // quote, a lone "." or ":". Joined at random they give both valid and broken texts.
  const QStringList pieces = {
      q("TUN:Side"), q("GLO:Side"), q("BRW1::Sort3:Reset:MED:Media"), q("TUN:Artist"), q("'ab'"), q("''''"),
      q("'"), q("12"), q("2.5"), q("."), q("("), q(")"), q(","), q("="), q("<>"), q("<"), q(">="), q("=<"),
      q("~"), q("~="), q("&"), q("+"), q("-"), q("*"), q("/"), q(" AND "), q(" OR "), q(" NOT "), q("UPPER("),
      q("SUB("), q("INSTRING("), q("BEGINS("), q("CONTAINS("), q("ABS("), q("LEN("), q("CLIP("), q("LOWER("),
      q("::"), q(":"), q("#"), q(" "), q("\t"), q("é"), q("\xF0\x9F\x8E\xB5"),
  };
  for (int round = 0; round < 20000; ++round) {
    QString text;
    // Draws 0 to 13 pieces, so the empty text occurs as well.
    const int n = int(random() % 14);
    for (int i = 0; i < n; ++i) text += pieces[int(random() % pieces.size())];
    exercise(text);
  }
  for (int round = 0; round < 2000; ++round) {
    QString text;
    const int n = int(random() % 30);
    // The first draw only picks the range: 127 times in 128 the character is ASCII, control
    // characters and NUL included, and otherwise it is any unit below 0xFFFF, which can be half of
    // a surrogate pair.
    for (int i = 0; i < n; ++i) text += QChar(char16_t(random() % 0x80 ? random() % 0x80 : random() % 0xFFFF));
    exercise(text);
  }
}
