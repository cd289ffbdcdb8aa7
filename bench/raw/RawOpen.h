#pragma once
// A songs file opened with SQLite alone, as a program of its own opens its table before it reads: the file
// opened for reading and writing with the short-read settings and the table's first row read, which loads
// the schema. False when the file or the table cannot be read.
#include <QByteArray>

namespace bench {

bool rawOpenSongs(const QByteArray& file);

}  // namespace bench
