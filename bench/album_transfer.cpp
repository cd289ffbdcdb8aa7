// The album transfer between the catalogue and a second catalogue: the export and the import of 5,000
// albums with 10,000 songs, timed as the user waits for them, from OK to the progress window closed.
// Beside each runs a reference written with SQLite and Qt alone, none of our code: the same files (made
// by the store before the timed run, so both sides find the same schema, keys and count triggers), the
// same settings (rollback journal, full sync, the 64 MiB page cache the store gives a file it writes),
// the same rows in the same order (the albums of the range by file number, each album's songs by side
// and track, read 25 albums at a time and never held open across the event loop), the next identifiers
// after the target's highest, one transaction for each slice of 250 ms, committed before the event loop
// turns, and a progress window of the same design driven on a zero timer.
// Every run checks the target (albums, songs, identifiers, every song on its album) and stops with an
// error when it is wrong.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "bench/raw/RawProgress.h"
#include "catalogue/FileNumberRange.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Paths.h"
#include "tools/AlbumTransfer.h"

namespace {

constexpr int kAlbums = 5000;
constexpr int kSongsPerAlbum = 2;
constexpr int kSongs = kAlbums * kSongsPerAlbum;
const char* const kAlbumsFile = "tvpalbum.tps";
const char* const kSongsFile = "tvpdata.tps";

QString benchRoot() { return QDir::tempPath() + "/tvp-bench/transfer"; }

void closeAll() {
  for (rt::Table* t : tvp::AllTables()) {
    t->close();
    if (t != &tvp::Configuration) tvp::FileUseCount(*t) = 0;
  }
}

// ------------------------------------------------------------------------------- the files, untimed

// A catalogue made by the store: empty, or holding the generated albums with their songs.
QString madeCatalogue(bool filled) {
  const QString dir = benchRoot() + (filled ? "/catalogue-5000" : "/empty");
  if (QFile::exists(dir + "/done")) return dir;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  closeAll();
  rt::Paths::setDataDir(dir);
  tvp::Album.create();
  tvp::Tunavist.create();
  tvp::Album.open();
  tvp::Tunavist.open();
  if (filled) {
    rt::WriteTransaction write({&tvp::Album, &tvp::Tunavist});
    tvp::AlbumRecord a;
    tvp::TunavistRecord s;
    for (int i = 0; i < kAlbums; ++i) {
      a.clear();
      a.AlbumID = i + 1;
      a.Artist = QStringLiteral("Artist %1").arg(i / 4);
      a.Album = QStringLiteral("Album number %1").arg(i);
      a.Media = QStringLiteral("CD");
      a.FileNumber = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
      a.ReleaseDate = 1960 + i % 60;
      a.CDIdentifier = QStringLiteral("%1").arg(0x10000000 + i, 8, 16);
      a.CDDBString = QStringLiteral("cddb query line %1").arg(i);
      a.TotalTime = 360000 + i;
      a.Notes = QStringLiteral("Notes of album %1").arg(i);
      tvp::Album.add(a);
      for (int t = 0; t < kSongsPerAlbum; ++t) {
        s.clear();
        s.ID = i * kSongsPerAlbum + t + 1;
        s.AlbumID = a.AlbumID;
        s.Artist = a.Artist;
        s.Album = a.Album;
        s.Title = QStringLiteral("Song %1 of album %2").arg(t + 1).arg(i);
        s.Media = a.Media;
        s.FileNumber = a.FileNumber;
        s.Side = 1;
        s.TrackNumber = quint8(t + 1);
        s.Time = 18000 + t;
        s.Notes = QStringLiteral("Notes of song %1").arg(s.ID);
        tvp::Tunavist.add(s);
      }
    }
    write.commit();
  }
  closeAll();
  QFile(dir + "/done").open(QIODevice::WriteOnly);
  return dir;
}

void copyCatalogue(const QString& from, const QString& to) {
  QDir(to).removeRecursively();
  QDir().mkpath(to);
  for (const char* f : {kAlbumsFile, kSongsFile}) QFile::copy(from + "/" + f, to + "/" + f);
}

// A run's two catalogues: `catalogue` the program's own, `second` the other directory.
struct Place {
  QString catalogue;
  QString second;
};

Place prepare(bool exporting, const char* side) {
  tvp::RegisterTables();
  const QString work = benchRoot() + "/" + side;
  const Place p{work + "/catalogue", work + "/second"};
  copyCatalogue(madeCatalogue(exporting), p.catalogue);
  copyCatalogue(madeCatalogue(!exporting), p.second);
  return p;
}

qint64 number(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  qint64 n = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

// The target holds every album and song once, numbered 1.., every song on the album of its file number.
bool transferred(const QString& dir) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(dir + "/" + kAlbumsFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const QByteArray songs = QFile::encodeName(dir + "/" + kSongsFile);
  sqlite3_exec(db, ("ATTACH '" + songs + "' AS s").constData(), nullptr, nullptr, nullptr);
  const bool right =
      number(db, "SELECT count(*) FROM records") == kAlbums && number(db, "SELECT max(AlbumID) FROM records") == kAlbums &&
      number(db, "SELECT count(*) FROM s.records") == kSongs && number(db, "SELECT max(ID) FROM s.records") == kSongs &&
      number(db, "SELECT count(*) FROM s.records s JOIN records a ON a.AlbumID = s.AlbumID "
                 "WHERE a.FileNumber = s.FileNumber AND length(s.Notes) > 0") == kSongs &&
      number(db, "SELECT row_count FROM s._tables") == kSongs;
  sqlite3_close(db);
  return right;
}

// ----------------------------------------------------------------------------------- the program

void programTransfer(benchmark::State& st, bool exporting) {
  for (auto _ : st) {
    st.PauseTiming();
    closeAll();
    const Place p = prepare(exporting, "program");
    rt::Paths::setDataDir(p.catalogue);
    tvp::SetImportAlbumsName(tvp::SecondCatalogueFile(p.second, kAlbumsFile));
    tvp::SetImportSongsName(tvp::SecondCatalogueFile(p.second, kSongsFile));
    tvp::StartingFileNumber() = QStringLiteral("0");
    tvp::EndingFileNumber() = QStringLiteral("9");
    st.ResumeTiming();
    if (exporting)
      tvp::RunAlbumExport();
    else
      tvp::RunAlbumImport();
    st.PauseTiming();
    closeAll();
    const bool right = transferred(exporting ? p.second : p.catalogue);
    st.ResumeTiming();
    if (!right) {
      st.SkipWithError("the target does not hold every album with its songs");
      break;
    }
  }
}

void AlbumExport_Program(benchmark::State& st) { programTransfer(st, true); }
void AlbumImport_Program(benchmark::State& st) { programTransfer(st, false); }

// --------------------------------------------------------------------------------- the reference


sqlite3_stmt* prepared(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  const QByteArray u = sql.toUtf8();
  sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  return st;
}

// The columns of a table but its row id and version, as a list, and where a column is among them.
QStringList columnsOf(sqlite3* db, const char* schema) {
  QStringList out;
  sqlite3_stmt* st = prepared(db, QStringLiteral("SELECT name FROM pragma_table_info('records', '%1')").arg(schema));
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (name != "_id" && name != "_version") out << name;
  }
  sqlite3_finalize(st);
  return out;
}

QString placeholders(int n) {
  QStringList q;
  for (int i = 0; i < n; ++i) q << "?";
  return q.join(',');
}

// One record read into one added, every column taken over but the numbered ones.
void copyRow(sqlite3_stmt* from, sqlite3_stmt* into, int columns, int id, qint64 value, int id2 = -1, qint64 value2 = 0) {
  for (int c = 0; c < columns; ++c) {
    if (c == id)
      sqlite3_bind_int64(into, c + 1, value);
    else if (c == id2)
      sqlite3_bind_int64(into, c + 1, value2);
    else
      sqlite3_bind_value(into, c + 1, sqlite3_column_value(from, c));
  }
  sqlite3_step(into);
  sqlite3_reset(into);
}

void rawTransfer(const QString& sourceDir, const QString& targetDir, const QString& line) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(sourceDir + "/" + kAlbumsFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(db, 10000);
  const auto attach = [&](const QString& file, const char* schema) {
    sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(file) + "' AS " + schema).constData(), nullptr, nullptr, nullptr);
  };
  attach(sourceDir + "/" + kSongsFile, "ss");
  attach(targetDir + "/" + kAlbumsFile, "ta");
  attach(targetDir + "/" + kSongsFile, "ts");
  sqlite3_exec(db, "PRAGMA ta.cache_size=-65536; PRAGMA ts.cache_size=-65536", nullptr, nullptr, nullptr);

  const QStringList albumColumns = columnsOf(db, "main");
  const QStringList songColumns = columnsOf(db, "ss");
  const int albumId = int(albumColumns.indexOf("AlbumID"));
  const int songId = int(songColumns.indexOf("ID"));
  const int songAlbum = int(songColumns.indexOf("AlbumID"));
  const QString albumList = albumColumns.join(',');
  const QString songList = songColumns.join(',');
  // The range's albums after the last one read, 25 at a time, in the order of the file-number key.
  sqlite3_stmt* albums = prepared(db, QStringLiteral("SELECT %1, _f_FileNumber, _id FROM main.records WHERE _f_FileNumber <> '' "
                                                     "AND (_f_FileNumber, _id) > (?1, ?2) AND upper(FileNumber) >= upper(?3) "
                                                     "AND upper(FileNumber) <= upper(?4) ORDER BY _f_FileNumber, _id LIMIT 25")
                                                 .arg(albumList));
  sqlite3_stmt* songs = prepared(db, QStringLiteral("SELECT %1 FROM ss.records WHERE AlbumID = ?1 AND AlbumID <> 0 "
                                                    "ORDER BY AlbumID, Side, TrackNumber, _id")
                                                .arg(songList));
  sqlite3_stmt* addAlbum = prepared(db, QStringLiteral("INSERT OR FAIL INTO ta.records(%1) VALUES(%2)")
                                            .arg(albumList, placeholders(int(albumColumns.size()))));
  sqlite3_stmt* addSong = prepared(db, QStringLiteral("INSERT OR FAIL INTO ts.records(%1) VALUES(%2)")
                                           .arg(songList, placeholders(int(songColumns.size()))));
  qint64 nextAlbum = number(db, "SELECT coalesce(max(AlbumID), 0) FROM ta.records WHERE AlbumID <> 0");
  qint64 nextSong = number(db, "SELECT coalesce(max(ID), 0) FROM ts.records WHERE ID <> 0");

  QByteArray lastNumber;
  qint64 lastRow = 0;
  qint64 read = 0;
  bool inBatch = false;
  const auto slice = [&] {
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    while (more && clock.elapsed() < 250) {
      if (!inBatch) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        inBatch = true;
      }
      sqlite3_bind_text(albums, 1, lastNumber.constData(), int(lastNumber.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(albums, 2, lastRow);
      sqlite3_bind_text(albums, 3, "0", -1, SQLITE_STATIC);
      sqlite3_bind_text(albums, 4, "9", -1, SQLITE_STATIC);
      int got = 0;
      while (sqlite3_step(albums) == SQLITE_ROW) {
        ++got;
        ++read;
        const qint64 source = sqlite3_column_int64(albums, albumId);
        copyRow(albums, addAlbum, int(albumColumns.size()), albumId, ++nextAlbum);
        sqlite3_bind_int64(songs, 1, source);
        while (sqlite3_step(songs) == SQLITE_ROW)
          copyRow(songs, addSong, int(songColumns.size()), songId, ++nextSong, songAlbum, nextAlbum);
        sqlite3_reset(songs);
        lastNumber = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(albums, int(albumColumns.size()))));
        lastRow = sqlite3_column_int64(albums, int(albumColumns.size()) + 1);
      }
      sqlite3_reset(albums);
      more = got == 25;
    }
    // The target's files are left free while the window turns to its events.
    if (inBatch) {
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      inBatch = false;
    }
    return more;
  };
  bench::runSlicesInProgressWindow(QStringLiteral("Processing Records"), line, slice, [&] { return int(qMin<qint64>(100, read * 100 / 1000)); });
  for (sqlite3_stmt* s : {albums, songs, addAlbum, addSong}) sqlite3_finalize(s);
  sqlite3_close(db);
}

void rawTransferRun(benchmark::State& st, bool exporting) {
  for (auto _ : st) {
    st.PauseTiming();
    const Place p = prepare(exporting, "raw");
    st.ResumeTiming();
    if (exporting)
      rawTransfer(p.catalogue, p.second, QStringLiteral("Exporting Albums"));
    else
      rawTransfer(p.second, p.catalogue, QStringLiteral("Importing Albums"));
    st.PauseTiming();
    const bool right = transferred(exporting ? p.second : p.catalogue);
    st.ResumeTiming();
    if (!right) {
      st.SkipWithError("the target does not hold every album with its songs");
      break;
    }
  }
}

void AlbumExport_Raw(benchmark::State& st) { rawTransferRun(st, true); }
void AlbumImport_Raw(benchmark::State& st) { rawTransferRun(st, false); }

}  // namespace

BENCHMARK(AlbumExport_Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AlbumExport_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AlbumImport_Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AlbumImport_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
