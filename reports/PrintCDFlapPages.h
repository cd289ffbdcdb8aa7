#pragma once
// The flap page of an album, for a 4.75-inch square CD insert: a framed square with the album's heading in
// its colour, sized to fit the width, the numbered songs with dotted leaders to their times, and the file
// number in large type.
#include <QColor>
#include <QString>
#include <functional>

namespace tvp {

// How the heading prints: on the first heading band at a fitted size, or, when no size between 30 and 5
// points fits, at a size taken from its length (on the second band when it is 30 characters or longer).
struct FlapHeadingFit {
  bool secondBand = false;
  int size = 24;
  QString text;
};

// `widthAt` measures a text in bold Arial at a size, in thousandths of an inch.
FlapHeadingFit FitFlapHeading(const QString& heading, const std::function<int(const QString&, int size)>& widthAt);

// The heading colour of an album by its record position.
QColor FlapColour(qint64 position);

// The flap pages of the albums in StartingFileNumber to EndingFileNumber, or of the album in the album buffer
// when the starting number is -1 or both are blank; straight to the printer when the two numbers are the same
// and ForcePreview is off, previewed otherwise. Leaves its status in ResponseCode.
void PrintCDFlapPages();

}  // namespace tvp
