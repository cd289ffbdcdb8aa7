// The main() of the benchmarks that run windows and print: Google Benchmark inside a QApplication, on the
// offscreen platform unless another is asked for. A benchmark program with a main() of its own keeps it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "runtime/devices/ProgramHeap.h"

int main(int argc, char** argv) {
  rt::KeepHeapForReuse();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
