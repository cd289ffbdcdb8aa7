// In-process evaluation of filter texts over 1M songs held in memory, one song at a time in the bound
// buffers as a view would load them; "per_row" is the time per song. Beside each, the same test
// written by hand with Qt alone (bench/raw/RawFilters), for the cost of the evaluator itself. Each evaluator
// run checks that it took the songs the hand-written test takes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/raw/RawFilters.h"
#include "runtime/expr/Expression.h"

namespace {

using Song = bench::FilterSong;

// The songs are built on the first call and kept for the life of the process. Both benchmarks call
// this before their timed loop, so the building is not measured, and the fixed seed gives each of
// them the same rows.
const std::vector<Song>& songs() {
  static const std::vector<Song> all = [] {
    std::vector<Song> v;
    v.reserve(1000000);
    std::mt19937 random(7);
    // "CD" and "cd" are two of the 20 media, so a test on UPPER(TUN:Media) = 'CD' takes about a
    // tenth of the songs, some 100,000.
    const QString media[] = {QStringLiteral("CD"), QStringLiteral("cd"), QStringLiteral("Vinyl"), QStringLiteral("Tape"),
                             QStringLiteral("MP3"), QStringLiteral("Minidisc"), QStringLiteral("DVD"),
                             QStringLiteral("Cassette"), QStringLiteral("DAT"), QStringLiteral("Reel"),
                             QStringLiteral("Laserdisc"), QStringLiteral("8-Track"), QStringLiteral("Blu-ray"),
                             QStringLiteral("SACD"), QStringLiteral("Shellac"), QStringLiteral("Flexi"),
                             QStringLiteral("FLAC"), QStringLiteral("WAV"), QStringLiteral("OGG"),
                             QStringLiteral("AAC")};
    for (int i = 0; i < 1000000; ++i) {
      // One artist in eight starts with "The"; together with the media test that leaves the second
      // filter about 1 song in 80, some 12,500.
      const QString artist = (random() % 8 == 0 ? QStringLiteral("The Artist ") : QStringLiteral("Artist ")) +
                             QString::number(random() % 50000);
      // Album ids run from 0 to 99999 and sides from 0 to 2, so one album has about 10 songs and
      // the third filter takes about 3 of the million.
      v.push_back({artist, media[random() % 20], qint64(random() % 100000), qint64(random() % 3)});
    }
    return v;
  }();
  return all;
}

struct Buffers {
  // Must point at a song before a filter is tested, since the field bindings read through it
  // without a null check.
  const Song* row = nullptr;
  QString rangeMedia = QStringLiteral("cd                  ");
  qint64 rangeAlbum = 4242, side = 1;
  rt::Bindings names;

  bench::FilterValues values() const { return {rangeMedia, rangeAlbum, side}; }

  // The field bindings capture this object's address, so a Buffers has to stay where it was built;
  // bindings in a copy would still read the original's row.
  Buffers() {
    names.bind(QStringLiteral("TUN:Artist"), [this] { return rt::Value(row->artist); });
    names.bind(QStringLiteral("TUN:Media"), [this] { return rt::Value(row->media); });
    names.bind(QStringLiteral("TUN:AlbumID"), [this] { return rt::Value(row->albumId); });
    names.bind(QStringLiteral("TUN:Side"), [this] { return rt::Value(row->side); });
    names.bindVariable(QStringLiteral("BRW1::Sort3:Reset:MED:Media"), rangeMedia);
    names.bindVariable(QStringLiteral("BRW2::Sort1:Reset:ALB:AlbumID"), rangeAlbum);
    names.bindVariable(QStringLiteral("GLO:Side"), side);
  }
};

// The position here is the benchmark's argument and also the number given to countTaken, so the
// order must match there, and a new filter needs a wider DenseRange on both benchmarks.
const char* const kFilters[] = {
    "UPPER(TUN:Media) = 'CD'",
    "(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (BEGINS(UPPER(TUN:Artist), UPPER('the')))",
    "TUN:AlbumID = BRW2::Sort1:Reset:ALB:AlbumID AND (TUN:Side=GLO:Side)",
};

void report(benchmark::State& state, std::size_t rows, std::size_t taken) {
  // The rate counts the rows of every iteration and is then inverted to seconds per row: a pass of
  // 50 ms over 1M songs shows as 50 ns.
  state.counters["per_row"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
  state.counters["taken"] = double(taken);
  state.SetItemsProcessed(qint64(state.iterations()) * qint64(rows));
}

void Evaluator(benchmark::State& state) {
  const auto& all = songs();
  Buffers b;
  // Compiled once ahead of the loop, so only evaluation is timed.
  auto filter = rt::Expression::compile(QString::fromUtf8(kFilters[state.range(0)]), b.names);
  if (!filter.ok()) {
    state.SkipWithError(filter.error().text().toStdString().c_str());
    return;
  }
  state.SetLabel(kFilters[state.range(0)]);
  std::size_t taken = 0;
  for (auto _ : state) {
    // Starts again at each pass, so that the count left at the end is that of one pass, comparable
    // with a single countTaken.
    taken = 0;
    for (const Song& s : all) {
      b.row = &s;
      taken += filter.value().test();
    }
  }
  if (taken != bench::countTaken(int(state.range(0)), all, b.values()))
    state.SkipWithError("the filter took other songs than the hand-written test");
  report(state, all.size(), taken);
}
BENCHMARK(Evaluator)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void HandWritten(benchmark::State& state) {
  const auto& all = songs();
  const Buffers b;
  const bench::FilterValues values = b.values();
  state.SetLabel(kFilters[state.range(0)]);
  std::size_t taken = 0;
  for (auto _ : state) {
    taken = bench::countTaken(int(state.range(0)), all, values);
    // Keeps the compiler from dropping a count that the loop itself never reads.
    benchmark::DoNotOptimize(taken);
  }
  report(state, all.size(), taken);
}
BENCHMARK(HandWritten)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
