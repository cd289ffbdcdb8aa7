#pragma once
// A field, memo, key or table name in the program's own code that nothing declares. Such a name is a
// fault of the program, not of the user: it is thrown where the name is resolved, so that the test that
// runs the code fails instead of reading an empty value. Names a user types are looked up with the
// lenient forms (Table::findField, Expression::compile) and get a message instead.
#include <QString>
#include <stdexcept>

namespace rt {

class UnknownName : public std::logic_error {
 public:
  UnknownName(const QString& name, const QString& where)
      : std::logic_error((QStringLiteral("unknown name '") + name + QStringLiteral("' in ") + where).toStdString()),
        name_(name) {}
  const QString& name() const { return name_; }

 private:
  QString name_;
};

}  // namespace rt
