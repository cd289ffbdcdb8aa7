/*
 * Compiles order terms against a scope of names, evaluates them into a key for the current record
 * and compares two such keys; a text is parsed first, and the first term that fails to compile
 * ends the work with its error.
 */
#include "runtime/expr/OrderExpression.h"

#include "runtime/expr/Compare.h"
#include "runtime/expr/Parser.h"

namespace rt {

Parsed<OrderExpression> OrderExpression::compile(const OrderList& terms, const NameScope& names) {
  OrderExpression order;
  for (const auto& t : terms) {
    auto compiled = Expression::compile(t.expr, names);
    if (!compiled) return compiled.error();
    order.terms_.push_back({std::move(compiled.value()), t.descending});
  }
  return order;
}

Parsed<OrderExpression> OrderExpression::compile(const QString& text, const NameScope& names) {
  auto terms = parseOrder(text);
  if (!terms) return terms.error();
  return compile(terms.value(), names);
}

std::vector<Value> OrderExpression::evaluate() const {
  std::vector<Value> key;
  key.reserve(terms_.size());
  for (const auto& t : terms_) key.push_back(t.expr.evaluate());
  return key;
}

int OrderExpression::compare(const std::vector<Value>& a, const std::vector<Value>& b) const {
  // The first term that differs decides, and a descending term flips the sign; the length checks
  // keep a short key from being read past its end.
  for (std::size_t i = 0; i < terms_.size() && i < a.size() && i < b.size(); ++i) {
    const int c = compareValues(a[i], b[i]);
    if (c != 0) return terms_[i].descending ? -c : c;
  }
  return 0;
}

}  // namespace rt
