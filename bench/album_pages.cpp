// The CD binder and flap pages of a range of file numbers printed to a PDF file, as a user prints them from
// the preview to a PDF printer, on generated catalogues of 1k, 10k and 100k songs: every album whose file
// number lies from "1" to "2" as text (36, 340 and 6,300 albums), one to a page in the order of the file
// numbers, each with its heading sized and coloured for the album and its songs in the order of side and
// track. Each runs whole: the albums read along the file-number key and each album's songs along theirs, the
// progress window, the bands placed on pages into the page queue, the preview opened and its Print chosen,
// and the queued pages written. The figure to watch is the time per page (per_page), which should stay flat
// as the catalogue grows. Each run checks its result: the report completed and the PDF holds a page for
// every album of the range.
//
// Each has a raw reference (_Raw) on the same files in the same run: one SQL statement reads the albums of
// the range in the same order, a second the songs of each album along the same key, only the columns
// printed, and QPainter draws them onto the same PDF printer where the report's bands place them, with the
// same heading, colour and size worked out for each album (by the catalogue's own rules for them) and the
// same dotted lines for each song (bench/raw/RawReport), checked by the same page count.
#include <benchmark/benchmark.h>

#include "bench/support/Answers.h"
#include "bench/support/PdfRuns.h"
#include "bench/support/RawPlan.h"
#include "bench/support/RawSongs.h"
#include "bench/support/SongGenerator.h"
#include "bench/support/ViewCatalogue.h"
#include "catalogue/FileNumberRange.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "reports/PrintCDBinderPages.h"
#include "reports/PrintCDFlapPages.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/Report.h"
#include "runtime/report/ReportFont.h"
#include "runtime/store/Connection.h"
#include "runtime/ui/Procedure.h"
#include <QFontMetricsF>
#include <cmath>

namespace {

using rt::report::Align;
using rt::report::Band;
using rt::report::Control;
using rt::report::Report;
using rt::report::ReportFont;

const QString kFirst = QStringLiteral("1"), kLast = QStringLiteral("2");

// The albums of the range in a catalogue of `songs`: each album of the generated songs but one in twenty,
// numbered as its artist.
int albumsInRange(int songs) {
  tvp::TunavistRecord s;
  int albums = 0;
  for (int i = 0; i < songs; ++i) {
    bench::makeSong(songs, i, s);
    albums = qMax(albums, int(s.AlbumID));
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

// A song as the reports print it: its display title (with "(Skips)" and its mix) and its artist as a name
// is written, each followed by dots. The statement gives the texts without their trailing blanks.
struct RawSong {
  QString title, artist;
  static RawSong of(sqlite3_stmt* songs) {
    QString title = bench::textColumn(songs, 2);
    if (sqlite3_column_int64(songs, 4)) title += QStringLiteral(" (Skips)");
    const QString mix = bench::textColumn(songs, 3);
    if (!mix.isEmpty()) title += QStringLiteral(" (") + mix + QLatin1Char(')');
    QString artist = tvp::FormatArtistName(bench::textColumn(songs, 1));
    while (artist.endsWith(QLatin1Char(' '))) artist.chop(1);
    return {title, artist};
  }
};

// A song's time as minutes and seconds, blank when it has none.
QString minutes(qint64 time) {
  if (time <= 0) return QString(5, QLatin1Char(' '));
  const qint64 seconds = (time - 1) / 100;
  return QStringLiteral("%1:%2").arg(seconds / 60, 2).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The raw side: `albums` reads the range (bound as ?1 and ?2), `songs` the songs of the album bound as ?1;
// `album` draws the album in the row of `albums`.
void drawPages(benchmark::State& st, Report& design,
               const std::function<void(bench::RawPlan&, bench::RawPages&, sqlite3_stmt* albums, sqlite3_stmt* songs)>& album) {
  const int songs = int(st.range(0));
  const QString dir = bench::useViewCatalogue(songs);
  const int expected = albumsInRange(songs);
  bench::RawPlan plan;
  if (!bench::rawPlanOf(st, design, plan)) return;
  // As the report does from the user's command: the files opened and the statements prepared in the run.
  bench::timePdfRuns(st, expected, [&] {
    bench::RawDb db(dir + QStringLiteral("/tvpalbum.tps"));
    db.attach(dir + QStringLiteral("/tvpdata.tps"), QStringLiteral("tun"));
    db.readLong();
    sqlite3_stmt* albums = db.prepare(QStringLiteral(
        "SELECT a.AlbumID, rtrim(a.Album), a.Artist, a.FileNumber, a._id FROM main.records AS a"
        " WHERE a._f_FileNumber >= ?1 AND a._f_FileNumber <= ?2 AND a._f_FileNumber <> ''"
        " ORDER BY a._f_FileNumber, a._id"));
    sqlite3_stmt* tracks = db.prepare(QStringLiteral(
        "SELECT s.TrackNumber, s.Artist, rtrim(s.Title), rtrim(s.Mix), s.Skips, s.Time FROM tun.records AS s"
        " WHERE s.AlbumID = ?1 AND s.AlbumID <> 0 ORDER BY s.AlbumID, s.Side, s.TrackNumber, s._id"));
    if (!albums || !tracks) {
      st.SkipWithError(sqlite3_errmsg(db.db));
      return 0;
    }
    bench::bindText(albums, 1, kFirst.toUpper());
    bench::bindText(albums, 2, kLast.toUpper());
    bench::RawPages pages(rt::report::printer(), plan);
    while (sqlite3_step(albums) == SQLITE_ROW) {
      sqlite3_bind_int64(tracks, 1, sqlite3_column_int64(albums, 0));
      album(plan, pages, albums, tracks);
      sqlite3_reset(tracks);
    }
    return pages.finish() > 0 ? 1 : 0;
  });
  perPage(st, expected);
}

// The album's heading: its title and, unless the artist is "Various", " - " and the artist as given.
QString heading(sqlite3_stmt* albums, const QString& artist) {
  const QString album = bench::textColumn(albums, 1);
  if (bench::textColumn(albums, 2) == QLatin1String("Various")) return album.left(80);
  return (album + QStringLiteral(" - ") + artist).left(80);
}

void BinderPages(benchmark::State& st) { printPages(st, tvp::PrintCDBinderPages); }
void BinderPages_Saved(benchmark::State& st) {
  printPages(st, tvp::PrintCDBinderPages, bench::PdfOutput::SavedWithoutPrinter);
}

void BinderPages_Raw(benchmark::State& st) {
  Report plan;
  plan.setPaper(QPageSize::Letter, true);
  plan.font = ReportFont(QStringLiteral("Arial"), 12, true);
  plan.detailArea = {500, 500, 10500, 8000};
  Band& head = plan.detail(604);
  head.pageBefore = true;
  Control& title = head.field({31, 0, 6656, 0}, QStringLiteral("@s80"), {});
  Control& number = head.field({6729, 0, 2802, 0}, QStringLiteral("@s20"), {});
  for (Control* c : {&title, &number}) {
    c->font = ReportFont(QStringLiteral("Arial"), 36, true);
    c->shrinksToFit = true;
  }
  head.line({0, 625, 9999, 0});
  Band& song = plan.detail(208);
  song.field({21, 31, 150, 0}, QStringLiteral("@n2"), {});
  song.text({188, 31, 100, 0}, QStringLiteral("."));
  song.field({323, 31, 3552, 0}, QStringLiteral("@s100"), {});
  song.field({3875, 31, 5198, 0}, QStringLiteral("@s100"), {});
  song.field({9073, 31, 448, 0}, QStringLiteral("@s6"), {});
  for (Band* b : {&head, &song})
    for (Control& c : b->controls())
      if (c.picture.size()) c.source = [] { return rt::Value(); };

  int nth = 0;
  drawPages(st, plan, [&](bench::RawPlan& raw, bench::RawPages& pages, sqlite3_stmt* albums, sqlite3_stmt* songs) {
    bench::RawBand& rawHead = bench::rawBand(raw, plan, head);
    const bench::RawBand& rawSong = bench::rawBand(raw, plan, song);
    const QString text = heading(albums, tvp::FormatArtistName(bench::textColumn(albums, 2)));
    bench::RawCell& titleCell = rawHead.cells[0];
    titleCell.colour = tvp::BinderColour(++nth);
    titleCell.font.setPointSizeF(tvp::BinderHeadingSize(text));
    pages.flow(rawHead, [&](int i) { return i == 0 ? QVariant(text) : bench::rawValue(albums, 3); });
    while (sqlite3_step(songs) == SQLITE_ROW) {
      const RawSong s = RawSong::of(songs);
      const QString time = minutes(sqlite3_column_int64(songs, 5));
      pages.flow(rawSong, [&](int i) {
        switch (i) {
          case 0: return bench::rawValue(songs, 0);
          case 1: return QVariant(s.artist + QString(100, QLatin1Char('.')));
          case 2: return QVariant(s.title + QString(100, QLatin1Char('.')));
          default: return QVariant(time);
        }
      });
    }
  });
}

void FlapPages(benchmark::State& st) { printPages(st, tvp::PrintCDFlapPages); }
void FlapPages_Saved(benchmark::State& st) { printPages(st, tvp::PrintCDFlapPages, bench::PdfOutput::SavedWithoutPrinter); }

ReportFont headingFont(int size) { return ReportFont(QStringLiteral("Arial"), size, true); }

void FlapPages_Raw(benchmark::State& st) {
  constexpr int kSquare = 4750;
  Report plan;
  plan.font = ReportFont(QStringLiteral("Arial"), 9);
  plan.detailArea = {500, 500, kSquare, 9500};
  Band& frame = plan.pageForm({500, 500, kSquare, kSquare});
  frame.line({0, 0, kSquare, 0});
  frame.line({0, kSquare, kSquare, 0});
  frame.line({0, 0, 0, kSquare});
  frame.line({kSquare, 0, 0, kSquare});
  struct Heading {
    Band* band;
    Control* text;
  };
  auto headingBand = [&](int y, int rule, int size) {
    Band& b = plan.detail(427);
    b.pageBefore = true;
    Control& text = b.field({0, y, 4740, 0}, QStringLiteral("@s80"), [] { return rt::Value(); });
    text.align = Align::Center;
    text.font = headingFont(size);
    b.line({0, rule, kSquare, 0});
    return Heading{&b, &text};
  };
  const Heading a = headingBand(0, 410, 24), b = headingBand(10, 406, 16);
  auto songBand = [&](int height, bool artist) -> Band& {
    Band& s = plan.detail(height);
    s.field({31, 0, 130, 0}, QStringLiteral("@n2"), [] { return rt::Value(); });
    s.text({167, 0, 80, 0}, QStringLiteral("."));
    if (artist) {
      s.field({260, 0, 1927, 0}, QStringLiteral("@s200"), [] { return rt::Value(); });
      s.field({2198, 0, 2188, 0}, QStringLiteral("@s200"), [] { return rt::Value(); });
    } else {
      s.field({271, 0, 4104, 0}, QStringLiteral("@s200"), [] { return rt::Value(); });
    }
    s.field({4375, 0, 385, 0}, QStringLiteral("@s6"), [] { return rt::Value(); });
    return s;
  };
  Band& withArtist = songBand(146, true);
  Band& withoutArtist = songBand(156, false);
  Band& fileNumber = plan.detail(333);
  Control& number = fileNumber.field({21, 0, 4708, 0}, QStringLiteral("@s20"), [] { return rt::Value(); });
  number.font = ReportFont(QStringLiteral("Arial"), 22, true);

  const QFont headingFace = bench::rawFont(headingFont(24));
  drawPages(st, plan, [&](bench::RawPlan& raw, bench::RawPages& pages, sqlite3_stmt* albums, sqlite3_stmt* songs) {
    const QColor colour = tvp::FlapColour(sqlite3_column_int64(albums, 4));
    const QString albumArtist = bench::textColumn(albums, 2);
    const tvp::FlapHeadingFit fit =
        tvp::FitFlapHeading(heading(albums, albumArtist), [&](const QString& text, int size) {
          QFont f = headingFace;
          f.setPointSizeF(size);
          // In thousandths of an inch: measured where a device pixel is one.
          return int(std::ceil(QFontMetricsF(f).horizontalAdvance(text) * 1000.0 / QFontMetricsF(f).fontDpi()));
        });
    bench::RawBand& h = bench::rawBand(raw, plan, *(fit.secondBand ? b : a).band);
    h.cells[0].font.setPointSizeF(fit.size);
    h.cells[0].colour = colour;
    bench::RawBand& rawNumber = bench::rawBand(raw, plan, fileNumber);
    rawNumber.cells[0].colour = colour;
    const bench::RawBand& rawWithArtist = bench::rawBand(raw, plan, withArtist);
    const bench::RawBand& rawWithoutArtist = bench::rawBand(raw, plan, withoutArtist);
    pages.flow(h, [&](int) { return QVariant(fit.text); });
    while (sqlite3_step(songs) == SQLITE_ROW) {
      const RawSong s = RawSong::of(songs);
      const QString time = minutes(sqlite3_column_int64(songs, 5));
      if (bench::textColumn(songs, 1) == albumArtist) {
        pages.flow(rawWithoutArtist, [&](int i) {
          return i == 0 ? bench::rawValue(songs, 0) : i == 1 ? QVariant(s.title + QString(200, QLatin1Char('.'))) : QVariant(time);
        });
      } else {
        pages.flow(rawWithArtist, [&](int i) {
          switch (i) {
            case 0: return bench::rawValue(songs, 0);
            case 1: return QVariant(s.artist + QString(100, QLatin1Char('.')));
            case 2: return QVariant(s.title + QString(100, QLatin1Char('.')));
            default: return QVariant(time);
          }
        });
      }
    }
    pages.flow(rawNumber, [&](int) { return bench::rawValue(albums, 3); });
  });
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

}  // namespace

BENCHMARK(BinderPages)->Apply(sizes);
BENCHMARK(BinderPages_Saved)->Apply(sizes);
BENCHMARK(BinderPages_Raw)->Apply(sizes);
BENCHMARK(FlapPages)->Apply(sizes);
BENCHMARK(FlapPages_Saved)->Apply(sizes);
BENCHMARK(FlapPages_Raw)->Apply(sizes);
