/*
 * Checks what compiled expressions yield: values, truth, errors for unknown names, name scoping
 * and row order. Most tests compile a text against a registry and then evaluate it, using either
 * the shared Buffers state, a local registry, or an empty one for texts made of literals.
 * Compilation resolves names and evaluation reads their values, so variables must outlive the
 * expressions that read them. ASSERT on the compile result comes before value() or error() where a
 * wrong guess would otherwise throw from the variant.
 */
#include <gtest/gtest.h>

#include "runtime/expr/Compare.h"
#include "runtime/expr/Expression.h"
#include "runtime/expr/OrderExpression.h"
#include "runtime/expr/tests/Buffers.h"
#include "runtime/values/UnknownName.h"

using namespace rt;

namespace {

// Decodes the literal as UTF-8, so that É in a test text is one character and not two bytes.
QString q(const char* s) { return QString::fromUtf8(s); }

// The C++ type of the expected value matters: "a3" demands a text and 7 a number. Whole and real
// numbers are not told apart, so 7 would also accept 7.0.
struct Case {
  const char* text;
  Value expected;
};

// Each text, with no names bound, gives its value, of the same kind (text or number).
template <std::size_t N>
void expectValues(const Case (&cases)[N]) {
  // The registry is empty, so a case that contains a name fails to compile.
  Bindings none;
  for (const auto& c : cases) {
    auto e = Expression::compile(q(c.text), none);
    // ASSERT leaves this function at the first text that does not compile, so the cases after it
    // are not run. The checks below are EXPECTs and let the loop go on.
    ASSERT_TRUE(e.ok()) << c.text << ": " << e.error().text().toStdString();
    const Value v = e.value().evaluate();
    // The kind is checked separately because the text '7' and the number 7 compare as equal, and a
    // result of the wrong kind would otherwise pass.
    EXPECT_EQ(v.isText(), c.expected.isText()) << c.text;
    EXPECT_EQ(compareValues(v, c.expected), 0) << c.text << " gave " << v.toText().toStdString();
  }
}

}  // namespace

// Both sides of a filter are read through the registry. For "TUN:Side=GLO:Side" that gives 1 = 2,
// hence false. The loop changes no variable, so the rows do not depend on each other.
TEST(ExprEvaluation, EveryFilterTheProgramWritesHoldsExactlyWhereExpected) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  for (const auto& c : test::kSystemFilters) {
    auto f = Expression::compile(q(c.text), names);
    ASSERT_TRUE(f.ok()) << c.text << ": " << f.error().text().toStdString();
    EXPECT_EQ(f.value().test(), c.expected) << c.text;
  }
}

TEST(ExprEvaluation, ReadsBoundValuesAtEvaluationNotAtCompile) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  // Compiled once; the three outcomes below come from this same expression.
  auto f = Expression::compile(q("UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)"), names);
  ASSERT_TRUE(f.ok());
  EXPECT_TRUE(f.value().test());
  // VINYL now meets CD, so the filter stops holding. Assigning "vinyl" to the other side further
  // down makes both fold to VINYL.
  buffers.tunMedia = q("Vinyl");
  EXPECT_FALSE(f.value().test());
  buffers.brw1Sort3Media = q("vinyl");
  EXPECT_TRUE(f.value().test());
}

TEST(ExprEvaluation, PrecedenceAndTyping) {
  // The operands are chosen so that a wrong grouping shows: "10 - 4 - 3" would be 9 if grouped
  // from the right, and "1 = 1 OR 1 = 2 AND 1 = 2" would be 0 if OR bound tighter. In the case of
  // 9223372036854775807 + 1 the sum must not wrap to a negative number, and turning both sides
  // into reals would make them equal. "'A' > 5" falls back to text, where 'A' sorts after '5'.
  const Case cases[] = {
      // precedence: * / before + -, then &, then comparisons, NOT, AND, OR
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 4 - 3", 3},
      {"-2 * 3", -6},
      {"'a' & 1 + 2", "a3"},
      {"NOT 1 = 2", 1},
      {"1 = 1 OR 1 = 2 AND 1 = 2", 1},
      {"(1 = 1 OR 1 = 2) AND 1 = 2", 0},
      {"NOT 1 = 1 OR 1 = 1", 1},
      {"~(1 = 2) AND 2 ~= 3", 1},
      {"2 =< 2 AND 3 => 2 AND 2 <= 2 AND 3 >= 3 AND 1 < 2 AND 2 > 1 AND 1 <> 2", 1},
      {"1 and 0 or 2", 1},
      // numbers: whole and real alike; / gives a real, and 0 for a division by 0
      {"2.0 = 2", 1},
      {"7 / 2", 3.5},
      {"7 / 0", 0.0},
      {"9223372036854775807 + 1 > 9223372036854775807", 1},
      {"9223372036854775807 * 2 > 0", 1},
      // texts: trailing blanks carry no meaning, letter case does unless UPPER is used
      {"'CD  ' = 'CD'", 1},
      {"' CD' = 'CD'", 0},
      {"'cd' = 'CD'", 0},
      {"UPPER('cd') = 'CD'", 1},
      {"'10' < '9'", 1},
      {"'It''s' = 'It' & '''s'", 1},
      // text against number: as numbers when the whole text is a number, else as texts
      {"'12' = 12", 1},
      {"' 12 ' = 12.0", 1},
      {"'-3' < 2", 1},
      {"'12a' = 12", 0},
      {"'A' > 5", 1},
      {"'' = 0", 0},
      {"'3' + '4'", 7},
      {"'2.5' * 2", 5.0},
      // truth of values
      {"NOT ''", 1},
      {"NOT '  '", 1},
      {"NOT 'x'", 0},
      {"NOT 0.0", 1},
  };
  expectValues(cases);
}

TEST(ExprEvaluation, Functions) {
  // A negative SUB start counts from the end: -2 in 'Abcdef' is the 'e', and length 5 is cut to
  // what remains. INSTRING takes a step and a start: with step 3 from 1 it tries positions 1 and 4
  // and misses 'bc' at 2 and 5, while step -1 from 6 finds it at 5. The CLIP case appends '|'
  // because trailing blanks are ignored in comparison and an unclipped result would pass
  // unnoticed.
  const Case cases[] = {
      {"UPPER('émile')", "ÉMILE"},
      {"LOWER('AbC')", "abc"},
      {"CLIP('ab  ') & '|'", "ab|"},
      {"LEN('ab  ')", 4},
      {"LEN(CLIP('ab  '))", 2},
      {"LEN(12345)", 5},
      {"SUB('Abcdef', 2, 3)", "bcd"},
      {"SUB('Abcdef', -2, 5)", "ef"},
      {"SUB('Abcdef', 0, 2)", "Ab"},
      {"SUB('Abc', 5, 2)", ""},
      {"SUB('Abc', 2, -1)", ""},
      {"INSTRING('c', 'abcabc')", 3},
      {"INSTRING('c', 'abcabc', 1, 4)", 6},
      {"INSTRING('bc', 'abcabc', 3, 1)", 0},
      {"INSTRING('bc', 'abcabc', -1, 6)", 5},
      {"INSTRING('x', 'abc')", 0},
      {"INSTRING('', 'abc')", 0},
      {"ABS(-3)", 3},
      {"ABS(-2.5)", 2.5},
      {"ABS('-4')", 4.0},
      {"BEGINS('Abba', 'Ab  ')", 1},
      {"BEGINS('Abba', 'ab')", 0},
      {"BEGINS('Abba', '')", 1},
      {"BEGINS('', '')", 1},
      {"BEGINS('Ab', 'Abba')", 0},
      {"CONTAINS('Dancing Queen', 'ing Q')", 1},
      {"CONTAINS('Dancing Queen', 'queen')", 0},
      {"CONTAINS(UPPER('Dancing Queen'), UPPER('queen'))", 1},
      {"CONTAINS('', ' ')", 1},
      {"BEGINS(1995, 19)", 1},
  };
  expectValues(cases);
}

TEST(ExprEvaluation, UnknownNamesAreReportedWithTheirPlace) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  // The text parses; it is the name lookup that fails. The reported position 24 is that of the
  // name inside the call, not of UPPER at 18.
  auto f = Expression::compile(q("TUN:Side = 1 AND UPPER(TUN:Medium) = 'CD'"), names);
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error().text(), q("unknown name 'TUN:Medium' at 24"));
  // names are found whatever their letter case
  EXPECT_TRUE(Expression::compile(q("tun:side <> glo:SIDE and threadinstance = aw:instance"), names).value().test());
}

// The same texts written by the program itself: a fault of the program fails loudly instead of giving a
// message or an expression that is left out.
TEST(ExprEvaluation, TheProgramsOwnTextThrowsOnAnUnknownNameOrABadText) {
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  // A try block is used instead of EXPECT_THROW because the exception's content is checked too.
  // Reaching ADD_FAILURE means that nothing was thrown.
  try {
    Expression::compileOwn(q("TUN:Side = 1 AND UPPER(TUN:Medium) = 'CD'"), names);
    ADD_FAILURE() << "no exception";
  } catch (const UnknownName& e) {
    EXPECT_EQ(e.name(), q("TUN:Medium"));
  }
  // The text ends where an operand is required. EXPECT_THROW also accepts classes derived from
  // std::logic_error.
  EXPECT_THROW(Expression::compileOwn(q("TUN:Side = "), names), std::logic_error);
  EXPECT_TRUE(Expression::compileOwn(q("tun:side <> glo:SIDE"), names).test());
}

TEST(ExprBindings, ProcedureScopesShadowAndEndWithTheProcedure) {
  Bindings globals;
  qint64 side = 2;
  globals.bindVariable(q("GLO:Side"), side);
  // Names not found in this registry are looked up in globals, which is declared first and so
  // outlives it.
  Bindings names(&globals);
  qint64 listA = 5, listB = 9;
  names.bindVariable(q("BRW1::Sort4:Reset:CAT:CategoryID"), listA);

  // Compiles afresh on each call, so the answer reflects the bindings in force at that moment. An
  // unknown name gives -1, a value that none of the variables here holds.
  auto readAll = [&](const char* text) {
    auto f = Expression::compile(q(text), names);
    return f.ok() ? f.value().evaluate().toInt() : -1;
  };
  EXPECT_EQ(readAll("GLO:Side"), 2);  // from the outer registry
  EXPECT_EQ(readAll("BRW1::Sort4:Reset:CAT:CategoryID"), 5);
  {
    // Opens a scope that ends with the enclosing block. Bindings made inside hide earlier ones of
    // the same name, here in another letter case, without replacing them.
    Bindings::Scope procedure(names);  // a second list binding the same name
    names.bindVariable(q("brw1::sort4:reset:cat:categoryid"), listB);
    qint64 own = 1;
    names.bindVariable(q("GLO:Side"), own);
    // Counts the base scope and the procedure's; the outer registry adds nothing.
    EXPECT_EQ(names.depth(), 2);
    EXPECT_EQ(readAll("BRW1::Sort4:Reset:CAT:CategoryID"), 9);
    EXPECT_EQ(readAll("GLO:Side"), 1);
  }
  EXPECT_EQ(names.depth(), 1);
  // The value 5 returns without binding again, which shows that the earlier binding was hidden and
  // not overwritten.
  EXPECT_EQ(readAll("BRW1::Sort4:Reset:CAT:CategoryID"), 5);
  EXPECT_EQ(readAll("GLO:Side"), 2);

  names.pushScope();
  qint64 gone = 3;
  names.bindVariable(q("ThreadInstance"), gone);
  names.popScope();
  names.popScope();  // the base scope stays
  // The pushed scope took its binding with it. The next check shows that the second popScope() did
  // not remove the base scope's names.
  EXPECT_EQ(readAll("ThreadInstance"), -1);
  EXPECT_EQ(readAll("BRW1::Sort4:Reset:CAT:CategoryID"), 5);
}

TEST(ExprOrder, OrdersRecordsByItsTermsInProcess) {
  struct Song {
    QString album, artist, title;
    qint64 side, track, time;
  };
  // The albums differ only in case and a trailing blank, apart from Arrival. Track 10 stands
  // against 2 so that comparing tracks as text would misplace Fernando. Ordered by TUN:Album and
  // track, SOS and Chiquitita tie at "Gold" and 1 and keep their order in this list, and "gold"
  // comes last because capitals sort before small letters.
  std::vector<Song> songs = {
      {q("gold"), q("Abba"), q("Waterloo"), 1, 2, 16500},  {q("Gold"), q("ABBA"), q("SOS"), 1, 1, 20000},
      {q("Arrival"), q("Abba"), q("Dancing Queen"), 2, 1, 23100}, {q("Gold "), q("abba"), q("Fernando"), 1, 10, 25000},
      {q("Gold"), q("Abba"), q("Chiquitita"), 2, 1, 32600},
  };
  // The readers below dereference this pointer. It is null until inOrder() sets it, so nothing may
  // evaluate these names before that.
  const Song* current = nullptr;
  Bindings names;
  names.bind(q("TUN:Album"), [&] { return Value(current->album); });
  names.bind(q("TUN:Artist"), [&] { return Value(current->artist); });
  names.bind(q("TUN:Title"), [&] { return Value(current->title); });
  names.bind(q("TUN:Side"), [&] { return Value(current->side); });
  names.bind(q("TUN:TrackNumber"), [&] { return Value(current->track); });
  names.bind(q("TUN:Time"), [&] { return Value(current->time); });

  auto titlesIn = [&](const char* orderText) {
    auto order = OrderExpression::compile(q(orderText), names);
    EXPECT_TRUE(order.ok()) << orderText;
    // Both template arguments are spelled out because a lambda cannot be deduced as a
    // std::function; with them given, it converts.
    const auto titles = test::inOrder<Song, QString>(order.value(), songs, current, [](const Song& s) { return s.title; });
    return QStringList(titles.begin(), titles.end()).join(QLatin1Char(','));
  };
  // songs by album: album ignoring case and trailing blanks, then side and track as numbers
  EXPECT_EQ(titlesIn("UPPER(TUN:Album),UPPER(TUN:Artist),TUN:Side,TUN:TrackNumber,UPPER(TUN:Title)"),
            q("Dancing Queen,SOS,Waterloo,Fernando,Chiquitita"));
  EXPECT_EQ(titlesIn("-TUN:Time"), q("Chiquitita,Fernando,Dancing Queen,SOS,Waterloo"));
  EXPECT_EQ(titlesIn("-UPPER(TUN:Title)"), q("Waterloo,SOS,Fernando,Dancing Queen,Chiquitita"));
  // without UPPER the letter case counts
  EXPECT_EQ(titlesIn("TUN:Album,TUN:TrackNumber"), q("Dancing Queen,SOS,Chiquitita,Fernando,Waterloo"));
}
