#pragma once
// The filter texts the query wizard writes: one condition per element, joined by AND and OR.
//
// With L the field and R the right side, each wrapped as the options say:
//   L  field name; UPPER(field) for a text field unless case-sensitive matching was asked;
//      ABS(field) for a number field when absolute values were asked
//   R  a constant value ('Beat''les' quoted with '' for a quote, trailing blanks dropped; a number in
//      plain decimal), an expression, or another field's name; wrapped as L is, and an expression
//      that no UPPER or ABS encloses goes in parentheses
//
//   operator                        text                    example
//   Is Equal To                     L = R                   UPPER(TUN:Artist) = UPPER('Abba')
//   Is NOT Equal To                 L <> R                  TUN:Artist <> 'Abba'           (case-sensitive)
//   Is Greater Than                 L > R                   TUN:BeatsPerMinute > 120
//   Is Less Than                    L < R                   ABS(TUN:Rating) < ABS(-3)      (absolute values)
//   Is Greater Than or Equal To     L >= R                  TUN:Time >= (TUN:ChartNumber * 100)
//   Is Less Than or Equal To        L <= R                  UPPER(TUN:Album) <= UPPER(TUN:Title)
//   Begins With                     BEGINS(L, R)            BEGINS(UPPER(TUN:Title), UPPER('the'))
//   Contains                        CONTAINS(L, R)          CONTAINS(UPPER(TUN:Notes), UPPER('live'))
//   Does NOT Begin With             NOT BEGINS(L, R)        NOT BEGINS(TUN:FileNumber, 'CD')
//   Does NOT Contain                NOT CONTAINS(L, R)      NOT CONTAINS(UPPER(TUN:Mix), UPPER('edit'))
//   Is Checked                      field                   TUN:Live
//   Is NOT Checked                  NOT field               NOT TUN:DoNotPlay
//
// A field is checked when it holds a non-zero number or a non-blank text. Elements are joined as
// "(c1) AND (c2) OR (c3)": each condition in parentheses, AND binding closer than OR.
#include <QString>

#include "runtime/values/Value.h"

namespace rt {

// Numbered as the wizard's operator texts.
enum class QueryOperator {
  IsEqualTo = 1, IsNotEqualTo, IsGreaterThan, IsLessThan, IsGreaterThanOrEqualTo, IsLessThanOrEqualTo,
  BeginsWith, Contains, DoesNotBeginWith, DoesNotContain, IsChecked, IsNotChecked,
};

enum class QueryRight { ConstantValue, Expression, AnotherField };

struct QueryCondition {
  QString field;                  // as bound, "TUN:Artist"
  bool textField = true;          // the field list's data kind: text (1) or number (2)
  QueryOperator op = QueryOperator::IsEqualTo;
  QueryRight right = QueryRight::ConstantValue;
  Value constant;                 // ConstantValue: the value entered, read through the field's picture
  QString text;                   // Expression: its text; AnotherField: that field's bound name
  bool absoluteValues = false;
  bool caseSensitive = false;
};

QString queryConditionText(const QueryCondition& c);

// The query with one more element; an empty query becomes "(condition)".
QString appendQueryCondition(const QString& query, bool orElement, const QString& condition);

// A text literal of the filter language: 'It''s'.
QString quoteText(const QString& text);

}  // namespace rt
