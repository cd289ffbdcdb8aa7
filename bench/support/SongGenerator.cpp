/*
 * Fills a songs file from computed values, once per size, and points the process-wide data
 * directory at it. The file is built in a subdirectory and moved into place when complete, so its
 * presence under the final name is what lets later runs skip the work.
 */
#include "bench/support/SongGenerator.h"

#include <QDir>
#include <QFile>
#include <sys/resource.h>

#include "bench/raw/RawSongs.h"
#include "foundation/Tables.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Paths.h"

namespace bench {
void makeSong(int rows, int i, tvp::TunavistRecord& s) {
  RawSongValues v;
  makeRawSong(rows, i, v);
  s.clear();
  s.Artist = v.artist;
  s.Title = v.title;
  s.Mix = v.mix;
  s.Album = v.album;
  s.Media = v.media;
  s.FileNumber = v.fileNumber;
  s.ReleaseDate = qint32(v.releaseDate);
  s.CategoryID = qint32(v.categoryId);
  s.TrackNumber = quint8(v.trackNumber);
  s.Side = quint8(v.side);
  s.Time = qint32(v.time);
  s.BeatsPerMinute = qint32(v.beatsPerMinute);
  s.ID = qint32(v.id);
  s.AlbumID = qint32(v.albumId);
  s.Notes = v.notes;
}

QString useCatalogue(int rows) {
  const QString dir = QDir::tempPath() + QStringLiteral("/tvp-bench/songs-%1").arg(rows);
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  if (QFile::exists(dir + QStringLiteral("/tvpdata.tps"))) return dir;
  const QString partial = dir + QStringLiteral("/partial");
  QDir().mkpath(partial);
  QFile::remove(partial + QStringLiteral("/tvpdata.tps"));
  rt::Paths::setDataDir(partial);
  tvp::Tunavist.create();
  tvp::Tunavist.open();
  tvp::TunavistRecord s;
  // One transaction per 50000 songs: 120000 rows take three commits, the last of 20000.
  for (int i = 0; i < rows; i += 50000) {
    rt::WriteTransaction write({&tvp::Tunavist});
    for (int k = i; k < qMin(rows, i + 50000); ++k) {
      makeSong(rows, k, s);
      tvp::Tunavist.add(s);
    }
    write.commit();
  }
  tvp::Tunavist.close();
  // Only after close(), when the store has let go of the file. A run cut short before this leaves
  // just the partial file, which the next run removes.
  QFile::rename(partial + QStringLiteral("/tvpdata.tps"), dir + QStringLiteral("/tvpdata.tps"));
  rt::Paths::setDataDir(dir);
  return dir;
}

double peakMemoryMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux gives ru_maxrss in KiB: 204800 becomes 200.
  return double(u.ru_maxrss) / 1024.0;
}

}  // namespace bench
