// The songs by title printed through a user's design straight to a PDF file, as a user prints them to a
// PDF printer, on generated catalogues of 1k, 10k and 100k songs: the view over the songs with their
// albums and categories, the design laid onto the report and bound to its fields, the progress window's
// ticks, the bands placed on pages and the pages written. The figure to watch is the time per page
// (per_page), which should stay flat as the catalogue grows. Each run checks its result: the report
// completed and the PDF holds as many pages as the songs fill at the design's rows per page.
//
// Its raw reference (SongsByTitle_Raw), on the same files in the same run: one SQL statement reads the same
// songs in the same order with their albums and categories joined as the view joins them, only the four
// columns printed, and QPainter draws them onto the same PDF printer where the design places them
// (bench/raw/RawReport, with the design written out as its plan before it runs), checked by the same page count.
#include <benchmark/benchmark.h>

#include "bench/support/PdfRuns.h"
#include "bench/support/RawPlan.h"
#include "bench/raw/RawDb.h"
#include "bench/support/ViewCatalogue.h"
#include "designer/Bandlay.h"
#include "designer/LayoutRecords.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "reportprint/DesignerNames.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/LayoutMembers.h"
#include "reportprint/LayoutReport.h"
#include "reportprint/ReportProgramStart.h"
#include "reportprint/TableDictionary.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/store/Connection.h"
#include "runtime/ui/Procedure.h"

namespace {

constexpr int kRowHeight = 200;
constexpr int kAreaHeight = 8600;  // 43 rows
constexpr int kFieldWidth = 1800, kFieldHeight = 180, kFieldStep = 1875;
const char* const kDetailFields[] = {"TUN:TITLE", "TUN:ARTIST", "ALB:ALBUM", "CAT:CATEGORY"};

int expectedPages(int songs) { return (songs + kAreaHeight / kRowHeight - 1) / (kAreaHeight / kRowHeight); }

bandlay::DesignBand::Control field(quint8 slot, int x, const char* name) {
  bandlay::DesignBand::Control c;
  c.kind = bandlay::KindField;
  c.record.slot = slot;
  c.record.x = x;
  c.record.width = kFieldWidth;
  c.record.height = kFieldHeight;
  c.record.fieldName = QString::fromLatin1(name);
  c.record.text = QStringLiteral("@s50");
  return c;
}

// A design of one row per song: title, artist, album and category, with a page header and page number;
// written again at each run, so the catalogue's cache directory always holds this design.
void storeBenchDesign() {
  tvp::TableUse use{&rp::R_Types, &rp::R_Design, &bandlay::Contents};
  rp::TypeRecord& t = rp::R_T();
  t.clear();
  t.TypeName = "Songs";
  if (!rp::R_Types.get(t, rp::TypeRecord::TypeNameKey)) {
    t.clear();
    t.TypeNumber = 1;
    t.TypeName = "Songs";
    rp::R_Types.add(t);
    rp::DesignRecord& d = rp::R_D();
    d.clear();
    d.DesignNumber = 1;
    d.TypeNumber = 1;
    d.DesignName = "Bench";
    rp::R_Design.add(d);
  }
  bandlay::DesignLayout layout;
  layout.report.detailX = 500;
  layout.report.detailY = 1000;
  layout.report.detailWidth = 7500;
  layout.report.detailHeight = kAreaHeight;
  bandlay::DesignBand header;
  header.type = bandlay::BandPageHeader;
  header.band = {bandlay::SlotPageHeader, 500, 500, 7500, 300};
  header.controls.push_back(field(bandlay::SlotPageHeader, 0, "Pagenumber"));
  bandlay::DesignBand detail;
  detail.type = bandlay::BandDetail;
  detail.band = {bandlay::SlotFirstDetail, 0, 0, -1, kRowHeight};
  int x = 0;
  for (const char* name : kDetailFields) {
    detail.controls.push_back(field(bandlay::SlotFirstDetail, x, name));
    x += kFieldStep;
  }
  // The group bands of the title break print nothing and take no room.
  bandlay::DesignBand groupHeader;
  groupHeader.type = bandlay::BandDetail;
  groupHeader.band = {bandlay::SlotFirstDetail + 1, 0, 0, -1, 0};
  bandlay::DesignBand groupFooter = groupHeader;
  groupFooter.band.slot = bandlay::SlotFirstDetail + 2;
  layout.bands = {header, detail, groupHeader, groupFooter};
  bandlay::WriteDesignRecords(bandlay::Contents, 1, bandlay::MakeRun(layout));
}

void printLayout(benchmark::State& st, bench::PdfOutput output) {
  const int songs = int(st.range(0));
  bench::useViewCatalogue(songs);
  rp::RegisterReportTables();
  rp::DictionaryStart();
  rp::NameDesignerTables();
  storeBenchDesign();
  const rp::LayoutMember& member = *rp::LayoutMemberNamed(QStringLiteral("LayoutSongsByTitle"));
  rp::Relations(tvp::Tunavist).open();
  rp::Relations(rp::R_Design).open();
  rp::R_T().clear();
  rp::R_T().TypeName = "Songs";
  rp::R_Types.get(rp::R_T(), rp::TypeRecord::TypeNameKey);
  rp::R_D().clear();
  rp::R_D().DesignNumber = 1;
  rp::R_Design.get(rp::R_D(), rp::DesignRecord::DesignNumberKey);

  const int expected = expectedPages(songs);
  bench::timePdfRuns(st, expected, [&member] { return rp::PrintLayoutReport(member, false); }, output);
  bench::timePer(st, "per_page", double(expected));
  rp::Relations(rp::R_Design).close();
  rp::Relations(tvp::Tunavist).close();
  rp::DictionaryEnd();
}

void SongsByTitle_Layout(benchmark::State& st) { printLayout(st, bench::PdfOutput::Printer); }
// The user's way with no printer installed: the pages written aside as they are made, then saved.
void SongsByTitle_Layout_Saved(benchmark::State& st) { printLayout(st, bench::PdfOutput::SavedWithoutPrinter); }

// The design above as the plan of the raw side's page: the page number in the header, four fields a row,
// each in the font a design without one of its own prints in (Arial 10 bold) on a white box, as the design's
// controls print.
void planOfDesign(rt::report::Report& plan) {
  plan.detailArea = rt::report::MilRect(500, 1000, 7500, kAreaHeight);
  plan.font = {QStringLiteral("Arial"), 10, true};
  rt::report::Control& page = plan.pageHeader(rt::report::MilRect(500, 500, 7500, 300))
                                  .pageNumber(rt::report::MilRect(0, 0, kFieldWidth, kFieldHeight), QStringLiteral("@s50"));
  page.background = Qt::white;
  plan.pageFooter(rt::report::MilRect(500, 9600, 7500, 400));
  rt::report::Band& detail = plan.detail(kRowHeight);
  for (int i = 0; i < int(std::size(kDetailFields)); ++i)
    detail
        .field(rt::report::MilRect(i * kFieldStep, 0, kFieldWidth, kFieldHeight), QStringLiteral("@s50"),
               [] { return rt::Value(); })
        .background = Qt::white;
}

void SongsByTitle_Raw(benchmark::State& st) {
  const int songs = int(st.range(0));
  const QString dir = bench::useViewCatalogue(songs);
  const int expected = expectedPages(songs);
  rt::report::Report design;
  planOfDesign(design);
  bench::RawPlan plan;
  if (!bench::rawPlanOf(st, design, plan)) return;
  // As the report does from the user's command: the files opened, the statement prepared and the pages laid
  // out in the run.
  bench::timeRawPdfRuns(st, expected, [&](QPrinter& printer) {
    bench::RawDb db(dir + QStringLiteral("/tvpdata.tps"));
    const std::pair<const char*, const char*> files[] = {{"alb", "/tvpalbum.tps"}, {"cat", "/TVPCAT.tps"}};
    for (const auto& [schema, file] : files) db.attach(dir + QLatin1String(file), QLatin1String(schema));
    db.readLong();
    sqlite3_stmt* rows = db.prepare(QStringLiteral(
        "SELECT s.Title, s.Artist, a.Album, c.Category FROM main.records AS s"
        " LEFT JOIN alb.records AS a ON a.AlbumID = s.AlbumID AND a.AlbumID <> 0"
        " LEFT JOIN cat.records AS c ON c.CategoryID = s.CategoryID AND c.CategoryID <> 0"
        " ORDER BY s._f_Title, s._f_Artist, s._id"));
    if (!rows) {
      st.SkipWithError(sqlite3_errmsg(db.db));
      return 0;
    }
    return bench::drawRawPages(printer, rows, plan);
  });
  bench::timePer(st, "per_page", double(expected));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

}  // namespace

BENCHMARK(SongsByTitle_Layout)->Apply(sizes);
BENCHMARK(SongsByTitle_Layout_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(SongsByTitle_Raw)->Apply(sizes)->Arg(1000000);
