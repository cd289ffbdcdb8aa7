/*
 * Converts between calendar dates or clock times and the plain integers that stand for them. Dates
 * go through QDate's Julian day, shifted by a fixed offset, and both overloads of dayNumber end in
 * the same range check; the functions that take a date apart go back through dateOf. Times are
 * packed by timeValue and unpacked by timeParts, while readWrittenTime checks only the form of a
 * text and leaves the ranges to timeValue. Nothing is kept between calls.
 */
#include "runtime/values/Date.h"

#include <QDateTime>
#include <QTime>
#include <limits>

namespace rt {

namespace {

constexpr qint64 kDayZeroJulian = 2378858;  // 28 December 1800

int fromJulian(qint64 julian) {
  const qint64 day = julian - kDayZeroJulian;
  // The range is checked in 64 bits before narrowing, so a far-off date becomes 0 instead of
  // wrapping into a valid-looking day.
  return day < 0 || day > kLastDayNumber ? 0 : int(day);
}

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

int today() { return dayNumber(QDate::currentDate()); }

int dayNumber(int year, int month, int day) {
  qint64 y = year;
  // Months are counted from 0 so that floor division gives the carry: month 0 gives m0 = -1, a
  // carry of -1 and m = 12, December of the year before.
  const qint64 m0 = qint64(month) - 1;
  y += floorDiv(m0, 12);
  const int m = int(m0 - floorDiv(m0, 12) * 12) + 1;
  // Years this far out cannot come back into range through the day count of an int.
  if (y < -10000 || y > 20000) return 0;
  const QDate first(int(y), m, 1);
  if (!first.isValid()) return 0;
  return fromJulian(first.toJulianDay() + qint64(day) - 1);
}

int dayNumber(const QDate& date) { return date.isValid() ? fromJulian(date.toJulianDay()) : 0; }

QDate dateOf(int day) {
  if (day < 0 || day > kLastDayNumber) return {};
  return QDate::fromJulianDay(kDayZeroJulian + day);
}

int yearOf(int day) {
  const QDate d = dateOf(day);
  return d.isValid() ? d.year() : 0;
}

int monthOf(int day) {
  const QDate d = dateOf(day);
  return d.isValid() ? d.month() : 0;
}

int dayOfMonth(int day) {
  const QDate d = dateOf(day);
  return d.isValid() ? d.day() : 0;
}

// C++ remainders keep the sign of the dividend, so -1 gives -1 and the second step turns it into
// 6.
int dayOfWeek(int day) { return int(((qint64(day) % 7) + 7) % 7); }

int expandYear(int twoDigits, int thisYear) {
  const int lowest = thisYear - 80;
  // With thisYear 2024, lowest is 1944 and its century 1900: 44 gives 1944, while 43 gives 1943,
  // below the window, and moves to 2043.
  int year = lowest - ((lowest % 100) + 100) % 100 + twoDigits;
  if (year < lowest) year += 100;
  return year;
}

int now() {
  const QTime t = QTime::currentTime();
  return timeValue(t.hour(), t.minute(), t.second(), t.msec() / 10);
}

int timeValue(int hours, int minutes, int seconds, int hundredths) {
  if (hours < 0 || minutes < 0 || seconds < 0 || hundredths < 0) return 0;
  if (minutes > 59 || seconds > 59 || hundredths > 99) return 0;
  const qint64 time = ((qint64(hours) * 60 + minutes) * 60 + seconds) * 100 + hundredths + 1;
  return time > std::numeric_limits<qint32>::max() ? 0 : int(time);
}

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isBlankChar(QChar c) { return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')); }

}  // namespace

bool readWrittenTime(QStringView t, WrittenTime& time) {
  WrittenTime w;
  qsizetype i = 0;
  QStringView hours, fraction;
  const auto at = [&](char ch) { return i < t.size() && t[i] == QLatin1Char(ch); };
  // A run of least to most digits from i, read into `into`.
  const auto part = [&](qsizetype least, qsizetype most, int* into, QStringView* digits = nullptr) {
    qsizetype n = 0;
    while (i + n < t.size() && isAsciiDigit(t[i + n])) ++n;
    // The whole run is counted first, so a run that is too long fails instead of being cut:
    // "1:234" is refused.
    if (n < least || n > most) return false;
    if (into) *into = t.mid(i, n).toInt();
    if (digits) *digits = t.mid(i, n);
    i += n;
    return true;
  };
  if (!part(1, 5, &w.hours, &hours) || !at(':')) return false;
  ++i;
  if (!part(1, 2, &w.minutes)) return false;
  if (at(':')) {
    ++i;
    if (!part(1, 2, &w.seconds)) return false;
    w.withSeconds = true;
    if (at('.') || at(',')) {
      ++i;
      if (!part(1, t.size(), nullptr, &fraction)) return false;
      const QStringView cs = fraction.left(2);
      w.hundredths = cs.size() == 1 ? cs.toInt() * 10 : cs.toInt();
    }
  }
  if (i < t.size()) {
    while (i < t.size() && isBlankChar(t[i])) ++i;
    if (i == t.size() || !QStringView(u"AaPp").contains(t[i])) return false;
    w.half = t[i++].toUpper();
    if (at('.')) ++i;
    while (i < t.size() && isBlankChar(t[i])) ++i;
    if (!at('M') && !at('m')) return false;
    ++i;
    if (at('.')) ++i;
    if (i != t.size()) return false;
  }
  w.paddedHour = hours.size() > 1 && hours.startsWith(QLatin1Char('0'));
  time = w;
  return true;
}

int lengthValue(QStringView text) {
  WrittenTime w;
  if (!readWrittenTime(text, w) || !w.withSeconds || !w.half.isNull()) return 0;
  return timeValue(w.hours, w.minutes, w.seconds, w.hundredths);
}

TimeParts timeParts(int time) {
  TimeParts p;
  if (time <= 0) return p;
  // The offset of 1 comes off first: 360001 becomes 360000 hundredths, exactly 1 hour.
  int rest = time - 1;
  p.hundredths = rest % 100;
  rest /= 100;
  p.seconds = rest % 60;
  rest /= 60;
  p.minutes = rest % 60;
  p.hours = rest / 60;
  return p;
}

}  // namespace rt
