#include "runtime/expr/Compare.h"

#include <cmath>

#include "runtime/values/Text.h"

namespace rt {

namespace {

int sign(int c) { return (c > 0) - (c < 0); }

// Exact even where a whole number has no real of the same value (beyond 2^53), as SQLite compares.
int compareWholeReal(qint64 i, double d) {
  if (d != d) return 0;
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  const double whole = std::trunc(d);
  const qint64 t = qint64(whole);
  if (i != t) return i < t ? -1 : 1;
  return (whole > d) - (whole < d);
}

int compareNumbers(const Value& a, const Value& b) {
  if (!a.isReal() && !b.isReal()) {
    const qint64 x = a.toInt(), y = b.toInt();
    return (x > y) - (x < y);
  }
  if (!a.isReal()) return compareWholeReal(a.toInt(), b.toReal());
  if (!b.isReal()) return -compareWholeReal(b.toInt(), a.toReal());
  const double x = a.toReal(), y = b.toReal();
  return (x > y) - (x < y);
}

// text against number, as seen from the text's side
int compareMixed(const QString& text, const Value& number) {
  bool numeric = false;
  const double t = numberFromText(text, &numeric);
  if (numeric) return compareNumbers(Value(t), number);
  return sign(compareExact(text, number.toText()));
}

}  // namespace

int compareValues(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return compareNumbers(a, b);
  if (a.isText() && b.isText()) return sign(compareExact(a.toText(), b.toText()));
  if (a.isText()) return compareMixed(a.toText(), b);
  return -compareMixed(b.toText(), a);
}

}  // namespace rt
