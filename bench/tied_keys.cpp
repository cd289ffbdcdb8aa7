// A store cursor over a key whose value many records share (the controls of one kind in a design of 10k and
// 100k controls, under the design's report key), beside the raw SQLite statement reading the same rows in
// the same order: the key's value, then the row. The same design read along the primary key (design and
// sequence number) is the pair to compare with: a read along a key should cost the same whether its values
// tie or not. Designs of a few controls lie before and after the big one, so the reads stop where its key
// value ends. Both sides read every row's columns into QStrings and integers; the raw side
// (bench/raw/RawDesignRows) with SQLite and Qt alone, through a connection with the store's long-read settings
// written out as pragmas. The layout file is written through the designer's tables before anything is timed;
// both sides read that file. Each run checks the number of rows read.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <sqlite3.h>

#include "bench/raw/RawDesignRows.h"
#include "designer/Bandlay.h"
#include "designer/DesignerTables.h"
#include "designer/LayoutRecords.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Paths.h"

namespace {

using bandlay::Contents;
using bandlay::ContentsRecord;

constexpr qint32 kDesign = 2;
constexpr int kKind = bandlay::KindString;

// A layout file holding designs 1 and 3 of 20 controls each and design 2 of `controls` text controls.
struct Layouts {
  explicit Layouts(int controls) {
    rt::Paths::setDataDir(dir.path());
    bandlay::setLayoutfileName(QStringLiteral("r_layout.tps"));
    bandlay::SETRPTDESFILENAMES();
    bandlay::UseDesignerTable(Contents);
    ContentsRecord r(Contents);
    for (qint32 design : {1, 3, kDesign}) {
      const int n = design == kDesign ? controls : 20;
      for (int i = 0; i < n; i += 50000) {
        rt::WriteTransaction write({&Contents});
        for (int k = i; k < qMin(n, i + 50000); ++k) {
          r.clear();
          r.DesignNumber = design;
          r.SequenceNumber = k + 1;
          r.RecordType = QStringLiteral("C");
          r.BCType = quint8(design == kDesign ? kKind : k % 10);
          r.TheData = QStringLiteral("x=%1 y=%2 w=900 h=150 field=TUN:Field%3").arg(k * 10).arg(k % 300).arg(k % 50);
          Contents.add(r);
        }
        write.commit();
      }
    }
    bandlay::ReleaseDesignerTable(Contents);
  }
  QString file() const { return dir.filePath(QStringLiteral("r_layout.tps")); }
  QTemporaryDir dir;
};

Layouts& layouts(int controls) {
  static std::map<int, std::unique_ptr<Layouts>> made;
  auto& l = made[controls];
  if (!l) l = std::make_unique<Layouts>(controls);
  rt::Paths::setDataDir(l->dir.path());
  return *l;
}

void check(benchmark::State& st, int read) {
  if (read != st.range(0)) st.SkipWithError("not every control of the design was read");
}

// Reads the design's controls along a key of the store, set at the given first values.
void readAlong(benchmark::State& st, int key, const ContentsRecord& from, bool (*inDesign)(const ContentsRecord&)) {
  layouts(int(st.range(0)));
  bandlay::UseDesignerTable(Contents);
  ContentsRecord r(Contents);
  int read = 0;
  for (auto _ : st) {
    rt::Cursor c(Contents, key);
    c.set(from);
    read = 0;
    while (c.next(r) && inDesign(r)) ++read;
    benchmark::DoNotOptimize(r.TheData);
  }
  bandlay::ReleaseDesignerTable(Contents);
  check(st, read);
}

// The same rows through one statement.
void readRaw(benchmark::State& st, int (*along)(bench::RawDesignRows&)) {
  bench::RawDesignRows rows(layouts(int(st.range(0))).file());
  int read = 0;
  for (auto _ : st) {
    read = along(rows);
    benchmark::DoNotOptimize(rows.numbers());
    benchmark::DoNotOptimize(rows.data());
  }
  check(st, read);
}

void OneKeyValue_Store(benchmark::State& st) {
  ContentsRecord from(Contents);
  from.DesignNumber = kDesign;
  from.RecordType = QStringLiteral("C");
  from.BCType = kKind;
  readAlong(st, ContentsRecord::DesignNumberKey, from, [](const ContentsRecord& r) {
    return r.DesignNumber == kDesign && r.RecordType == QLatin1String("C") && r.BCType == kKind;
  });
}

void OneKeyValue_Raw(benchmark::State& st) {
  readRaw(st, [](bench::RawDesignRows& rows) { return rows.ofKind(kDesign, QStringLiteral("C"), kKind); });
}

void InSequence_Store(benchmark::State& st) {
  ContentsRecord from(Contents);
  from.DesignNumber = kDesign;
  readAlong(st, ContentsRecord::DesignNumberSeq, from, [](const ContentsRecord& r) { return r.DesignNumber == kDesign; });
}

void InSequence_Raw(benchmark::State& st) {
  readRaw(st, [](bench::RawDesignRows& rows) { return rows.inSequence(kDesign); });
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(OneKeyValue_Store)->Apply(sizes);
BENCHMARK(OneKeyValue_Raw)->Apply(sizes);
BENCHMARK(InSequence_Store)->Apply(sizes);
BENCHMARK(InSequence_Raw)->Apply(sizes);
