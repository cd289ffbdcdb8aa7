// Song lists printed straight to a PDF file, as a user prints them to a PDF printer, on generated catalogues of 1k, 10k
// and 100k songs (the list of one category saved and its reference also 1M): the list by artist (standard, two lines
// per song with its category, and its brief twin, one line per song), the list by beats per minute (standard, every
// song with a BPM above 0, read along the BPM key with its category) and the list of one chosen category (standard, the
// songs of that category through the view's filter on the category's id). Each runs whole with the criteria as they
// stand: the view over the songs, the skip rules, the progress window, the bands placed on pages and the pages written.
// The figures to watch are the time per song (per_song) and per page (per_page), which should stay flat as the
// catalogue grows. Each run checks its result: the report completed, and the PDF holds as many pages as the songs it
// lists fill at the report's rows per page.
//
// Each has a raw reference (_Raw) on the same files in the same run: one SQL statement reads the same songs
// in the same order along the same key, with the same join, skip rules and BPM or category test, only the
// columns printed, and QPainter draws them onto the same PDF printer where the report's bands place them
// (bench/raw/RawReport, with the report's design written out as its plan before it runs), checked by the
// same page count.
#include <benchmark/benchmark.h>

#include "bench/support/PdfRuns.h"
#include "bench/support/RawPlan.h"
#include "bench/raw/RawSongs.h"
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
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

// The category the list of one category lists, in the buffer as the category picker leaves it: the report's
// title names it.
void chooseCategoryOne() {
  tvp::CAT().CategoryID = 1;
  tvp::CAT().Category = QStringLiteral("Category 1");
}

// The pages a report of `songs` detail bands fills: as many bands as its printing area holds on a page.
int expectedPages(const tvp::ListReportMember& member, int songs) {
  rt::report::Report report;
  const rt::report::Band* detail = tvp::LayOutListReport(member, report, rt::today());
  if (!detail) return 0;
  const int perPage = report.detailArea.h.value() / detail->height().value();
  return (songs + perPage - 1) / perPage;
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

void printSongs(benchmark::State& st, const tvp::ListReportMember& member, bool (*listed)(const tvp::TunavistRecord&),
                bench::PdfOutput output = bench::PdfOutput::Printer) {
  const int rows = int(st.range(0));
  bench::useViewCatalogue(rows);
  tvp::RegisterTables();
  tvp::LoadSettings();
  tvp::UseCustomFont = 0;
  tvp::ReportSelection.clear();
  tvp::SelectedOrAll = QStringLiteral("All");
  tvp::ReportPreviewFlag = 0;
  chooseCategoryOne();
  const int expected = expectedPages(member, songsWhere(rows, listed));
  bench::timePdfRuns(
      st, expected,
      [&member] {
        tvp::RunReport(member);
        return rt::ResponseCode();
      },
      output);
  bench::timePer(st, "per_song", double(rows));
  bench::timePer(st, "per_page", double(expected));
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

// The skip rules of the song reports that have them, in SQL over the songs as s.
const char* const kListed =
    "instr(s.Artist, '(*)') = 0 AND instr(s.Title, '(Skips)') = 0 AND s.Skips = 0 AND s.DoNotPlay = 0";

// The raw reference: one statement reads the songs as s and, with `category`, their categories joined as c;
// `columns` are the SQL of the detail band's fields in their order, `where` the rows listed (the chosen
// category bound as ?1) and `order` the key's order. Like the report, it opens its files in the run.
void drawSongs(benchmark::State& st, const tvp::ListReportMember& member, const char* columns, bool category,
               const char* where, const char* order, bool (*listed)(const tvp::TunavistRecord&)) {
  const int rows = int(st.range(0));
  const QString dir = bench::useViewCatalogue(rows);
  const QString sql =
      QStringLiteral("SELECT ") + QString::fromLatin1(columns) + QStringLiteral(" FROM main.records AS s") +
      (category ? QStringLiteral(" LEFT JOIN cat.records AS c ON c.CategoryID = s.CategoryID AND c.CategoryID <> 0")
                : QString()) +
      QStringLiteral(" WHERE ") + QString::fromLatin1(where) + QStringLiteral(" ORDER BY ") + QString::fromLatin1(order);
  tvp::RegisterTables();
  tvp::LoadSettings();
  chooseCategoryOne();
  const int expected = expectedPages(member, songsWhere(rows, listed));
  rt::report::Report design;
  tvp::LayOutListReport(member, design, rt::today());
  bench::RawPlan plan;
  if (!bench::rawPlanOf(st, design, plan)) return;
  // As the report does from the user's command: the files opened, the statement prepared and the pages laid
  // out in the run.
  bench::timeRawPdfRuns(st, expected, [&](QPrinter& printer) {
    bench::RawDb db(dir + QStringLiteral("/tvpdata.tps"));
    if (category) db.attach(dir + QStringLiteral("/TVPCAT.tps"), QStringLiteral("cat"));
    db.readLong();
    sqlite3_stmt* songs = db.prepare(sql);
    if (!songs) {
      st.SkipWithError(sqlite3_errmsg(db.db));
      return 0;
    }
    sqlite3_bind_int64(songs, 1, 1);
    return bench::drawRawPages(printer, songs, plan) > 0 ? 1 : 0;
  });
  bench::timePer(st, "per_song", double(rows));
  bench::timePer(st, "per_page", double(expected));
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void Standard_SongsByArtist(benchmark::State& st) { printSongs(st, tvp::SongsByArtistReport(), every); }
// The user's way with no printer installed: the pages written aside as they are made, then saved.
void Standard_SongsByArtist_Saved(benchmark::State& st) {
  printSongs(st, tvp::SongsByArtistReport(), every, bench::PdfOutput::SavedWithoutPrinter);
}
void Standard_SongsByArtist_Raw(benchmark::State& st) {
  drawSongs(st, tvp::SongsByArtistReport(),
            "s.Artist, s.Title, s.Album, s.Media, c.Category, s.FileNumber, s.ReleaseDate, s.TrackNumber, s.ChartNumber",
            true, kListed, "s._f_Artist, s._f_Title, s._f_Mix, s._id", every);
}
void Brief_SongsByArtist(benchmark::State& st) { printSongs(st, tvp::BriefSongsByArtistReport(), every); }
void Brief_SongsByArtist_Saved(benchmark::State& st) {
  printSongs(st, tvp::BriefSongsByArtistReport(), every, bench::PdfOutput::SavedWithoutPrinter);
}
void Brief_SongsByArtist_Raw(benchmark::State& st) {
  drawSongs(st, tvp::BriefSongsByArtistReport(),
            "s.Artist, s.Title, s.Album, s.FileNumber, s.TrackNumber, s.UserDefinedKeyField, s.Time", false, kListed,
            "s._f_Artist, s._f_Title, s._f_Mix, s._id", every);
}
void Standard_SongsByBPM(benchmark::State& st) { printSongs(st, tvp::SongsByBPMReport(), withBpm); }
void Standard_SongsByBPM_Saved(benchmark::State& st) {
  printSongs(st, tvp::SongsByBPMReport(), withBpm, bench::PdfOutput::SavedWithoutPrinter);
}
// The key's rows are those it holds (its index leaves out none with a BPM above 0).
void Standard_SongsByBPM_Raw(benchmark::State& st) {
  drawSongs(st, tvp::SongsByBPMReport(),
            "s.BeatsPerMinute, s.Artist, s.Title, s.Album, s.Media, c.Category, s.FileNumber, s.ReleaseDate,"
            " s.TrackNumber, s.ChartNumber",
            true, (std::string(kListed) + " AND s.BeatsPerMinute > 0 AND s.BeatsPerMinute <> 0").c_str(),
            "s.BeatsPerMinute, s._f_Title, s._f_Artist, s._id", withBpm);
}
void Standard_SongsOfOneCategory(benchmark::State& st) { printSongs(st, tvp::SongsByCategoryReport(), inCategoryOne); }
void Standard_SongsOfOneCategory_Saved(benchmark::State& st) {
  printSongs(st, tvp::SongsByCategoryReport(), inCategoryOne, bench::PdfOutput::SavedWithoutPrinter);
}
void Standard_SongsOfOneCategory_Raw(benchmark::State& st) {
  drawSongs(st, tvp::SongsByCategoryReport(), "s.Artist, s.Title, s.Album, s.Media, s.FileNumber, s.ReleaseDate", false,
            "s.CategoryID = ?1 AND s.CategoryID <> 0", "s.CategoryID, s._f_Artist, s._f_Title, s._f_Album, s._id",
            inCategoryOne);
}

// One print a run, as a user prints: the raw side's connection keeps what it mapped from one print to the
// next while each print of the report maps its files anew, so repeated prints would weigh on one side only.
void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

}  // namespace

BENCHMARK(Standard_SongsByArtist)->Apply(sizes);
BENCHMARK(Standard_SongsByArtist_Raw)->Apply(sizes)->Arg(1000000);
// At 1M songs: the user's way stays within its memory as the pages are not held.
BENCHMARK(Standard_SongsByArtist_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(Brief_SongsByArtist)->Apply(sizes);
BENCHMARK(Brief_SongsByArtist_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(Brief_SongsByArtist_Raw)->Apply(sizes)->Arg(1000000);
BENCHMARK(Standard_SongsByBPM)->Apply(sizes);
BENCHMARK(Standard_SongsByBPM_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(Standard_SongsByBPM_Raw)->Apply(sizes)->Arg(1000000);
BENCHMARK(Standard_SongsOfOneCategory)->Apply(sizes);
BENCHMARK(Standard_SongsOfOneCategory_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(Standard_SongsOfOneCategory_Raw)->Apply(sizes)->Arg(1000000);
