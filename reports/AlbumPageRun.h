#pragma once
// The run of the reports that print whole albums, one album to a page: either every album whose file number
// lies from StartingFileNumber to EndingFileNumber (compared as text, case ignored, in the order of the
// file-number key), one album per tick of a progress window the user can cancel, or only the album in the
// album buffer. They keep to the built-in print texts, and end as every report does (rt::report::ReportRun).
#include <QString>
#include <functional>

#include "runtime/report/Printout.h"
#include "runtime/report/Report.h"

namespace tvp {

// A report of this kind: its layout, and how it prints the album in the album buffer.
class AlbumPages {
 public:
  virtual ~AlbumPages() = default;
  virtual rt::report::Report& report() = 0;
  virtual void printAlbum(rt::report::Printout& out) = 0;
};

enum class AlbumSelection { Range, CurrentAlbum };

// Runs the report and returns its status: 1 when pages were previewed and printed or sent to the printer
// (or there were none to print), 2 when the user stopped or closed it. The songs are read through the song
// buffer, and a range leaves the last album read in the album buffer.
int RunAlbumPages(AlbumPages& pages, AlbumSelection selection, bool preview);

// Prints the album's songs, each through the printer the caller gives, in the order of their side and track.
void ForEachAlbumSong(const std::function<void()>& print);

// A song's text without its trailing blanks followed by that many dots: cut at the right edge of its column,
// it leads the eye to the time.
QString Leader(const QString& text, int dots);

// The album's heading: its title and, unless the artist is "Various", " - " and the artist as given.
QString AlbumHeading(const QString& artist);

}  // namespace tvp
