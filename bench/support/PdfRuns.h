#pragma once
// Timing a report printed straight to a PDF file, as a user prints to a PDF printer.
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

// Pages in a PDF file: its page objects; 0 when it is no PDF file.
int pdfPages(const QString& path);

// Times `print` once per iteration with the printer writing a fresh PDF file; the run stops with an error
// unless `print` answers completed (1) and the file holds `expected` pages.
void timePdfRuns(benchmark::State& st, int expected, const std::function<int()>& print);

// Sets the counter `name` to the time each of `units` (songs, pages) took in an iteration.
void timePer(benchmark::State& st, const char* name, double units);

}  // namespace bench
