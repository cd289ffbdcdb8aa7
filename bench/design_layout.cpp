// Laying a stored design of 200 controls into a report: the library's print-time calls (type and design
// lookup, the design's records read in key order, every control created and configured in its band)
// beside the same report built by hand from the same rows with SQLite and Qt alone (bench/raw/RawDesignLayout):
// its controls as plain Qt values. Both sides open the files each run, check each table's stored layout as an
// open does, read the same rows, decode the same records and create the same controls; the design's files
// are written through the designer's tables before anything is timed. Each run checks the controls made and
// the field names taken, the hand-made side against what the library made.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <sqlite3.h>

#include "bench/raw/RawDesignLayout.h"
#include "designer/Bandlay.h"
#include "designer/DesignerTables.h"
#include "designer/LayoutRecords.h"
#include "runtime/report/ReportFont.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace {

using namespace rt::report;

constexpr int kControlsPerBand = 50;

struct Catalogue {
  QTemporaryDir dir;
  Catalogue() {
    rt::Paths::setDataDir(dir.path());
    bandlay::setRptDes1Name(QStringLiteral("rptdes1.tps"));
    bandlay::setLayoutfileName(QStringLiteral("r_layout.tps"));
    bandlay::SETRPTDESFILENAMES();
    bandlay::UseDesignerTable(bandlay::R_Types);
    bandlay::UseDesignerTable(bandlay::R_Design);
    bandlay::UseDesignerTable(bandlay::Contents);
    bandlay::R_TypesRecord t;
    t.TypeNumber = 1;
    t.TypeName = "Songs";
    bandlay::R_Types.add(t);
    bandlay::R_DesignRecord d;
    d.DesignNumber = 1;
    d.TypeNumber = 1;
    d.DesignName = "Bench";
    bandlay::R_Design.add(d);
    bandlay::WriteDesignRecords(bandlay::Contents, 1, bandlay::MakeRun(design()));
    bandlay::ReleaseDesignerTable(bandlay::Contents);
    bandlay::ReleaseDesignerTable(bandlay::R_Design);
    bandlay::ReleaseDesignerTable(bandlay::R_Types);
  }

  static bandlay::DesignLayout design() {
    using namespace bandlay;
    DesignLayout d;
    d.report.detailWidth = 7000;
    const int kinds[] = {KindField, KindField, KindField, KindString, KindBox, KindLine, KindImage, KindCheckbox, KindTextField, KindGroup};
    const std::pair<int, int> bands[] = {{BandPageHeader, SlotPageHeader}, {BandPageFooter, SlotPageFooter},
                                         {BandDetail, SlotFirstDetail}, {BandDetail, SlotFirstDetail + 1}};
    for (auto [type, slot] : bands) {
      DesignBand b{type, {}, {}};
      b.band.slot = quint8(slot);
      b.band.width = -1;
      b.band.height = 300;
      for (int i = 0; i < kControlsPerBand; ++i) {
        LayoutControlRecord c;
        c.x = i * 10;
        c.width = 900;
        c.height = 150;
        c.fieldName = QStringLiteral("TUN:Field%1").arg(i);
        c.text = QStringLiteral("@n-12,2");
        c.fontSize = i % 2 ? 9 : 0;
        b.controls.push_back({kinds[i % 10], c});
      }
      d.bands.push_back(b);
    }
    return d;
  }
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

struct Bands {
  Report report;
  Band *header, *footer, *group, *detail, *groupFooter;
  Bands() {
    header = &report.pageHeader({0, 0, 100, 100});
    footer = &report.pageFooter({0, 0, 100, 100});
    report.addGroup([] { return rt::Value(); });
    group = &report.groupHeader(0, {0, 0, 100, 100});
    groupFooter = &report.groupFooter(0, {0, 0, 100, 100});
    detail = &report.detail(300);
  }
};

// The library's layout of the design: the controls it made and the characters of the field names it bound.
std::pair<int, qint64> libraryLayout() {
  Bands b;
  qint32 counter = 0;
  QString name;
  qint64 bound = 0;
  bandlay::RDREPORTSTART(QStringLiteral("Songs"), QStringLiteral("Bench"));
  bandlay::RDREADTOREPORT(b.report, bandlay::ReadSettings, 0, nullptr, counter, name);
  const std::tuple<bandlay::ReadPart, int, Band*> calls[] = {{bandlay::ReadPageHeader, 0, b.header},
                                                             {bandlay::ReadPageFooter, 0, b.footer},
                                                             {bandlay::ReadDetail, 2, b.group},
                                                             {bandlay::ReadDetail, 1, b.detail},
                                                             {bandlay::ReadDetail, 3, b.groupFooter}};
  for (auto [what, detail, band] : calls)
    while (bandlay::RDREADTOREPORT(b.report, what, detail, band, counter, name) == 1) bound += name.size();
  bandlay::RDREPORTEND();
  return {counter - 100, bound};
}

void BM_LibraryLayout(benchmark::State& state) {
  catalogue();
  std::pair<int, qint64> made;
  for (auto _ : state) {
    made = libraryLayout();
    benchmark::DoNotOptimize(made);
  }
  if (made.first != 4 * kControlsPerBand) state.SkipWithError("not every control was created");
}
BENCHMARK(BM_LibraryLayout)->Unit(benchmark::kMicrosecond);

void BM_ByHand(benchmark::State& state) {
  const QString dir = catalogue().dir.path();
  bench::RawLayout layout;
  for (auto _ : state) {
    layout = bench::RawLayout();
    if (!bench::readRawLayout(dir, QStringLiteral("Songs"), QStringLiteral("Bench"), layout)) {
      state.SkipWithError("the design was not found");
      return;
    }
    benchmark::DoNotOptimize(layout.bound);
  }
  const std::pair<int, qint64> library = libraryLayout();
  if (layout.controls != library.first || layout.bound != library.second)
    state.SkipWithError("the controls made by hand are not those the library made");
}
BENCHMARK(BM_ByHand)->Unit(benchmark::kMicrosecond);

}  // namespace
