#pragma once
// The CD binder and flap pages of a range of file numbers drawn with SQLite and QPainter alone: one statement
// reads the albums whose file numbers lie in the range (compared as texts) in the order of the file numbers,
// a second the songs of each album in the order of side and track, only the columns printed; each album
// starts a page with its heading in the album's colour and size, then a line for every song (track, artist
// and title with dotted leaders, time), on the pages of bench/raw/RawReport laid out as constants.
//
//   QPrinter printer(QPrinter::HighResolution);
//   printer.setOutputFileName("pages.pdf");
//   bench::drawRawAlbumPages(printer, dir, bench::AlbumPageKind::Binder, "1", "2");  // the pages drawn
#include <QPrinter>
#include <QString>

namespace bench {

enum class AlbumPageKind {
  Binder,  // a landscape letter page: heading and file number over a rule, the songs with their artists
  Flap,    // a framed 4.75-inch square: the heading fitted to its width, the songs, the file number
};

// The pages of the albums of the catalogue in `dir` (tvpalbum.tps and tvpdata.tps) whose file numbers lie
// from `first` to `last`; returns the pages drawn, 0 when the printer could not be drawn on.
int drawRawAlbumPages(QPrinter& printer, const QString& dir, AlbumPageKind kind, const QString& first,
                      const QString& last);

}  // namespace bench
