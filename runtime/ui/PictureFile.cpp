/*
 * Keeps decoded images by path and serves one again while the file's modification time and size
 * match, holding one mutex through lookup, reading, decoding and insertion.
 */
#include "runtime/ui/PictureFile.h"

#include <QBuffer>
#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>

#include "runtime/values/Paths.h"
#include "runtime/values/RegularFile.h"

namespace rt {
namespace {

struct Kept {
  QImage image;
  QDateTime modified;
  qint64 size = 0;
};

QMutex mutex;
// Costs in kilobytes of decoded picture.
QCache<QString, Kept>& kept() {
  static QCache<QString, Kept> c(256 * 1024);
  return c;
}

QImage decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  return reader.read();
}

}  // namespace

QImage loadPicture(const QString& name) {
  if (name.isEmpty()) return {};
  const QString path = Paths::dataFile(name);
  const QFileInfo info(path);
  QMutexLocker lock(&mutex);
  if (const Kept* k = kept().object(path); k && k->modified == info.lastModified() && k->size == info.size())
    return k->image;
  const std::optional<QByteArray> bytes = RegularFile::read(path, LargestPicture);
  if (!bytes) return {};
  auto* k = new Kept{decode(*bytes), info.lastModified(), info.size()};
  // Copied before the insert because the cache then owns k and deletes it at once if its cost
  // exceeds the whole limit.
  const QImage image = k->image;
  // A null image from failed decoding is kept too, at cost 1; 4,000,000 bytes cost 3906.
  kept().insert(path, k, qMax<qsizetype>(1, image.sizeInBytes() / 1024));
  return image;
}

}  // namespace rt
