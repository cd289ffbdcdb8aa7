/*
 * Turns a value into a whole number, a real, a text or a truth, whichever of the three kinds it
 * holds. Text goes through numberFromText, which scans a sign, digits and a fraction and converts
 * that prefix. Numbers convert directly.
 */
#include "runtime/values/Value.h"

#include <cmath>

#include "runtime/values/Text.h"

namespace rt {

double numberFromText(const QString& s, bool* ok) {
  // Blanks around the number are no part of it.
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] == QLatin1Char(' ')) ++from;
  while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
  const QStringView t = QStringView(s).mid(from, to - from);
  qsizetype i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  const qsizetype digitsFrom = i;
  // A whole number of up to 15 plain digits is read as it stands; anything longer or with a point goes
  // through the conversion of a real number.
  qint64 whole = 0;
  bool plain = true;
  while (i < t.size() && t[i].isDigit()) {
    const char16_t c = t[i].unicode();
    // Fifteen digits stay below 2^53, so the result is exact as a double.
    if (c >= u'0' && c <= u'9' && i - digitsFrom < 15)
      whole = whole * 10 + (c - u'0');
    else
      plain = false;
    ++i;
  }
  if (i < t.size() && t[i] == QLatin1Char('.')) {
    plain = false;
    ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
  }
  // A lone point moves i but is no number, while ".5" is one. "12abc" gives 12 with *ok false.
  const bool any = i > digitsFrom && !(i == digitsFrom + 1 && t[digitsFrom] == QLatin1Char('.'));
  if (ok) *ok = any && i == t.size();
  if (!any) return 0.0;
  if (plain) return double(digitsFrom > 0 && t[0] == QLatin1Char('-') ? -whole : whole);
  return t.left(i).toDouble();
}

qint64 Value::toInt() const {
  if (auto p = std::get_if<qint64>(&v_)) return *p;
  // Fractions are dropped toward zero: -2.7 gives -2.
  if (auto p = std::get_if<double>(&v_)) return qint64(std::trunc(*p));
  return qint64(std::trunc(numberFromText(std::get<QString>(v_))));
}

double Value::toReal() const {
  if (auto p = std::get_if<qint64>(&v_)) return double(*p);
  if (auto p = std::get_if<double>(&v_)) return *p;
  return numberFromText(std::get<QString>(v_));
}

QString Value::toText() const {
  if (auto p = std::get_if<qint64>(&v_)) return QString::number(*p);
  if (auto p = std::get_if<double>(&v_)) {
    // Without this branch 1e15 would show as "1e+15", since 15 significant digits cannot write it
    // plainly.
    if (*p == std::trunc(*p) && std::fabs(*p) < 9.0e15) return QString::number(qint64(*p));
    return QString::number(*p, 'g', 15);
  }
  return std::get<QString>(v_);
}

bool Value::truth() const {
  // The text "0" is true, because just blanks make a text false.
  if (isText()) return !isBlank(std::get<QString>(v_));
  return toReal() != 0.0;
}

}  // namespace rt
