// The reports whose columns the user lays out in the report wizard, printed straight to a PDF file as a user prints
// them to a PDF printer, on generated catalogues of 1k, 10k and 100k songs (saved, and the references, also 1M): the
// songs (in the order of artist, title and mix, without the songs the skip rules leave out), the albums (in the order
// of album and artist) and the entries of one of the catalogue's playlists (in their places, each joined to its song,
// numbered as it prints and marked with last week's place and the direction it moved). Each runs whole: the wizard's
// window opens on the choice of columns kept for the report and is accepted, the query question (songs, albums) and the
// preview question (playlist) are answered No, the view reads, the wizard lays the columns out, and the bands are
// placed on pages and written. The figures to watch are the time per row (per_row) and per page (per_page), which
// should stay flat as the catalogue grows. Each run checks its result: the report completed and the PDF holds as many
// pages as its rows fill.
//
// Each has a raw reference (_Raw) on the same files in the same run: one SQL statement reads the same rows
// in the same order along the same key, with the same join and skip rules, only the columns printed (the
// playlist's numbers, last week's place, direction and time worked out for each entry as the report does),
// and QPainter draws them onto the same PDF printer where the wizard places the columns and their headings
// (bench/raw/RawReport, with the design written out as its plan before it runs), checked by the same page count.
#include <benchmark/benchmark.h>

#include "bench/support/Answers.h"
#include "bench/support/PdfRuns.h"
#include "bench/support/RawPlan.h"
#include "bench/raw/RawSongs.h"
#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/WizardReports.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/Report.h"
#include "runtime/report/ReportWizard.h"
#include "runtime/store/Connection.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

using rt::report::Band;
using rt::report::MilRect;
using rt::report::Report;
using rt::report::ReportFont;

// A chosen column: the field, its width in characters, and as the report's column table gives it, its
// heading, picture and whether it stands to the right (numbers) or in bold.
struct Column {
  const char* field;
  int chars;
  const char* heading;
  const char* picture;
  bool right = false;
  bool bold = false;
};

struct WizardCase {
  const char* wizardName;
  std::vector<Column> columns;
  void (*print)();
  void (*layout)(Report&, int runDate);  // the report's page header and footer and its printing area
  int detailWidth;
};

void title(Band& head, MilRect at, const char* text) {
  rt::report::Control& t = head.text(at, QString::fromLatin1(text));
  t.align = rt::report::Align::Center;
  t.font = ReportFont(QStringLiteral("MS Sans Serif"), 8, true);
}

void footer(Band& foot, MilRect date, MilRect page, int day) {
  foot.field(date, QStringLiteral("@d4"), [day] { return rt::Value(day); });
  foot.pageNumber(page, QStringLiteral("@pPage <<<#p")).font = ReportFont(QStringLiteral("Arial"), 8);
}

void songPage(Report& r, int day) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  r.detailArea = {490, 906, 7500, 9083};
  title(r.pageHeader({500, 385, 7490, 510}), {0, 21, 7479, 219}, "Songs");
  Band& foot = r.pageFooter({479, 10000, 7490, 219});
  foot.line({10, 10, 7469, 0});
  footer(foot, {21, 42, 1365, 167}, {6740, 42, 698, 135}, day);
}

void albumPage(Report& r, int day) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  r.detailArea = {490, 1542, 7000, 7458};
  title(r.pageHeader({490, 1000, 7000, 510}), {0, 21, 7031, 219}, "Albums");
  footer(r.pageFooter({490, 9000, 7000, 219}), {21, 10, 1365, 167}, {6240, 10, 698, 135}, day);
}

void playlistPage(Report& r, int day) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 10);
  r.detailArea = {375, 1792, 7750, 8750};
  Band& head = r.pageHeader({375, 1000, 7750, 781});
  const ReportFont big(QStringLiteral("MS Sans Serif"), 16, true);
  head.field({0, 0, 7615, 302}, QStringLiteral("@s30"), [] { return rt::Value(QStringLiteral("Playlist 1")); }).font = big;
  head.field({0, 333, 7594, 240}, QStringLiteral("@d4"), [day] { return rt::Value(day); }).font = big;
  r.pageFooter({375, 10531, 7250, 219});
}

const WizardCase kSongs{"Songs",
                        {{"TUN:Artist", 20, "Artist", "@s50"},
                         {"TUN:Title", 20, "Title", "@s50"},
                         {"TUN:Album", 16, "Album", "@s50"},
                         {"TUN:Time", 8, "Time", "@t4"},
                         {"TUN:BeatsPerMinute", 5, "BPM", "@n_4b", true}},
                        tvp::PrintWizardSongs,
                        songPage,
                        7490};
const WizardCase kAlbums{"Album",
                         {{"ALB:Artist", 20, "Artist", "@s50"},
                          {"ALB:Album", 20, "Album", "@s50"},
                          {"ALB:Media", 10, "Media", "@s20"},
                          {"ALB:FileNumber", 10, "File Number", "@s20"},
                          {"ALB:Rating", 6, "Rating", "@n2", true}},
                         tvp::PrintWizardAlbums,
                         albumPage,
                         7000};
const WizardCase kPlaylist{"Playlist",
                           {{"PLA:PlaylistSeq", 6, "Playlist Seq", "@n_2", true, true},
                            {"LastWeek", 3, "", "@s2", true, true},
                            {"TUN:Artist", 20, "Artist", "@s50"},
                            {"TUN:Title", 20, "Title", "@s50"},
                            {"FormattedTime", 6, "", "@s8", true},
                            {"Direction", 2, "", "@s1", true}},
                           tvp::PrintWizardPlaylist,
                           playlistPage,
                           7750};

constexpr int kDetailHeight = 177;
constexpr int kGap = 60;

// The raw side's page: the report's own header and footer, the chosen columns side by side in the detail
// band at their widths in average characters of the report's font, and their headings in bold at the foot
// of the page header.
void planOf(const WizardCase& w, Report& plan) {
  w.layout(plan, rt::today());
  Band& detail = plan.detail({0, 0, w.detailWidth, kDetailHeight});
  Band& head = *plan.pageHeaderBand();
  const int perChar = std::max(20, int(plan.font.size * 1000.0 / 72.0 / 2.0 + 0.5));
  const int headingY = head.rect.h.value() - 190;
  ReportFont bold = plan.font;
  bold.bold = true;
  int x = 0;
  for (const Column& c : w.columns) {
    const int width = c.chars * perChar;
    rt::report::Control& f = detail.field({x, 10, width, kDetailHeight - 20}, QString::fromLatin1(c.picture), {});
    f.source = [] { return rt::Value(); };
    f.align = c.right ? rt::report::Align::Right : rt::report::Align::Left;
    if (c.bold) f.font = bold;
    if (*c.heading) {
      rt::report::Control& h = head.text({x, headingY, width, 167}, QString::fromLatin1(c.heading));
      h.font = bold;
      h.align = f.align;
    }
    x += width + kGap;
  }
}

// The rows each report lists in a catalogue of `songs`.
int rowsOf(const WizardCase& w, int songs) {
  if (&w == &kPlaylist) return (songs + bench::kPlaylists - 1) / bench::kPlaylists;
  if (&w == &kSongs) return songs;
  tvp::TunavistRecord s;
  int albums = 0;
  for (int i = 0; i < songs; ++i) {
    bench::makeSong(songs, i, s);
    albums = qMax(albums, int(s.AlbumID));
  }
  return albums - albums / 20;
}

int expectedPages(const WizardCase& w, int songs) {
  Report plan;
  w.layout(plan, 0);
  const int perPage = plan.detailArea.h.value() / kDetailHeight;
  return (rowsOf(w, songs) + perPage - 1) / perPage;
}

void counters(benchmark::State& st, const WizardCase& w, int songs, int pages) {
  bench::timePer(st, "per_row", double(rowsOf(w, songs)));
  bench::timePer(st, "per_page", double(pages));
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void printReport(benchmark::State& st, const WizardCase& w, bench::PdfOutput output = bench::PdfOutput::Printer) {
  const int songs = int(st.range(0));
  bench::useViewCatalogue(songs);
  tvp::RegisterTables();
  tvp::LoadSettings();
  tvp::ReportPreviewFlag = 0;
  rt::report::REPWIZINIT(QStringLiteral("RptWiz.tps"));
  rt::report::ReportWizardChoice choice;
  for (const Column& c : w.columns) choice.add(QString::fromLatin1(c.field), c.chars);
  QString error;
  if (!rt::report::SaveReportWizardChoice(QString::fromLatin1(w.wizardName), choice, &error)) {
    st.SkipWithError(error.toStdString().c_str());
    return;
  }
  tvp::PLD().PlaylistID = 1;
  tvp::PLD().PlaylistDescription = QStringLiteral("Playlist 1");
  bench::Answers answers(rt::ButtonNo);
  answers.accept({QStringLiteral("ReportWizard")});
  const int expected = expectedPages(w, songs);
  bench::timePdfRuns(
      st, expected,
      [&w] {
        w.print();
        return rt::ResponseCode();
      },
      output);
  counters(st, w, songs, expected);
  rt::report::REPWIZINIT(QString());
}

// The raw side reads with `sql` from the file `main` of the catalogue, with the songs file attached as tun;
// `row` turns the statement's row into the values of the chosen columns.
void drawReport(benchmark::State& st, const WizardCase& w, const char* main, const char* sql,
                const std::function<QVariant(sqlite3_stmt*, int)>& row, const std::function<void()>& start = {}) {
  const int songs = int(st.range(0));
  const QString dir = bench::useViewCatalogue(songs);
  const int expected = expectedPages(w, songs);
  Report design;
  planOf(w, design);
  bench::RawPlan plan;
  if (!bench::rawPlanOf(st, design, plan)) return;
  // As the report does from the user's command: the files opened, the statement prepared and the pages laid
  // out in the run.
  bench::timeRawPdfRuns(st, expected, [&](QPrinter& printer) {
    bench::RawDb db(dir + QLatin1Char('/') + QLatin1String(main));
    db.attach(dir + QStringLiteral("/tvpdata.tps"), QStringLiteral("tun"));
    db.readLong();
    sqlite3_stmt* rows = db.prepare(QString::fromLatin1(sql));
    if (!rows) {
      st.SkipWithError(sqlite3_errmsg(db.db));
      return 0;
    }
    sqlite3_bind_int64(rows, 1, 1);
    if (start) start();
    bench::RawPages pages(printer, plan);
    while (sqlite3_step(rows) == SQLITE_ROW)
      if (!pages.flow(plan.bands[size_t(plan.detail)], [&](int i) { return row(rows, i); })) break;
    return pages.finish() > 0 ? 1 : 0;
  });
  counters(st, w, songs, expected);
}

void WizardSongs(benchmark::State& st) { printReport(st, kSongs); }
void WizardSongs_Saved(benchmark::State& st) { printReport(st, kSongs, bench::PdfOutput::SavedWithoutPrinter); }
void WizardSongs_Raw(benchmark::State& st) {
  drawReport(st, kSongs, "tvpdata.tps",
             "SELECT s.Artist, s.Title, s.Album, s.Time, s.BeatsPerMinute FROM main.records AS s"
             " WHERE instr(s.Artist, '(*)') = 0 AND instr(s.Title, '(Skips)') = 0 AND s.Skips = 0 AND s.DoNotPlay = 0"
             " ORDER BY s._f_Artist, s._f_Title, s._f_Mix, s._id",
             bench::rawValue);
}

void WizardAlbums(benchmark::State& st) { printReport(st, kAlbums); }
void WizardAlbums_Saved(benchmark::State& st) { printReport(st, kAlbums, bench::PdfOutput::SavedWithoutPrinter); }
// The key leaves out albums without title and artist; its index holds the others.
void WizardAlbums_Raw(benchmark::State& st) {
  drawReport(st, kAlbums, "tvpalbum.tps",
             "SELECT a.Artist, a.Album, a.Media, a.FileNumber, a.Rating FROM main.records AS a"
             " WHERE a._f_Album <> '' OR a._f_Artist <> '' ORDER BY a._f_Album, a._f_Artist",
             bench::rawValue);
}

void WizardPlaylist(benchmark::State& st) { printReport(st, kPlaylist); }
void WizardPlaylist_Saved(benchmark::State& st) { printReport(st, kPlaylist, bench::PdfOutput::SavedWithoutPrinter); }
// Each entry is numbered in the order it prints; one whose number differs is written back by the report
// (the generated playlists are numbered in order, so neither side writes).
void WizardPlaylist_Raw(benchmark::State& st) {
  qint64 n = 0, renumbered = 0;
  QString lastWeek;
  drawReport(
      st, kPlaylist, "tvppldet.tps",
      "SELECT d.PlaylistSeq, CASE WHEN substr(d.PlaylistNotes, 1, 3) = 'LW:' THEN substr(substr(d.PlaylistNotes, 4, 2) || '  ', 1, 2)"
      " ELSE '--' END, s.Artist, s.Title,"
      " CASE WHEN s.Time > 0 THEN printf('%2d:%02d', (s.Time - 1) / 100 / 60, (s.Time - 1) / 100 % 60) ELSE '     ' END"
      " FROM main.records AS d"
      " LEFT JOIN tun.records AS s ON s.ID = d.ID AND s.ID <> 0"
      " WHERE d.PlaylistID = ?1 AND d.PlaylistID <> 0 ORDER BY d.PlaylistID, d.PlaylistSeq",
      [&](sqlite3_stmt* r, int i) -> QVariant {
        switch (i) {
          case 0:
            lastWeek = bench::textColumn(r, 1);
            if (sqlite3_column_int64(r, 0) != ++n) ++renumbered;
            return QVariant(n);
          case 1: return QVariant(lastWeek);
          case 2: return bench::rawValue(r, 2);
          case 3: return bench::rawValue(r, 3);
          case 4: return bench::rawValue(r, 4);
          default: {
            // "=" when the entry holds last week's place, "^" when it rose, "*" when it rose by more than ten.
            const int was = lastWeek.trimmed().toInt();
            return QVariant(n == was ? QStringLiteral("=") : n < was ? (n < was - 10 ? QStringLiteral("*") : QStringLiteral("^")) : QStringLiteral(" "));
          }
        }
      },
      [&] { n = 0; });
  if (renumbered) st.SkipWithError("entries out of their order");
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

// The saved report and its reference also at 1M songs.
void withLarge(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->Arg(1000000);
}

}  // namespace

BENCHMARK(WizardSongs)->Apply(sizes);
BENCHMARK(WizardSongs_Saved)->Apply(withLarge);
BENCHMARK(WizardSongs_Raw)->Apply(withLarge);
BENCHMARK(WizardAlbums)->Apply(sizes);
BENCHMARK(WizardAlbums_Saved)->Apply(withLarge);
BENCHMARK(WizardAlbums_Raw)->Apply(withLarge);
BENCHMARK(WizardPlaylist)->Apply(sizes);
BENCHMARK(WizardPlaylist_Saved)->Apply(withLarge);
BENCHMARK(WizardPlaylist_Raw)->Apply(withLarge);
