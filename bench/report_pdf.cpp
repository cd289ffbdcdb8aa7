// Song lists printed straight to a PDF file, as a user prints them to a PDF printer, on generated
// catalogues of 1k, 10k and 100k songs: the list by artist (standard, two lines per song with its category,
// and its brief twin, one line per song), the list by beats per minute (standard, every song with a BPM
// above 0, read along the BPM key with its category) and the list of one chosen category (standard, the
// songs of that category through the view's filter on the category's id). Each runs whole with the
// criteria as they stand: the view over the songs, the skip rules, the progress window, the bands placed
// on pages and the pages written. The figures to watch are the time per song (per_song) and per page
// (per_page), which should stay flat as the catalogue grows. Each run checks its result: the report
// completed, and the PDF holds as many pages as the songs it lists fill at the report's rows per page.
//
// The two lists by artist have a raw reference (_Raw) on the same files in the same run: one SQL statement
// reads the same songs in the same order, with the same join and skip rules, only the columns printed, and
// QPainter draws them onto the same PDF printer where the report's bands place them (bench/support/RawPdf),
// checked by the same page count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench/support/RawPdf.h"
#include "bench/support/RawSongs.h"
#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ListReport.h"
#include "reports/ReportCriteria.h"
#include "reports/SongReports.h"
#include "reports/SongReportsByKey.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/store/Connection.h"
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

// The raw reference: `columns` are the SQL of the detail band's fields in their order, over the songs as s
// and, with `category`, their categories joined as c.
void drawSongs(benchmark::State& st, const tvp::ListReportMember& member, const char* columns, bool category) {
  const int rows = int(st.range(0));
  const QString dir = bench::useViewCatalogue(rows);
  bench::RawDb db(dir + QStringLiteral("/tvpdata.tps"));
  if (category) {
    sqlite3_stmt* attach = db.prepare(QStringLiteral("ATTACH DATABASE ? AS cat"));
    bench::bindText(attach, 1, dir + QStringLiteral("/TVPCAT.tps"));
    sqlite3_step(attach);
    rt::useReadSettings(db.db, QStringLiteral("cat"));
  }
  sqlite3_stmt* songs = db.prepare(
      QStringLiteral("SELECT ") + QString::fromLatin1(columns) + QStringLiteral(" FROM main.records AS s") +
      (category ? QStringLiteral(" LEFT JOIN cat.records AS c ON c.CategoryID = s.CategoryID AND c.CategoryID <> 0")
                : QString()) +
      QStringLiteral(" WHERE instr(s.Artist, '(*)') = 0 AND instr(s.Title, '(Skips)') = 0 AND s.Skips = 0 AND"
                     " s.DoNotPlay = 0 ORDER BY s._f_Artist, s._f_Title, s._f_Mix, s._id"));
  if (!songs) {
    st.SkipWithError(sqlite3_errmsg(db.db));
    return;
  }
  tvp::RegisterTables();
  tvp::LoadSettings();
  rt::report::Report plan;
  member.layout(plan, rt::today());
  const int expected = expectedPages(member, songsWhere(rows, every));
  bench::timePdfRuns(st, expected, [&] { return bench::drawRawPages(rt::report::printer(), songs, plan) > 0 ? 1 : 0; });
  st.counters["per_song"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  st.counters["per_page"] = benchmark::Counter(double(expected), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void Standard_SongsByArtist(benchmark::State& st) { printSongs(st, tvp::SongsByArtistReport(), every); }
void Standard_SongsByArtist_Raw(benchmark::State& st) {
  drawSongs(st, tvp::SongsByArtistReport(),
            "s.Artist, s.Title, s.Album, s.Media, c.Category, s.FileNumber, s.ReleaseDate, s.TrackNumber, s.ChartNumber",
            true);
}
void Brief_SongsByArtist(benchmark::State& st) { printSongs(st, tvp::BriefSongsByArtistReport(), every); }
void Brief_SongsByArtist_Raw(benchmark::State& st) {
  drawSongs(st, tvp::BriefSongsByArtistReport(),
            "s.Artist, s.Title, s.Album, s.FileNumber, s.TrackNumber, s.UserDefinedKeyField, s.Time", false);
}
void Standard_SongsByBPM(benchmark::State& st) { printSongs(st, tvp::SongsByBPMReport(), withBpm); }
void Standard_SongsOfOneCategory(benchmark::State& st) { printSongs(st, tvp::SongsByCategoryReport(), inCategoryOne); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

}  // namespace

BENCHMARK(Standard_SongsByArtist)->Apply(sizes);
BENCHMARK(Standard_SongsByArtist_Raw)->Apply(sizes);
BENCHMARK(Brief_SongsByArtist)->Apply(sizes);
BENCHMARK(Brief_SongsByArtist_Raw)->Apply(sizes);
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
