#pragma once
// Files named by stored data or by the user (pictures, exchange and line files, INI files, sound files,
// disc images) are read only when the name leads to a regular file: opening a pipe stalls the program
// until something writes to it, a device such as /dev/zero feeds it without end, and a huge file would
// take all its memory. Names resolve in the data directory (an absolute name stands as it is).
//
//   QFile f;
//   if (!rt::RegularFile::open(f, name, 64 * 1024 * 1024)) ... nothing to read
#include <QByteArray>
#include <QFile>
#include <QString>
#include <limits>
#include <optional>

namespace rt {

class RegularFile {
 public:
  static constexpr qint64 AnySize = std::numeric_limits<qint64>::max();

  // The path a name resolves to when it leads (through any links) to a regular file of at most maxBytes;
  // empty otherwise. For names handed to code that opens the file itself.
  static QString path(const QString& name, qint64 maxBytes = AnySize);
  // Opens the file on those terms (for reading, or reading and writing; writing with Truncate makes a file
  // that is not there and empties one that is; Unbuffered is kept). The test is made on the file as opened,
  // so a name swapped for a pipe after a check cannot stall the open.
  static bool open(QFile& file, const QString& name, qint64 maxBytes = AnySize,
                   QIODevice::OpenMode mode = QIODevice::ReadOnly);
  // The whole content, when the file can be opened on those terms.
  static std::optional<QByteArray> read(const QString& name, qint64 maxBytes);
};

}  // namespace rt
