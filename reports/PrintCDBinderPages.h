#pragma once
// The binder page of an album, in landscape for a CD binder: the album's heading in its colour and its file
// number in large type over a rule, then every song with its artist, dotted leaders and time.
#include <QColor>
#include <QString>

namespace tvp {

// 36 points for a heading of up to 35 characters, smaller by a point for every 6 characters of a longer one.
int BinderHeadingSize(const QString& heading);

// The heading colour of the nth album of a run (counted from 1; the colours repeat every 15 albums).
QColor BinderColour(int nth);

// The binder pages of the albums in StartingFileNumber to EndingFileNumber, always previewed. Leaves its
// status in ResponseCode.
void PrintCDBinderPages();

}  // namespace tvp
