#pragma once
// Pictures in files named by data or by the user: an album's picture, a report's or a design's image
// control. The name resolves in the data directory; only a regular file of at most LargestPicture bytes
// is read (RegularFile), and what it held is kept, so a picture shown on every page or every repaint is
// read once for as long as the file stays as it is.
#include <QImage>
#include <QString>

namespace rt {

inline constexpr qint64 LargestPicture = 64 * 1024 * 1024;

// A null image when the name leads to no such file or the file holds no picture.
QImage loadPicture(const QString& name);

}  // namespace rt
