// Laying a stored design of 200 controls into a report: the library's print-time calls (type and design
// lookup, the design's records read in key order, every control created and configured in its band)
// beside the same report built by hand from the same rows read with raw SQLite statements. Both sides
// open the files each run, check each table's stored layout as an open does, read the same rows, decode
// the same records and create the same controls.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <sqlite3.h>

#include "bench/support/RawSongs.h"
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

void BM_LibraryLayout(benchmark::State& state) {
  catalogue();
  for (auto _ : state) {
    Bands b;
    qint32 counter = 0;
    QString name;
    int bound = 0;
    bandlay::RDREPORTSTART(QStringLiteral("Songs"), QStringLiteral("Bench"));
    bandlay::RDREADTOREPORT(b.report, bandlay::ReadSettings, 0, nullptr, counter, name);
    const std::tuple<bandlay::ReadPart, int, Band*> calls[] = {{bandlay::ReadPageHeader, 0, b.header},
                                                 {bandlay::ReadPageFooter, 0, b.footer},
                                                 {bandlay::ReadDetail, 2, b.group},
                                                 {bandlay::ReadDetail, 1, b.detail},
                                                 {bandlay::ReadDetail, 3, b.groupFooter}};
    for (auto [what, detail, band] : calls)
      while (bandlay::RDREADTOREPORT(b.report, what, detail, band, counter, name) == 1) bound += int(name.size());
    bandlay::RDREPORTEND();
    benchmark::DoNotOptimize(bound);
    if (counter != 300) state.SkipWithError("not every control was created");
  }
}
BENCHMARK(BM_LibraryLayout)->Unit(benchmark::kMicrosecond);

// The reference: the same rows through raw statements, the same records decoded, the same controls made.
void checkLayout(bench::RawDb& db, const char* table) {
  sqlite3_stmt* s = db.prepare(QStringLiteral("SELECT version, layout FROM _tables WHERE name = ?"));
  bench::bindText(s, 1, QString::fromLatin1(table));
  if (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_bytes(s, 1));
}

void BM_ByHand(benchmark::State& state) {
  Catalogue& c = catalogue();
  for (auto _ : state) {
    Bands b;
    qint32 counter = 100;
    int bound = 0;
    bench::RawDb types(c.dir.filePath("rptdes1.tps"));
    bench::RawDb layouts(c.dir.filePath("r_layout.tps"));
    checkLayout(types, "LTypes");
    checkLayout(layouts, "Layouts");
    checkLayout(layouts, "Contents");
    sqlite3_stmt* t = types.prepare(QStringLiteral("SELECT TypeNumber FROM LTypes WHERE _f_TypeName = ?"));
    bench::bindText(t, 1, rt::fold(QStringLiteral("Songs")));
    const qint64 type = sqlite3_step(t) == SQLITE_ROW ? sqlite3_column_int64(t, 0) : 0;
    sqlite3_stmt* d = layouts.prepare(QStringLiteral("SELECT DesignNumber FROM Layouts WHERE TypeNumber = ? AND _f_DesignName = ?"));
    sqlite3_bind_int64(d, 1, type);
    bench::bindText(d, 2, rt::fold(QStringLiteral("Bench")));
    const qint64 design = sqlite3_step(d) == SQLITE_ROW ? sqlite3_column_int64(d, 0) : 0;
    sqlite3_stmt* r = layouts.prepare(QStringLiteral(
        "SELECT RecordType, BCType, TheData FROM Contents WHERE DesignNumber = ? ORDER BY DesignNumber, _f_RecordType, BCType, _id"));
    sqlite3_bind_int64(r, 1, design);
    std::vector<std::pair<int, QByteArray>> controls;
    while (sqlite3_step(r) == SQLITE_ROW) {
      const QString data = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r, 2)), sqlite3_column_bytes(r, 2));
      const char kind = char(sqlite3_column_text(r, 0)[0]);
      if (kind == 'A') {
        const bandlay::LayoutReportRecord a = bandlay::decodeReport(bandlay::fromTheData(data));
        b.report.detailArea = {a.detailX, a.detailY, a.detailWidth, a.detailHeight};
        b.report.font = ReportFont(QStringLiteral("Arial"), 10, true);
      } else if (kind == 'C') {
        controls.emplace_back(sqlite3_column_int(r, 1), bandlay::fromTheData(data));
      }
    }
    Band* bySlot[] = {nullptr, nullptr, b.header, b.footer, b.detail, b.group, b.groupFooter};
    for (auto& [kind, bytes] : controls) {
      const bandlay::LayoutControlRecord rec = bandlay::decodeControl(bytes);
      Control ctl;
      ctl.kind = kind == bandlay::KindImage ? Control::Kind::Image
                 : kind == bandlay::KindBox || kind == bandlay::KindGroup ? Control::Kind::Box
                 : kind == bandlay::KindLine ? Control::Kind::Line
                 : kind == bandlay::KindCheckbox ? Control::Kind::Check
                                                 : Control::Kind::Text;
      ctl.number = ++counter;
      ctl.rect = {rec.x, rec.y, rec.width, rec.height};
      QString picture = rec.text;
      const int comma = int(picture.indexOf(QLatin1Char(',')));
      if (comma >= 0) picture[comma] = QChar(96);
      ctl.picture = picture;
      ReportFont f = b.report.font;
      if (rec.fontSize != 0) f.size = rec.fontSize;
      ctl.font = f;
      bySlot[rec.slot]->add(std::move(ctl));
      if (kind == bandlay::KindField || kind == bandlay::KindCheckbox || kind == bandlay::KindTextField ||
          (kind == bandlay::KindImage && rt::isBlank(rec.text)))
        bound += int(rt::fold(rec.fieldName).size());
    }
    benchmark::DoNotOptimize(bound);
  }
}
BENCHMARK(BM_ByHand)->Unit(benchmark::kMicrosecond);

}  // namespace
