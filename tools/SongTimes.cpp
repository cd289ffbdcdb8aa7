#include "tools/SongTimes.h"

#include <QStringView>
#include <cmath>
#include <limits>

#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Value.h"

namespace tvp {
namespace {

using How = SongTimeReading::How;

// 0:00:00 is how a song without a time goes out.
qint32 stored(qint64 time) { return time == 1 ? 0 : qint32(time); }

SongTimeReading minutesAndSeconds(qint64 minutes, int seconds, How how) {
  SongTimeReading r;
  r.time = stored(rt::timeValue(int(minutes / 60), int(minutes % 60), seconds));
  r.how = how;
  r.typed = QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
  return r;
}

// A length of hours, minutes and seconds (and hundredths). With no seconds it may as well be minutes and
// seconds that a sheet took for hours and minutes: `sheet` when the text shows a sheet wrote it.
SongTimeReading clockTime(int hours, int minutes, int seconds, int hundredths, bool sheet, How asWritten) {
  SongTimeReading written;
  written.time = stored(rt::timeValue(hours, minutes, seconds, hundredths));
  written.how = asWritten;
  if (seconds != 0 || hundredths != 0) return written;
  const SongTimeReading typed = minutesAndSeconds(hours, minutes, How::Minutes);
  // Under an hour: read as minutes and seconds, it would last less than a minute.
  if (hours == 0) {
    if (sheet) {
      written.how = asWritten == How::Plain ? How::Hours : asWritten;
      written.typed = typed.typed;
      written.other = typed.time;
    }
    return written;
  }
  if (sheet) return typed;
  // The export's own form, of a day and more as well: the song's length, unless the text came from a sheet
  // that did not say so (a sheet writes a length of 25:10 typed as 25:10:00 too).
  written.how = How::Hours;
  written.typed = typed.typed;
  written.other = typed.time;
  return written;
}

// ASCII digits only, as a song time is written; a run of them from `at`.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
qsizetype digitsFrom(QStringView t, qsizetype at) {
  qsizetype n = 0;
  while (at + n < t.size() && isDigit(t[at + n])) ++n;
  return n;
}

// A plain number: a sign, digits, and a point with digits. `fraction` when it has the point.
bool plainNumber(QStringView t, bool& fraction) {
  qsizetype i = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
  const qsizetype whole = digitsFrom(t, i);
  if (whole == 0) return false;
  i += whole;
  fraction = i < t.size();
  if (!fraction) return true;
  if (t[i] != QLatin1Char('.')) return false;
  const qsizetype part = digitsFrom(t, i + 1);
  return part > 0 && i + 1 + part == t.size();
}

SongTimeReading unread(qint32 time = 0) {
  SongTimeReading r;
  r.time = time;
  r.how = How::Unread;
  return r;
}

}  // namespace

SongTimeReading readSongTime(const QString& given) {
  const QString text = given.trimmed();
  if (text.isEmpty()) return {};

  if (bool fraction = false; plainNumber(text, fraction)) {
    const double v = text.toDouble();
    if (v < 0 || v > std::numeric_limits<qint32>::max()) return unread();
    if (!fraction) {
      // A whole number below 24 is minutes; any other a time value.
      if (v < 24) return minutesAndSeconds(qint64(v), 0, How::Plain);
      SongTimeReading r;
      r.time = stored(qint64(v));
      return r;
    }
    if (v == 0) return {};
    if (v < 1) {
      // A sheet's time in a cell without a time format: the clock time it is.
      const qint64 hundredths = std::llround(v * 24 * 60 * 60 * 100);
      return clockTime(int(hundredths / 360000), int(hundredths / 6000 % 60), int(hundredths / 100 % 60),
                       int(hundredths % 100), true, How::DayFraction);
    }
    // 3.5 may be minutes and seconds or a part of a minute: stored as the minutes rule reads it, and told.
    return unread(stored(v < 24 ? rt::deformatPicture(text, QStringLiteral("@T4")).toInt() / 60 + 1
                                : rt::Value(text).toInt()));
  }

  rt::WrittenTime c;
  if (!rt::readWrittenTime(text, c)) return unread();
  int hours = c.hours;
  const int minutes = c.minutes;
  const bool twoParts = !c.withSeconds;
  const int seconds = c.seconds;
  if (minutes > 59 || seconds > 59) return unread();
  const bool twelveHours = !c.half.isNull();
  if (twelveHours) {
    if (hours > 12) return unread();
    hours = hours % 12 + (c.half == QLatin1Char('P') ? 12 : 0);
  }
  // Two numbers are minutes and seconds; a sheet's clock time of them (3:45 AM) is named.
  if (twoParts) return minutesAndSeconds(hours, minutes, twelveHours ? How::Minutes : How::Plain);
  const int hundredths = c.hundredths;
  // Longer than a song time holds.
  if (rt::timeValue(hours, minutes, seconds, hundredths) == 0) return unread();
  return clockTime(hours, minutes, seconds, hundredths, twelveHours || c.paddedHour, How::Plain);
}

}  // namespace tvp
