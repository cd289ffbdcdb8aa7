/*
 * Loads a comma-separated song file into the songs table and its attached category table.
 * importRawCatalogue reads the header to map each field of the file to a column, prepares one
 * insert for all rows, then takes record after record from CsvReader, binds the values and steps
 * the insert, all in one transaction. The position of a column in kSongColumns, plus 1, is its
 * parameter number throughout, and the capitals columns follow after those. The connection must
 * already have the category file attached as `cat`. makeRawSongsTable builds a separate table with
 * its own indexes.
 */
#include "RawImport.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "RawSongs.h"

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
  // Whatever is not listed in `numbers` becomes text. The indexes take over NOCASE from the
  // columns, so they too sort without regard to case.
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
    // The strings in `fields` are used again from record to record and keep their memory; the
    // resize at the end drops those left from a longer record.
    size_t n = 0;
    int c = get();
    if (c == EOF) return false;
    for (;;) {
      if (n == fields.size()) fields.emplace_back();
      // Taken only after emplace_back, which may move the strings.
      std::string& field = fields[n++];
      field.clear();
      if (c == '"') {
        for (;;) {
          c = get();
          if (c == EOF) break;
          if (c == '"') {
            // A doubled quote adds one quote and the field goes on. Otherwise the field is closed
            // and c already holds the character after it, which the separator tests below look at.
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
        // A comma promises another field even at the end of a line: "a," gives two fields, the
        // second empty.
        c = get();
        continue;
      }
      if (c == '\r') {
        c = get();
        // A CR alone also ends the record; the character read after it belongs to the next one and
        // is put back.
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
    // Without the cast a byte of 0xFF could come out as -1 and be taken for EOF.
    return static_cast<unsigned char>(buffer_[at_++]);
  }
  // Valid only straight after a get() that returned a character: at_ is then at least 1, even if
  // the buffer has just been refilled.
  void unget() { --at_; }

  std::FILE* f_;
  std::vector<char> buffer_;
  size_t size_ = 0, at_ = 0;
};

}  // namespace

namespace {

bool wholeNumber(const std::string& text, qint64& value) {
  // 18 digits fit a qint64, so the sum below cannot overflow. `value` is set only on success.
  if (text.empty() || text.size() > 18) return false;
  size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  qint64 v = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    v = v * 10 + (text[at] - '0');
  }
  value = text[0] == '-' ? -v : v;
  return true;
}

// "h:mm:ss" as a time value: hundredths of a second counted from 1, none (0) for 0:00:00. False for any other
// text.
bool timeValue(const std::string& text, qint64& value) {
  int h = 0, m = 0, sec = 0;
  char end = 0;
  // The %c catches anything that follows the seconds: exactly 3 conversions means that the text
  // ended there.
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &sec, &end) != 3) return false;
  // "0:03:25" is 205 seconds and gives 20501.
  value = (qint64(h) * 3600 + m * 60 + sec) * 100 + 1;
  if (value == 1) value = 0;
  return true;
}

}  // namespace

qint64 importRawCatalogue(RawDb& db, const QString& csv) {
  std::FILE* in = std::fopen(csv.toLocal8Bit().constData(), "rb");
  if (!in) return -1;
  CsvReader reader(in);
  std::vector<std::string> fields;
  // The header; its field names decide where the fields of the later records go.
  reader.next(fields);
  const auto columnNamed = [](const QString& name) {
    for (size_t c = 0; c < kSongColumns.size(); ++c)
      if (name == QLatin1String(kSongColumns[c].name)) return int(c);
    return -1;
  };
  // The column of kSongColumns each field of the file goes to (-1: none), and the field naming the category.
  std::vector<int> target;
  int byName = -1;
  for (const std::string& f : fields) {
    const QString name = QString::fromStdString(f).trimmed();
    if (name == QLatin1String("CAT:Category")) byName = int(target.size());
    // The prefix of four characters is cut off before the lookup; fields with another prefix are
    // not copied to a column.
    target.push_back(name.startsWith(QLatin1String("TUN:")) ? columnNamed(name.mid(4)) : -1);
  }
  const int categoryColumn = columnNamed(QStringLiteral("CategoryID"));
  const int idColumn = columnNamed(QStringLiteral("ID"));
  // The category travels by its name where the file has it: its number is only the other catalogue's.
  if (byName >= 0)
    for (int& t : target)
      if (t == categoryColumn) t = -1;
  // Every column of the table is written, as the program writes a whole record; then the capitals.
  QStringList columns, marks;
  for (const RawColumn& c : kSongColumns) columns << QLatin1Char('"') + QLatin1String(c.name) + QLatin1Char('"');
  std::vector<int> keyedOf;  // the column each capitals column copies
  for (const char* k : kKeyedColumns) {
    columns << QLatin1Char('"') + QLatin1String(k) + QLatin1Char('"');
    keyedOf.push_back(columnNamed(QString::fromLatin1(k).mid(3)));
  }
  // Numbered parameters let a column be bound by its position, in whatever order the file has its
  // fields.
  for (int i = 1; i <= columns.size(); ++i) marks << QStringLiteral("?%1").arg(i);
  // The table keeps its count by a trigger, and a plain INSERT would also keep a statement journal for it.
  sqlite3_stmt* insert = db.prepare(QStringLiteral("INSERT OR FAIL INTO records(") + columns.join(',') +
                                    QStringLiteral(") VALUES(") + marks.join(',') + ')');
  sqlite3_stmt* addCategory =
      db.prepare(QStringLiteral("INSERT OR FAIL INTO cat.records(CategoryID, Category, _f_Category) VALUES(?, ?, ?)"));
  db.writeLong(QStringLiteral("main"));
  db.writeLong(QStringLiteral("cat"));
  db.exec("BEGIN IMMEDIATE");
  QHash<QString, qint64> categories;
  // A new category is numbered one above the highest known, so at least 2.
  qint64 lastCategory = 1;
  for (sqlite3_stmt* known = db.prepare(QStringLiteral("SELECT CategoryID, Category FROM cat.records"));
       sqlite3_step(known) == SQLITE_ROW;) {
    // Keyed in capitals, so names that differ only in case share one category.
    categories.insert(textColumn(known, 1).toUpper(), sqlite3_column_int64(known, 0));
    lastCategory = std::max(lastCategory, sqlite3_column_int64(known, 0));
  }
  // Songs are numbered from 1 at the lowest.
  qint64 id = std::max<qint64>(0, db.number(QStringLiteral("SELECT max(ID) FROM records")));
  const int firstKeyed = int(kSongColumns.size()) + 1;
  std::vector<QString> texts(kSongColumns.size());
  qint64 rows = 0;
  while (reader.next(fields)) {
    // A reset keeps the bindings, so every column goes back to empty text or 0 first; else a
    // record with fewer fields would carry values of the one before.
    for (size_t c = 0; c < kSongColumns.size(); ++c) {
      texts[c].clear();
      if (kSongColumns[c].text)
        sqlite3_bind_text(insert, int(c) + 1, "", 0, SQLITE_STATIC);
      else
        sqlite3_bind_int64(insert, int(c) + 1, 0);
    }
    for (size_t f = 0; f < fields.size() && f < target.size(); ++f) {
      const std::string& v = fields[f];
      if (int(f) == byName && !v.empty()) {
        const QString name = QString::fromStdString(v);
        auto it = categories.find(name.toUpper());
        if (it == categories.end()) {
          // Entered in the hash as well, so later songs of this category find it and add no second
          // row.
          it = categories.insert(name.toUpper(), ++lastCategory);
          sqlite3_bind_int64(addCategory, 1, *it);
          bindText(addCategory, 2, name);
          bindText(addCategory, 3, name.toUpper());
          sqlite3_step(addCategory);
          sqlite3_reset(addCategory);
        }
        sqlite3_bind_int64(insert, categoryColumn + 1, *it);
      }
      const int c = target[f];
      if (c < 0) continue;
      // A whole number is tried first, then a time; other text is stored as it is, and an empty
      // field keeps the 0 bound above.
      qint64 number = 0;
      if (kSongColumns[size_t(c)].text) {
        // SQLITE_STATIC lets SQLite use the bytes where they lie. They stay valid through the step
        // below, as `fields` changes only with the next record.
        sqlite3_bind_text(insert, c + 1, v.data(), int(v.size()), SQLITE_STATIC);
        texts[size_t(c)] = QString::fromStdString(v);
      } else if (wholeNumber(v, number) || timeValue(v, number)) {
        sqlite3_bind_int64(insert, c + 1, number);
      } else if (!v.empty()) {
        sqlite3_bind_text(insert, c + 1, v.data(), int(v.size()), SQLITE_STATIC);
      }
    }
    for (size_t k = 0; k < keyedOf.size(); ++k) bindText(insert, firstKeyed + int(k), texts[size_t(keyedOf[k])].toUpper());
    // Bound after the file's fields, so the new number replaces an ID the file brought along.
    sqlite3_bind_int64(insert, idColumn + 1, ++id);
    // Only rows that went in are counted; a failed one still uses up its number.
    if (sqlite3_step(insert) == SQLITE_DONE) ++rows;
    sqlite3_reset(insert);
  }
  db.exec("COMMIT");
  std::fclose(in);
  return rows;
}

}  // namespace bench
