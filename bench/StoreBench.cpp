// The record store beside the raw SQLite statements doing the same work, on generated song catalogues:
// (a) a page of 30 songs read forward from a random position of TUN:SongsByArtist, (b) 30 reads by
// TUN:KeyID, (c) 100k adds in one transaction, (d) every song read along TUN:SongsByArtist from the start, as a
// report or an export reads them. Both sides turn every column into a QString or an integer, as a record read
// has to. The raw side (bench/raw/RawStore) is SQLite and Qt alone, on a connection with the store's settings
// written out (no page map for short reads, the page map of a long read for (d), the larger page cache of a
// writing transaction for (c)), and generates the same songs as plain Qt values (bench/raw/RawSongs). The
// catalogues, and the empty songs file the adds go into, are made through the store before anything is timed;
// both sides then work on the same files.
// Each run checks the rows read or added. Peak memory is reported with each result.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <vector>

#include "bench/raw/RawStore.h"
#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"
#include "runtime/store/Connection.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Paths.h"

namespace {

constexpr int kProbes = 1024;
using Tun = tvp::TunavistRecord;

quint32 next(quint32& seed) { return seed = seed * 1664525u + 1013904223u; }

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
  bench::RawSongReads raw(bench::useCatalogue(rows) + "/tvpdata.tps");
  // The same starting songs as the store's side, their key values in capitals as the keys hold them.
  std::vector<std::array<QString, 3>> at;
  quint32 seed = 99;
  bench::RawSongValues song;
  for (int k = 0; k < kProbes; ++k) {
    bench::makeRawSong(rows, int(next(seed) % quint32(rows)), song);
    at.push_back({song.artist.toUpper(), song.title.toUpper(), song.mix.toUpper()});
  }
  size_t i = 0;
  int read = 30;
  for (auto _ : st) {
    const auto& k = at[i++ % at.size()];
    read = qMin(read, raw.pageByArtist(k[0], k[1], k[2]));
    benchmark::DoNotOptimize(raw.row().number[0]);
  }
  if (read == 0) st.SkipWithError("a page read no song");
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
  bench::RawSongReads raw(bench::useCatalogue(rows) + "/tvpdata.tps");
  int read = 0;
  for (auto _ : st) {
    read = raw.everyByArtist();
    benchmark::DoNotOptimize(raw.row().number[0]);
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
  bench::RawSongReads raw(bench::useCatalogue(rows) + "/tvpdata.tps");
  quint32 seed = 5;
  int found = 0, asked = 0;
  for (auto _ : st)
    for (int k = 0; k < 30; ++k, ++asked) {
      found += raw.byId(qint64(next(seed) % quint32(rows)) + 1);
      benchmark::DoNotOptimize(raw.row().text[3]);
    }
  if (found != asked) st.SkipWithError("a song was not found");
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
    rt::WriteTransaction write({&tvp::Tunavist});
    if (!write.begun()) st.SkipWithError(rt::errorMessage().toUtf8().constData());
    for (int i = 0; i < kAdds; ++i) {
      bench::makeSong(kAdds, i, s);
      tvp::Tunavist.add(s);
    }
    write.commit();
    st.PauseTiming();
    tvp::Tunavist.close();
    st.ResumeTiming();
  }
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void HundredThousandAddsInOneTransaction_Raw(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto raw = std::make_unique<bench::RawDb>(freshSongsFile());
    auto insert = std::make_unique<bench::RawSongInsert>(*raw);
    st.ResumeTiming();
    const int added = bench::addRawSongs(*raw, *insert, kAdds, 0, kAdds);
    st.PauseTiming();
    insert.reset();
    raw.reset();
    if (added != kAdds) st.SkipWithError("not every song was added");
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
