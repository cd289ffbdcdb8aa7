/*
 * Checks the texts made from a time value: minutes with the hours folded in, times without
 * padding, and the text SetFormattedTime leaves for FormattedTime. The cases set a real midnight
 * apart from the value 0, which stands for no time: timeOf(0, 0, 0) shows 0:00, a plain 0 gives
 * blanks or nothing. The last test shares state with the song record and the current thread, so
 * the order of its calls matters.
 */
#include <gtest/gtest.h>

#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Date.h"

namespace {

using tvp::TimeToMinutesText;
using tvp::TrimTimeText;

qint32 timeOf(int h, int m, int s) { return rt::timeValue(h, m, s); }

// An hour counts as 60 minutes, so 1:14:10 reads 74:10.
TEST(TimeTexts, MinutesAndSecondsWithTheHoursFoldedIn) {
  struct Case {
    qint32 time;
    const char* text;
  } const cases[] = {
      {timeOf(0, 3, 5), " 3:05"},  {timeOf(0, 3, 25), " 3:25"}, {timeOf(0, 0, 0), " 0:00"}, {timeOf(1, 14, 10), "74:10"},
      {timeOf(1, 0, 0), "60:00"},  {timeOf(0, 10, 59), "10:59"}, {0, "     "},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeToMinutesText(c.time), QString::fromLatin1(c.text)) << c.time;
}

TEST(TimeTexts, TrimmedTimesKeepOneLeadingZeroBeforeTheSeconds) {
  struct Case {
    qint32 time;
    const char* text;
  } const cases[] = {
      {timeOf(0, 3, 45), "3:45"},      {timeOf(0, 0, 5), "0:05"},       {timeOf(1, 2, 3), "1:02:03"},
      {timeOf(1, 0, 0), "1:00:00"},    {timeOf(0, 10, 0), "10:00"},     {timeOf(0, 0, 0), "0:00"},
      {timeOf(12, 34, 56), "12:34:56"}, {timeOf(0, 59, 59), "59:59"}, {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimTimeText(c.time), QString::fromLatin1(c.text)) << c.time;
}

TEST(TimeTexts, FormattedTimeComesFromTheArgumentOrTheSongAndBelongsToTheThread) {
  tvp::TUN().Time = timeOf(0, 4, 2);
  tvp::SetFormattedTime(timeOf(0, 3, 5), false);
  EXPECT_EQ(tvp::FormattedTime(), " 3:05");
  tvp::SetFormattedTime(timeOf(0, 3, 5), true);
  EXPECT_EQ(tvp::FormattedTime(), " 4:02");
  tvp::SetFormattedTime(0, false);
  EXPECT_EQ(tvp::FormattedTime(), "     ");

  const auto report = rt::Thread::create();
  {
    // The scope makes the report thread current until the block ends, so the text set here lands
    // in that thread's storage.
    rt::Thread::Scope running(*report);
    tvp::SetFormattedTime(timeOf(1, 0, 0), false);
    EXPECT_EQ(tvp::FormattedTime(), "60:00");
  }
  EXPECT_EQ(tvp::FormattedTime(), "     ") << "a report formatting its rows leaves the list's text alone";
}

}  // namespace
