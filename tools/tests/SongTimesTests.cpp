#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Value.h"
#include "tools/SongTimes.h"

namespace {

using How = tvp::SongTimeReading::How;

qint32 t(int h, int m, int s, int cs = 0) { return rt::timeValue(h, m, s, cs); }

// The texts a song time may be are first of all patterns: a number, or a clock time. This is the reading as
// the patterns state it, for the reading the import does to be checked against on any text.
tvp::SongTimeReading byPatterns(const QString& given) {
  static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+)(\\.[0-9]+)?$"));
  static const QRegularExpression clock(QStringLiteral(
      "^([0-9]{1,5}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.,]([0-9]+))?)?(?:\\s*([AaPp])\\.?\\s*[Mm]\\.?)?$"));
  const QString text = given.trimmed();
  const QRegularExpressionMatch n = number.match(text);
  const QRegularExpressionMatch m = clock.match(text);
  if (text.isEmpty() || n.hasMatch()) return tvp::readSongTime(given);  // the number rules are not in question
  if (!m.hasMatch()) {
    tvp::SongTimeReading r;
    r.how = How::Unread;
    return r;
  }
  // The clock time the pattern finds, written again in the plainest form, which the table below reads.
  QString plain = QStringLiteral("%1:%2").arg(m.captured(1), m.captured(2));
  if (m.hasCaptured(3)) plain += QLatin1Char(':') + m.captured(3);
  if (m.hasCaptured(4)) plain += QLatin1Char('.') + m.captured(4);
  if (m.hasCaptured(5)) plain += QLatin1Char(' ') + m.captured(5).toUpper() + QLatin1Char('M');
  return tvp::readSongTime(plain);
}

// The rule by which the import reads a song time, as texts the export, a user and office programs write
// and the length each gives. Minutes: hours and minutes as written read as minutes and seconds; Hours: read
// as written where minutes and seconds could be meant (`other` is what they would give); both named to the
// user, as are a fraction of a day and what is no song time.
TEST(SongTimes, ATextIsReadAsTheLengthItShows) {
  const struct {
    const char* text;
    qint32 time;
    How how;
    const char* by;  // who writes it so
    qint32 other = 0;
  } cases[] = {
      {"", 0, How::Plain, "no time"},
      // Minutes and seconds as a user types them, and the minutes rule of a plain number.
      {"3:45", t(0, 3, 45), How::Plain, "typed"},
      {"3:5", t(0, 3, 5), How::Plain, "typed"},
      {" 3:45 ", t(0, 3, 45), How::Plain, "typed, with blanks"},
      {"25:10", t(0, 25, 10), How::Plain, "typed, over 24 minutes"},
      {"125:00", t(2, 5, 0), How::Plain, "typed, over an hour"},
      {"5", t(0, 5, 0), How::Plain, "a number below 24 is minutes"},
      {"30", 30, How::Plain, "any other number a time value"},
      {"22501", t(0, 3, 45), How::Plain, "the export's raw time value"},
      {"0", 0, How::Plain, "no time"},
      {"0:00:00", 0, How::Plain, "the export of no time"},
      // The export's own form (@T4, no leading zero): every length it writes reads back as it was.
      {"0:03:45", t(0, 3, 45), How::Plain, "the export"},
      {"0:03:00", t(0, 3, 0), How::Plain, "the export"},
      {"0:45:00", t(0, 45, 0), How::Plain, "the export"},
      {"1:02:03", t(1, 2, 3), How::Plain, "the export"},
      {"1:02:00", t(1, 2, 0), How::Hours, "the export, or a sheet's h:mm:ss of 1:02 typed", t(0, 1, 2)},
      {"12:05:00", t(12, 5, 0), How::Hours, "the export, or a sheet's [h]:mm:ss of 12:05", t(0, 12, 5)},
      {"23:59:59", t(23, 59, 59), How::Plain, "the export"},
      {"24:00:00", t(24, 0, 0), How::Hours, "the export, or a sheet's [h]:mm:ss of 24:00", t(0, 24, 0)},
      {"60:00:00", t(60, 0, 0), How::Hours, "the export, or a sheet's [h]:mm:ss of 60:00", t(1, 0, 0)},
      {"5965:13:56", t(5965, 13, 56), How::Plain, "the export of the longest time a song holds"},
      {"5965:13:57", 0, How::Unread, "longer than a song time holds"},
      // LibreOffice Calc: HH:MM:SS AM/PM for a cell typed as a time, [HH]:MM:SS for one of 24 hours and more.
      {"03:45:00 AM", t(0, 3, 45), How::Minutes, "Calc, 3:45 typed"},
      {"12:05:00 PM", t(0, 12, 5), How::Minutes, "Calc, 12:05 typed"},
      {"01:30:00 PM", t(0, 13, 30), How::Minutes, "Calc, 13:30 typed"},
      {"25:10:00", t(25, 10, 0), How::Hours, "Calc, 25:10 typed, or the export", t(0, 25, 10)},
      {"125:00:00", t(125, 0, 0), How::Hours, "Calc, 125:00 typed, or the export", t(2, 5, 0)},
      {"03:45:00", t(0, 3, 45), How::Minutes, "Calc's [HH]:MM:SS, 3:45 typed"},
      {"12:03:45 AM", t(0, 3, 45), How::Plain, "Calc, 0:03:45 typed"},
      {"01:02:03 AM", t(1, 2, 3), How::Plain, "Calc, 1:02:03 typed"},
      {"01:02:03 PM", t(13, 2, 3), How::Plain, "Calc, 13:02:03 typed"},
      {"12:45:00 AM", t(0, 45, 0), How::Hours, "Calc, 0:45:00 or 0:45 typed", t(0, 0, 45)},
      {"00:45:00", t(0, 45, 0), How::Hours, "Calc's [HH]:MM:SS, 0:45 typed", t(0, 0, 45)},
      {"00:03:45.50", t(0, 3, 45, 50), How::Plain, "a sheet's seconds with hundredths"},
      // Other sheets: h:mm:ss AM/PM without a leading zero, h:mm AM/PM, lower case, with points.
      {"3:45:00 AM", t(0, 3, 45), How::Minutes, "h:mm:ss AM/PM, 3:45 typed"},
      {"3:45 AM", t(0, 3, 45), How::Minutes, "h:mm AM/PM, 3:45 typed"},
      {"3:45 PM", t(0, 15, 45), How::Minutes, "h:mm AM/PM, 15:45 typed"},
      {"12:30 AM", t(0, 0, 30), How::Minutes, "h:mm AM/PM, 0:30 typed"},
      {"03:45:00 am", t(0, 3, 45), How::Minutes, "lower case"},
      {"3:45 pm", t(0, 15, 45), How::Minutes, "lower case"},
      {"3:45:00 a.m.", t(0, 3, 45), How::Minutes, "with points"},
      {"3:45:00PM", t(0, 15, 45), How::Minutes, "without a blank"},
      // A sheet's time in a cell without a time format: a fraction of a day.
      {"0.15625", t(0, 3, 45), How::Minutes, "3:45 typed, as a number"},
      {"0.5", t(0, 12, 0), How::Minutes, "12:00 typed, as a number"},
      {"0.00260416666666667", t(0, 3, 45), How::DayFraction, "0:03:45 typed, as a number"},
      {"0.03125", t(0, 45, 0), How::DayFraction, "0:45 typed, as a number"},
      // No song time, or none for certain.
      {"3.5", t(0, 3, 5), How::Unread, "minutes and seconds, or three and a half minutes"},
      {"-3", 0, How::Unread, "negative"},
      {"-0:03:45", 0, How::Unread, "negative"},
      {"3:45:00:00", 0, How::Unread, "four numbers"},
      {"3:75", 0, How::Unread, "75 seconds"},
      {"3:45:75", 0, How::Unread, "75 seconds"},
      {"13:00 PM", 0, How::Unread, "hour 13 in a 12-hour clock"},
      {"long", 0, How::Unread, "no number"},
      {"3:45 min", 0, How::Unread, "a word after it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " (" + c.by + ")");
    const tvp::SongTimeReading r = tvp::readSongTime(QString::fromLatin1(c.text));
    EXPECT_EQ(r.time, c.time);
    EXPECT_EQ(r.how, c.how);
    if (c.how == How::Hours) EXPECT_EQ(r.other, c.other);
  }
}

// Any text, however odd, is read as a clock time exactly where the patterns find one, and as the same clock time:
// texts built at random of the pieces a time is written with, runs of digits of any length (other scripts'
// digits among them), separators, blanks of every kind, AM and PM as sheets write them, and stray characters.
TEST(SongTimes, AnyTextIsReadAsThePatternsOfASongTimeFindIt) {
  const QStringList pieces = {
      QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("05"), QStringLiteral("59"),
      QStringLiteral("60"), QStringLiteral("123"), QStringLiteral("00045"), QStringLiteral("12345"),
      QStringLiteral("123456"), QStringLiteral("1234567"), QStringLiteral("\u0663"), QStringLiteral("\uff11"),
      QStringLiteral(":"), QStringLiteral(":"), QStringLiteral(":"), QStringLiteral("."), QStringLiteral(","),
      QStringLiteral("+"), QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"),
      QStringLiteral("\v"), QStringLiteral("\u00a0"), QStringLiteral("\u3000"), QStringLiteral("A"),
      QStringLiteral("a"), QStringLiteral("P"), QStringLiteral("p"), QStringLiteral("M"), QStringLiteral("m"),
      QStringLiteral("AM"), QStringLiteral("pm"), QStringLiteral("a.m."), QStringLiteral("P.M"), QStringLiteral("x"),
  };
  std::mt19937 random(20261216);
  const auto any = [&] { return pieces[int(random() % pieces.size())]; };
  const auto oneOf = [&](std::initializer_list<const char16_t*> texts) {
    return QString::fromUtf16(texts.begin()[random() % texts.size()]);
  };
  const auto digits = [&] { return oneOf({u"", u"7", u"07", u"59", u"61", u"123", u"01234", u"123456", u"\u0663"}); };
  const auto blanks = [&] { return oneOf({u"", u"", u" ", u"  ", u"\t", u"\n", u"\u00a0", u"\u3000", u" \u00a0"}); };
  // Half the texts are shaped as a clock time, each part right or wrong; the others are pieces at random.
  const auto text = [&] {
    QString s;
    if (random() % 2) {
      s = blanks() + digits() + oneOf({u":", u":", u".", u""}) + digits();
      if (random() % 2) s += oneOf({u":", u":", u","}) + digits();
      if (random() % 2) s += oneOf({u".", u",", u":"}) + digits();
      if (random() % 2)
        s += blanks() + oneOf({u"A", u"a", u"P", u"p", u"x", u"M"}) + oneOf({u"", u".", u".."}) + blanks() +
             oneOf({u"M", u"m", u"", u"N"}) + oneOf({u"", u".", u"x"});
      s += blanks();
      if (random() % 4 == 0) s.insert(int(random() % (s.size() + 1)), any());
      return s;
    }
    const int length = 1 + int(random() % 8);
    for (int i = 0; i < length; ++i) s += any();
    return s;
  };
  int clocks = 0;
  for (int k = 0; k < 300000; ++k) {
    const QString s = text();
    const tvp::SongTimeReading want = byPatterns(s), got = tvp::readSongTime(s);
    if (want.how != How::Unread) ++clocks;
    ASSERT_TRUE(got.time == want.time && got.how == want.how && got.typed == want.typed && got.other == want.other)
        << "\"" << s.toStdString() << "\": " << got.time << "/" << int(got.how) << " against " << want.time << "/"
        << int(want.how);
  }
  EXPECT_GT(clocks, 1000);  // the random texts did reach the clock times
}

}  // namespace
