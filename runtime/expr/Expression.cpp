/*
 * Turns a parsed expression into a tree of steps and evaluates it by walking that tree. Compiling
 * resolves each name to its reader and replaces subtrees without names by their value, so
 * evaluation only calls readers, operators and functions. An unknown name leaves the recursive
 * build as an exception, which compile returns as an error and compileOwn throws on as a program
 * fault.
 */
#include "runtime/expr/Expression.h"

#include <cmath>
#include <limits>

#include "runtime/expr/Compare.h"
#include "runtime/expr/Functions.h"
#include "runtime/expr/Parser.h"
#include "runtime/values/UnknownName.h"

namespace rt {

// kind decides which fields count: constant, read, or op or function together with the operands.
struct Expression::Step {
  enum class Kind { Constant, Read, Operator, Call };
  Kind kind = Kind::Constant;
  Value constant;
  Reader read;
  ExprOp op = ExprOp::Equal;
  ExprFunction function = ExprFunction::Upper;
  std::vector<Step> operands;
};

namespace {

using Step = Expression::Step;

Value truth(bool b) { return Value(b ? 1 : 0); }

// A text takes part in arithmetic as the number it reads as, whole when it has no fraction.
Value asNumber(const Value& v) {
  if (v.isNumber()) return v;
  const double d = numberFromText(v.toText());
  // Below 9.0e15, which is under 2^53, each whole double is exact and fits a qint64. So "12"
  // becomes the whole number 12 and "2.5" stays real.
  if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return Value(qint64(d));
  return Value(d);
}

// Whole numbers stay whole unless the result would overflow; / always gives a real, and 0 for a
// division by 0.
Value arithmetic(ExprOp op, const Value& left, const Value& right) {
  const Value a = asNumber(left), b = asNumber(right);
  if (op == ExprOp::Divide) {
    const double d = b.toReal();
    return Value(d == 0.0 ? 0.0 : a.toReal() / d);
  }
  if (!a.isReal() && !b.isReal()) {
    const qint64 x = a.toInt(), y = b.toInt();
    qint64 r = 0;
    // The builtins report overflow instead of running into undefined behaviour; the sum is then
    // worked out again in doubles, at the cost of exactness.
    const bool overflow = op == ExprOp::Add        ? __builtin_add_overflow(x, y, &r)
                          : op == ExprOp::Subtract ? __builtin_sub_overflow(x, y, &r)
                                                   : __builtin_mul_overflow(x, y, &r);
    if (!overflow) return Value(r);
  }
  const double x = a.toReal(), y = b.toReal();
  return Value(op == ExprOp::Add ? x + y : op == ExprOp::Subtract ? x - y : x * y);
}

Value negate(const Value& v) {
  const Value n = asNumber(v);
  // The smallest qint64 has no positive counterpart, so it is negated as a real.
  if (!n.isReal() && n.toInt() != std::numeric_limits<qint64>::min()) return Value(-n.toInt());
  return Value(-n.toReal());
}

bool compares(ExprOp op, int c) {
  switch (op) {
    case ExprOp::Equal: return c == 0;
    case ExprOp::NotEqual: return c != 0;
    case ExprOp::Less: return c < 0;
    case ExprOp::Greater: return c > 0;
    case ExprOp::LessEqual: return c <= 0;
    case ExprOp::GreaterEqual: return c >= 0;
    default: return false;
  }
}

Value evaluateStep(const Step& s) {
  switch (s.kind) {
    case Step::Kind::Constant: return s.constant;
    case Step::Kind::Read: return s.read();
    case Step::Kind::Call: {
      // Fixed room on the stack: a call step must not hold more than kMaxFunctionArgs operands.
      Value args[kMaxFunctionArgs];
      const int n = int(s.operands.size());
      for (int i = 0; i < n; ++i) args[i] = evaluateStep(s.operands[i]);
      return callFunction(s.function, args, n);
    }
    case Step::Kind::Operator: break;
  }
  switch (s.op) {
    // The right side is not evaluated when the left one decides, and the result is 1 or 0 rather
    // than the operand's own value.
    case ExprOp::Or: return truth(evaluateStep(s.operands[0]).truth() || evaluateStep(s.operands[1]).truth());
    case ExprOp::And: return truth(evaluateStep(s.operands[0]).truth() && evaluateStep(s.operands[1]).truth());
    case ExprOp::Not: return truth(!evaluateStep(s.operands[0]).truth());
    case ExprOp::Negate: return negate(evaluateStep(s.operands[0]));
    case ExprOp::Concat:
      return Value(evaluateStep(s.operands[0]).toText() + evaluateStep(s.operands[1]).toText());
    case ExprOp::Add:
    case ExprOp::Subtract:
    case ExprOp::Multiply:
    case ExprOp::Divide:
      return arithmetic(s.op, evaluateStep(s.operands[0]), evaluateStep(s.operands[1]));
    default:
      return truth(compares(s.op, compareValues(evaluateStep(s.operands[0]), evaluateStep(s.operands[1]))));
  }
}

struct Unknown {
  ExprError error;
  QString name;
};

// Works from the leaves up and throws Unknown at the first name the scope cannot resolve, so
// callers must catch it.
Step build(const ExprNode& n, const NameScope& names) {
  Step s;
  switch (n.kind) {
    case ExprNode::Kind::Literal:
      s.constant = n.value;
      return s;
    case ExprNode::Kind::Name:
      s.kind = Step::Kind::Read;
      s.read = names.lookup(n.name);
      if (!s.read) throw Unknown{{n.position, QStringLiteral("unknown name '") + n.name + QLatin1Char('\'')}, n.name};
      return s;
    case ExprNode::Kind::Operator: s.kind = Step::Kind::Operator; break;
    case ExprNode::Kind::Call: s.kind = Step::Kind::Call; break;
  }
  s.op = n.op;
  s.function = n.function;
  bool constant = true;
  for (const auto& o : n.operands) {
    s.operands.push_back(build(o, names));
    constant = constant && s.operands.back().kind == Step::Kind::Constant;
  }
  // The operands are already folded here, so constants collapse level by level: in 2 + 3 * 4 the
  // product becomes 12 and then the sum 14. A step without operands counts as constant too.
  if (constant) {
    Step folded;
    folded.constant = evaluateStep(s);
    return folded;
  }
  return s;
}

}  // namespace

Parsed<Expression> Expression::compile(const ExprNode& tree, const NameScope& names) {
  try {
    // The tree is const and shared, so copies of an expression cost one pointer and use the same
    // readers.
    return Expression(std::make_shared<const Step>(build(tree, names)));
  } catch (const Unknown& u) {
    return u.error;
  }
}

Parsed<Expression> Expression::compile(const QString& text, const NameScope& names) {
  auto tree = parseExpression(text);
  if (!tree) return tree.error();
  return compile(tree.value(), names);
}

Expression Expression::compileOwn(const QString& text, const NameScope& names) {
  auto tree = parseExpression(text);
  if (!tree) throw std::logic_error((tree.error().text() + QStringLiteral(" in '") + text + QLatin1Char('\'')).toStdString());
  try {
    // Unknown is local to this file, so it is exchanged for the public type, which carries the
    // name and the quoted text.
    return Expression(std::make_shared<const Step>(build(tree.value(), names)));
  } catch (const Unknown& u) {
    throw UnknownName(u.name, QLatin1Char('\'') + text + QLatin1Char('\''));
  }
}

Value Expression::evaluate() const { return evaluateStep(*root_); }

}  // namespace rt
