#include "RawImport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

QStringList rawSongColumns() {
  return {QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Mix"), QStringLiteral("Album"),
          QStringLiteral("Media"), QStringLiteral("FileNumber"), QStringLiteral("ReleaseDate"),
          QStringLiteral("CategoryID"), QStringLiteral("ChartNumber"), QStringLiteral("TrackNumber"),
          QStringLiteral("Side"), QStringLiteral("Time"), QStringLiteral("UserDefinedKeyField"),
          QStringLiteral("AdditionalInformation1"), QStringLiteral("AdditionalInformation2"),
          QStringLiteral("AdditionalInformation3"), QStringLiteral("BeatsPerMinute"), QStringLiteral("Style"),
          QStringLiteral("Recording"), QStringLiteral("Composer"), QStringLiteral("PerformanceNotes"),
          QStringLiteral("LastPlayed"), QStringLiteral("Skips"), QStringLiteral("EndType"), QStringLiteral("InOut"),
          QStringLiteral("Notes"), QStringLiteral("Rating"), QStringLiteral("Live"), QStringLiteral("DoNotPlay"),
          QStringLiteral("AssociatedWAVFile"), QStringLiteral("Category"), QStringLiteral("ID")};
}

void makeRawSongsTable(RawDb& db) {
  const QStringList numbers = {QStringLiteral("ReleaseDate"), QStringLiteral("CategoryID"), QStringLiteral("ChartNumber"),
                               QStringLiteral("TrackNumber"), QStringLiteral("Side"), QStringLiteral("BeatsPerMinute"),
                               QStringLiteral("Skips"), QStringLiteral("Rating"), QStringLiteral("Live"),
                               QStringLiteral("DoNotPlay"), QStringLiteral("ID")};
  QStringList columns;
  for (const QString& c : rawSongColumns())
    columns << c + (numbers.contains(c) ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT COLLATE NOCASE"));
  db.exec(QStringLiteral("CREATE TABLE songs(") + columns.join(',') + ')');
  const char* const indexes[] = {
      "CREATE INDEX songs_artist ON songs(Artist, Title, Mix)",
      "CREATE INDEX songs_title ON songs(Title, Artist)",
      "CREATE INDEX songs_album ON songs(Album, Artist, Side, TrackNumber, Title)",
      "CREATE INDEX songs_media ON songs(Media, FileNumber, Title)",
      "CREATE INDEX songs_category ON songs(CategoryID, Artist, Title, Album)",
      "CREATE INDEX songs_chart ON songs(ChartNumber, Artist, Title)",
      "CREATE INDEX songs_userkey ON songs(UserDefinedKeyField, Artist, Title)",
      "CREATE UNIQUE INDEX songs_id ON songs(ID)",
      "CREATE INDEX songs_track ON songs(Side, TrackNumber)",
      "CREATE INDEX songs_bpm ON songs(BeatsPerMinute, Title, Artist)",
      "CREATE INDEX songs_filenumber ON songs(FileNumber)",
      "CREATE INDEX songs_mix ON songs(Mix, Title, Artist)",
  };
  for (const char* sql : indexes) db.exec(sql);
}

namespace {

// Reads a file a block at a time and hands out one record's fields at a time.
class CsvReader {
 public:
  explicit CsvReader(std::FILE* f) : f_(f), buffer_(1 << 20) {}

  // The next record's fields; false at the end of the file.
  bool next(std::vector<std::string>& fields) {
    size_t n = 0;
    int c = get();
    if (c == EOF) return false;
    for (;;) {
      if (n == fields.size()) fields.emplace_back();
      std::string& field = fields[n++];
      field.clear();
      if (c == '"') {
        for (;;) {
          c = get();
          if (c == EOF) break;
          if (c == '"') {
            c = get();
            if (c != '"') break;
          }
          field += char(c);
        }
      } else {
        while (c != ',' && c != '\n' && c != '\r' && c != EOF) {
          field += char(c);
          c = get();
        }
      }
      if (c == ',') {
        c = get();
        continue;
      }
      if (c == '\r') {
        c = get();
        if (c != '\n' && c != EOF) unget();
      }
      break;
    }
    fields.resize(n);
    return true;
  }

 private:
  int get() {
    if (at_ == size_) {
      size_ = std::fread(buffer_.data(), 1, buffer_.size(), f_);
      at_ = 0;
      if (size_ == 0) return EOF;
    }
    return static_cast<unsigned char>(buffer_[at_++]);
  }
  void unget() { --at_; }

  std::FILE* f_;
  std::vector<char> buffer_;
  size_t size_ = 0, at_ = 0;
};

}  // namespace

qint64 importRawSongs(RawDb& db, const QString& csv) {
  std::FILE* in = std::fopen(csv.toLocal8Bit().constData(), "rb");
  if (!in) return -1;
  const QStringList columns = rawSongColumns();
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  sqlite3_stmt* insert =
      db.prepare(QStringLiteral("INSERT INTO songs(") + columns.join(',') + QStringLiteral(") VALUES(") + marks.join(',') + ')');
  const int fieldCount = int(columns.size()) - 1;
  db.writeLarge();
  db.exec("BEGIN");
  CsvReader reader(in);
  std::vector<std::string> fields;
  reader.next(fields);  // the header
  qint64 rows = 0;
  while (reader.next(fields)) {
    for (int i = 0; i < fieldCount; ++i) {
      if (size_t(i) < fields.size())
        sqlite3_bind_text(insert, i + 1, fields[size_t(i)].data(), int(fields[size_t(i)].size()), SQLITE_STATIC);
      else
        sqlite3_bind_null(insert, i + 1);
    }
    sqlite3_bind_int64(insert, fieldCount + 1, ++rows);
    if (sqlite3_step(insert) != SQLITE_DONE) --rows;
    sqlite3_reset(insert);
  }
  db.exec("COMMIT");
  std::fclose(in);
  return rows;
}

}  // namespace bench
