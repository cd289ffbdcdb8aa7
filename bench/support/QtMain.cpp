// The main() of the benchmarks that run windows and print: Google Benchmark inside a QApplication, on the
// offscreen platform unless another is asked for. A benchmark program with a main() of its own keeps it.
//
// A user prints from a program that is running: its frame and lists have been shown, so Qt has already set
// up its style and loaded the fonts its windows use (about 10 ms, once a process). Before any benchmark runs,
// one window with the common controls is shown, painted and closed, so that the first timed window does not
// pay for the program's start. Both sides of every pair run after it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "runtime/devices/ProgramHeap.h"

namespace {

void showAWindowAsTheProgramHasAtStart() {
  QDialog window;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(8);
  window.setFont(font);
  window.setWindowTitle(QStringLiteral("Start"));
  new QLabel(QStringLiteral("Label"), &window);
  new QLineEdit(QStringLiteral("Entry"), &window);
  new QPushButton(QStringLiteral("OK"), &window);
  (new QTreeWidget(&window))->setHeaderLabels({QStringLiteral("Column")});
  window.show();
  QApplication::processEvents();
  window.close();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  showAWindowAsTheProgramHasAtStart();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
