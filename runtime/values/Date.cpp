#include "runtime/values/Date.h"

#include <QDateTime>
#include <QTime>
#include <limits>

namespace rt {

namespace {

constexpr qint64 kDayZeroJulian = 2378858;  // 28 December 1800

int fromJulian(qint64 julian) {
  const qint64 day = julian - kDayZeroJulian;
  return day < 0 || day > kLastDayNumber ? 0 : int(day);
}

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

int today() { return dayNumber(QDate::currentDate()); }

int dayNumber(int year, int month, int day) {
  qint64 y = year;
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

int dayOfWeek(int day) { return int(((qint64(day) % 7) + 7) % 7); }

int expandYear(int twoDigits, int thisYear) {
  const int lowest = thisYear - 80;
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

TimeParts timeParts(int time) {
  TimeParts p;
  if (time <= 0) return p;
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
