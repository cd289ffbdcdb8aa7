// A store cursor over a key whose value many records share (the controls of one kind in a design of 10k and
// 100k controls, under the design's report key), beside the raw SQLite statement reading the same rows in
// the same order: the key's value, then the row. The same design read along the primary key (design and
// sequence number) is the pair to compare with: a read along a key should cost the same whether its values
// tie or not. Designs of a few controls lie before and after the big one, so the reads stop where its key
// value ends. Both sides read every row's columns into QStrings and integers, through connections with the
// store's read settings (rt::useReadSettings); each run checks the number of rows read.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <sqlite3.h>

#include "bench/support/RawSongs.h"
#include "designer/Bandlay.h"
#include "designer/DesignerTables.h"
#include "designer/LayoutRecords.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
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
        rt::beginTransaction({&Contents});
        for (int k = i; k < qMin(n, i + 50000); ++k) {
          r.clear();
          r.DesignNumber = design;
          r.SequenceNumber = k + 1;
          r.RecordType = QStringLiteral("C");
          r.BCType = quint8(design == kDesign ? kKind : k % 10);
          r.TheData = QStringLiteral("x=%1 y=%2 w=900 h=150 field=TUN:Field%3").arg(k * 10).arg(k % 300).arg(k % 50);
          Contents.add(r);
        }
        rt::commitTransaction();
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

// The same rows through one statement, each column read as a record read has to.
void readRaw(benchmark::State& st, const char* where, const char* order) {
  bench::RawDb db(layouts(int(st.range(0))).file());
  db.readLong();
  sqlite3_stmt* s = db.prepare(QStringLiteral("SELECT ") + Contents.selectList({}) + QStringLiteral(" FROM Contents WHERE ") +
                               QLatin1String(where) + QStringLiteral(" ORDER BY ") + QLatin1String(order));
  int read = 0;
  QString type, data;
  qint64 numbers = 0;
  for (auto _ : st) {
    sqlite3_bind_int64(s, 1, kDesign);
    read = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++read;
      numbers += sqlite3_column_int64(s, 0) + sqlite3_column_int64(s, 1) + sqlite3_column_int64(s, 2) +
                 sqlite3_column_int64(s, 3) + sqlite3_column_int64(s, 5);
      type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)), sqlite3_column_bytes(s, 4));
      data = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 6)), sqlite3_column_bytes(s, 6));
    }
    sqlite3_reset(s);
    benchmark::DoNotOptimize(numbers);
    benchmark::DoNotOptimize(data);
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
  // The key is (DesignNumber, RecordType, BCType) without empty entries; its ties go in row order.
  const QByteArray where = "DesignNumber = ?1 AND _f_RecordType = 'C' AND BCType = " + QByteArray::number(kKind) +
                           " AND (DesignNumber <> 0 OR _f_RecordType <> '' OR BCType <> 0)";
  readRaw(st, where.constData(), "DesignNumber, _f_RecordType, BCType, _id");
}

void InSequence_Store(benchmark::State& st) {
  ContentsRecord from(Contents);
  from.DesignNumber = kDesign;
  readAlong(st, ContentsRecord::DesignNumberSeq, from, [](const ContentsRecord& r) { return r.DesignNumber == kDesign; });
}

void InSequence_Raw(benchmark::State& st) { readRaw(st, "DesignNumber = ?1", "DesignNumber, SequenceNumber"); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(OneKeyValue_Store)->Apply(sizes);
BENCHMARK(OneKeyValue_Raw)->Apply(sizes);
BENCHMARK(InSequence_Store)->Apply(sizes);
BENCHMARK(InSequence_Raw)->Apply(sizes);
