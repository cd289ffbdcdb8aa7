#include "runtime/values/Value.h"

#include <cmath>

#include "runtime/values/Text.h"

namespace rt {

double numberFromText(const QString& s, bool* ok) {
  const QString t = trimmed(s);
  qsizetype i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  const qsizetype digitsFrom = i;
  while (i < t.size() && t[i].isDigit()) ++i;
  if (i < t.size() && t[i] == QLatin1Char('.')) {
    ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
  }
  const bool any = i > digitsFrom && !(i == digitsFrom + 1 && t[digitsFrom] == QLatin1Char('.'));
  if (ok) *ok = any && i == t.size();
  if (!any) return 0.0;
  return t.left(i).toDouble();
}

qint64 Value::toInt() const {
  if (auto p = std::get_if<qint64>(&v_)) return *p;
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
    if (*p == std::trunc(*p) && std::fabs(*p) < 9.0e15) return QString::number(qint64(*p));
    return QString::number(*p, 'g', 15);
  }
  return std::get<QString>(v_);
}

bool Value::truth() const {
  if (isText()) return !isBlank(std::get<QString>(v_));
  return toReal() != 0.0;
}

}  // namespace rt
