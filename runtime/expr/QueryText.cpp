/*
 * Writes query conditions as texts of the filter language. queryConditionText wraps the field and
 * the right side alike and puts the operator between or around them, and appendQueryCondition
 * joins such a condition to the query so far. Field names and expressions go in as they are given,
 * without being parsed here.
 */
#include "runtime/expr/QueryText.h"

#include "runtime/values/Text.h"

namespace rt {

namespace {

// An expression on the right goes in parentheses unless a function already encloses it.
QString wrapped(const QueryCondition& c, const QString& operand, bool expression = false) {
  if (c.textField && !c.caseSensitive) return QStringLiteral("UPPER(") + operand + QLatin1Char(')');
  if (!c.textField && c.absoluteValues) return QStringLiteral("ABS(") + operand + QLatin1Char(')');
  return expression ? QLatin1Char('(') + operand + QLatin1Char(')') : operand;
}

QString rightOperand(const QueryCondition& c) {
  switch (c.right) {
    case QueryRight::ConstantValue:
      return c.constant.isText() ? quoteText(clip(c.constant.toText())) : c.constant.toText();
    case QueryRight::Expression:
    case QueryRight::AnotherField: return c.text;
  }
  return QString();
}

}  // namespace

QString quoteText(const QString& text) {
  QString out = text;
  // Inner quotes are doubled before the outer ones are added; in the other order the outer ones
  // would be doubled as well.
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString queryConditionText(const QueryCondition& c) {
  // These two operators use the field alone, unwrapped, and leave the right side unread.
  if (c.op == QueryOperator::IsChecked) return c.field;
  if (c.op == QueryOperator::IsNotChecked) return QStringLiteral("NOT ") + c.field;
  // The flag asks for parentheses around an expression: without them, a right side such as a = b
  // would put a second comparison after the first, which the parser refuses.
  const QString l = wrapped(c, c.field), r = wrapped(c, rightOperand(c), c.right == QueryRight::Expression);
  switch (c.op) {
    case QueryOperator::IsEqualTo: return l + QStringLiteral(" = ") + r;
    case QueryOperator::IsNotEqualTo: return l + QStringLiteral(" <> ") + r;
    case QueryOperator::IsGreaterThan: return l + QStringLiteral(" > ") + r;
    case QueryOperator::IsLessThan: return l + QStringLiteral(" < ") + r;
    case QueryOperator::IsGreaterThanOrEqualTo: return l + QStringLiteral(" >= ") + r;
    case QueryOperator::IsLessThanOrEqualTo: return l + QStringLiteral(" <= ") + r;
    case QueryOperator::BeginsWith: return QStringLiteral("BEGINS(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
    case QueryOperator::Contains: return QStringLiteral("CONTAINS(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
    case QueryOperator::DoesNotBeginWith:
      return QStringLiteral("NOT BEGINS(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
    case QueryOperator::DoesNotContain:
      return QStringLiteral("NOT CONTAINS(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
    default: return QString();
  }
}

QString appendQueryCondition(const QString& query, bool orElement, const QString& condition) {
  const QString element = QLatin1Char('(') + condition + QLatin1Char(')');
  if (isBlank(query)) return element;
  // The old query is not bracketed as a whole, so adding c with AND to (a) OR (b) gives (a) OR (b)
  // AND (c), where b and c are joined first.
  return clip(query) + (orElement ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + element;
}

}  // namespace rt
