/*
 * Checks that conditions of the query wizard become filter text which the expression compiler
 * accepts and which then filters as intended. Small builders fill a QueryCondition,
 * queryConditionText writes it, and Expression::compile turns the text into a test over the names
 * in test::Buffers, so wording and result are both held to one table. A second test joins such
 * texts with appendQueryCondition and evaluates the joined query. A value changed in the buffers
 * counts for the next evaluation.
 */
#include <gtest/gtest.h>

#include "runtime/expr/Expression.h"
#include "runtime/expr/QueryText.h"
#include "runtime/expr/tests/Buffers.h"

using namespace rt;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

QueryCondition text(const char* field, QueryOperator op, Value constant, bool caseSensitive = false) {
  QueryCondition c;
  c.field = q(field);
  c.op = op;
  c.constant = constant;
  c.caseSensitive = caseSensitive;
  return c;
}

// Builds on text(), so caseSensitive stays false. Switching textField off is what keeps UPPER()
// away from the field: a number is written as TUN:Rating > 3.
QueryCondition number(const char* field, QueryOperator op, Value constant, bool absolute = false) {
  QueryCondition c = text(field, op, constant);
  c.textField = false;
  c.absoluteValues = absolute;
  return c;
}

// Replaces the right side of a finished condition. The constant given before is then not written,
// which is why the cases below pass 0 for it.
QueryCondition other(QueryCondition c, QueryRight right, const char* rightText) {
  c.right = right;
  c.text = q(rightText);
  return c;
}

}  // namespace

// Each operator of the query wizard, with its options, written as text and evaluated on the buffers
// (artist "Abba", title "The Winner", rating 4, not live, do-not-play set).
TEST(QueryText, EveryOperatorWritesATextThatFiltersAsItSays) {
  using Op = QueryOperator;
  struct Case {
    QueryCondition condition;
    const char* text;
    bool expected;
  };
  // With rating 4, ABS(TUN:Rating) < ABS(-5) compares 4 with 5 and holds, where the plain 4 < -5
  // would not. The blank after "abba " is dropped in the text, and the quote in O'Neil is doubled.
  // An expression on the right of a comparison gets parentheses, so that its OR stays on that side
  // of the >.
  const Case cases[] = {
      {text("TUN:Artist", Op::IsEqualTo, q("abba ")), "UPPER(TUN:Artist) = UPPER('abba')", true},
      {text("TUN:Artist", Op::IsEqualTo, q("abba"), true), "TUN:Artist = 'abba'", false},
      {text("TUN:Artist", Op::IsNotEqualTo, q("ABBA"), true), "TUN:Artist <> 'ABBA'", true},
      {text("TUN:Artist", Op::IsNotEqualTo, q("ABBA")), "UPPER(TUN:Artist) <> UPPER('ABBA')", false},
      {number("TUN:Rating", Op::IsGreaterThan, 3), "TUN:Rating > 3", true},
      {number("TUN:Rating", Op::IsLessThan, -3), "TUN:Rating < -3", false},
      {number("TUN:Rating", Op::IsLessThan, -5, true), "ABS(TUN:Rating) < ABS(-5)", true},
      {number("TUN:Rating", Op::IsGreaterThanOrEqualTo, 4), "TUN:Rating >= 4", true},
      {number("TUN:Rating", Op::IsLessThanOrEqualTo, 3.5), "TUN:Rating <= 3.5", false},
      {text("TUN:Title", Op::BeginsWith, q("the w")), "BEGINS(UPPER(TUN:Title), UPPER('the w'))", true},
      {text("TUN:Title", Op::BeginsWith, q("the w"), true), "BEGINS(TUN:Title, 'the w')", false},
      {text("TUN:Title", Op::Contains, q("WIN")), "CONTAINS(UPPER(TUN:Title), UPPER('WIN'))", true},
      {text("TUN:Title", Op::DoesNotBeginWith, q("Winner")), "NOT BEGINS(UPPER(TUN:Title), UPPER('Winner'))", true},
      {text("TUN:Title", Op::DoesNotContain, q("winner")), "NOT CONTAINS(UPPER(TUN:Title), UPPER('winner'))", false},
      {text("TUN:Notes", Op::Contains, q("O'Neil")), "CONTAINS(UPPER(TUN:Notes), UPPER('O''Neil'))", false},
      {number("TUN:Live", Op::IsChecked, 0), "TUN:Live", false},
      {number("TUN:DoNotPlay", Op::IsChecked, 0), "TUN:DoNotPlay", true},
      {number("TUN:Live", Op::IsNotChecked, 0), "NOT TUN:Live", true},
      {text("TUN:Notes", Op::IsChecked, 0), "TUN:Notes", true},
      {other(text("TUN:Artist", Op::IsEqualTo, 0), QueryRight::AnotherField, "ALB:Artist"),
       "UPPER(TUN:Artist) = UPPER(ALB:Artist)", true},
      {other(text("TUN:Artist", Op::IsEqualTo, 0, true), QueryRight::AnotherField, "ALB:Artist"),
       "TUN:Artist = ALB:Artist", false},
      {other(number("TUN:Time", Op::IsGreaterThan, 0), QueryRight::Expression, "TUN:Rating * 5000 OR 0"),
       "TUN:Time > (TUN:Rating * 5000 OR 0)", true},
      {other(text("TUN:Title", Op::Contains, 0), QueryRight::Expression, "SUB(TUN:Artist, 2, 2)"),
       "CONTAINS(UPPER(TUN:Title), UPPER(SUB(TUN:Artist, 2, 2)))", false},
  };
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  for (const auto& c : cases) {
    const QString written = queryConditionText(c.condition);
    EXPECT_EQ(written.toStdString(), c.text);
    auto f = Expression::compile(written, names);
    // Stops here on a text that does not compile, since value() below needs a compiled expression.
    ASSERT_TRUE(f.ok()) << c.text << ": " << f.error().text().toStdString();
    EXPECT_EQ(f.value().test(), c.expected) << c.text;
  }
}

TEST(QueryText, ElementsJoinWithAndBindingCloserThanOr) {
  // The first element joins an empty query, so it gets its parentheses but no operator. For later
  // ones the flag chooses: false writes AND, true writes OR.
  QString query = appendQueryCondition(QString(), false, q("TUN:Rating > 4"));
  EXPECT_EQ(query.toStdString(), "(TUN:Rating > 4)");
  query = appendQueryCondition(query, false, q("TUN:Live"));
  query = appendQueryCondition(query, true, q("UPPER(TUN:Artist) = UPPER('abba')"));
  EXPECT_EQ(query.toStdString(), "(TUN:Rating > 4) AND (TUN:Live) OR (UPPER(TUN:Artist) = UPPER('abba'))");
  test::Buffers buffers;
  const Bindings& names = buffers.names;
  // Rating 4 is not above 4 and the song is not live, so the AND part fails; the artist after OR
  // makes the whole true.
  EXPECT_TRUE(Expression::compile(query, names).value().test());
  // a list's range is joined to the query in the same way, and still holds
  buffers.tunMedia = q("Tape");
  // The parentheses round the query matter: without them the artist after OR would let the song
  // through although its media, Tape, is outside the range.
  EXPECT_FALSE(Expression::compile(q("(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (") + query + q(")"),
                                   names).value().test());
}
