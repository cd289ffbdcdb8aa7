// Counting the songs on a connection of its own, as the list titles, the reports and the bulk jobs do the
// first time after they open a table, beside the raw SQLite statement doing the same work: open the file with
// the store's read settings, read the number of records the file keeps, close (`_Raw`). `CountEntries_Raw`
// counts every entry of the smallest key instead, under the settings of the store's long reads (through the
// page map, given back after the count), as a file that keeps no count is counted. Only the count is timed (the
// store's open checks the file, which the open benchmarks measure). Resident memory after the count is
// reported with each result: a map still there after the count would hold the file's pages in the process.
#include <benchmark/benchmark.h>

#include <QFile>
#include <sqlite3.h>

#include "bench/raw/RawDb.h"
#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"
#include "runtime/store/Connection.h"

namespace {

double residentMiB() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096.0 / (1024.0 * 1024.0) : 0;
}

void finish(benchmark::State& st, qint64 counted, double resident) {
  if (counted != st.range(0)) st.SkipWithError("the count is not the number of songs");
  st.counters["resident_MiB"] = resident;
}

void CountOnNewConnection_Store(benchmark::State& st) {
  bench::useCatalogue(int(st.range(0)));
  qint64 counted = 0;
  double resident = 0;
  for (auto _ : st) {
    st.PauseTiming();
    if (!tvp::Tunavist.open()) st.SkipWithError("the songs table did not open");
    st.ResumeTiming();
    counted = tvp::Tunavist.records();
    st.PauseTiming();
    resident = residentMiB();
    tvp::Tunavist.close();
    st.ResumeTiming();
  }
  finish(st, counted, resident);
}

// A raw connection to the songs file under the store's read settings, running `count` on it.
void rawCount(benchmark::State& st, const char* sql, bool longRead) {
  const QByteArray file = (bench::useCatalogue(int(st.range(0))) + QStringLiteral("/tvpdata.tps")).toUtf8();
  qint64 counted = 0;
  double resident = 0;
  for (auto _ : st) {
    st.PauseTiming();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    bench::readSettings(db, QStringLiteral("main"));
    // The store's open has read the file's schema.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    st.ResumeTiming();
    if (longRead) bench::longReadSettings(db, true);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    counted = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    if (longRead) bench::longReadSettings(db, false);
    st.PauseTiming();
    resident = residentMiB();
    sqlite3_close_v2(db);
    st.ResumeTiming();
  }
  finish(st, counted, resident);
}

void CountOnNewConnection_Raw(benchmark::State& st) {
  rawCount(st, "SELECT row_count FROM \"main\"._tables WHERE name = 'records'", false);
}

void CountEntries_Raw(benchmark::State& st) { rawCount(st, "SELECT count(*) FROM \"main\".\"records\"", true); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(CountOnNewConnection_Store)->Apply(sizes);
BENCHMARK(CountOnNewConnection_Raw)->Apply(sizes);
BENCHMARK(CountEntries_Raw)->Apply(sizes);

BENCHMARK_MAIN();
