#pragma once
// The short texts of song and album times that lists, reports and the CD player show. A time value
// counts hundredths of a second from 1 for zero; 0 is no time.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "runtime/values/Value.h"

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

// A song time typed into an entry of an hours-minutes-seconds picture (`picture`, "@t4"), read as the
// import reads it: h:mm:ss (or h:mm:ss.ff) is the length as written, of a day and more too ("25:10:00"), up
// to the longest a song holds (5965:13:56.46). Any other text is read by the picture, and above two hours it
// was minutes and seconds typed into the hours and minutes ("4:30" is 4 minutes 30 seconds); up to two
// hours it stands ("1:30" is an hour and a half). A length of nothing (0:00:00) is no time, as blank text
// is. None for a text that does not read, or that is longer than a song holds.
std::optional<qint32> ReadTypedSongTime(const QString& text, const QString& picture);

// How a form's entry of a song time reads what is typed (FormControl::reader): as ReadTypedSongTime.
std::function<std::optional<rt::Value>(const QString& text)> SongTimeReader(const QString& picture);

}  // namespace tvp
