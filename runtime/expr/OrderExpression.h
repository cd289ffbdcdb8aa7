#pragma once
// An order text with its names bound, for ordering records in process: evaluate the terms of each
// record into a key, then compare keys. Texts order letter for letter (UPPER(...) for case-blind
// order), numbers numerically, each term descending when it was written with "-".
#include <vector>

#include "runtime/expr/Expression.h"
#include "runtime/expr/Syntax.h"

namespace rt {

class OrderExpression {
 public:
  static Parsed<OrderExpression> compile(const OrderList& terms, const NameScope& names);
  static Parsed<OrderExpression> compile(const QString& text, const NameScope& names);

  bool empty() const { return terms_.empty(); }
  std::size_t size() const { return terms_.size(); }

  // The key of the record now in the bound buffers.
  std::vector<Value> evaluate() const;
  // <0 when key a comes before key b, 0 when they tie.
  int compare(const std::vector<Value>& a, const std::vector<Value>& b) const;

 private:
  struct Term {
    Expression expr;
    bool descending;
  };
  std::vector<Term> terms_;
};

}  // namespace rt
