// The CD binder and flap pages of a range of file numbers printed to a PDF file, as a user prints them from
// the preview to a PDF printer, on generated catalogues of 1k, 10k and 100k songs: every album whose file
// number lies from "1" to "2" as text (34, 319 and 6,338 albums), one to a page in the order of the file
// numbers, each with its heading sized and coloured for the album and its songs in the order of side and
// track. Each runs whole: the albums read along the file-number key and each album's songs along theirs, the
// progress window, the bands placed on pages into the page queue, the preview opened and its Print chosen,
// and the queued pages written. The figure to watch is the time per page (per_page), which should stay flat
// as the catalogue grows. Each run checks its result: the report completed and the PDF holds a page for
// every album of the range.
//
// Each has a raw reference (_Raw) on the same files in the same run, written with SQLite and Qt alone
// (bench/raw/RawAlbumPages): one SQL statement reads the albums of the range in the same order, a second the
// songs of each album along the same key, only the columns printed, and QPainter draws them onto a PDF
// printer of the same resolution where the report's bands place them, with the same heading, colour and
// size worked out for each album and the same dotted lines for each song, the page plan written out as
// constants; it is checked by the same page count. The catalogue is generated through the program's tables
// before anything is timed; both sides then read the same files.
#include <benchmark/benchmark.h>

#include "bench/raw/RawAlbumPages.h"
#include "bench/raw/RawSongs.h"
#include "bench/support/Answers.h"
#include "bench/support/PdfRuns.h"
#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "catalogue/FileNumberRange.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/PrintCDBinderPages.h"
#include "reports/PrintCDFlapPages.h"
#include "runtime/ui/Procedure.h"

namespace {

const QString kFirst = QStringLiteral("1"), kLast = QStringLiteral("2");

// The albums of the range in a catalogue of `songs`: each album of the generated songs but one in twenty,
// numbered as its artist.
int albumsInRange(int songs) {
  bench::RawSongValues s;
  int albums = 0;
  for (int i = 0; i < songs; ++i) {
    bench::makeRawSong(songs, i, s);
    albums = qMax(albums, int(s.albumId));
  }
  int n = 0;
  for (int k = 1; k <= albums; ++k) {
    const QString number = QString::number((k - 1) / 3 % 5000);
    if (k % 20 != 0 && number >= kFirst && number <= kLast) ++n;
  }
  return n;
}

void perPage(benchmark::State& st, int pages) {
  bench::timePer(st, "per_page", double(pages));
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void printPages(benchmark::State& st, void (*print)(), bench::PdfOutput output = bench::PdfOutput::Printer) {
  const int songs = int(st.range(0));
  bench::useViewCatalogue(songs);
  tvp::RegisterTables();
  tvp::LoadSettings();
  tvp::StartingFileNumber() = kFirst;
  tvp::EndingFileNumber() = kLast;
  bench::Answers answers(rt::ButtonNo);
  answers.accept({QStringLiteral("PrintPreview")});
  const int expected = albumsInRange(songs);
  bench::timePdfRuns(
      st, expected,
      [print] {
        print();
        return rt::ResponseCode();
      },
      output);
  perPage(st, expected);
}

void drawPages(benchmark::State& st, bench::AlbumPageKind kind) {
  const int songs = int(st.range(0));
  const QString dir = bench::useViewCatalogue(songs);
  const int expected = albumsInRange(songs);
  // As the report does from the user's command: the files opened and the statements prepared in the run.
  bench::timeRawPdfRuns(st, expected,
                        [&](QPrinter& printer) { return bench::drawRawAlbumPages(printer, dir, kind, kFirst, kLast); });
  perPage(st, expected);
}

void BinderPages(benchmark::State& st) { printPages(st, tvp::PrintCDBinderPages); }
void BinderPages_Saved(benchmark::State& st) {
  printPages(st, tvp::PrintCDBinderPages, bench::PdfOutput::SavedWithoutPrinter);
}

void BinderPages_Raw(benchmark::State& st) { drawPages(st, bench::AlbumPageKind::Binder); }

void FlapPages(benchmark::State& st) { printPages(st, tvp::PrintCDFlapPages); }
void FlapPages_Saved(benchmark::State& st) { printPages(st, tvp::PrintCDFlapPages, bench::PdfOutput::SavedWithoutPrinter); }

void FlapPages_Raw(benchmark::State& st) { drawPages(st, bench::AlbumPageKind::Flap); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

}  // namespace

BENCHMARK(BinderPages)->Apply(sizes);
BENCHMARK(BinderPages_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(BinderPages_Raw)->Apply(sizes)->Arg(1000000);
BENCHMARK(FlapPages)->Apply(sizes);
BENCHMARK(FlapPages_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(FlapPages_Raw)->Apply(sizes)->Arg(1000000);
