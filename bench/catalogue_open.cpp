// Opening the songs table of a generated catalogue, as every start of the program does, beside the raw
// SQLite statements doing the same work: open the file read/write with the same read settings, check that it
// is writable, read the table's version and layout and the definitions of its key indexes, and read the
// first and last entry of every key from the key alone (the damage check at open). The cost must not grow
// with the catalogue.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <sqlite3.h>

#include "bench/raw/RawDb.h"
#include "bench/support/SongGenerator.h"
#include "foundation/Tables.h"
#include "runtime/store/Connection.h"

namespace {

using Tun = tvp::TunavistRecord;

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The statements of the damage check, written out from the declaration as the store writes them.
QStringList edgeReads() {
  QStringList out;
  for (const rt::KeyDef& k : Tun::layout().keys()) {
    QStringList cols, filled;
    for (int p : k.parts) {
      const QString c = quoted(tvp::Tunavist.keyColumn(p));
      cols << c;
      filled << c + (Tun::layout().fields()[size_t(p)].isText() ? " <> ''" : " <> 0");
    }
    if (!k.unique()) cols << "\"_id\"";
    const QString select = "SELECT " + cols.join(", ") + " FROM \"records\" INDEXED BY " + quoted("records_" + k.name) +
                           " WHERE " + (k.noEmpty() ? "(" + filled.join(" OR ") + ")" : QStringLiteral("1")) +
                           " ORDER BY ";
    for (const QString& direction : {QStringLiteral(" ASC"), QStringLiteral(" DESC")})
      out << select + cols.join(direction + ", ") + direction + " LIMIT 1";
  }
  return out;
}

bool step(sqlite3* db, const QString& sql, const QString& bound = {}) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) return false;
  const QByteArray b = bound.toUtf8();
  if (!bound.isEmpty()) sqlite3_bind_text(s, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

void OpenSongs_Store(benchmark::State& st) {
  bench::useCatalogue(int(st.range(0)));
  for (auto _ : st) {
    if (!tvp::Tunavist.open()) st.SkipWithError("the songs table did not open");
    tvp::Tunavist.close();
  }
}

void OpenSongs_Raw(benchmark::State& st) {
  const QByteArray file = (bench::useCatalogue(int(st.range(0))) + "/tvpdata.tps").toUtf8();
  const QStringList edges = edgeReads();
  for (auto _ : st) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    bench::readSettings(db, QStringLiteral("main"));
    bool ok = sqlite3_db_readonly(db, "main") == 0;
    ok = ok && step(db, "SELECT count(*) FROM sqlite_master WHERE name = '_tables'");
    ok = ok && step(db, "SELECT version, layout, salt, \"check\" FROM _tables WHERE name = ?", "records");
    ok = ok && step(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL", "records");
    for (const QString& e : edges) ok = ok && step(db, e);
    if (!ok) st.SkipWithError("a statement failed");
    sqlite3_close_v2(db);
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(OpenSongs_Store)->Apply(sizes);
BENCHMARK(OpenSongs_Raw)->Apply(sizes);

BENCHMARK_MAIN();
