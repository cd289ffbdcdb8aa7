/*
 * Builds five linked tables whose gaps and spread follow from the row number alone, so every run
 * gets the same data. Songs go first because the highest album number they use sets how many
 * albums are made. An empty marker file, written after all tables are closed, tells later calls
 * that the set is complete.
 */
#include "bench/support/ViewCatalogue.h"

#include <QDir>
#include <QFile>

#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Paths.h"

namespace bench {

QString mediumOf(int i) {
  static const char* media[] = {"CD", "LP", "Tape", "MP3", "Minidisc", "DVD", "Cassette", "DAT", "Single", "FLAC"};
  // The unsigned product wraps instead of overflowing. Song 1 gives 40503 >> 7 = 316, so entry 6,
  // Cassette.
  return QString::fromLatin1(media[(quint32(i) * 40503u >> 7) % 10]);
}

QString useViewCatalogue(int rows) {
  const QString dir = QDir::tempPath() + QStringLiteral("/tvp-bench/view-%1").arg(rows);
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  const QString made = dir + QStringLiteral("/made-2");
  if (QFile::exists(made)) return dir;
  // Without the marker, tables left by an unfinished run are dropped and made anew.
  for (const char* f : {"tvpdata.tps", "tvpalbum.tps", "TVPCAT.tps", "tvpplist.tps", "tvppldet.tps"})
    QFile::remove(dir + QLatin1Char('/') + QLatin1String(f));
  const std::initializer_list<rt::Table*> tables{&tvp::Tunavist, &tvp::Album, &tvp::Categories, &tvp::PlaylistMaster,
                                                 &tvp::PlaylistDetails};
  for (rt::Table* t : tables) {
    t->create();
    t->open();
  }
  tvp::TunavistRecord s;
  int albums = 0;
  for (int i = 0; i < rows; i += 50000) {
    rt::WriteTransaction write({&tvp::Tunavist});
    for (int k = i; k < qMin(rows, i + 50000); ++k) {
      makeSong(rows, k, s);
      s.Media = mediumOf(k);
      albums = qMax(albums, int(s.AlbumID));
      tvp::Tunavist.add(s);
    }
    write.commit();
  }
  tvp::AlbumRecord a;
  for (int id = 1; id <= albums; id += 50000) {
    rt::WriteTransaction write({&tvp::Album});
    for (int k = id; k < qMin(albums + 1, id + 50000); ++k) {
      if (k % 20 == 0) continue;
      a.clear();
      a.AlbumID = k;
      a.Artist = QStringLiteral("Album artist %1").arg(k / 3);
      a.Album = QStringLiteral("Album %1").arg(k);
      // Three albums in a row share a number: 1 to 3 get 0, 4 to 6 get 1.
      a.FileNumber = QString::number((k - 1) / 3 % 5000);
      a.CategoryID = k % 40 + 1;
      tvp::Album.add(a);
    }
    write.commit();
  }
  tvp::CategoriesRecord c;
  // Albums carry categories up to 40, so 36 to 40 find no record here.
  for (int k = 1; k <= 35; ++k) {
    c.clear();
    c.CategoryID = k;
    c.Category = QStringLiteral("Category %1").arg(k);
    tvp::Categories.add(c);
  }
  tvp::PlaylistMasterRecord p;
  for (int k = 1; k <= kPlaylists; ++k) {
    p.clear();
    p.PlaylistID = k;
    p.PlaylistDescription = QStringLiteral("Playlist %1").arg(k);
    tvp::PlaylistMaster.add(p);
  }
  tvp::PlaylistDetailsRecord e;
  for (int i = 0; i < rows; i += 50000) {
    rt::WriteTransaction write({&tvp::PlaylistDetails});
    for (int k = i; k < qMin(rows, i + 50000); ++k) {
      e.clear();
      e.PlaylistID = k % kPlaylists + 1;
      e.PlaylistSeq = k / kPlaylists + 1;
      // Widened first, as k * 7919 passes 32 bits at large sizes. 7919 is prime, so unless it
      // divides rows each song comes up exactly once.
      e.ID = qint64(k) * 7919 % rows + 1;
      // The position runs from 1 to 99, padded to two places: k = 30 gives (3 + 5) % 99 + 1, "LW:
      // 9".
      if (k % 3 == 0) e.PlaylistNotes = QStringLiteral("LW:%1").arg((k / kPlaylists + k % 25) % 99 + 1, 2);
      tvp::PlaylistDetails.add(e);
    }
    write.commit();
  }
  for (rt::Table* t : tables) t->close();
  QFile done(made);
  done.open(QIODevice::WriteOnly);
  return dir;
}

}  // namespace bench
