#include "tools/SongTimes.h"

#include <QRegularExpression>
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
  // A length of a day or more is no time of day: a sheet wrote minutes and seconds it had no other reading of.
  if (sheet || hours >= 24) {
    SongTimeReading r = typed;
    if (!sheet) r.how = How::Plain;
    return r;
  }
  // The export's own form: the song's length, unless the text came from a sheet that did not say so.
  written.how = How::Hours;
  written.typed = typed.typed;
  written.other = typed.time;
  return written;
}

SongTimeReading unread(qint32 time = 0) {
  SongTimeReading r;
  r.time = time;
  r.how = How::Unread;
  return r;
}

}  // namespace

SongTimeReading readSongTime(const QString& given) {
  static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+)(\\.[0-9]+)?$"));
  static const QRegularExpression clock(QStringLiteral(
      "^([0-9]{1,5}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.,]([0-9]+))?)?(?:\\s*([AaPp])\\.?\\s*[Mm]\\.?)?$"));
  const QString text = given.trimmed();
  if (text.isEmpty()) return {};

  if (const QRegularExpressionMatch m = number.match(text); m.hasMatch()) {
    const double v = text.toDouble();
    if (v < 0 || v > std::numeric_limits<qint32>::max()) return unread();
    if (m.capturedLength(2) == 0) {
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

  const QRegularExpressionMatch m = clock.match(text);
  if (!m.hasMatch()) return unread();
  const QString first = m.captured(1);
  int hours = first.toInt();
  const int minutes = m.captured(2).toInt();
  const bool twoParts = !m.hasCaptured(3);
  const int seconds = twoParts ? 0 : m.captured(3).toInt();
  if (minutes > 59 || seconds > 59) return unread();
  const bool twelveHours = m.hasCaptured(5);
  if (twelveHours) {
    if (hours > 12) return unread();
    hours = hours % 12 + (m.captured(5).toUpper() == QLatin1String("P") ? 12 : 0);
  }
  // Two numbers are minutes and seconds; a sheet's clock time of them (3:45 AM) is named.
  if (twoParts) return minutesAndSeconds(hours, minutes, twelveHours ? How::Minutes : How::Plain);
  if (hours > rt::kMaxHours) return unread();
  const QString fraction = m.captured(4).left(2);
  const int hundredths = fraction.size() == 1 ? fraction.toInt() * 10 : fraction.toInt();
  const bool padded = first.size() > 1 && first.startsWith(QLatin1Char('0'));
  return clockTime(hours, minutes, seconds, hundredths, twelveHours || padded, How::Plain);
}

}  // namespace tvp
