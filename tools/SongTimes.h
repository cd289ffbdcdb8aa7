#pragma once
// How the import reads a song time written as text. A song time comes as minutes and seconds (3:45), as
// h:mm:ss (0:03:45, the export's own form), as a time value, or as a spreadsheet writes a cell it took for
// a clock time: a length typed as 3:45 is a time of day 3:45 to a sheet and is saved as "03:45:00 AM",
// "3:45:00 AM" or "03:45:00", one of 25:10 as "25:10:00", one typed as 0:03:45 as "12:03:45 AM", and a
// cell without a time format as the fraction of a day (0.15625 for 3:45).
//
// Where a text can be read both ways (h:mm:ss with no seconds, or a clock time), what the text shows
// decides: seconds that are not zero, or an hour of 0, are a length as written; AM or PM, or an hour
// written with a leading zero (as sheets write hours, and the export never does), are minutes and seconds
// typed into a sheet; the export's own form ("1:02:00", "25:10:00") is read as written, so that every
// length the export writes reads back as it was, and named, since a sheet writes minutes and seconds typed
// as 1:02 or 25:10 the same way. A reading the user may not expect is named (`how`).
#include <QString>

namespace tvp {

struct SongTimeReading {
  enum How {
    Plain,        // the one reading the text has
    Minutes,      // hours and minutes as written, read as minutes and seconds
    Hours,        // read as written though minutes and seconds could be meant
    DayFraction,  // a fraction of a day, read as the length its clock time shows
    Unread,       // no song time
  };
  qint32 time = 0;  // the time value stored: hundredths of a second from 1, 0 for none
  How how = Plain;
  QString typed;    // Minutes: the minutes and seconds as typed ("3:45")
  qint32 other = 0; // Hours: the time minutes and seconds would give; 0 where there is none
};

// The text as a field of the file gives it, read by no formatting picture.
SongTimeReading readSongTime(const QString& text);

}  // namespace tvp
