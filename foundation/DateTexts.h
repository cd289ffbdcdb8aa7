#pragma once
// Release dates and last-played dates hold either a year or a day number: a value of at most 3000 is a
// year (a user who knows only the year of a release types just that), anything larger a day number.
#include <QString>
#include <QtGlobal>

#include "runtime/report/Report.h"
#include "runtime/values/Value.h"

namespace tvp {

// The year the value stands for: the value itself when it is a year, the year of the day otherwise;
// 0 for no date.
int StoredYear(qint32 value);

// The value as lists and reports show it through a picture: a year as the year, a day number through the
// picture (a picture that is not a date picture, year-only among them, shows the day's year). No date
// (0) shows blank.
QString StoredDateText(qint32 value, const QString& picture);

// Text typed for such a value through a picture: what the picture reads; a whole number of at most 3000
// that the picture reads as no date (a year typed into a date picture) is that year.
rt::Value StoredDateValue(const QString& text, const QString& picture);

// Whether a field, by its bound name ("TUN:ReleaseDate"), holds a year or a day number: the release and
// last-played dates of songs and albums, of this catalogue or of one being imported.
bool HoldsStoredDate(const QString& field);

// A report control of such a field shows its value as StoredDateText does through `picture`.
void ShowStoredDates(rt::report::Control& column, const QString& picture);

}  // namespace tvp
