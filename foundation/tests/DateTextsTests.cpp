/*
 * Checks the conversion of stored dates that may hold either a bare year or a day number, in both
 * directions, and which fields are treated that way. Values up to 3000 count as years, larger ones
 * as days, and 0 as no date.
 */
#include <gtest/gtest.h>

#include "foundation/DateTexts.h"
#include "runtime/values/Date.h"

namespace {

// The limit shows in neighbouring rows: 3000 prints as the year 3000, while 3001 is a day number
// falling in 1809.
TEST(DateTexts, AYearUpTo3000PrintsAsTheYearALargerValueAsADay) {
  const qint32 day = rt::dayNumber(1998, 10, 31);
  struct Case {
    qint32 value;
    const char* picture;
    const char* text;
    int year;
  } const cases[] = {
      {1998, "@d2", "1998", 1998},       {1998, "@d4", "1998", 1998},    {1998, "@n4b", "1998", 1998},
      {3000, "@d3b", "3000", 3000},      {3001, "@n4b", "1809", 1809},   {day, "@d2", "10/31/1998", 1998},
      {day, "@d3b", "OCT 31,1998", 1998}, {day, "@n4b", "1998", 1998},   {day, "@n_4", "1998", 1998},
      {0, "@d2", "", 0},                 {0, "@n4", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tvp::StoredDateText(c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.text))
        << c.value << " " << c.picture;
    EXPECT_EQ(tvp::StoredYear(c.value), c.year) << c.value;
  }
}

// Text that is neither a year up to 3000 nor readable by the picture yields 0, as 3001 and abc do.
TEST(DateTexts, AYearTypedIntoADatePictureStaysAYearWhatThePictureReadsIsKept) {
  struct Case {
    const char* text;
    const char* picture;
    qint32 value;
  } const cases[] = {
      {"1998", "@d2", 1998},        {" 1998 ", "@d17", 1998},  {"1998", "@d4", 1998},
      {"1998", "@n4b", 1998},       {"3000", "@d2", 3000},     {"10/31/1998", "@d2", rt::dayNumber(1998, 10, 31)},
      {"1031", "@d2", rt::dayNumber(rt::yearOf(rt::today()), 10, 31)},  // month and day typed without the year
      {"3001", "@d2", 0},           {"", "@d2", 0},            {"abc", "@d2", 0},
      {"0", "@d2", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tvp::StoredDateValue(QString::fromLatin1(c.text), QString::fromLatin1(c.picture)).toInt(), c.value)
        << c.text << " " << c.picture;
}

TEST(DateTexts, OnlyReleaseAndLastPlayedDatesHoldYears) {
  for (const char* field : {"TUN:ReleaseDate", "ALB:ReleaseDate", "IS:ReleaseDate", "TUN:LastPlayed"})
    EXPECT_TRUE(tvp::HoldsStoredDate(QString::fromLatin1(field))) << field;
  // The last name resembles a release date but has no prefix and an extra letter, so a loose match
  // would fail here.
  for (const char* field : {"PLD:LastEditDate", "TUN:Time", "TUN:Title", "ReleaseDates"})
    EXPECT_FALSE(tvp::HoldsStoredDate(QString::fromLatin1(field))) << field;
}

}  // namespace
