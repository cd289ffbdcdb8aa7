#pragma once
// The tree of a filter or order text, and the error a text that does not parse gives.
//
// The language, as parseExpression() reads it (keywords and names compare without regard to case):
//
//   condition  := and { OR and }
//   and        := not { AND not }
//   not        := (NOT | ~) not | comparison
//   comparison := concat [ ( = | <> | ~= | < | > | <= | =< | >= | => ) concat ]
//   concat     := sum { & sum }
//   sum        := product { ( + | - ) product }
//   product    := unary { ( * | / ) unary }
//   unary      := - unary | primary
//   primary    := number | 'text' | name | FUNCTION ( condition { , condition } ) | ( condition )
//
// A name is a letter or "_" followed by letters, digits, "_" and ":" (TUN:Artist, GLO:Side,
// ThreadInstance, BRW1::Sort3:Reset:MED:Media). A text is written in single quotes, '' standing for
// one quote. A number is digits with an optional fraction (12, 2.5, .5). Blanks, tabs and line ends
// separate tokens.
//
// Values and typing (see Compare.h and Functions.h for the rules of each operator and function):
// - comparisons yield 1 or 0; AND, OR and NOT take any value as a truth (a non-zero number, a
//   non-blank text) and yield 1 or 0;
// - two numbers compare numerically, whole and real alike; two texts compare letter for letter with
//   trailing blanks ignored (case-blind comparison is written with UPPER on both sides);
// - a text and a number compare as numbers when the whole text is a number (blanks around it
//   allowed), otherwise as texts, the number written in its plain decimal form;
// - + - * / work on numbers (texts are read as numbers); / always gives a real and gives 0 when
//   dividing by 0; & joins the two values as texts.
#include <QString>
#include <variant>
#include <vector>

#include "runtime/values/Value.h"

namespace rt {

enum class ExprOp {
  Or, And, Not,
  Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
  Concat, Add, Subtract, Multiply, Divide, Negate,
};

enum class ExprFunction { Upper, Lower, Clip, Len, Sub, Instring, Abs, Begins, Contains };

struct ExprNode {
  enum class Kind { Literal, Name, Operator, Call };
  Kind kind = Kind::Literal;
  int position = 1;  // 1-based character position of the node's first token in the text
  Value value;       // Literal
  QString name;      // Name, as written
  ExprOp op = ExprOp::Equal;                   // Operator: Not and Negate take one operand, the rest two
  ExprFunction function = ExprFunction::Upper; // Call
  std::vector<ExprNode> operands;              // Operator operands or Call arguments
};

// What went wrong and where: position is the 1-based character position, text() reads
// "unexpected ')' at 14".
struct ExprError {
  int position = 0;
  QString message;
  QString text() const { return message + QStringLiteral(" at ") + QString::number(position); }
};

// Either a result or the error that prevented it.
template <class T>
class Parsed {
 public:
  Parsed(T value) : v_(std::move(value)) {}
  Parsed(ExprError error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const ExprError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, ExprError> v_;
};

// One component of an order text: an expression, descending when written with a leading "-".
struct OrderTerm {
  ExprNode expr;
  bool descending = false;
};
using OrderList = std::vector<OrderTerm>;

}  // namespace rt
