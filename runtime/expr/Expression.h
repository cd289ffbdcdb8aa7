#pragma once
// A filter or any other expression with its names bound: compile once, evaluate per record.
//
//   rt::Bindings names;                       // filled by the tables and the procedure
//   auto f = rt::Expression::compile("UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)", names);
//   if (!f) show(f.error().text());           // "unknown name 'TUN:Medium' at 7"
//   ... for each record read into the buffers: if (f.value().test()) take it;
//
// Evaluation cannot fail: every operator and function is defined for every value (Syntax.h).
#include <memory>

#include "runtime/expr/Bindings.h"
#include "runtime/expr/Syntax.h"

namespace rt {

class Expression {
 public:
  // Resolves every name through the scope (an unknown name is an error naming it and its position) and
  // works out once what does not depend on any name (UPPER('cd') becomes 'CD').
  static Parsed<Expression> compile(const ExprNode& tree, const NameScope& names);
  static Parsed<Expression> compile(const QString& text, const NameScope& names);
  // A text of the program's own (a report column, a range): an unknown name throws rt::UnknownName and a
  // text that does not parse std::logic_error, since either is a fault of the program, not of its user.
  static Expression compileOwn(const QString& text, const NameScope& names);

  Value evaluate() const;
  // The value as a condition: a non-zero number or a non-blank text.
  bool test() const { return evaluate().truth(); }

  struct Step;

 private:
  explicit Expression(std::shared_ptr<const Step> root) : root_(std::move(root)) {}
  std::shared_ptr<const Step> root_;
};

}  // namespace rt
