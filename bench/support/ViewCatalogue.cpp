#include "bench/support/ViewCatalogue.h"

#include <QDir>
#include <QFile>

#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"
#include "runtime/store/Transaction.h"
#include "runtime/values/Paths.h"

namespace bench {

QString mediumOf(int i) {
  static const char* media[] = {"CD", "LP", "Tape", "MP3", "Minidisc", "DVD", "Cassette", "DAT", "Single", "FLAC"};
  return QString::fromLatin1(media[(quint32(i) * 40503u >> 7) % 10]);
}

QString useViewCatalogue(int rows) {
  const QString dir = QDir::tempPath() + QStringLiteral("/tvp-bench/view-%1").arg(rows);
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  if (QFile::exists(dir + QStringLiteral("/done"))) return dir;
  for (const char* f : {"tvpdata.tps", "tvpalbum.tps", "TVPCAT.tps"}) QFile::remove(dir + QLatin1Char('/') + QLatin1String(f));
  for (rt::Table* t : {&tvp::Tunavist, &tvp::Album, &tvp::Categories}) {
    t->create();
    t->open();
  }
  tvp::TunavistRecord s;
  int albums = 0;
  for (int i = 0; i < rows; i += 50000) {
    rt::beginTransaction({&tvp::Tunavist});
    for (int k = i; k < qMin(rows, i + 50000); ++k) {
      makeSong(rows, k, s);
      s.Media = mediumOf(k);
      albums = qMax(albums, int(s.AlbumID));
      tvp::Tunavist.add(s);
    }
    rt::commitTransaction();
  }
  tvp::AlbumRecord a;
  for (int id = 1; id <= albums; id += 50000) {
    rt::beginTransaction({&tvp::Album});
    for (int k = id; k < qMin(albums + 1, id + 50000); ++k) {
      if (k % 20 == 0) continue;
      a.clear();
      a.AlbumID = k;
      a.Artist = QStringLiteral("Album artist %1").arg(k / 3);
      a.Album = QStringLiteral("Album %1").arg(k);
      a.CategoryID = k % 40 + 1;
      tvp::Album.add(a);
    }
    rt::commitTransaction();
  }
  tvp::CategoriesRecord c;
  for (int k = 1; k <= 35; ++k) {
    c.clear();
    c.CategoryID = k;
    c.Category = QStringLiteral("Category %1").arg(k);
    tvp::Categories.add(c);
  }
  for (rt::Table* t : {&tvp::Tunavist, &tvp::Album, &tvp::Categories}) t->close();
  QFile done(dir + QStringLiteral("/done"));
  done.open(QIODevice::WriteOnly);
  return dir;
}

}  // namespace bench
