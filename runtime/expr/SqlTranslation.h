#pragma once
// Turning a filter or order tree into SQL for a view, so that SQLite does the filtering and ordering
// with its indexes. The result either means exactly what the in-process evaluator (Expression,
// OrderExpression) would do on every row, or there is no result (std::nullopt) and the view evaluates
// in process instead. User text never becomes SQL text: the SQL holds only the column expressions
// and collation names the caller supplies and fixed operator and function spellings; every literal and
// every variable is a "?" parameter.
//
// Contract for the caller (the view):
// - SqlContext::column maps a name the query reads from its own tables to its column. The column's
//   SQL must never be NULL (write an outer-joined column as coalesce(c.Category, '') or
//   coalesce(c.CategoryID, 0)); a text column holds its text without trailing blanks; a number column
//   holds whole numbers (INTEGER).
// - SqlColumn::foldedSql, when given, is an SQL expression equal to rt::fold(value) (a stored folded
//   column, or a function the connection registers around rt::fold); it serves UPPER(name).
// - SqlContext::foldedCollation, when given, names a collation ordering exactly as rt::compareFolded;
//   UPPER(name) of a column without foldedSql is then compared through it.
// - SqlContext::exactCollation, when given, names a collation ordering exactly as rt::compareExact;
//   without it, text comparisons other than = and <> and ascending or descending order by a text are
//   not translated (SQLite's own text order differs from the evaluator's for characters beyond U+FFFF).
// - Names that are not columns (procedure variables, other tables' buffers, globals) are looked up in
//   SqlContext::values and bound as parameters read when the statement runs (SqlFragment::values());
//   their type (text or number) is taken when translating, so a bound name must keep its type.
//
// What translates: names, literals, = <> < > <= >=, AND, OR, NOT, unary -, UPPER and CLIP of text
// operands, ABS of numbers, BEGINS and CONTAINS of texts (as instr()), and anything without names
// (worked out here and bound). Not translated: + - * / &, LOWER, LEN, SUB, INSTRING of names, a text
// name compared with a number, a number compared with a text that is not a number.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/expr/Bindings.h"
#include "runtime/expr/Syntax.h"

namespace rt {

struct SqlColumn {
  QString sql;
  bool text = true;
  QString foldedSql;
};

struct SqlContext {
  std::function<std::optional<SqlColumn>(const QString& name)> column;
  const NameScope* values = nullptr;
  QString exactCollation;
  QString foldedCollation;
};

struct SqlFragment {
  QString sql;
  std::vector<Reader> params;  // one per "?" in sql, in order
  // The parameters' values now, to bind before each run of the statement.
  QList<Value> values() const;
};

// An ORDER BY term: expr.sql carries its COLLATE for text terms, so the same text serves in the ORDER
// BY and in keyset comparisons (term > ?), where the bound value is the term's evaluated value.
// binarySql is the same term in SQLite's own order, without collation, so that an index on its column
// can serve it; it is given for numbers (where it is expr.sql) and for texts compared letter for letter,
// whose order it keeps between any two texts of which one has no character at or above U+D800 (UTF-8
// byte order and UTF-16 order part only where characters from U+E000 meet characters beyond U+FFFF).
// Empty for texts folded by collation.
struct SqlOrderTerm {
  SqlFragment expr;
  bool descending = false;
  bool text = false;
  QString binarySql;
  QString collation;  // of a text term
};

// A WHERE condition, true exactly where Expression::test() is.
std::optional<SqlFragment> sqlWhere(const ExprNode& tree, const SqlContext& context);

// ORDER BY terms ordering exactly as OrderExpression::compare; nullopt when any term does not translate.
std::optional<std::vector<SqlOrderTerm>> sqlOrder(const OrderList& terms, const SqlContext& context);

}  // namespace rt
