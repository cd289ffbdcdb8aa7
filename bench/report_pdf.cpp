// Building a list report and writing it to PDF, for 10, 100 and 1000 pages. The figure to watch is the
// time per page (per_page), which should stay flat as the report grows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/Printout.h"

using namespace rt::report;

namespace {

constexpr int kRowsPerPage = 21;

// The layout of the standard song lists: title, grey caption box and captions, two-line detail bands of
// six columns, run date and page number at the foot.
struct SongList {
  Report report;
  Band* detail;
  int song = 0;

  SongList() {
    report.detailArea = {490, 1708, 7010, 7292};
    report.font = {"MS Sans Serif", 8};
    Band& head = report.pageHeader({490, 1000, 7010, 719});
    head.text({0, 0, 7010, 219}, "Songs by Artist").font = ReportFont("MS Sans Serif", 8, true);
    head.box({10, 271, 7000, 450}).fillColour = QColor(192, 192, 192);
    const char* captions[] = {"Artist", "Title", "Album", "Media", "Category"};
    for (int i = 0; i < 5; ++i) head.text({21 + i * 1400, 313, 1300, 135}, captions[i]);
    detail = &report.detail(344);
    for (int i = 0; i < 4; ++i)
      detail->field({21 + i * 1500, 21, 1450, 135}, "@s50",
                    [this, i] { return rt::Value(QStringLiteral("Column %1 of song %2").arg(i).arg(song)); });
    detail->field({21, 167, 1450, 135}, "@s20", [this] { return rt::Value(QStringLiteral("F-%1").arg(song % 97)); });
    detail->field({1521, 167, 700, 135}, "@n3b", [this] { return rt::Value(song % 20); });
    Band& foot = report.pageFooter({490, 9000, 7010, 219});
    foot.text({21, 0, 2000, 135}, "October 31, 1959");
    foot.pageNumber({6281, 0, 700, 135}, "@pPage <<<#p");
  }

  const PageQueue& print(Printout& out, int pages) {
    for (song = 1; song <= pages * kRowsPerPage; ++song) out.print(*detail);
    out.endPage();
    return out.pageQueue();
  }
};

void BM_BuildPages(benchmark::State& state) {
  const int pages = int(state.range(0));
  SongList list;
  for (auto _ : state) {
    Printout out(list.report);
    benchmark::DoNotOptimize(list.print(out, pages).count());
  }
  state.counters["per_page"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

void BM_BuildAndWritePdf(benchmark::State& state) {
  const int pages = int(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  SongList list;
  for (auto _ : state) {
    Printout out(list.report);
    if (!writePdf(list.print(out, pages), path)) state.SkipWithError("PDF not written");
  }
  state.counters["per_page"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BuildPages)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndWritePdf)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
