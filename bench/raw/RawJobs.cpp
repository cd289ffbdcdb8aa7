/*
 * Runs each job as a single SQL statement on a connection opened for it and closed on return. The
 * two updates share update(), which also gives SQL the year_of function; the artist build attaches
 * a second file and copies into it.
 */
#include "RawJobs.h"

#include <QDate>

#include "RawDb.h"

namespace bench {
namespace {

// Day numbers count from 28 December 1800.
void yearOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int day = sqlite3_value_int(argv[0]);
  const int year = QDate(1800, 12, 28).addDays(day).year();
  // Day 72687 is 1 January 2000 and gives 2000; a value up to 3000 comes back unchanged.
  sqlite3_result_int(ctx, day > 3000 && year > 0 ? year : day);
}

void update(const QString& file, const char* sql) {
  RawDb db(file);
  db.readLong();
  // Registered before the SQL runs, since a statement naming an unknown function does not compile.
  sqlite3_create_function(db.db, "year_of", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, yearOf, nullptr, nullptr);
  db.writeLarge();
  db.exec(sql);
}

}  // namespace

void rawSetSides(const QString& songs) {
  update(songs, "UPDATE records SET Side = 1, _version = _version + 1 WHERE Side = 0");
}

void rawConvertDates(const QString& songs) {
  update(songs, "UPDATE records SET ReleaseDate = year_of(ReleaseDate), _version = _version + 1 WHERE ReleaseDate > 3000");
}

void rawBuildArtists(const QString& songs, const QString& artists) {
  RawDb db(songs);
  db.attach(artists, QStringLiteral("a"));
  db.readLong();
  db.writeLarge(QStringLiteral("a"));
  // The first song of each name in artist order gives the artist's row, as in the build.
  db.exec("INSERT OR IGNORE INTO a.records(Artist, CategoryID, _f_Artist) SELECT Artist, CategoryID, _f_Artist"
          " FROM main.records WHERE _f_Artist <> '' ORDER BY _f_Artist, _f_Title, _f_Mix, _id");
}

}  // namespace bench
