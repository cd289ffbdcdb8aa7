#include "bench/support/SongGenerator.h"

#include <QDir>
#include <QFile>
#include <sys/resource.h>

#include "foundation/Tables.h"
#include "runtime/store/Transaction.h"
#include "runtime/values/Paths.h"

namespace bench {
namespace {
const char* kWords[] = {"love", "Night", "DANCE", "heart", "Blue", "river", "Fire", "dream", "Summer", "rain",
                        "Star",  "road",  "Gold",  "time",  "Wild", "moon",  "Home", "light", "angel",  "Sky"};

QString words(quint32 seed, int n) {
  QStringList out;
  for (int k = 0; k < n; ++k) {
    seed = seed * 1103515245u + 12345u;
    out << QString::fromLatin1(kWords[(seed >> 16) % 20]);
  }
  return out.join(QLatin1Char(' '));
}
}  // namespace

void makeSong(int rows, int i, tvp::TunavistRecord& s) {
  const quint32 h = quint32(i) * 2654435761u;
  const int artist = int(h % quint32(qMax(1, rows / 10)));
  s.clear();
  s.Artist = words(quint32(artist) + 7, 2) + QStringLiteral(" %1").arg(artist);
  s.Title = words(h, 3);
  s.Mix = (h & 7) == 0 ? QStringLiteral("Extended Mix") : QString();
  s.Album = words(quint32(artist) * 31 + quint32(i % 3), 2);
  s.Media = (h & 1) ? QStringLiteral("CD") : QStringLiteral("LP");
  s.FileNumber = QString::number(artist % 5000);
  s.ReleaseDate = 1960 + int(h % 60);
  s.CategoryID = int(h % 40) + 1;
  s.TrackNumber = quint8(i % 14 + 1);
  s.Side = 1;
  s.Time = int(h % 60000) + 1;
  s.BeatsPerMinute = int(h % 180);
  s.ID = i + 1;
  s.AlbumID = artist * 3 + i % 3 + 1;
  s.Notes = words(h ^ 0x5555u, 8);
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
  for (int i = 0; i < rows; i += 50000) {
    rt::beginTransaction({&tvp::Tunavist});
    for (int k = i; k < qMin(rows, i + 50000); ++k) {
      makeSong(rows, k, s);
      tvp::Tunavist.add(s);
    }
    rt::commitTransaction();
  }
  tvp::Tunavist.close();
  QFile::rename(partial + QStringLiteral("/tvpdata.tps"), dir + QStringLiteral("/tvpdata.tps"));
  rt::Paths::setDataDir(dir);
  return dir;
}

double peakMemoryMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

}  // namespace bench
