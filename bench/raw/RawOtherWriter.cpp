/*
 * Has the sqlite3 shell insert made-up songs into a file, and checks or prepares that file through
 * short connections of its own. otherWriterScript writes the SQL, runShell feeds it to the shell
 * that sqliteShell found, and rowsIn and keptCount read the counts afterwards. dropTriggers, when
 * wanted, comes before the run.
 */
#include "RawOtherWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <sqlite3.h>

namespace bench {

QString sqliteShell() { return QStandardPaths::findExecutable(QStringLiteral("sqlite3")); }

QString otherWriterScript(const QString& dir, int rows, bool oneStatement) {
  const QString path = dir + QStringLiteral("/insert-%1%2.sql").arg(rows).arg(oneStatement ? "-one" : "");
  if (QFile::exists(path)) return path;
  // Written under another name and renamed when done, so a half-written script is not picked up by
  // the exists() test above.
  QFile f(path + QStringLiteral(".new"));
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write("BEGIN;\n");
  if (oneStatement) {
    f.write("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(rows) +
            ") INSERT INTO records(ID, Artist, _f_Artist, Title, _f_Title) SELECT i, 'Artist ' || (i % 997), "
            "'ARTIST ' || (i % 997), 'Song ' || i, 'SONG ' || i FROM n;\n");
  }
  for (int i = 1; i <= rows && !oneStatement; ++i) {
    // Artists repeat after 997 songs: song 1000 is 'Song 1000' by 'Artist 3'.
    const QByteArray artist = "Artist " + QByteArray::number(i % 997), title = "Song " + QByteArray::number(i);
    f.write("INSERT INTO records(ID, Artist, _f_Artist, Title, _f_Title) VALUES(" + QByteArray::number(i) + ", '" +
            artist + "', '" + artist.toUpper() + "', '" + title + "', '" + title.toUpper() + "');\n");
  }
  f.write("COMMIT;\n");
  f.close();
  QFile::rename(f.fileName(), path);
  return path;
}

bool runShell(const QString& shell, const QString& file, const QString& script) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // -bail stops the shell at the first error, and the exit code then shows it.
  p.start(shell, {QStringLiteral("-bail"), file, QStringLiteral(".read ") + script});
  // -1 waits without a time limit; a shell that did not start gives false.
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {
qint64 number(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  // Stays -1 when the file does not open, the query fails, there is no row or the value is NULL.
  qint64 n = -1;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) != SQLITE_NULL)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}
}  // namespace

bool dropTriggers(const QString& file) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  // The names are collected and the query is finalized before the first DROP, so no read of
  // sqlite_master is open while the schema changes.
  QStringList names;
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'", -1, &st, nullptr) == SQLITE_OK;
  while (ok && sqlite3_step(st) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const QString& n : names)
    ok = ok && sqlite3_exec(db, ("DROP TRIGGER \"" + n + "\"").toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  // False also when the file had no trigger to drop.
  return ok && !names.isEmpty();
}

qint64 rowsIn(const QString& file) { return number(file, "SELECT count(*) FROM records"); }

qint64 keptCount(const QString& file) { return number(file, "SELECT row_count FROM _tables WHERE name = 'records'"); }

}  // namespace bench
