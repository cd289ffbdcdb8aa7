/*
 * Turns numbers into text through number and digit-pattern pictures, and reads typed text back
 * into values. formatNumber() has digitsOf() split the value into decimal digit strings, then lays
 * sign, fill, grouping, prefix and suffix around them; deformatNumber() strips these off again,
 * taking its marks from the same groupMark() and decimalMark(). The pattern pair handles whole
 * numbers only, dropping digits into the picture's places or gathering them from the text.
 */
#include <cmath>

#include "runtime/values/PictureForms.h"
#include "runtime/values/Text.h"

namespace rt::pictureforms {

namespace {

struct Digits {
  QString whole;
  QString fraction;
  bool negative = false;
  bool valid = true;
};

QString unsignedDigits(qint64 n) {
  // Negates in unsigned arithmetic, since the lowest qint64 has no positive counterpart; the sign
  // is dropped and left to the caller.
  const quint64 a = n < 0 ? quint64(0) - quint64(n) : quint64(n);
  return QString::number(a);
}

bool allZero(const QString& s) {
  for (QChar c : s)
    if (c != QLatin1Char('0')) return false;
  return true;
}

Digits digitsOf(const Value& v, int places) {
  Digits d;
  if (v.isNumber() && !v.isReal()) {
    const qint64 n = v.toInt();
    d.whole = unsignedDigits(n);
    d.fraction = QString(places, QLatin1Char('0'));
    d.negative = n < 0;
    return d;
  }
  const double x = v.toReal();
  if (!std::isfinite(x)) {
    d.valid = false;
    return d;
  }
  const QString s = QString::number(std::fabs(x), 'f', places);
  const qsizetype point = s.indexOf(QLatin1Char('.'));
  d.whole = point < 0 ? s : s.left(point);
  d.fraction = point < 0 ? QString() : s.mid(point + 1);
  // A value that rounds to nothing loses its sign: -0.001 at two places gives 0.00, not -0.00.
  d.negative = x < 0 && !(allZero(d.whole) && allZero(d.fraction));
  return d;
}

QChar groupMark(const Picture& p) {
  switch (p.grouping()) {
    case Picture::Grouping::Period: return QLatin1Char('.');
    case Picture::Grouping::Space: return QLatin1Char(' ');
    case Picture::Grouping::Hyphen: return QLatin1Char('-');
    case Picture::Grouping::Default: break;
  }
  return p.decimal() == Picture::Decimal::Comma ? QLatin1Char('.') : QLatin1Char(',');
}

QChar decimalMark(const Picture& p) {
  return p.decimal() == Picture::Decimal::Comma ? QLatin1Char(',') : QLatin1Char('.');
}

QString grouped(const QString& whole, QChar mark) {
  QString out;
  const qsizetype n = whole.size();
  for (qsizetype i = 0; i < n; ++i) {
    // Counts from the right, so 1234567 gets marks before the 2 and the 5; i > 0 keeps one off the
    // front of 123.
    if (i > 0 && (n - i) % 3 == 0) out += mark;
    out += whole.at(i);
  }
  return out;
}

qint64 nearestWhole(const Value& v) {
  if (!v.isReal()) return v.toInt();
  const double x = v.toReal();
  // The limit lies inside the qint64 range (about 9.22e18), because std::llround() has no defined
  // result beyond it; such values count as 0.
  if (!std::isfinite(x) || std::fabs(x) >= 9.0e18) return 0;
  return std::llround(x);
}

}  // namespace

QString formatNumber(const Picture& p, const Value& value) {
  const int places = p.places();
  const Digits d = digitsOf(value, places);
  if (!d.valid) return {};
  if (p.blankWhenZero() && allZero(d.whole) && allZero(d.fraction)) return {};

  const bool leading = p.sign() == Picture::Sign::Leading;
  const bool trailing = p.sign() == Picture::Sign::Trailing;
  const bool showsPoint = p.decimal() != Picture::Decimal::Implied && places > 0;
  // Every character the picture shows counts in its size, so the integer places are what is left.
  const int intPlaces = p.width() - int(p.prefix().size()) - (leading ? 1 : 0) -
                        (p.fill() == Picture::Fill::Asterisk ? 1 : 0) - (showsPoint ? 1 : 0) - places -
                        (trailing ? 1 : 0) - int(p.suffix().size());

  // "@N12_.2-B" leaves 12 - 1 - 2 - 1 = 8 places, so 1234.5 gives three blanks, "1 234", ".50" and
  // a blank for the sign.
  QString whole = d.whole;
  if (intPlaces <= 0 && places > 0 && allZero(whole)) whole.clear();
  if (p.fill() == Picture::Fill::None && intPlaces >= 5) whole = grouped(whole, groupMark(p));

  const QString floatingSign = d.negative && !trailing ? QStringLiteral("-") : QString();
  QString body;
  switch (p.fill()) {
    case Picture::Fill::None:
    case Picture::Fill::Space:
      body = (floatingSign + whole).rightJustified(intPlaces + (leading ? 1 : 0), QLatin1Char(' '));
      break;
    case Picture::Fill::Zero:
    case Picture::Fill::Asterisk: {
      const bool stars = p.fill() == Picture::Fill::Asterisk;
      // Without a sign place the minus takes one of the fill's: -5 through "@n03" is "-05".
      const int room = intPlaces - (d.negative && p.sign() == Picture::Sign::None ? 1 : 0);
      body = whole.rightJustified(room, stars ? QLatin1Char('*') : QLatin1Char('0'));
      if (stars) body.prepend(QLatin1Char('*'));
      if (leading) body.prepend(d.negative ? QLatin1Char('-') : QLatin1Char(' '));
      else if (!trailing) body.prepend(floatingSign);
      break;
    }
  }

  QString out = p.prefix() + body;
  if (places > 0) {
    if (showsPoint) out += decimalMark(p);
    out += d.fraction;
  }
  if (trailing) out += d.negative ? QLatin1Char('-') : QLatin1Char(' ');
  return out + p.suffix();
}

Value deformatNumber(const Picture& p, const QString& text, bool* fits) {
  QString t = trimmed(text);
  bool negative = false;
  // Runs before and after the prefix and suffix come off, since the minus may stand outside them
  // ("-$5") or inside ("$-5", as formatNumber() writes it).
  const auto takeSign = [&] {
    t = trimmed(t);
    if (t.startsWith(QLatin1Char('-'))) {
      negative = true;
      t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-'))) {
      negative = true;
      t.chop(1);
    }
    t = trimmed(t);
  };
  takeSign();
  // The text has lost its outer blanks, so the affixes must be compared without theirs.
  const QString prefix = trimmed(p.prefix());
  const QString suffix = trimmed(p.suffix());
  if (!prefix.isEmpty() && t.startsWith(prefix)) t.remove(0, prefix.size());
  if (!suffix.isEmpty() && t.endsWith(suffix)) t.chop(suffix.size());
  takeSign();

  const QChar point = decimalMark(p);
  const QChar otherPoint = point == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
  const QChar mark = groupMark(p);
  const qsizetype lastPoint = t.lastIndexOf(point);
  QString cleaned;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    // Only the last decimal mark counts; earlier ones are dropped like grouping marks, so
    // "1,234.50" becomes "1234.50".
    if (c == point) {
      if (i == lastPoint) cleaned += QLatin1Char('.');
    } else if (c != QLatin1Char(' ') && c != QLatin1Char('*') && c != mark && c != otherPoint) {
      cleaned += c;
    }
  }
  double x = numberFromText(cleaned, fits);
  // Typed without a point, the last digits are the implied places: 1234 with two places is 12.34,
  // while a typed 12.34 stays.
  if (p.decimal() == Picture::Decimal::Implied && !cleaned.contains(QLatin1Char('.')))
    x /= std::pow(10.0, p.places());
  if (negative) x = -x;
  // Below 9.0e15 a double holds every whole number exactly, so the value can go back as an
  // integer.
  if (x == std::trunc(x) && std::fabs(x) < 9.0e15) return Value(qint64(x));
  return Value(x);
}

QString formatPattern(const Picture& p, const Value& value) {
  const qint64 n = nearestWhole(value);
  if (p.blankWhenZero() && n == 0) return {};
  const QString digits = unsignedDigits(n);
  QString out = p.pattern();
  qsizetype next = digits.size() - 1;
  qsizetype leftmostPlace = -1;
  // Fills from the right: 7 in "(<<#)" gives "(  7)"; 1234 leaves its 1 over, which goes in before
  // the leftmost place as "(1234)".
  for (qsizetype i = out.size() - 1; i >= 0; --i) {
    const QChar c = out.at(i);
    if (c != QLatin1Char('<') && c != QLatin1Char('#')) continue;
    leftmostPlace = i;
    if (next >= 0) out[i] = digits.at(next--);
    else out[i] = c == QLatin1Char('#') ? QLatin1Char('0') : QLatin1Char(' ');
  }
  if (next >= 0 && leftmostPlace >= 0) out.insert(leftmostPlace, digits.left(next + 1));
  return out;
}

Value deformatPattern(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  // No digits, or more than a qint64 holds, gives 0.
  return Value(ok ? n : qint64(0));
}

}  // namespace rt::pictureforms
