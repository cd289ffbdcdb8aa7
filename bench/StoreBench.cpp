// The record store beside the raw SQLite statements doing the same work, on generated song catalogues:
// (a) a page of 30 songs read forward from a random position of TUN:SongsByArtist, (b) 30 reads by
// TUN:KeyID, (c) 100k adds in one transaction, (d) every song read along TUN:SongsByArtist from the start, as a
// report or an export reads them. Both sides turn every column into a QString or an integer, as a record read
// has to, and both connections read with the store's own settings (rt::useReadSettings, the long read's
// rt::useLongReadSettings for (d), and rt::useWriteSettings for the transaction). Peak memory is reported with
// each result.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <vector>

#include "bench/support/RawSongs.h"
#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"
#include "runtime/store/Connection.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/values/Paths.h"

namespace {

constexpr int kProbes = 1024;
using Tun = tvp::TunavistRecord;

quint32 next(quint32& seed) { return seed = seed * 1664525u + 1013904223u; }

// The raw side: one connection on the same file, with the store's read settings.
using Raw = bench::RawDb;

struct RawRow {
  std::array<QString, 40> text;
  std::array<qint64, 40> number;
};

void readRow(sqlite3_stmt* s, RawRow& row) {
  const auto& fields = Tun::layout().fields();
  row.number[0] = sqlite3_column_int64(s, 0);
  row.number[1] = sqlite3_column_int64(s, 1);
  for (size_t i = 0; i < fields.size(); ++i) {
    const int c = int(i) + 2;
    if (fields[i].isText())
      row.text[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    else
      row.number[i] = sqlite3_column_int64(s, c);
  }
}

QString columns() { return tvp::Tunavist.selectList({}); }

using bench::bindText;

std::vector<Tun> probes(int rows) {
  std::vector<Tun> out(kProbes);
  quint32 seed = 99;
  for (Tun& t : out) bench::makeSong(rows, int(next(seed) % quint32(rows)), t);
  return out;
}

void PageBySongsByArtist_Store(benchmark::State& st) {
  const int rows = int(st.range(0));
  bench::useCatalogue(rows);
  tvp::Tunavist.open();
  const std::vector<Tun> at = probes(rows);
  rt::Cursor c(tvp::Tunavist, Tun::SongsByArtist);
  c.readAhead(30);
  Tun r;
  size_t i = 0;
  for (auto _ : st) {
    c.set(at[i++ % at.size()]);
    for (int k = 0; k < 30 && c.next(r); ++k) benchmark::DoNotOptimize(r.ID);
  }
  tvp::Tunavist.close();
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void PageBySongsByArtist_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  Raw raw(bench::useCatalogue(rows) + "/tvpdata.tps");
  sqlite3_stmt* page = raw.prepare("SELECT " + columns() +
                                   " FROM records WHERE (_f_Artist, _f_Title, _f_Mix) >= (?, ?, ?)"
                                   " ORDER BY _f_Artist, _f_Title, _f_Mix, _id LIMIT 30");
  std::vector<std::array<QString, 3>> at;
  for (const Tun& t : probes(rows)) at.push_back({rt::fold(t.Artist), rt::fold(t.Title), rt::fold(t.Mix)});
  RawRow row;
  size_t i = 0;
  for (auto _ : st) {
    const auto& k = at[i++ % at.size()];
    for (int p = 0; p < 3; ++p) bindText(page, p + 1, k[size_t(p)]);
    while (sqlite3_step(page) == SQLITE_ROW) readRow(page, row);
    sqlite3_reset(page);
    benchmark::DoNotOptimize(row.number[0]);
  }
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void EverySongBySongsByArtist_Store(benchmark::State& st) {
  const int rows = int(st.range(0));
  bench::useCatalogue(rows);
  tvp::Tunavist.open();
  Tun r;
  int read = 0;
  for (auto _ : st) {
    rt::Cursor c(tvp::Tunavist, Tun::SongsByArtist);
    c.setStart();
    for (read = 0; c.next(r); ++read) benchmark::DoNotOptimize(r.ID);
  }
  tvp::Tunavist.close();
  if (read != rows) st.SkipWithError("not every song was read");
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void EverySongBySongsByArtist_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  Raw raw(bench::useCatalogue(rows) + "/tvpdata.tps");
  raw.readLong();
  sqlite3_stmt* every = raw.prepare("SELECT " + columns() + " FROM records ORDER BY _f_Artist, _f_Title, _f_Mix, _id");
  RawRow row;
  int read = 0;
  for (auto _ : st) {
    for (read = 0; sqlite3_step(every) == SQLITE_ROW; ++read) readRow(every, row);
    sqlite3_reset(every);
    benchmark::DoNotOptimize(row.number[0]);
  }
  if (read != rows) st.SkipWithError("not every song was read");
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void ThirtyReadsByKeyID_Store(benchmark::State& st) {
  const int rows = int(st.range(0));
  bench::useCatalogue(rows);
  tvp::Tunavist.open();
  Tun r;
  quint32 seed = 5;
  for (auto _ : st)
    for (int k = 0; k < 30; ++k) {
      r.ID = int(next(seed) % quint32(rows)) + 1;
      tvp::Tunavist.get(r, Tun::KeyID);
      benchmark::DoNotOptimize(r.Title);
    }
  tvp::Tunavist.close();
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void ThirtyReadsByKeyID_Raw(benchmark::State& st) {
  const int rows = int(st.range(0));
  Raw raw(bench::useCatalogue(rows) + "/tvpdata.tps");
  sqlite3_stmt* get = raw.prepare("SELECT " + columns() + " FROM records WHERE ID = ? AND ID <> 0");
  RawRow row;
  quint32 seed = 5;
  for (auto _ : st)
    for (int k = 0; k < 30; ++k) {
      sqlite3_bind_int64(get, 1, qint64(next(seed) % quint32(rows)) + 1);
      if (sqlite3_step(get) == SQLITE_ROW) readRow(get, row);
      sqlite3_reset(get);
      benchmark::DoNotOptimize(row.text[1]);
    }
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

constexpr int kAdds = 100000;

QString freshSongsFile() {
  const QString dir = QDir::tempPath() + "/tvp-bench/adds";
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  QFile::remove(dir + "/tvpdata.tps");
  tvp::Tunavist.create();
  return dir + "/tvpdata.tps";
}

void HundredThousandAddsInOneTransaction_Store(benchmark::State& st) {
  Tun s;
  for (auto _ : st) {
    st.PauseTiming();
    freshSongsFile();
    tvp::Tunavist.open();
    st.ResumeTiming();
    if (!rt::beginTransaction({&tvp::Tunavist})) st.SkipWithError(rt::errorMessage().toUtf8().constData());
    for (int i = 0; i < kAdds; ++i) {
      bench::makeSong(kAdds, i, s);
      tvp::Tunavist.add(s);
    }
    rt::commitTransaction();
    st.PauseTiming();
    tvp::Tunavist.close();
    st.ResumeTiming();
  }
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void HundredThousandAddsInOneTransaction_Raw(benchmark::State& st) {
  Tun s;
  for (auto _ : st) {
    st.PauseTiming();
    auto raw = std::make_unique<Raw>(freshSongsFile());
    auto insert = std::make_unique<bench::RawSongInsert>(*raw);
    st.ResumeTiming();
    sqlite3_exec(raw->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bench::writeSettings(raw->db, QStringLiteral("main"));
    for (int i = 0; i < kAdds; ++i) {
      bench::makeSong(kAdds, i, s);
      insert->add(s);
    }
    sqlite3_exec(raw->db, "COMMIT", nullptr, nullptr, nullptr);
    st.PauseTiming();
    insert.reset();
    raw.reset();
    st.ResumeTiming();
  }
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(PageBySongsByArtist_Store)->Apply(sizes);
BENCHMARK(PageBySongsByArtist_Raw)->Apply(sizes);
BENCHMARK(EverySongBySongsByArtist_Store)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(EverySongBySongsByArtist_Raw)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThirtyReadsByKeyID_Store)->Apply(sizes);
BENCHMARK(ThirtyReadsByKeyID_Raw)->Apply(sizes);
BENCHMARK(HundredThousandAddsInOneTransaction_Store)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(HundredThousandAddsInOneTransaction_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
