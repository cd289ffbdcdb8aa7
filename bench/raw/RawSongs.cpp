/*
 * Generates songs that depend just on their number and the catalogue size, and inserts them with
 * capitalised copies of the key texts. makeRawSong() fills a plain record, and add() binds it to a
 * statement built once by the constructor. The order of the column tables ties this together:
 * parameter numbers, the indexes in add() and the result columns of songColumnList() follow from
 * it.
 */
#include "RawSongs.h"

#include <QStringList>

namespace bench {

// The first six match the first six entries of kSongColumns in order, and the user's key comes
// last; add() relies on both.
const std::array<const char*, 7> kKeyedColumns = {"_f_Artist", "_f_Title", "_f_Mix", "_f_Album",
                                                  "_f_Media", "_f_FileNumber", "_f_UserDefinedKeyField"};

// add() addresses these entries by index, such as 26 for ID and 32 for Notes, so inserting or
// moving one means changing the indexes there.
const std::array<RawColumn, 33> kSongColumns = {{
    {"Artist", true},
    {"Title", true},
    {"Mix", true},
    {"Album", true},
    {"Media", true},
    {"FileNumber", true},
    {"ReleaseDate", false},
    {"CategoryID", false},
    {"ChartNumber", false},
    {"TrackNumber", false},
    {"Side", false},
    {"Time", false},
    {"UserDefinedKeyField", true},
    {"AdditionalInformation1", true},
    {"AdditionalInformation2", true},
    {"AdditionalInformation3", true},
    {"BeatsPerMinute", false},
    {"Style", true},
    {"Composer", true},
    {"LastPlayed", false},
    {"Skips", false},
    {"EndType", true},
    {"InOut", true},
    {"Rating", false},
    {"Live", false},
    {"DoNotPlay", false},
    {"ID", false},
    {"AlbumID", false},
    {"CDDBString", true},
    {"AssociatedWAVFile", true},
    {"Recording", true},
    {"PerformanceNotes", true},
    {"Notes", true},
}};

QString songColumnList(const QString& alias) {
  const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
  // These two come first, so entry i of kSongColumns is result column i + 2.
  QStringList out{a + QStringLiteral("\"_id\""), a + QStringLiteral("\"_version\"")};
  for (const RawColumn& c : kSongColumns) out << a + QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
  return out.join(QLatin1Char(','));
}

namespace {

const char* kWords[] = {"love", "Night", "DANCE", "heart", "Blue", "river", "Fire", "dream", "Summer", "rain",
                        "Star",  "road",  "Gold",  "time",  "Wild", "moon",  "Home", "light", "angel",  "Sky"};

QString words(quint32 seed, int n) {
  QString out;
  for (int k = 0; k < n; ++k) {
    // A linear congruential step that wraps at 32 bits. The word is picked from the upper half
    // because the low bits of such a sequence repeat quickly: seed 0 becomes 12345, whose upper
    // half is 0, giving "love".
    seed = seed * 1103515245u + 12345u;
    if (k) out += QLatin1Char(' ');
    out += QLatin1String(kWords[(seed >> 16) % 20]);
  }
  return out;
}

void bind(sqlite3_stmt* s, int p, const QString& v) {
  const QByteArray u = v.toUtf8();
  // SQLite must take its own copy, as the UTF-8 bytes are gone when this function returns.
  sqlite3_bind_text(s, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

}  // namespace

void makeRawSong(int rows, int i, RawSongValues& s) {
  const quint32 h = quint32(i) * 2654435761u;
  // The product wraps at 32 bits and scatters neighbouring songs over the artists. A catalogue of
  // 1000 songs has 100 artist numbers; below 20 songs there is one, and qMax keeps the divisor
  // from being 0.
  const int artist = int(h % quint32(qMax(1, rows / 10)));
  s.artist = words(quint32(artist) + 7, 2) + QStringLiteral(" %1").arg(artist);
  s.title = words(h, 3);
  s.mix = (h & 7) == 0 ? QStringLiteral("Extended Mix") : QString();
  // Built from the same artist and i % 3 as albumId, so songs sharing an album ID also share the
  // album's name.
  s.album = words(quint32(artist) * 31 + quint32(i % 3), 2);
  s.media = (h & 1) ? QStringLiteral("CD") : QStringLiteral("LP");
  s.fileNumber = QString::number(artist % 5000);
  s.releaseDate = 1960 + int(h % 60);
  s.categoryId = int(h % 40) + 1;
  s.trackNumber = i % 14 + 1;
  s.side = 1;
  s.time = int(h % 60000) + 1;
  s.beatsPerMinute = int(h % 180);
  s.id = i + 1;
  // Each artist owns three consecutive IDs: artist 2 has 7 to 9, and song 7 of that artist gets 2
  // * 3 + 1 + 1 = 8. Starting at 1 keeps clear of 0, which the joins treat as no album.
  s.albumId = artist * 3 + i % 3 + 1;
  s.notes = words(h ^ 0x5555u, 8);
}

RawSongInsert::RawSongInsert(RawDb& db, const QString& table) {
  QStringList cols, marks;
  for (const RawColumn& c : kSongColumns) cols << QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
  for (const char* c : kKeyedColumns) cols << QLatin1Char('"') + QLatin1String(c) + QLatin1Char('"');
  // Numbered parameters ?1 to ?40: 33 columns, then the 7 capitalised copies.
  for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
  // The table keeps its count by a trigger, and a plain INSERT would also keep a statement journal for it.
  insert_ = db.prepare("INSERT OR FAIL INTO " + table + "(" + cols.join(',') + ") VALUES(" + marks.join(',') + ")");
}

bool RawSongInsert::add(const RawSongValues& s) {
  // Every column is bound, as the program writes a whole record: the fields the generator leaves out as an
  // empty text or 0. The parameters are the columns' places in kSongColumns plus one, then the capitals.
  static const QString empty;
  // A null pointer marks a text the generator does not supply, which is then bound as empty.
  const QString* texts[kSongColumns.size()] = {};
  qint64 numbers[kSongColumns.size()] = {};
  texts[0] = &s.artist, texts[1] = &s.title, texts[2] = &s.mix, texts[3] = &s.album, texts[4] = &s.media;
  texts[5] = &s.fileNumber, texts[32] = &s.notes;
  numbers[6] = s.releaseDate, numbers[7] = s.categoryId, numbers[9] = s.trackNumber, numbers[10] = s.side;
  numbers[11] = s.time, numbers[16] = s.beatsPerMinute, numbers[26] = s.id, numbers[27] = s.albumId;
  for (size_t c = 0; c < kSongColumns.size(); ++c) {
    if (kSongColumns[c].text)
      bind(insert_, int(c) + 1, texts[c] ? *texts[c] : empty);
    else
      sqlite3_bind_int64(insert_, int(c) + 1, numbers[c]);
  }
  const int keyed = int(kSongColumns.size()) + 1;
  // The keyed texts are the first six columns and the user's key, which the generator leaves empty.
  const int userKey = int(kKeyedColumns.size()) - 1;
  // Parameters 34 to 39. These six pointers were set above, so they can be followed without a null
  // test; 40 is the user's key.
  for (int k = 0; k < userKey; ++k) bind(insert_, keyed + k, texts[k]->toUpper());
  bind(insert_, keyed + userKey, empty);
  const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
  // Needed after a failed insert too, or the next song's values could not be bound.
  sqlite3_reset(insert_);
  return ok;
}

}  // namespace bench
