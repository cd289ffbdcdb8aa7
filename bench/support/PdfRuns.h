#pragma once
// Timing a report printed straight to a PDF file, as a user prints to a PDF printer.
#include <QPrinter>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

// Pages in a PDF file: its page objects; 0 when it is no PDF file.
int pdfPages(const QString& path);

// Where the pages go: a PDF printer, or, the user's way on a machine without a printer, no printer at all,
// the run's "save as PDF?" answered Yes and the file named in the save dialog.
enum class PdfOutput { Printer, SavedWithoutPrinter };

// Times `print` once per iteration writing a fresh PDF file; the run stops with an error unless `print`
// answers completed (1) and the file holds `expected` pages. With TVP_BENCH_KEEP_PDF set to a file name the
// last file is kept there, to compare what the two sides drew. Beside the time the run counts where it went
// (processor time, time off a processor waiting for one or asleep) and what the process wrote, with the load.
void timePdfRuns(benchmark::State& st, int expected, const std::function<int()>& print,
                 PdfOutput output = PdfOutput::Printer);

// The same for a raw reference, on a PDF printer of its own at the program's printer's resolution: `print`
// draws onto it and answers the pages drawn (0 when it failed).
void timeRawPdfRuns(benchmark::State& st, int expected, const std::function<int(QPrinter&)>& print);

// Sets the counter `name` to the time each of `units` (songs, pages) took in an iteration.
void timePer(benchmark::State& st, const char* name, double units);

}  // namespace bench
