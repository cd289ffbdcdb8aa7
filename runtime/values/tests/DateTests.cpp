/*
 * Checks day numbers, two-digit years and time values against fixed tables, and converts them back
 * to their parts where that is possible. A day number counts from 28 December 1800, and a time
 * value counts hundredths of a second from midnight plus one. Tests that read the clock take it
 * before and after the call, or allow for midnight passing in between.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <climits>

#include "runtime/values/Date.h"

using namespace rt;

TEST(DayNumber, FixedPointsAndRollOver) {
  struct Case { int y, m, d, day; };
  // Month -11 of 2001 is January 2000, since month 0 is December 2000. Day 367 of January 2000 is
  // 1 January 2001, as 2000 is a leap year. The result 0 stands both for 28 December 1800 and for
  // a date out of range.
  const Case cases[] = {
      {1800, 12, 28, 0},     {1801, 1, 1, 4},       {1959, 10, 31, 58015},  {2000, 2, 29, 72746},
      {9999, 12, 31, kLastDayNumber},
      // Out-of-range months and days roll into the neighbouring months and years.
      {2000, 13, 1, 73053},  {2000, 3, 0, 72746},   {2000, 0, 1, 72656},    {2000, 2, 30, 72747},
      {2000, 25, 1, 73418},  {2001, -11, 1, 72687}, {2000, 1, 367, 73053},
      // Nothing before day 0, nothing after 9999, no overflow on absurd arguments.
      {1800, 12, 27, 0},     {1700, 1, 1, 0},       {10000, 1, 1, 0},       {INT_MAX, INT_MAX, INT_MAX, 0},
      {INT_MIN, INT_MIN, INT_MIN, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dayNumber(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DayNumber, ConvertsBackToYearMonthDayAndWeekday) {
  // 997 leaves 3 when divided by 7, so the samples pass through every weekday.
  for (int day = 0; day <= kLastDayNumber; day += 997) {
    const int y = yearOf(day), m = monthOf(day), d = dayOfMonth(day);
    ASSERT_EQ(dayNumber(y, m, d), day);
    EXPECT_EQ(dayNumber(dateOf(day)), day);
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0.
    EXPECT_EQ(dayOfWeek(day), dateOf(day).dayOfWeek() % 7) << day;
  }
  EXPECT_EQ(dayOfWeek(4), 4);      // 1 January 1801 was a Thursday
  EXPECT_EQ(dayOfWeek(58015), 6);  // 31 October 1959 a Saturday
  for (int bad : {-1, kLastDayNumber + 1, INT_MIN}) {
    EXPECT_FALSE(dateOf(bad).isValid());
    EXPECT_EQ(yearOf(bad), 0);
    EXPECT_EQ(monthOf(bad), 0);
    EXPECT_EQ(dayOfMonth(bad), 0);
  }
  EXPECT_EQ(dayNumber(QDate()), 0);
}

TEST(DayNumber, TodayIsTheCurrentDate) {
  // Two readings enclose the call, so a midnight in between does not fail the test.
  const int before = dayNumber(QDate::currentDate());
  const int t = today();
  const int after = dayNumber(QDate::currentDate());
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
  EXPECT_GT(t, 3000);
}

TEST(DayNumber, TwoDigitYearsFallInAHundredYearWindow) {
  struct Case { int twoDigits, thisYear, year; };
  // The window runs from 80 years back to 19 ahead: for 2025 it is 1945 to 2044, so 45 gives 1945
  // and 44 gives 2044.
  const Case cases[] = {
      {59, 2025, 1959}, {45, 2025, 1945}, {44, 2025, 2044}, {0, 2025, 2000}, {99, 2025, 1999},
      {59, 1999, 1959}, {18, 1999, 2018}, {19, 1999, 1919}, {20, 2100, 2020},
  };
  for (const auto& c : cases) EXPECT_EQ(expandYear(c.twoDigits, c.thisYear), c.year) << c.twoDigits;
}

TEST(TimeValue, HundredthsSinceMidnightPlusOne) {
  struct Case { int h, m, s, cs, time; };
  // 1:02:03 is 3723 seconds, so 372300 hundredths and the value 372301. 5965:13:56.46 lands
  // exactly on INT_MAX; one hundredth more no longer fits and gives 0, as does a part out of its
  // range.
  const Case cases[] = {
      {0, 0, 0, 0, 1},          {2, 0, 0, 0, 720001},       {1, 2, 3, 0, 372301},  {0, 3, 45, 0, 22501},
      {23, 59, 59, 99, 8640000}, {25, 0, 0, 0, 9000001},   {5965, 13, 56, 46, INT_MAX},
      {0, 60, 0, 0, 0},         {0, 0, 60, 0, 0},           {0, 0, 0, 100, 0},     {-1, 0, 0, 0, 0},
      {0, -1, 0, 0, 0},         {5965, 13, 56, 47, 0},      {5966, 0, 0, 0, 0},    {INT_MAX, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeValue(c.h, c.m, c.s, c.cs), c.time) << c.h << ":" << c.m << ":" << c.s;
    // A refused time has no parts to compare with.
    if (c.time == 0) continue;
    const TimeParts p = timeParts(c.time);
    EXPECT_EQ(p.hours, c.h);
    EXPECT_EQ(p.minutes, c.m);
    EXPECT_EQ(p.seconds, c.s);
    EXPECT_EQ(p.hundredths, c.cs);
  }
  for (int none : {0, -5, INT_MIN}) {
    const TimeParts p = timeParts(none);
    EXPECT_EQ(p.hours + p.minutes + p.seconds + p.hundredths, 0);
  }
}

// A length written h:mm:ss states its hours as written, a day and more too, up to the longest time value;
// anything else written as a clock (h:mm, AM or PM) is a length only to a reader that knows more.
TEST(TimeValue, ALengthWrittenAsHoursMinutesAndSecondsIsReadAsWritten) {
  struct Case { const char* text; int length; };
  // Fraction digits past the hundredths are dropped, so ".057" counts 5, while ".5" counts 50.
  const Case cases[] = {
      {"0:03:45", timeValue(0, 3, 45)},       {"23:59:59", timeValue(23, 59, 59)},
      {"24:00:00", timeValue(24, 0, 0)},      {"25:10:00", 9060001},
      {"100:00:00", timeValue(100, 0, 0)},    {"0:00:00", 1},
      {"5965:13:56", timeValue(5965, 13, 56)}, {"5965:13:56.46", INT_MAX},
      {"5965:13:56,46", INT_MAX},            {"0:03:45.5", timeValue(0, 3, 45, 50)},
      {"0:03:45.057", timeValue(0, 3, 45, 5)}, {"5965:13:56.47", 0},
      {"5965:13:57", 0},                      {"99999:00:00", 0},
      {"3:45", 0},                            {"3:45:00 PM", 0},
      {"3:75:00", 0},                         {"3:45:75", 0},
      {"100000:00:00", 0},                    {" 0:03:45", 0},
      {"3.45.00", 0},                         {"3:45:", 0},
      {"", 0},                                {"\u0663:45:00", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(lengthValue(QString::fromUtf8(c.text)), c.length) << c.text;

  // One object serves three reads in turn, so their order matters: after the refused third read,
  // hours must still be the 12 stored by the second.
  WrittenTime w;
  ASSERT_TRUE(readWrittenTime(u"03:45:00 a.m.", w));
  EXPECT_EQ(w.hours, 3);
  EXPECT_EQ(w.minutes, 45);
  EXPECT_TRUE(w.withSeconds);
  EXPECT_TRUE(w.paddedHour);
  EXPECT_EQ(w.half, QLatin1Char('A'));
  ASSERT_TRUE(readWrittenTime(u"12:5PM", w));
  EXPECT_FALSE(w.withSeconds);
  EXPECT_FALSE(w.paddedHour);
  EXPECT_EQ(w.half, QLatin1Char('P'));
  EXPECT_FALSE(readWrittenTime(u"3:45 min", w));
  EXPECT_EQ(w.hours, 12) << "left as it was";
}

TEST(TimeValue, NowIsTheClockOfToday) {
  const QTime before = QTime::currentTime();
  const int t = now();
  EXPECT_GE(t, 1);
  EXPECT_LE(t, 8640000);
  // Skipped when midnight passed after the first reading, because the count then starts again at
  // 1.
  if (QTime::currentTime() >= before) EXPECT_GE(t, timeValue(before.hour(), before.minute(), before.second()));
}
