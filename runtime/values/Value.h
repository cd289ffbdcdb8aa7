#pragma once
// A run-time value: what a record field, a bound variable or an expression yields.
// Numbers are whole (LONG, BYTE, SHORT, DECIMAL without fraction) or real (results of arithmetic);
// text is kept as stored, trailing blanks included.
#include <QString>
#include <QtGlobal>
#include <variant>

namespace rt {

class Value {
 public:
  Value() : v_(qint64(0)) {}
  Value(int n) : v_(qint64(n)) {}
  Value(qint64 n) : v_(n) {}
  Value(double d) : v_(d) {}
  Value(const QString& s) : v_(s) {}
  Value(const char* s) : v_(QString::fromUtf8(s)) {}

  bool isText() const { return std::holds_alternative<QString>(v_); }
  bool isNumber() const { return !isText(); }
  bool isReal() const { return std::holds_alternative<double>(v_); }

  // Text read as a number the way the runtime does: leading blanks skipped, the longest numeric
  // prefix taken, anything else (blank, letters) gives 0.
  qint64 toInt() const;
  double toReal() const;
  // Numbers in their plain decimal form ("12", "-3", "2.5").
  QString toText() const;
  // True for a non-zero number or a non-blank text.
  bool truth() const;

  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  std::variant<qint64, double, QString> v_;
};

// Parses the numeric prefix of a text (see Value::toInt). Sets *ok when the whole clipped text was numeric.
double numberFromText(const QString& s, bool* ok = nullptr);

}  // namespace rt
