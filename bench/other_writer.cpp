// Another program writing the songs file beside the program, as a user's own script does: the sqlite3 shell,
// with its own settings and none of the program's, inserting 5,000 and 200,000 songs in one transaction into an
// empty songs file the program made (`_Store`: the triggers keeping the file's count of records, which every
// writer fires) and into the same file without those triggers (`_Raw`, as a program keeping no count would make
// it); a statement each (`one_statement:0`, a script of INSERTs, each compiled anew with the triggers it fires) or
// all in one statement (`one_statement:1`, compiled once, as an import or a statement prepared once runs). Only
// the shell's run is timed. Each run checks that the file holds the songs inserted and, on the program's side,
// that the count the file keeps is theirs.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include "bench/raw/RawOtherWriter.h"
#include "foundation/Tables.h"
#include "runtime/values/Paths.h"

namespace {

QString benchDir() {
  const QString dir = QDir::tempPath() + QStringLiteral("/tvp-bench/other-writer");
  QDir().mkpath(dir);
  return dir;
}

// An empty songs file as the program makes it, made once per process.
QString programsFile() {
  static const QString made = [] {
    const QString dir = benchDir() + QStringLiteral("/made");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    rt::Paths::setDataDir(dir);
    tvp::RegisterTables();
    return tvp::Tunavist.create() ? tvp::Tunavist.physicalName() : QString();
  }();
  return made;
}

void inserts(benchmark::State& st, bool triggers) {
  const QString shell = bench::sqliteShell();
  if (shell.isEmpty()) {
    st.SkipWithError("no sqlite3 program on the path");
    return;
  }
  const int rows = int(st.range(0));
  const QString script = bench::otherWriterScript(benchDir(), rows, st.range(1) != 0);
  const QString file = benchDir() + QStringLiteral("/songs.tps");
  for (auto _ : st) {
    st.PauseTiming();
    QFile::remove(file);
    if (programsFile().isEmpty() || !QFile::copy(programsFile(), file) || (!triggers && !bench::dropTriggers(file))) {
      st.SkipWithError("the songs file could not be made");
      return;
    }
    st.ResumeTiming();
    const bool ran = bench::runShell(shell, file, script);
    st.PauseTiming();
    if (!ran || bench::rowsIn(file) != rows) {
      st.SkipWithError("the shell did not insert every song");
      return;
    }
    if (triggers && bench::keptCount(file) != rows) {
      st.SkipWithError("the count the file keeps is not the number of its songs");
      return;
    }
    st.ResumeTiming();
  }
}

void OtherWriterInserts_Store(benchmark::State& st) { inserts(st, true); }
void OtherWriterInserts_Raw(benchmark::State& st) { inserts(st, false); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int rows : {5000, 200000})
    for (int one : {0, 1}) b->Args({rows, one});
  b->ArgNames({"songs", "one_statement"})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

}  // namespace

BENCHMARK(OtherWriterInserts_Store)->Apply(sizes);
BENCHMARK(OtherWriterInserts_Raw)->Apply(sizes);
