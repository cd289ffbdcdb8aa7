// The songs by title printed through a user's design straight to a PDF file, as a user prints them to a
// PDF printer, on generated catalogues of 1k, 10k and 100k songs: the view over the songs with their
// albums and categories, the design laid onto the report and bound to its fields, the progress window's
// ticks, the bands placed on pages and the pages written. The figure to watch is the time per page
// (per_page), which should stay flat as the catalogue grows. Each run checks its result: the report
// completed and the PDF holds as many pages as the songs fill at the design's rows per page.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/support/PdfRuns.h"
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
#include "runtime/ui/Procedure.h"

namespace {

constexpr int kRowHeight = 200;
constexpr int kAreaHeight = 8600;  // 43 rows

bandlay::DesignBand::Control field(quint8 slot, int x, const char* name) {
  bandlay::DesignBand::Control c;
  c.kind = bandlay::KindField;
  c.record.slot = slot;
  c.record.x = x;
  c.record.width = 1800;
  c.record.height = 180;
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
  for (const char* name : {"TUN:TITLE", "TUN:ARTIST", "ALB:ALBUM", "CAT:CATEGORY"}) {
    detail.controls.push_back(field(bandlay::SlotFirstDetail, x, name));
    x += 1875;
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

void LayoutSongsByTitle(benchmark::State& st) {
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

  const int expected = (songs + kAreaHeight / kRowHeight - 1) / (kAreaHeight / kRowHeight);
  bench::timePdfRuns(st, expected, [&member] { return rp::PrintLayoutReport(member, false); });
  st.counters["per_page"] = benchmark::Counter(double(expected), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
  rp::Relations(rp::R_Design).close();
  rp::Relations(tvp::Tunavist).close();
  rp::DictionaryEnd();
}

}  // namespace

BENCHMARK(LayoutSongsByTitle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
