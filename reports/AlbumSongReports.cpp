/*
 * Defines two reports that bring songs and albums together in opposite ways. One walks the
 * Tunavist table and keeps the songs whose AlbumID equals the one in the ALB buffer, so the album
 * must be in that buffer when it starts. The other walks Album by file number, joins the songs by
 * AlbumID and sets a group heading above each file number. Both are static members started through
 * RunReport, without the criteria window.
 */
#include "reports/AlbumSongReports.h"

#include "foundation/Tables.h"
#include "reports/ListLayout.h"
#include "reports/ListReport.h"
#include "reports/ReportQueryFields.h"

namespace tvp {
namespace {

using rt::report::ReportFont;

// clang-format off
ListLayout albumSongsLayout() {
  ListLayout l;
  l.title = QStringLiteral("Songs by Album");
  l.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  l.header = {1000, 1000, 6000, 719};
  l.body = {1000, 1720, 6000, 7281};
  l.footer = {1000, 9000, 6000, 219};
  l.titleRect = {0, 20, 6000, 220};
  l.box = {0, 260, 6000, 460};
  // Cuts the 6000 wide box into four columns of 1500; the detail fields start 42 to the right of
  // each column's edge.
  l.rules = {1500, 3000, 4500};
  l.headings = {{"Album", nullptr, 50, 310}, {"Title", nullptr, 1550, 310}, {"Artist", nullptr, 3050, 310}, {"Media", nullptr, 4550, 310}};
  // Fields start at 21, so AddColumn gives them the remaining 146 instead of a full line of 156.
  l.detailHeight = 167;
  l.columns = {{"TUN:Album", "@s30", 42, 21, 1469}, {"TUN:Title", "@s30", 1542, 21, 1458},
               {"TUN:Artist", "@s30", 3042, 21, 1469}, {"TUN:Media", "@s20", 4542, 21, 1400}};
  l.runDateX = -1;
  l.pageNumberX = 5250;
  l.pageNumberY = 30;
  return l;
}

ListLayout albumsWithSongsLayout() {
  ListLayout l;
  l.title = QStringLiteral("Albums and Songs by File Number");
  l.font = ReportFont(QStringLiteral("Small Fonts"), 8);
  l.titleFont = ReportFont(QStringLiteral("Arial"), 12);
  l.header = {500, 385, 7490, 438};
  l.body = {490, 833, 7500, 9500};
  // The footer needs no height, because datesInHeader moves the run date and page number to the
  // header.
  l.footer = {490, 10469, 7500, 0};
  l.titleRect = {52, 0, 7479, 219};
  l.box = {0, 260, 7479, 156};
  l.headings = {{"Trk", nullptr, 0, 260, 290}, {"Artist", nullptr, 302, 260, 1396}, {"Title", nullptr, 3219, 260, 1396}, {"BPM", nullptr, 6479, 260, 271},
                {"Time", nullptr, 6896, 260, 365}};
  l.detailHeight = 146;
  l.columns = {{"TUN:TrackNumber", "@n3b", 0, 0, 290}, {"TUN:Artist", "@s50", 313, 0, 2813},
               {"TUN:Title", "@s50", 3229, 0, 3177}, {"TUN:BeatsPerMinute", "@p(<<#)pb", 6479, 0, 400},
               {"FormattedTime", "@s8", 6906, 0, 500}};
  l.datesInHeader = true;
  l.runDateX = 0;
  l.runDateY = 52;
  l.pageNumberX = 6771;
  l.pageNumberY = 52;
  return l;
}
// clang-format on

// Each file number's albums under one heading: the first album's artist and title, and the number large.
std::vector<rt::report::Control*> albumsWithSongs(rt::report::Report& r, int runDate) {
  static const ListLayout layout = albumsWithSongsLayout();
  std::vector<rt::report::Control*> columns = Place(r, runDate, layout);
  // Rows share a heading while their file number stays the same, so the report has to be read in
  // file-number order; under another key one number could get several headings.
  const int group = r.addGroup(ColumnReader(QStringLiteral("ALB:FileNumber")));
  rt::report::Band& head = r.groupHeader(group, {0, 0, 0, 292});
  AddColumn(head, {"ALB:Artist", "@s50", 52, 0, 4500});
  AddColumn(head, {"ALB:Album", "@s50", 52, 156, 4500});
  AddColumn(head, {"ALB:FileNumber", "@s20", 4688, 0, 2708, rt::report::Align::Left, 365,
                   ReportFont(QStringLiteral("Arial"), 18, true)});
  r.groupFooter(group, {0, 0, 0, 167});
  // The group heading's controls are not in this list, which LayOutListReport searches for date
  // pictures: a date added to the heading would not take the user's format.
  return columns;
}

}  // namespace

const ListReportMember& AlbumSongsReport() {
  static const ListReportMember m = [] {
    // The null orderField keeps PassesSelection out of this report, so a selection left from
    // another report drops no songs.
    ListReportMember s = ListOf("PrintAlbumSongs", Tunavist, TunavistRecord::SongsByAlbum, nullptr, Placed(albumSongsLayout()));
    s.tables = {&Album, &Tunavist};
    s.filter = QStringLiteral("TUN:AlbumID = ALB:AlbumID");
    // Album is opened but not joined to the view, so the filter can reach ALB:AlbumID only through
    // this binding to the buffer.
    s.bufferNames = {QStringLiteral("ALB:AlbumID")};
    s.customFont = false;
    s.asksPreview = true;
    return s;
  }();
  return m;
}

const ListReportMember& AlbumsWithSongsReport() {
  static const ListReportMember m = [] {
    ListReportMember s = ListOf("PrintByFileNumber", Album, AlbumRecord::KeyFileNumber, "ALB:FileNumber", albumsWithSongs);
    s.tables = {&Album, &Tunavist};
    s.joins = {{&Tunavist, TunavistRecord::KeyAlbumID, {QStringLiteral("ALB:AlbumID")}}};
    s.skipRules = true;
    // With query fields set, the wizard's filter takes the place of the member's own.
    s.queryFields = AlbumsWithSongsQueryFields();
    return s;
  }();
  return m;
}

void PrintAlbumSongs() { RunReport(AlbumSongsReport()); }
void PrintByFileNumber() { RunReport(AlbumsWithSongsReport()); }

}  // namespace tvp
