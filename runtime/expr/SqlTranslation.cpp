/*
 * Translates an expression tree into SQL text with a ? for each bound value, plus readers that
 * supply those values. The Translator builds upwards from the leaves: each subtree becomes an
 * Operand that carries its SQL, its type and what is known about its case folding, and the levels
 * above use this to choose comparisons and collations. A construct with no translation gives an
 * empty result, which passes up through all levels, so a tree is translated whole or not at all.
 */
#include "runtime/expr/SqlTranslation.h"

#include <cmath>

#include "runtime/expr/Expression.h"
#include "runtime/values/Text.h"

namespace rt {

QList<Value> SqlFragment::values() const {
  QList<Value> out;
  out.reserve(qsizetype(params.size()));
  // Readers run now, not at translation, so a fragment used again picks up the current values of
  // its variables.
  for (const auto& p : params) out.push_back(p());
  return out;
}

namespace {

// The readers in frag stand in the order of their question marks, and code that combines operands
// must keep it so. wrap() and join() start a fresh Operand, which drops the constant and the
// folding facts, since these described the part and not the larger expression.
struct Operand {
  enum class Type { Number, Condition, Text };
  Type type = Type::Number;
  SqlFragment frag;
  std::optional<Value> constant;     // a value known now (texts clipped)
  bool isColumn = false;             // a column of the query, as the caller gave it
  QString foldedSql;                 // and its folded form, if the caller has one
  bool foldedByCollation = false;    // frag is the raw column; the operand's value is its folding
  bool foldFixed = false;            // the operand's value equals its own folding
};

using Maybe = std::optional<Operand>;

class Translator {
 public:
  explicit Translator(const SqlContext& c) : c_(c) {}

  Maybe condition(const ExprNode& n) {
    Maybe o = operand(n);
    if (!o || o->type == Operand::Type::Condition) return o;
    // A value used as a condition is compared with the empty text or zero, so a plain number
    // column x becomes (x <> 0).
    return wrap(Operand::Type::Condition, *o, o->type == Operand::Type::Text ? " <> '')" : " <> 0)");
  }

  Maybe operand(const ExprNode& n) {
    // A subtree without names is evaluated once, here: 2 * 3 becomes a single ? bound to 6. This
    // also covers operators and functions that have no SQL form below.
    if (!mentionsName(n)) return constant(n);
    switch (n.kind) {
      case ExprNode::Kind::Literal: return constant(n);
      case ExprNode::Kind::Name: return name(n.name);
      case ExprNode::Kind::Call: return call(n);
      case ExprNode::Kind::Operator: return op(n);
    }
    return {};
  }

  std::optional<SqlOrderTerm> orderTerm(const ExprNode& n, bool descending) {
    Maybe o = operand(n);
    if (!o) return {};
    SqlOrderTerm t;
    t.descending = descending;
    t.text = o->type == Operand::Type::Text;
    if (t.text) {
      const QString& collation = o->foldedByCollation ? c_.foldedCollation : c_.exactCollation;
      // Without the matching collation the database could order texts differently, so the term is
      // given up.
      if (collation.isEmpty()) return {};
      // Taken before COLLATE is added. A term folded by its collation gets none, because its SQL
      // is still the unfolded column.
      if (!o->foldedByCollation) t.binarySql = o->frag.sql;
      o->frag.sql += QStringLiteral(" COLLATE ") + collation;
      t.collation = collation;
    } else {
      t.binarySql = o->frag.sql;
    }
    t.expr = std::move(o->frag);
    return t;
  }

 private:
  static bool mentionsName(const ExprNode& n) {
    if (n.kind == ExprNode::Kind::Name) return true;
    for (const auto& o : n.operands)
      if (mentionsName(o)) return true;
    return false;
  }

  static Operand param(Operand::Type type, Reader read) {
    Operand o;
    o.type = type;
    o.frag.sql = QStringLiteral("?");
    o.frag.params.push_back(std::move(read));
    return o;
  }

  static Operand constantValue(const Value& v) {
    const Value bound = v.isText() ? Value(clip(v.toText())) : v;
    Operand o = param(v.isText() ? Operand::Type::Text : Operand::Type::Number, [bound] { return bound; });
    o.constant = bound;
    // 'ABBA' equals its own folding and may be compared with a folded column; 'Abba' does not.
    o.foldFixed = v.isText() && fold(bound.toText()) == bound.toText();
    return o;
  }

  static Maybe constant(const ExprNode& n) {
    struct NoNames : NameScope {
      Reader lookup(const QString&) const override { return {}; }
    } none;
    auto e = Expression::compile(n, none);
    if (!e) return {};
    return constantValue(e.value().evaluate());
  }

  Maybe name(const QString& name) const {
    // Columns are tried first, so a column hides a variable of the same name.
    if (c_.column) {
      if (auto col = c_.column(name)) {
        Operand o;
        o.type = col->text ? Operand::Type::Text : Operand::Type::Number;
        o.frag.sql = col->sql;
        o.isColumn = true;
        o.foldedSql = col->foldedSql;
        return o;
      }
    }
    if (!c_.values) return {};
    Reader read = c_.values->lookup(name);
    if (!read) return {};
    // The type is settled by the value held now, while the value itself is read afresh whenever
    // the parameters are collected.
    if (read().isText())
      return param(Operand::Type::Text, [read] { return Value(clip(read().toText())); });
    return param(Operand::Type::Number, read);
  }

  static Operand wrap(Operand::Type type, Operand o, const char* after, const QString& before = QStringLiteral("(")) {
    Operand r;
    r.type = type;
    r.frag.sql = before + o.frag.sql + QLatin1String(after);
    r.frag.params = std::move(o.frag.params);
    return r;
  }

  static Operand join(Operand::Type type, Operand a, const QString& middle, Operand b, const QString& tail = {}) {
    Operand r;
    r.type = type;
    // The tail lands inside the closing bracket, right after b, so a COLLATE given there governs
    // this comparison.
    r.frag.sql = QLatin1Char('(') + a.frag.sql + middle + b.frag.sql + tail + QLatin1Char(')');
    // The readers of a precede those of b, as their question marks do in the text.
    r.frag.params = std::move(a.frag.params);
    for (auto& p : b.frag.params) r.frag.params.push_back(std::move(p));
    return r;
  }

  Maybe call(const ExprNode& n) {
    std::vector<Operand> args;
    for (const auto& a : n.operands) {
      Maybe o = operand(a);
      if (!o) return {};
      args.push_back(std::move(*o));
    }
    switch (n.function) {
      case ExprFunction::Clip:
        // text operands hold no trailing blanks already
        if (args[0].type != Operand::Type::Text) return {};
        return std::move(args[0]);
      case ExprFunction::Upper: return upper(std::move(args[0]));
      case ExprFunction::Abs:
        if (args[0].type == Operand::Type::Text) return {};
        return wrap(Operand::Type::Number, std::move(args[0]), ")", QStringLiteral("abs("));
      case ExprFunction::Begins:
      case ExprFunction::Contains: {
        // instr would compare the characters of the raw column, so a folding that exists only as a
        // collation would be lost.
        for (const auto& a : args)
          if (a.type != Operand::Type::Text || a.foldedByCollation) return {};
        const bool begins = n.function == ExprFunction::Begins;
        Operand r = join(Operand::Type::Condition, std::move(args[0]), QStringLiteral(", "), std::move(args[1]),
                         begins ? QStringLiteral(") = 1") : QStringLiteral(") > 0"));
        // join() has produced (a, b) > 0), and inserting after the first bracket makes it
        // (instr(a, b) > 0).
        r.frag.sql.insert(1, QStringLiteral("instr("));
        return r;
      }
      default: return {};
    }
  }

  Maybe upper(Operand o) const {
    if (o.type != Operand::Type::Text) return {};
    if (o.foldFixed || o.foldedByCollation) return o;
    if (o.isColumn) {
      if (!o.foldedSql.isEmpty()) {
        Operand r;
        r.type = Operand::Type::Text;
        r.frag.sql = o.foldedSql;
        r.foldFixed = true;
        return r;
      }
      if (c_.foldedCollation.isEmpty()) return {};
      // The SQL stays the raw column: compare() or orderTerm() must add the folded collation to
      // give the operand its value.
      o.foldedByCollation = true;
      o.isColumn = false;
      return o;
    }
    // a variable bound as a parameter: fold it when it is read
    if (o.frag.params.size() != 1 || o.frag.sql != QLatin1String("?")) return {};
    Reader read = std::move(o.frag.params.front());
    Operand r = param(Operand::Type::Text, [read] { return Value(fold(read().toText())); });
    r.foldFixed = true;
    return r;
  }

  static const char* relation(ExprOp op) {
    switch (op) {
      case ExprOp::Equal: return " = ";
      case ExprOp::NotEqual: return " <> ";
      case ExprOp::Less: return " < ";
      case ExprOp::Greater: return " > ";
      case ExprOp::LessEqual: return " <= ";
      case ExprOp::GreaterEqual: return " >= ";
      default: return nullptr;
    }
  }

  Maybe op(const ExprNode& n) {
    if (n.op == ExprOp::Not) {
      Maybe c = condition(n.operands[0]);
      if (!c) return {};
      return wrap(Operand::Type::Condition, std::move(*c), ")", QStringLiteral("(NOT "));
    }
    if (n.op == ExprOp::And || n.op == ExprOp::Or) {
      Maybe a = condition(n.operands[0]);
      Maybe b = a ? condition(n.operands[1]) : Maybe();
      if (!b) return {};
      return join(Operand::Type::Condition, std::move(*a),
                  n.op == ExprOp::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "), std::move(*b));
    }
    if (n.op == ExprOp::Negate) {
      Maybe a = operand(n.operands[0]);
      if (!a || a->type == Operand::Type::Text) return {};
      return wrap(Operand::Type::Number, std::move(*a), ")", QStringLiteral("(-"));
    }
    const char* rel = relation(n.op);
    // Arithmetic and concatenation over names end here without a translation.
    if (!rel) return {};
    Maybe a = operand(n.operands[0]);
    Maybe b = a ? operand(n.operands[1]) : Maybe();
    if (!b) return {};
    return compare(n.op, std::move(*a), QLatin1String(rel), std::move(*b));
  }

  // A text constant that reads wholly as a number compares with a number as that number.
  static bool asNumber(Operand& o) {
    if (o.type != Operand::Type::Text) return true;
    if (!o.constant) return false;
    bool numeric = false;
    const double d = numberFromText(o.constant->toText(), &numeric);
    if (!numeric) return false;
    // Whole numbers below 9.0e15 in size are exact in a double, so the cast loses nothing: 12.0 is
    // bound as 12, and 1.5 stays a real.
    o = constantValue(d == std::trunc(d) && std::fabs(d) < 9.0e15 ? Value(qint64(d)) : Value(d));
    return true;
  }

  Maybe compare(ExprOp op, Operand a, const QString& rel, Operand b) const {
    const bool textA = a.type == Operand::Type::Text, textB = b.type == Operand::Type::Text;
    if (textA != textB) {
      // Text against number works for a text constant such as '120', which is bound as 120; a text
      // column or variable gives no translation.
      if (!asNumber(a) || !asNumber(b)) return {};
      return join(Operand::Type::Condition, std::move(a), rel, std::move(b));
    }
    if (!textA) return join(Operand::Type::Condition, std::move(a), rel, std::move(b));
    if (a.foldedByCollation || b.foldedByCollation) {
      // The folded collation ignores case on both sides, so each side must be folded by it or
      // equal its own folding. UPPER(x) = 'Abba' cannot hold exactly, yet the collation would
      // match it, so it gets no translation.
      if (!(a.foldedByCollation || a.foldFixed) || !(b.foldedByCollation || b.foldFixed)) return {};
      return join(Operand::Type::Condition, std::move(a), rel, std::move(b),
                  QStringLiteral(" COLLATE ") + c_.foldedCollation);
    }
    if (op == ExprOp::Equal || op == ExprOp::NotEqual)
      return join(Operand::Type::Condition, std::move(a), rel, std::move(b));
    // Equality went out above without a collation; the order comparisons need the exact one, or
    // there is no translation.
    if (c_.exactCollation.isEmpty()) return {};
    return join(Operand::Type::Condition, std::move(a), rel, std::move(b),
                QStringLiteral(" COLLATE ") + c_.exactCollation);
  }

  const SqlContext& c_;
};

}  // namespace

std::optional<SqlFragment> sqlWhere(const ExprNode& tree, const SqlContext& context) {
  Translator t(context);
  Maybe c = t.condition(tree);
  if (!c) return {};
  return std::move(c->frag);
}

std::optional<std::vector<SqlOrderTerm>> sqlOrder(const OrderList& terms, const SqlContext& context) {
  Translator t(context);
  std::vector<SqlOrderTerm> out;
  for (const auto& term : terms) {
    auto sql = t.orderTerm(term.expr, term.descending);
    // One term without a translation gives up the whole order, since leaving it out would sort
    // differently. An empty list gives an empty vector, not an empty optional.
    if (!sql) return {};
    out.push_back(std::move(*sql));
  }
  return out;
}

}  // namespace rt
