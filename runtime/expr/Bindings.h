#pragma once
// The names a filter or order text may use, and where their values come from.
//
// A name is looked up once, when an expression is compiled (Expression::compile), and turned into its
// reader; the reader is called every time the expression is evaluated, so a filter always sees the
// current contents of a record buffer or variable. Names compare without regard to case.
//
// Lifetime: a compiled expression keeps the readers it was given. Whatever a reader refers to (a record
// buffer, a procedure's variable) must outlive the expressions compiled against it, which holds when a
// procedure's views and filters live no longer than the procedure's own bind scope.
#include <QHash>
#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

#include "runtime/values/Value.h"

namespace rt {

using Reader = std::function<Value()>;

// Anything that can resolve names: the caller's records, variables and globals.
class NameScope {
 public:
  virtual ~NameScope() = default;
  // The reader of the name, or an empty function when the name is not known.
  virtual Reader lookup(const QString& name) const = 0;
};

// A registry of names in nested scopes: the base scope for names bound for good (record fields and
// memos of open tables, globals), and one scope per running procedure for its own variables
// (BRW1::Sort3:Reset:MED:Media), opened at the procedure's entry and closed at its exit. The innermost
// scope wins; names not found fall through to the outer scope given at construction (for example a
// process-wide registry of globals beneath a per-thread one).
class Bindings : public NameScope {
 public:
  explicit Bindings(const NameScope* outer = nullptr);

  // Binds in the innermost scope; binding a name again in the same scope replaces it.
  void bind(const QString& name, Reader read);

  // Binds a variable read at evaluation time: texts as text, whole numbers of any width as whole, floating
  // point as real.
  template <class T>
  void bindVariable(const QString& name, const T& variable) {
    if constexpr (std::is_integral_v<T>)
      bind(name, [&variable] { return Value(qint64(variable)); });
    else if constexpr (std::is_floating_point_v<T>)
      bind(name, [&variable] { return Value(double(variable)); });
    else
      bind(name, [&variable] { return Value(QString(variable)); });
  }

  void pushScope();
  // Drops the innermost scope and its names; the base scope stays.
  void popScope();
  int depth() const { return int(scopes_.size()); }

  Reader lookup(const QString& name) const override;

  // Opens a scope for the life of the object: one per procedure run.
  class Scope {
   public:
    explicit Scope(Bindings& b) : b_(b) { b_.pushScope(); }
    ~Scope() { b_.popScope(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Bindings& b_;
  };

 private:
  const NameScope* outer_;
  std::vector<QHash<QString, Reader>> scopes_;
};

}  // namespace rt
