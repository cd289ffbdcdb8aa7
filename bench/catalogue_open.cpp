// Opening the songs table of a generated catalogue, as every start of the program does (which also checks the
// file's layout and the ends of its keys for damage), beside the same file opened with SQLite alone and its
// first row read (bench/raw). The cost must not grow with the catalogue.
#include <benchmark/benchmark.h>

#include "bench/raw/RawOpen.h"
#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"

namespace {

void OpenSongs_Store(benchmark::State& st) {
  bench::useCatalogue(int(st.range(0)));
  for (auto _ : st) {
    if (!tvp::Tunavist.open()) st.SkipWithError("the songs table did not open");
    tvp::Tunavist.close();
  }
}

void OpenSongs_Raw(benchmark::State& st) {
  const QByteArray file = (bench::useCatalogue(int(st.range(0))) + "/tvpdata.tps").toUtf8();
  for (auto _ : st)
    if (!bench::rawOpenSongs(file)) st.SkipWithError("the songs table could not be read");
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(OpenSongs_Store)->Apply(sizes);
BENCHMARK(OpenSongs_Raw)->Apply(sizes);

BENCHMARK_MAIN();
