#pragma once
// Day numbers and time values, the two numeric forms in which every date and time is stored.
//
// A day number counts days from 28 December 1800 (day 0), so 1 January 1801 is day 4 and every real
// date lies far above 3000; that is what lets a release date hold either a year (<= 3000) or a day.
// Day 0 is 28 December 1800 as far as arithmetic goes; stored fields use 0 for "no date".
//
// A time value is hundredths of a second since midnight plus 1, so midnight is 1 and 0 means "no time".
// Song lengths and their sums are time values too, which is why hours are not wrapped at 24.
#include <QDate>
#include <QStringView>

namespace rt {

// Day numbers run from day 0 to 31 December 9999; anything outside is treated as no date.
constexpr int kLastDayNumber = 2994626;

int today();

// The day number of year/month/day. Months and days outside their range roll over into the
// neighbouring months and years (month 13 of 2000 is January 2001, day 0 is the last day of the month
// before), as date arithmetic written that way expects. Returns 0 when the result lies before day 0 or
// after 31 December 9999.
int dayNumber(int year, int month, int day);

int dayNumber(const QDate& date);  // 0 for an invalid or out-of-range date
QDate dateOf(int day);             // invalid for a day number outside 0 .. kLastDayNumber

int yearOf(int day);        // 0 outside the range
int monthOf(int day);       // 1..12, 0 outside the range
int dayOfMonth(int day);    // 1..31, 0 outside the range
int dayOfWeek(int day);     // 0 Sunday .. 6 Saturday (day 0 was a Sunday)

// A two-digit year read from typed text: the year ending in those digits that lies between 80 years
// before and 19 years after thisYear.
int expandYear(int twoDigits, int thisYear);

// Time values.
struct TimeParts {
  int hours = 0;  // not wrapped: a length of 25 hours is 25
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

int now();  // the time value of the current clock time

// The time value of h:m:s.cs; 0 when any part is negative, minutes or seconds exceed 59, hundredths
// exceed 99 or the value would not fit a LONG (5965:13:56.46 is the longest time).
int timeValue(int hours, int minutes, int seconds, int hundredths = 0);

// The parts of a time value; all zero for 0 (no time) or a negative value.
TimeParts timeParts(int time);

// A time written as a clock or a length shows it: h:mm, h:mm:ss or h:mm:ss.ff (or ,ff), the hours of one
// to five digits and not wrapped at 24, minutes and seconds of one or two digits, then perhaps AM or PM
// (a.m., p.m., with or without a blank, in either case). Only ASCII digits; no blanks around it.
struct WrittenTime {
  int hours = 0;
  int minutes = 0;  // as written, 75 too: whether it is a time is the reader's to judge
  int seconds = 0;
  int hundredths = 0;       // the first two digits after the point: ".5" is fifty, ".05" five
  bool withSeconds = false; // h:mm:ss rather than h:mm
  bool paddedHour = false;  // the hour written with a leading zero ("03"), as spreadsheets write it
  QChar half;               // 'A' or 'P' for AM or PM; null for none
};
// False, leaving `time` as it was, for a text of any other form.
bool readWrittenTime(QStringView text, WrittenTime& time);

// The length a text written h:mm:ss or h:mm:ss.ff states, hours and all ("25:10:00" is 25 hours 10 minutes):
// its time value. 0 for a text of any other form (h:mm, AM or PM among them), for minutes or seconds
// above 59, and for a length longer than the longest time value (5965:13:56.46).
int lengthValue(QStringView text);

}  // namespace rt
