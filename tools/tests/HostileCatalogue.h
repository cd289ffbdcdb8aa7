#pragma once
// A small catalogue whose texts other programs tend to mangle: accents, doubled quotes, commas, line
// breaks of all three kinds in notes, the punctuation of code page 1252, songs without category, a
// category no song uses, and an album by several artists whose songs lie far apart in artist order.
// Albums carry disc identities and notes.
#include <QString>
#include <QStringList>
#include <map>
#include <set>

#include "foundation/Tables.h"

namespace tvp::test {

inline const QStringList& hostileTexts() {
  static const QStringList texts{
      QStringLiteral("Bj\u00f6rk"),          QStringLiteral("Band, \"The\""),
      QStringLiteral("Caf\u00e9 \u2019n\u2019 \u2013 \u201cquoted\u201d \u2026 \u20ac5"),
      QStringLiteral("  leading blanks"),    QStringLiteral("comma,at,end,"),
      QStringLiteral("\"\""),                QStringLiteral("semi;colon\ttab"),
      QStringLiteral("Se\u00f1or \u00dcml\u00e4ut"), QStringLiteral("12\" mix")};
  return texts;
}

// Categories 2 to 7 by name, and 9, which no song names.
inline void addHostileCategories() {
  const QStringList names{"Blues", "Pop", "rock", "Classical", "Jazz, \"cool\"", "\u00c9lectro \u2013 new"};
  CategoriesRecord c;
  for (int i = 0; i < names.size(); ++i) {
    c.CategoryID = i + 2;
    c.Category = names[i];
    Categories.add(c);
  }
  c.CategoryID = 9;
  c.Category = QStringLiteral("Nobody's");
  Categories.add(c);
}

// Songs 1..n with albums: every fifth song is on the compilation "Summer Roads Vol. 1" (file number
// 000777, artist "Various"), the others on an album of their artist.
inline void addHostileSongs(int n) {
  const QStringList& t = hostileTexts();
  std::map<QString, qint32> albums;  // artist|title -> album id
  for (qint32 id = 1; id <= n; ++id) {
    TunavistRecord s;
    s.ID = id;
    s.Artist = QStringLiteral("%1 %2").arg(t[id % t.size()]).arg(id % 7);
    s.Title = QStringLiteral("%1 #%2").arg(t[(id * 3) % t.size()]).arg(id);
    s.Mix = id % 4 == 0 ? t[(id + 1) % t.size()] : QString();
    const bool compilation = id % 5 == 0;
    s.Album = compilation ? QStringLiteral("Summer Roads Vol. 1") : QStringLiteral("%1 vol %2").arg(t[(id + 2) % t.size()]).arg(id % 7);
    s.Media = id % 2 ? QStringLiteral("CD") : QStringLiteral("Cassette (DBX)");
    s.CategoryID = id % 6 == 0 ? 0 : 2 + id % 6;
    s.ChartNumber = quint8(id % 40);
    s.TrackNumber = quint8(id % 20 + 1);
    s.Side = quint8(id % 3);
    s.Time = (id * 7 % 3600) * 100 + 1;
    s.ReleaseDate = id % 2 ? 1980 + id % 30 : 70000 + id;
    s.LastPlayed = id % 3 ? 75000 + id : 0;
    s.UserDefinedKeyField = t[(id + 4) % t.size()];
    s.AdditionalInformation1 = t[(id + 5) % t.size()];
    s.AdditionalInformation3 = QStringLiteral("a, b; \"c\"");
    s.BeatsPerMinute = 60 + id;
    s.Style = QStringLiteral("Style \u2013 %1").arg(id % 4);
    s.Recording = QStringLiteral("Studio \"A\", take %1").arg(id);
    s.Composer = t[(id + 6) % t.size()];
    s.PerformanceNotes = QStringLiteral("fine\nfiner");
    s.Skips = quint8(id % 5);
    s.EndType = QStringLiteral("Fade");
    s.InOut = QStringLiteral("in, out");
    s.Notes = QStringLiteral("line one,\r\n\"line\" two\nthree\rfour \u2026 %1").arg(t[id % t.size()]);
    s.Rating = quint8(id % 10);
    s.Live = quint8(id % 2);
    s.DoNotPlay = quint8(id % 3 == 1);
    s.AssociatedWAVFile = QStringLiteral("/music/%1, \"%2\".wav").arg(id).arg(t[id % t.size()]);
    const QString albumArtist = compilation ? QStringLiteral("Various") : s.Artist.text();
    const QString key = albumArtist + QLatin1Char('|') + s.Album.text();
    if (!albums.count(key)) {
      AlbumRecord a;
      a.AlbumID = qint32(albums.size()) + 1;
      a.Artist = albumArtist;
      a.Album = s.Album;
      a.FileNumber = compilation ? QStringLiteral("000777") : QStringLiteral("%1").arg(a.AlbumID + 100, 6, 10, QLatin1Char('0'));
      a.Media = s.Media;
      a.CDIdentifier = QStringLiteral("disc %1 \u00e9").arg(a.AlbumID);
      a.XCCD = QStringLiteral("%1").arg(a.AlbumID * 7919, 8, 16, QLatin1Char('0'));
      a.CDDBString = QStringLiteral("cddb %1, \"q\"").arg(a.AlbumID);
      a.Notes = QStringLiteral("album notes\r\nwith \u2018quotes\u2019 %1").arg(a.AlbumID);
      a.Recording = QStringLiteral("rec %1").arg(a.AlbumID);
      a.Performance = QStringLiteral("perf, %1").arg(a.AlbumID);
      a.TotalTime = a.AlbumID * 1000 + 1;
      Album.add(a);
      albums[key] = a.AlbumID;
    }
    s.AlbumID = albums[key];
    s.FileNumber = compilation ? QStringLiteral("000777") : QStringLiteral("%1").arg(s.AlbumID + 100, 6, 10, QLatin1Char('0'));
    s.CDDBString = QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
    Tunavist.add(s);
  }
}

}  // namespace tvp::test
