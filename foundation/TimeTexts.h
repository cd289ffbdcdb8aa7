#pragma once
// The short texts of song and album times that lists, reports and the CD player show. A time value
// counts hundredths of a second from 1 for zero; 0 is no time.
#include <QString>
#include <QtGlobal>

namespace tvp {

// Minutes and seconds, hours counted into the minutes: " 3:25", "74:10"; five blanks for no time.
QString TimeToMinutesText(qint32 time);

// The text SetFormattedTime last left on this logical thread (8 characters), which lists and reports
// show under the name FormattedTime.
QString& FormattedTime();

// Sets FormattedTime to the time as minutes and seconds; with useSongTime set, the time is TUN:Time of
// this thread's song buffer instead of the argument.
void SetFormattedTime(qint32 time, bool useSongTime);

// The time as hh:mm:ss with leading zeros and colons dropped down to m:ss: "3:45", "0:05", "1:02:03";
// empty for no time.
QString TrimTimeText(qint32 time);

// A song time as typed into an hours-minutes-seconds entry, read in place: above two hours it was minutes
// and seconds typed into the hours and minutes ("3:25" reads as 3 hours 25 minutes) and is taken as such;
// any other time stands. True when the time was changed.
bool ReadTypedSongTime(qint32& time);

}  // namespace tvp
