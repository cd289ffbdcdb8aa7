// The catalogue's bulk jobs beside the SQL doing the same work on the same files, with the same pragmas
// (rollback journal, full sync, the store's read and write settings: rt::useReadSettings, rt::useWriteSettings):
//   (a) a CSV file of 100k songs imported by the import job (header assignment, transactions as the job
//       makes them, slices as its window runs them) and by a reader that does what the sqlite3 shell's
//       .import does: each line parsed and inserted, all in one transaction, into the same schema with
//       the same twelve indexes and their folded key columns;
//   (b) "Set All Side/Disc 0 to 1" and the song date conversion over 100k and 1M songs, and one UPDATE each;
//   (c) the artist build at 100k and 1M songs, and INSERT OR IGNORE ... SELECT in artist order;
//   (d) 1000 adds in one transaction into a table already holding 10k, 100k or 1M songs.
// Every run checks its result (rows imported, sides fixed, dates converted, artists added) and stops
// with an error when it is wrong.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "bench/support/RawSongs.h"
#include "bench/support/SongGenerator.h"
#include "catalogue/CreateArtistDatabase.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/devices/ProgramHeap.h"
#include "runtime/store/Connection.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Progress.h"
#include "runtime/values/Date.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"
#include "tools/AssignImportFields.h"
#include "tools/CsvExchange.h"
#include "tools/Housekeeping.h"

namespace {

using Tun = tvp::TunavistRecord;
constexpr int kSongs = 100000;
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

// Runs a ticked job as its progress window does: slices with their pauses until it is over.
void runSliced(rt::TickedJob& job) {
  if (!job.begin()) return;
  while (job.slice(rt::ProgressWindow::SliceMs)) {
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

// The text and number columns of the file, by their target names.
const char* const kTextColumns[] = {"Artist", "Title", "Mix", "Album", "Media", "FileNumber", "Notes"};
const char* const kNumberColumns[] = {"ReleaseDate", "TrackNumber", "Side", "BeatsPerMinute"};

QByteArray csvText(const QString& s) {
  QByteArray u = s.toUtf8();
  u.replace("\"", "\"\"");
  return "\"" + u + "\"";
}

QString importFile() {
  const QString path = QDir::tempPath() + "/tvp-bench/songs-import-100000.csv";
  if (QFile::exists(path)) return path;
  QDir().mkpath(QDir::tempPath() + "/tvp-bench");
  QFile f(path + ".partial");
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QList<QByteArray> header;
  for (const char* c : kTextColumns) header << csvText(QStringLiteral("TUN:") + c);
  for (const char* c : kNumberColumns) header << csvText(QStringLiteral("TUN:") + c);
  f.write(header.join(',') + "\r\n");
  Tun s;
  for (int i = 0; i < kSongs; ++i) {
    bench::makeSong(kSongs, i, s);
    QList<QByteArray> line;
    for (const char* c : kTextColumns) line << csvText(s.get(QString::fromLatin1(c)).toText());
    for (const char* c : kNumberColumns) line << QByteArray::number(s.get(QString::fromLatin1(c)).toInt());
    f.write(line.join(',') + "\r\n");
  }
  f.close();
  QFile::rename(path + ".partial", path);
  return path;
}

// What the file holds, to check an import by.
struct Expected {
  qint64 rows = 0, bpm = 0, notes = 0;
};

Expected expectedImport() {
  Expected e;
  Tun s;
  for (int i = 0; i < kSongs; ++i) {
    bench::makeSong(kSongs, i, s);
    ++e.rows;
    e.bpm += s.BeatsPerMinute;
    e.notes += s.Notes.text().size();
  }
  return e;
}

bool imported(const QString& file, const Expected& e) {
  bench::RawDb db(file);
  return db.number("SELECT count(*) FROM records") == e.rows &&
         db.number("SELECT sum(BeatsPerMinute) FROM records") == e.bpm &&
         db.number("SELECT sum(length(Notes)) FROM records") == e.notes &&
         db.number("SELECT count(*) FROM records WHERE _f_Artist <> '' AND _f_Title <> ''") == e.rows;
}

void ImportCsv100k_Job(benchmark::State& st) {
  const QString csv = importFile();
  const Expected want = expectedImport();
  QString dir;
  timed(
      st,
      [&] {
        closeAll();
        dir = benchDir("import-job");
        tvp::Tunavist.create();
        tvp::Categories.create();
      },
      [&] {
        tvp::CsvImport in;
        const qint64 size = in.ImportOpenFile(csv);
        tvp::ImportAssignment a;
        a.load(in);
        a.autoAssign();
        tvp::SongImport run(in, a, size);
        rt::TickedJob job;
        run.attach(job);
        runSliced(job);
        run.end();
        in.ImportCloseFile();
      },
      [&] {
        closeAll();
        return imported(dir + "/tvpdata.tps", want);
      },
      kNotImported);
}

// One line of the file into its fields, as the shell's CSV reader splits it.
void splitCsv(const char* line, size_t n, std::vector<QByteArray>& out) {
  out.clear();
  size_t i = 0;
  while (i < n && line[i] != '\r' && line[i] != '\n') {
    QByteArray field;
    if (line[i] == '"') {
      for (++i; i < n; ++i) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += line[i];
      }
    } else {
      while (i < n && line[i] != ',' && line[i] != '\r' && line[i] != '\n') field += line[i++];
    }
    out.push_back(field);
    if (i < n && line[i] == ',') ++i;
  }
}

void ImportCsv100k_Raw(benchmark::State& st) {
  const QString csv = importFile();
  const Expected want = expectedImport();
  // Columns in file order, then the folded key column of each text column that has one, then the ID the
  // import gives each song.
  QStringList cols, marks;
  std::vector<int> folded;
  int column = 0;
  auto inKey = [](int field) {
    for (const rt::KeyDef& k : Tun::layout().keys())
      if (std::find(k.parts.begin(), k.parts.end(), field) != k.parts.end()) return true;
    return false;
  };
  for (const char* c : kTextColumns) {
    cols << QString::fromLatin1(c);
    if (inKey(Tun::layout().find(QString::fromLatin1(c)))) folded.push_back(column);
    ++column;
  }
  for (const char* c : kNumberColumns) cols << QString::fromLatin1(c);
  for (int f : folded) cols << tvp::Tunavist.keyColumn(Tun::layout().find(QString::fromLatin1(kTextColumns[f])));
  cols << "ID";
  for (int i = 0; i < cols.size(); ++i) marks << "?";
  QString dir;
  timed(
      st,
      [&] {
        closeAll();
        dir = benchDir("import-raw");
        tvp::Tunavist.create();
      },
      [&] {
        bench::RawDb db(dir + "/tvpdata.tps");
        // As the store adds (see RawSongs): no statement journal for the count's trigger.
        sqlite3_stmt* insert = db.prepare("INSERT OR FAIL INTO records(" + cols.join(',') + ") VALUES(" + marks.join(',') + ")");
        db.exec("BEGIN IMMEDIATE");
        rt::useWriteSettings(db.db, QStringLiteral("main"));
        FILE* in = std::fopen(csv.toUtf8().constData(), "rb");
        std::vector<char> buffer(1 << 16);
        std::vector<QByteArray> values;
        bool header = true;
        qint64 id = 0;
        while (std::fgets(buffer.data(), int(buffer.size()), in)) {
          if (header) {
            header = false;
            continue;
          }
          splitCsv(buffer.data(), std::strlen(buffer.data()), values);
          int p = 1;
          for (const QByteArray& v : values) sqlite3_bind_text(insert, p++, v.constData(), int(v.size()), SQLITE_TRANSIENT);
          for (int f : folded) bench::bindText(insert, p++, rt::fold(rt::clip(QString::fromUtf8(values[size_t(f)]))));
          sqlite3_bind_int64(insert, p, ++id);
          sqlite3_step(insert);
          sqlite3_reset(insert);
        }
        std::fclose(in);
        db.exec("COMMIT");
      },
      [&] { return imported(dir + "/tvpdata.tps", want); }, kNotImported);
}

// ------------------------------------------------------------------------------------ (b) housekeeping

void yearFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int day = sqlite3_value_int(argv[0]);
  const int year = rt::yearOf(day);
  sqlite3_result_int(ctx, day > 3000 && year > 0 ? year : day);
}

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

void runJob(benchmark::State& st, const QString& name, const std::function<std::unique_ptr<tvp::ProgressProcess>()>& make,
            const std::function<bool(const QString&)>& check) {
  onFreshCopy(
      st, name,
      [&](const QString&) {
        auto process = make();
        rt::TickedJob job;
        process->attach(job);
        runSliced(job);
        process->end();
      },
      check, "the job did not reach every song");
}

void runUpdate(benchmark::State& st, const QString& name, const char* sql, const std::function<bool(const QString&)>& check) {
  onFreshCopy(
      st, name,
      [&](const QString& file) {
        bench::RawDb db(file);
        db.readLong();
        sqlite3_create_function(db.db, "year_of", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, yearFunction, nullptr, nullptr);
        rt::useWriteSettings(db.db, QStringLiteral("main"));
        db.exec(sql);
      },
      check, "the update did not reach every song");
}

void SetSidesTo1_Job(benchmark::State& st) {
  const int rows = int(st.range(0));
  runJob(st, "sides-job", tvp::SongSidesProcess, [rows](const QString& f) { return sidesFixed(f, rows); });
}
void SetSidesTo1_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  runUpdate(st, "sides-raw", "UPDATE records SET Side = 1, _version = _version + 1 WHERE Side = 0",
            [rows](const QString& f) { return sidesFixed(f, rows); });
}
void ConvertSongDates_Job(benchmark::State& st) {
  const int rows = int(st.range(0));
  const qint64 years = yearsSum(rows);
  runJob(st, "dates-job", tvp::SongDatesProcess, [=](const QString& f) { return datesConverted(f, rows, years); });
}
void ConvertSongDates_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  const qint64 years = yearsSum(rows);
  runUpdate(st, "dates-raw",
            "UPDATE records SET ReleaseDate = year_of(ReleaseDate), _version = _version + 1 WHERE ReleaseDate > 3000",
            [=](const QString& f) { return datesConverted(f, rows, years); });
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
    tvp::ArtistDatabaseBuild build;
    rt::TickedJob job;
    build.attach(job);
    runSliced(job);
  });
}

void ArtistBuild_Raw(benchmark::State& st) {
  artistBuild(st, [](const QString& songs) {
    bench::RawDb db(songs);
    db.attach(artistsFile(), QStringLiteral("a"));
    db.readLong();
    rt::useWriteSettings(db.db, QStringLiteral("a"));
    // The first song of each name in artist order gives the artist's row, as in the build.
    db.exec("INSERT OR IGNORE INTO a.records(Artist, CategoryID, _f_Artist) SELECT Artist, CategoryID, _f_Artist"
            " FROM main.records WHERE _f_Artist <> '' ORDER BY _f_Artist, _f_Title, _f_Mix, _id");
  });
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
    rt::beginTransaction({&tvp::Tunavist});
    for (int i = 0; i < kAdds; ++i) {
      bench::makeSong(rows + kAdds, rows + i, s);
      tvp::Tunavist.add(s);
    }
    rt::commitTransaction();
  });
  tvp::Tunavist.close();
}

void ThousandAddsInto_Raw(benchmark::State& st) {
  std::unique_ptr<bench::RawDb> db;
  std::unique_ptr<bench::RawSongInsert> insert;
  Tun s;
  thousandAdds(st, [&](int rows) {
    if (!db) {
      db = std::make_unique<bench::RawDb>(rt::Paths::dataFile("tvpdata.tps"));
      insert = std::make_unique<bench::RawSongInsert>(*db);
      rt::useWriteSettings(db->db, QStringLiteral("main"));
    }
    db->exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kAdds; ++i) {
      bench::makeSong(rows + kAdds, rows + i, s);
      insert->add(s);
    }
    db->exec("COMMIT");
  });
}

void catalogueSizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(ImportCsv100k_Job)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ImportCsv100k_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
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
