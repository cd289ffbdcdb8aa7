// The catalogue's bulk jobs as a user runs them, in their progress windows, beside SQLite doing the same
// work alone (bench/raw: no code of the program on that side), with the same pragmas (rollback journal, full
// sync, the program's read, long-read and write settings written out as pragmas):
//   (a) the program's own export of 10k, 100k and 1M songs (every one of its 31 fields, with a header line), as it
//       comes out (sorted by artist) and shuffled (a user's order), imported through the import's window
//       (header assignment, the album question answered No), and imported by plain SQLite in one transaction
//       into the program's own songs and categories files with the cache of a long batch (ImportCsv_Raw), with
//       the bytes written beside the time; ImportCsv_Shell runs the sqlite3 shell's .import on the same file
//       into a table with the same twelve indexes, when a sqlite3 program is on the path;
//       ImportCsv_WithAStationSaving imports through the window while another process saves a song 20 times
//       along it, as its song form does, and reports how long those saves waited and how many got through;
//       ImportCsv_WithAStationSavingLate has one station save once, when 95% of the file is read;
//   (b) "Set All Side/Disc 0 to 1" and the song date conversion over 100k and 1M songs in their windows,
//       and one UPDATE each;
//   (c) the artist build at 100k and 1M songs in its window, and INSERT OR IGNORE ... SELECT in artist order;
//   (d) 1000 adds in one transaction into a table already holding 10k, 100k or 1M songs.
// Every run checks its result (rows imported, sides fixed, dates converted, artists added) and stops
// with an error when it is wrong.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/raw/RawImport.h"
#include "bench/raw/RawJobs.h"
#include "bench/support/Answers.h"
#include "bench/raw/RawStore.h"
#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "catalogue/CreateArtistDatabase.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/devices/ProgramHeap.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Date.h"
#include "runtime/values/Paths.h"
#include "tools/AssignImportFields.h"
#include "tools/CsvExchange.h"
#include "tools/ExportFields.h"
#include "tools/Housekeeping.h"

namespace {

using Tun = tvp::TunavistRecord;
const char* const kNotImported = "not every song was imported as it stands in the file";

QString benchDir(const QString& name) {
  const QString dir = QDir::tempPath() + "/tvp-bench/bulk/" + name;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  return dir;
}

void closeAll() {
  for (rt::Table* t : tvp::AllTables()) {
    t->close();
    if (t != &tvp::Configuration) tvp::FileUseCount(*t) = 0;
  }
}

// Times the work alone, between an untimed preparation and an untimed check of its result; a wrong
// result ends the benchmark with that message.
void timed(benchmark::State& st, const std::function<void()>& prepare, const std::function<void()>& work,
           const std::function<bool()>& check, const char* wrong) {
  for (auto _ : st) {
    st.PauseTiming();
    prepare();
    st.ResumeTiming();
    work();
    st.PauseTiming();
    const bool right = check();
    st.ResumeTiming();
    if (!right) {
      st.SkipWithError(wrong);
      break;
    }
  }
}

// ------------------------------------------------------------------------------------------- (a) import

// The orders of the file imported: the program's export as it comes out (sorted by artist, which keeps the new
// entries of most keys together), and the same records shuffled, as a user's own file has them (sorted by no
// key).
enum FileOrder { ExportOrder = 0, UsersOrder = 1 };

// The program's export of the songs of the report catalogue of that size (with its categories), made once, or
// its records shuffled.
QString importFile(int songs, int order) {
  const QString dir = QDir::tempPath() + "/tvp-bench/";
  const QString exported = dir + QStringLiteral("songs-export-%1.csv").arg(songs);
  if (!QFile::exists(exported)) {
    bench::useViewCatalogue(songs);
    tvp::RunExport(tvp::SongExport(), tvp::ExportFieldList(tvp::SongExport()).chosen(), true, exported + ".partial");
    closeAll();
    QFile::rename(exported + ".partial", exported);
  }
  if (order == ExportOrder) return exported;
  const QString shuffled = dir + QStringLiteral("songs-shuffled-%1.csv").arg(songs);
  if (QFile::exists(shuffled)) return shuffled;
  QFile in(exported);
  in.open(QIODevice::ReadOnly);
  QList<QByteArray> records = in.readAll().split('\n');
  const QByteArray header = records.takeFirst();
  if (!records.isEmpty() && records.back().isEmpty()) records.removeLast();
  // The generated texts hold no line break, so each line is a record.
  if (records.size() != songs) qFatal("the export of %d songs has %d lines after its header", songs, int(records.size()));
  std::mt19937 random{quint32(songs)};
  std::shuffle(records.begin(), records.end(), random);
  QFile out(shuffled + ".partial");
  out.open(QIODevice::WriteOnly);
  out.write(header + '\n' + records.join('\n') + '\n');
  out.close();
  QFile::rename(shuffled + ".partial", shuffled);
  return shuffled;
}

// What the file holds, to check an import by.
struct Expected {
  qint64 rows = 0, bpm = 0, categories = 0;
};

Expected expectedImport(int songs) {
  const QString dir = bench::useViewCatalogue(songs);
  bench::RawDb db(dir + "/tvpdata.tps");
  db.attach(dir + "/TVPCAT.tps", "cat");
  Expected e;
  e.rows = db.number("SELECT count(*) FROM records");
  e.bpm = db.number("SELECT sum(BeatsPerMinute) FROM records");
  e.categories = db.number("SELECT count(*) FROM records AS s JOIN cat.records AS c ON c.CategoryID = s.CategoryID");
  closeAll();
  return e;
}

// The songs imported into the program's catalogue: every one, with its BPM and its category's name found.
bool imported(const QString& dir, const Expected& e) {
  bench::RawDb db(dir + "/tvpdata.tps");
  db.attach(dir + "/TVPCAT.tps", "cat");
  return db.number("SELECT count(*) FROM records") == e.rows &&
         db.number("SELECT sum(BeatsPerMinute) FROM records") == e.bpm &&
         db.number("SELECT count(*) FROM records AS s JOIN cat.records AS c ON c.CategoryID = s.CategoryID") ==
             e.categories &&
         db.number("SELECT count(*) FROM records WHERE _f_Artist <> '' AND _f_Title <> ''") == e.rows &&
         db.number("SELECT count(DISTINCT ID) FROM records") == e.rows;
}

bool importedRaw(const QString& file, const Expected& e) {
  bench::RawDb db(file);
  return db.number("SELECT count(*) FROM songs") == e.rows && db.number("SELECT sum(BeatsPerMinute) FROM songs") == e.bpm &&
         db.number("SELECT count(*) FROM songs WHERE Category <> ''") == e.categories;
}

// What this process has written: the bytes of its write calls (the journals' included) and those the system
// sent on to the disk.
struct Written {
  qint64 calls = 0, disk = 0;
  static Written now() {
    QFile io(QStringLiteral("/proc/self/io"));
    io.open(QIODevice::ReadOnly);
    Written w;
    for (const QByteArray& line : io.readAll().split('\n')) {
      if (line.startsWith("wchar:")) w.calls = line.mid(6).trimmed().toLongLong();
      if (line.startsWith("write_bytes:")) w.disk = line.mid(12).trimmed().toLongLong();
    }
    return w;
  }
  void add(const Written& from, const Written& to) {
    calls += to.calls - from.calls;
    disk += to.disk - from.disk;
  }
};

// The bytes written by an import beside the size of the catalogue it made (songs and categories), and the
// machine's load as the run ended.
void reportWritten(benchmark::State& st, const Written& w, const QString& dir) {
  const double runs = double(qMax<qint64>(1, st.iterations()));
  const double file = double(QFileInfo(dir + "/tvpdata.tps").size() + QFileInfo(dir + "/TVPCAT.tps").size());
  st.counters["written_MB"] = double(w.calls) / runs / 1e6;
  st.counters["disk_MB"] = double(w.disk) / runs / 1e6;
  st.counters["file_MB"] = file / 1e6;
  st.counters["written_per_file"] = file > 0 ? double(w.calls) / runs / file : 0;
  QFile loadavg(QStringLiteral("/proc/loadavg"));
  loadavg.open(QIODevice::ReadOnly);
  st.counters["load"] = loadavg.readAll().split(' ').value(0).toDouble();
}

// An import into an empty catalogue made by the program, timed from the start of the work to its end; the
// catalogue is checked afterwards.
void importInto(benchmark::State& st, const QString& name, const std::function<void(const QString& csv)>& work) {
  const int songs = int(st.range(0));
  const QString csv = importFile(songs, int(st.range(1)));
  const Expected want = expectedImport(songs);
  QString dir;
  Written written;
  char wrong[200] = {};
  timed(
      st,
      [&] {
        closeAll();
        dir = benchDir(name);
        tvp::Tunavist.create();
        tvp::Categories.create();
      },
      [&] {
        const Written before = Written::now();
        work(csv);
        written.add(before, Written::now());
      },
      [&] {
        closeAll();
        if (imported(dir, want)) return true;
        std::snprintf(wrong, sizeof wrong, "%s (%lld songs of %lld)", kNotImported,
                      bench::RawDb(dir + "/tvpdata.tps").number("SELECT count(*) FROM records"), want.rows);
        return false;
      },
      wrong);
  reportWritten(st, written, dir);
}

// The import as a user runs it: the file opened, A&uto, OK, the progress window, the album question answered No.
void importThroughTheWindow(const QString& csv) {
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(csv);
  tvp::ImportAssignment a;
  a.load(in);
  a.autoAssign();
  bench::Answers no(rt::ButtonNo);
  tvp::RunImport(in, a, size);
  in.ImportCloseFile();
}

void ImportCsv_Job(benchmark::State& st) { importInto(st, "import-job", importThroughTheWindow); }

void ImportCsv_Raw(benchmark::State& st) {
  importInto(st, "import-raw", [](const QString& csv) {
    const QString dir = rt::Paths::dataDir();
    bench::RawDb db(dir + "/tvpdata.tps");
    db.attach(dir + "/TVPCAT.tps", "cat");
    bench::importRawCatalogue(db, csv);
  });
}

// The bytes this process has read so far (its read calls).
qint64 bytesReadBy(pid_t process) {
  QFile io(QStringLiteral("/proc/%1/io").arg(process));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// A second station saving a song, as its song form does, along the import going on in process `importer`: once
// the import has read each share `at` of its `size` bytes, a transaction over the songs whose begin waits at most
// its 2 s, a song read and written back. Says through `report`, for each try, how long the begin waited (ms, -1
// when the songs file could not be opened) and whether the save got through.
[[noreturn]] void saveAlong(pid_t importer, qint64 size, const std::vector<double>& at, int report) {
  const qint64 start = bytesReadBy(importer);
  rt::Table songs(QStringLiteral("Tunavist"), QStringLiteral("TUN"), QStringLiteral("tvpdata"), 8, Tun::layout());
  // The station has the songs open all along, as the program holds them while it runs.
  songs.open();
  bool ok = true;
  for (size_t k = 0; k < at.size(); ++k) {
    const qint64 due = start + qint64(double(size) * at[k]);
    while (bytesReadBy(importer) >= 0 && bytesReadBy(importer) < due) usleep(2000);
    qint64 said[2] = {-1, 0};
    if (songs.isOpen() || songs.open()) {
      QElapsedTimer waited;
      waited.start();
      rt::WriteTransaction save({&songs});
      const bool began = save.begun();
      said[0] = waited.elapsed();
      Tun song(songs);
      song.ID = qint32(k + 1);
      if (began && songs.get(song, Tun::KeyID)) {
        song.Notes = QStringLiteral("Saved at another station");
        said[1] = songs.put(song) && save.commit();
      }
    }
    ok = write(report, said, sizeof said) == sizeof said && ok;
  }
  _exit(ok ? 0 : 1);
}

// The import in its window while another station saves a song at the shares `at` of the file. The time is the
// import's; the counters add how long the other station's saves waited for the import to let them in (the longest
// and the median), and how many of them got through.
void importWithAStationSaving(benchmark::State& st, const std::vector<double>& at) {
  const qint64 size = QFileInfo(importFile(int(st.range(0)), int(st.range(1)))).size();
  std::vector<double> waits;
  int saved = 0;
  importInto(st, "import-station", [&](const QString& csv) {
    int report[2];
    if (pipe(report) != 0) return;
    const pid_t importer = getpid();
    const pid_t station = fork();
    if (station == 0) saveAlong(importer, size, at, report[1]);
    close(report[1]);
    importThroughTheWindow(csv);
    // Tries the import ended before are made now, on the imported catalogue.
    qint64 said[2] = {-1, 0};
    for (size_t k = 0; k < at.size() && read(report[0], said, sizeof said) == sizeof said; ++k) {
      waits.push_back(double(said[0]));
      saved += int(said[1]);
    }
    close(report[0]);
    waitpid(station, nullptr, 0);
  });
  std::sort(waits.begin(), waits.end());
  st.counters["wait_ms"] = waits.empty() ? -1 : waits.back();
  st.counters["median_wait_ms"] = waits.empty() ? -1 : waits[waits.size() / 2];
  st.counters["tries"] = double(waits.size());
  st.counters["saved"] = saved;
}

// Twenty saves along the import, each after another twenty-first of the file.
void ImportCsv_WithAStationSaving(benchmark::State& st) {
  std::vector<double> at;
  for (int k = 1; k <= 20; ++k) at.push_back(k / 21.0);
  importWithAStationSaving(st, at);
}

// One save, the first any station makes, late in the import: it waits for all the import holds by then.
void ImportCsv_WithAStationSavingLate(benchmark::State& st) { importWithAStationSaving(st, {0.95}); }

// The shell's own import of the same file into a table of its own with the same keys (the shell's default page
// cache; it leaves the number column empty).
void ImportCsv_Shell(benchmark::State& st) {
  const QString shell = QStandardPaths::findExecutable("sqlite3");
  if (shell.isEmpty()) {
    st.SkipWithError("no sqlite3 program on the path");
    return;
  }
  const int songs = int(st.range(0));
  const QString csv = importFile(songs, int(st.range(1)));
  const Expected want = expectedImport(songs);
  QString file;
  timed(
      st,
      [&] {
        file = benchDir("import-shell") + "/songs.db";
        bench::RawDb db(file);
        bench::makeRawSongsTable(db);
      },
      [&] {
        QProcess::execute(shell, {file, "-cmd", ".import --csv --skip 1 '" + csv + "' songs", ".quit"});
      },
      [&] { return importedRaw(file, want); }, kNotImported);
}

// Each size in the export's order and in a user's.
void importSizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000})
    for (int order : {ExportOrder, UsersOrder}) b->Args({n, order});
  b->ArgNames({"songs", "users_order"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

// ------------------------------------------------------------------------------------ (b) housekeeping

void dayFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, rt::dayNumber(sqlite3_value_int(argv[0]), 6, 15));
}

// The catalogue of that size with every song on side 0 and its release date held as a day number of that
// year.
QString housekeepingTemplate(int rows) {
  const QString source = bench::useCatalogue(rows) + "/tvpdata.tps";
  const QString path = QDir::tempPath() + QStringLiteral("/tvp-bench/songs-%1-side0-days.tps").arg(rows);
  if (QFile::exists(path)) return path;
  QFile::copy(source, path + ".partial");
  {
    bench::RawDb db(path + ".partial");
    sqlite3_create_function(db.db, "day_of", 1, SQLITE_UTF8, nullptr, dayFunction, nullptr, nullptr);
    db.exec("UPDATE records SET Side = 0, ReleaseDate = day_of(ReleaseDate)");
  }
  QFile::rename(path + ".partial", path);
  return path;
}

QString freshHousekeepingCopy(const QString& name, int rows) {
  const QString source = housekeepingTemplate(rows);
  const QString dir = benchDir(name);
  QFile::copy(source, dir + "/tvpdata.tps");
  return dir + "/tvpdata.tps";
}

qint64 yearsSum(int rows) {
  bench::RawDb db(bench::useCatalogue(rows) + "/tvpdata.tps");
  return db.number("SELECT sum(ReleaseDate) FROM records");
}

bool sidesFixed(const QString& file, int rows) {
  bench::RawDb db(file);
  return db.number("SELECT count(*) FROM records WHERE Side = 1") == rows &&
         db.number("SELECT count(*) FROM records WHERE _version = 2") == rows;
}

bool datesConverted(const QString& file, int rows, qint64 years) {
  bench::RawDb db(file);
  return db.number("SELECT count(*) FROM records WHERE ReleaseDate <= 3000") == rows &&
         db.number("SELECT sum(ReleaseDate) FROM records") == years;
}

// Each run on a fresh copy of the prepared catalogue of st.range(0) songs.
void onFreshCopy(benchmark::State& st, const QString& name, const std::function<void(const QString& file)>& work,
                 const std::function<bool(const QString&)>& check, const char* wrong) {
  QString file;
  timed(
      st,
      [&] {
        closeAll();
        file = freshHousekeepingCopy(name, int(st.range(0)));
      },
      [&] { work(file); },
      [&] {
        closeAll();
        return check(file);
      },
      wrong);
}

// The job as the user's menu command runs it: called, in its progress window.
void runJob(benchmark::State& st, const QString& name, void (*job)(rt::Invocation),
            const std::function<bool(const QString&)>& check) {
  onFreshCopy(
      st, name,
      [&](const QString&) {
        bench::Answers ok(rt::ButtonOk);
        job(rt::Invocation::Called);
      },
      check, "the job did not reach every song");
}

void SetSidesTo1_Job(benchmark::State& st) {
  const int rows = int(st.range(0));
  runJob(st, "sides-job", tvp::FixSongSides, [rows](const QString& f) { return sidesFixed(f, rows); });
}
void SetSidesTo1_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  onFreshCopy(st, "sides-raw", bench::rawSetSides, [rows](const QString& f) { return sidesFixed(f, rows); },
              "the update did not reach every song");
}
void ConvertSongDates_Job(benchmark::State& st) {
  const int rows = int(st.range(0));
  const qint64 years = yearsSum(rows);
  runJob(st, "dates-job", tvp::ConvertSongDates, [=](const QString& f) { return datesConverted(f, rows, years); });
}
void ConvertSongDates_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  const qint64 years = yearsSum(rows);
  onFreshCopy(st, "dates-raw", bench::rawConvertDates, [=](const QString& f) { return datesConverted(f, rows, years); },
              "the update did not reach every song");
}

// ------------------------------------------------------------------------------------- (c) artist build

QString artistsFile() { return rt::Paths::dataFile("TVPARTST.tps"); }

// A directory of its own holding the catalogue of that size (linked, only read) and the artist file.
QString artistsDir(int rows) {
  const QString songs = bench::useCatalogue(rows) + "/tvpdata.tps";
  const QString dir = benchDir(QStringLiteral("artists-%1").arg(rows));
  QFile::link(songs, dir + "/tvpdata.tps");
  return dir + "/tvpdata.tps";
}

qint64 distinctArtists(const QString& songs) {
  bench::RawDb db(songs);
  return db.number("SELECT count(DISTINCT _f_Artist) FROM records WHERE _f_Artist <> ''");
}

bool artistsAdded(qint64 want) {
  bench::RawDb db(artistsFile());
  return db.number("SELECT count(*) FROM records") == want;
}

void artistBuild(benchmark::State& st, const std::function<void(const QString& songs)>& build) {
  const int rows = int(st.range(0));
  const QString songs = artistsDir(rows);
  const qint64 want = distinctArtists(songs);
  timed(
      st,
      [&] {
        closeAll();
        QFile::remove(artistsFile());
        tvp::Artists.create();
      },
      [&] { build(songs); },
      [&] {
        closeAll();
        return artistsAdded(want);
      },
      "not every artist was added");
}

void ArtistBuild_Job(benchmark::State& st) {
  artistBuild(st, [](const QString&) {
    bench::Answers ok(rt::ButtonOk);
    tvp::CreateArtistDatabase();
  });
}

void ArtistBuild_Raw(benchmark::State& st) {
  artistBuild(st, [](const QString& songs) { bench::rawBuildArtists(songs, artistsFile()); });
}

// ------------------------------------------------------------------------------------------- (d) adds

constexpr int kAdds = 1000;

// A copy of the catalogue of that size for adding to; the rows added are taken out again between runs.
QString addsCopy(int rows) {
  const QString dir = QDir::tempPath() + QStringLiteral("/tvp-bench/bulk/adds-%1").arg(rows);
  const QString source = bench::useCatalogue(rows) + "/tvpdata.tps";
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  if (!QFile::exists(dir + "/tvpdata.tps")) QFile::copy(source, dir + "/tvpdata.tps");
  return dir + "/tvpdata.tps";
}

bool addsMade(const QString& file, int rows) {
  bench::RawDb db(file);
  const bool ok = db.number("SELECT count(*) FROM records") == rows + kAdds &&
                  db.number(QStringLiteral("SELECT count(*) FROM records WHERE ID > %1").arg(rows)) == kAdds;
  db.exec(QStringLiteral("DELETE FROM records WHERE ID > %1").arg(rows).toUtf8().constData());
  return ok;
}

void thousandAdds(benchmark::State& st, const std::function<void(int rows)>& add) {
  const int rows = int(st.range(0));
  closeAll();
  const QString file = addsCopy(rows);
  timed(st, [] {}, [&] { add(rows); }, [&] { return addsMade(file, rows); }, "not every song was added");
}

void ThousandAddsInto_Store(benchmark::State& st) {
  Tun s;
  thousandAdds(st, [&](int rows) {
    if (!tvp::Tunavist.isOpen()) tvp::Tunavist.open();
    rt::WriteTransaction write({&tvp::Tunavist});
    for (int i = 0; i < kAdds; ++i) {
      bench::makeSong(rows + kAdds, rows + i, s);
      tvp::Tunavist.add(s);
    }
    write.commit();
  });
  tvp::Tunavist.close();
}

void ThousandAddsInto_Raw(benchmark::State& st) {
  std::unique_ptr<bench::RawDb> db;
  std::unique_ptr<bench::RawSongInsert> insert;
  thousandAdds(st, [&](int rows) {
    if (!db) {
      db = std::make_unique<bench::RawDb>(rt::Paths::dataFile("tvpdata.tps"));
      insert = std::make_unique<bench::RawSongInsert>(*db);
    }
    bench::addRawSongs(*db, *insert, rows + kAdds, rows, kAdds);
  });
}

void catalogueSizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(ImportCsv_Job)->Apply(importSizes);
BENCHMARK(ImportCsv_Raw)->Apply(importSizes);
BENCHMARK(ImportCsv_Shell)->Apply(importSizes);
BENCHMARK(ImportCsv_WithAStationSaving)->Apply(importSizes);
BENCHMARK(ImportCsv_WithAStationSavingLate)->Apply(importSizes);
BENCHMARK(SetSidesTo1_Job)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SetSidesTo1_Raw)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ConvertSongDates_Job)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ConvertSongDates_Raw)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ArtistBuild_Job)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ArtistBuild_Raw)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ThousandAddsInto_Store)->Apply(catalogueSizes)->Iterations(5);
BENCHMARK(ThousandAddsInto_Raw)->Apply(catalogueSizes)->Iterations(5);

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tvp::RegisterTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
