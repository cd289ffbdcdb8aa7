// Song lists printed straight to a PDF file, as a user prints them to a PDF printer, on generated
// catalogues of 1k, 10k and 100k songs: the list by artist (standard, two lines per song with its category,
// and its brief twin, one line per song), the list by beats per minute (standard, every song with a BPM
// above 0, read along the BPM key with its category) and the list of one chosen category (standard, the
// songs of that category through the view's filter on the category's id). Each runs whole with the
// criteria as they stand: the view over the songs, the skip rules, the progress window, the bands placed
// on pages and the pages written. The figures to watch are the time per song (per_song) and per page
// (per_page), which should stay flat as the catalogue grows. Each run checks its result: the report
// completed, and the PDF holds as many pages as the songs it lists fill at the report's rows per page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ListReport.h"
#include "reports/ReportCriteria.h"
#include "reports/SongReports.h"
#include "reports/SongReportsByKey.h"
#include "runtime/report/PageRenderer.h"
#include "bench/support/PdfRuns.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

// The pages a report of `songs` detail bands fills: as many bands as its printing area holds on a page.
int expectedPages(const tvp::ListReportMember& member, int songs) {
  tvp::CAT().Category = QStringLiteral("Category 1");
  rt::report::Report report;
  member.layout(report, rt::today());
  for (rt::report::Band& b : report.bands())
    if (b.kind() == rt::report::Band::Kind::Detail) {
      const int perPage = report.detailArea.h.value() / b.height().value();
      return (songs + perPage - 1) / perPage;
    }
  return 0;
}

// The songs of a catalogue of `rows` that pass a test.
int songsWhere(int rows, bool (*passes)(const tvp::TunavistRecord&)) {
  tvp::TunavistRecord s;
  int n = 0;
  for (int i = 0; i < rows; ++i) {
    bench::makeSong(rows, i, s);
    if (passes(s)) ++n;
  }
  return n;
}

bool every(const tvp::TunavistRecord&) { return true; }
bool withBpm(const tvp::TunavistRecord& s) { return s.BeatsPerMinute > 0; }
bool inCategoryOne(const tvp::TunavistRecord& s) { return s.CategoryID == 1; }

void printSongs(benchmark::State& st, const tvp::ListReportMember& member, bool (*listed)(const tvp::TunavistRecord&)) {
  const int rows = int(st.range(0));
  bench::useViewCatalogue(rows);
  tvp::RegisterTables();
  tvp::LoadSettings();
  tvp::UseCustomFont = 0;
  tvp::ReportSelection.clear();
  tvp::SelectedOrAll = QStringLiteral("All");
  tvp::ReportPreviewFlag = 0;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("songs.pdf"));
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  tvp::CAT().CategoryID = 1;
  const int expected = expectedPages(member, songsWhere(rows, listed));
  for (auto _ : st) {
    st.PauseTiming();
    QFile::remove(path);
    printer.setOutputFileName(path);
    st.ResumeTiming();
    tvp::RunReport(member);
    st.PauseTiming();
    printer.setOutputFileName(QString());
    const int pages = bench::pdfPages(path);
    st.counters["pages"] = pages;
    if (rt::ResponseCode() != rt::ResponseCompleted || pages != expected) {
      st.SkipWithError(("the report did not complete with its pages: " + std::to_string(pages) + " of " +
                        std::to_string(expected))
                           .c_str());
      break;
    }
    st.ResumeTiming();
  }
  st.counters["per_song"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  st.counters["per_page"] = benchmark::Counter(double(expected), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void Standard_SongsByArtist(benchmark::State& st) { printSongs(st, tvp::SongsByArtistReport(), every); }
void Brief_SongsByArtist(benchmark::State& st) { printSongs(st, tvp::BriefSongsByArtistReport(), every); }
void Standard_SongsByBPM(benchmark::State& st) { printSongs(st, tvp::SongsByBPMReport(), withBpm); }
void Standard_SongsOfOneCategory(benchmark::State& st) { printSongs(st, tvp::SongsByCategoryReport(), inCategoryOne); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

}  // namespace

BENCHMARK(Standard_SongsByArtist)->Apply(sizes);
BENCHMARK(Brief_SongsByArtist)->Apply(sizes);
BENCHMARK(Standard_SongsByBPM)->Apply(sizes);
BENCHMARK(Standard_SongsOfOneCategory)->Apply(sizes);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
