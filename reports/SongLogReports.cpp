/*
 * Describes three song lists that the user narrows by a query, and runs them. Each list starts as
 * a layout of bands, headings and columns, which queried() turns into a report member with its key
 * and query fields; small() or the DJ log's own code then adds the rest. The finished members are
 * built once, on first use, and handed to RunReport by the Print functions.
 */
#include "reports/SongLogReports.h"

#include "foundation/Tables.h"
#include "reports/ListLayout.h"
#include "reports/ListReport.h"
#include "reports/ReportQueryFields.h"

namespace tvp {
namespace {

using rt::report::ReportFont;

// clang-format off
ListLayout djLogLayout() {
  // The bands meet exactly: the header's 1000 + 510 gives the body's top, 1510, and 1510 + 8875
  // gives the footer's, 10385. A change to one height has to be carried into the next band. The
  // position of a heading comes from its x and not from its place in the list: NotesLabel is last
  // but stands at 5333, between Album and File Number.
  ListLayout l;
  l.title = QStringLiteral("DJ LOG");
  l.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  l.header = {365, 1000, 7260, 510};
  l.body = {375, 1510, 7240, 8875};
  l.footer = {375, 10385, 7250, 219};
  l.titleRect = {0, 21, 7031, 219};
  l.box = {10, 281, 7250, 198};
  l.headings = {{"Artist", nullptr, 52, 313, 1396}, {"Title", nullptr, 1708, 313, 1396}, {"Category", nullptr, 3458, 313, 563},
                {"Album", nullptr, 4177, 313, 448}, {"File Number", nullptr, 6208, 313, 646}, {"Year", nullptr, 6896, 313, 350},
                {"NotesLabel", "@s20", 5333, 313, 833}};
  l.detailHeight = 177;
  l.columns = {{"TUN:Artist", "@s30", 42, 0, 1656},     {"TUN:Title", "@s30", 1708, 0, 1719},
               {"CAT:Category", "@s20", 3448, 0, 688},  {"TUN:Album", "@s30", 4177, 0, 1125},
               {"TUN:UserDefinedKeyField", "@s30", 5323, 0, 844}, {"TUN:FileNumber", "@s20", 6208, 0, 646},
               {"Year", "@s4", 6885, 0, 350}};
  l.runDateY = 42;
  l.pageNumberX = 6500;
  l.pageNumberY = 42;
  return l;
}

// One layout serves both orders by swapping the first two headings together with their columns, so
// the two conditions must stay in step. By artist, the second column is SongTitleDisplay with
// "@s60"; by title, it is TUN:Artist with "@s50".
ListLayout smallSongsLayout(bool byArtist) {
  ListLayout l;
  l.title = byArtist ? QStringLiteral("Songs by Artist") : QStringLiteral("Songs by Title");
  l.font = ReportFont(QStringLiteral("Small Fonts"), 6);
  l.titleFont = ReportFont(QStringLiteral("Arial"), 12);
  l.header = {500, 385, 7490, 438};
  l.body = {490, 833, 7500, 9500};
  l.footer = {490, 10469, 7500, 0};
  l.titleRect = {0, 21, 7479, 219};
  l.box = {0, 260, 7479, 156};
  l.headings = {{byArtist ? "Artist" : "Title", nullptr, 52, 292, 1396}, {byArtist ? "Title" : "Artist", nullptr, 1719, 292, 1396},
                {"Album", nullptr, 3427, 292, 1396}, {"File #", nullptr, 4948, 292, 302}, {"Trk", nullptr, 5448, 302, 290},
                {"BPM", nullptr, 5750, 292, 290}, {"Time", nullptr, 6050, 292, 365},
                {"UDKPrompt", "@s20", 6498, 292, 1000}};
  l.detailHeight = 115;
  l.columns = {{byArtist ? "TUN:Artist" : "TUN:Title", "@s50", 42, 0, 1719},
               {byArtist ? "SongTitleDisplay" : "TUN:Artist", byArtist ? "@s60" : "@s50", 1729, 0, 1677},
               {"TUN:Album", "@s50", 3417, 0, 1521},    {"TUN:FileNumber", "@s10", 4958, 0, 458},
               {"-", nullptr, 5396, 0, 60},             {"TUN:TrackNumber", "@n3b", 5448, 0, 290},
               {"TUN:BeatsPerMinute", "@p(<<#)pb", 5750, 0, 290}, {"FormattedTime", "@s8", 6050, 0, 420},
               {"TUN:UserDefinedKeyField", "@s30", 6488, 0, 1000}};
  l.datesInHeader = true;
  l.runDateY = 125;
  l.pageNumberX = 7010;
  l.pageNumberY = 115;
  return l;
}
// clang-format on

// A song list the user narrows with the query wizard; it asks itself whether to preview.
ListReportMember queried(const char* name, int key, const QString& fields, ListReportMember::Layout layout) {
  // No order field is given here. small() sets one afterwards, while the DJ log stays without.
  ListReportMember m = ListOf(name, Tunavist, key, nullptr, std::move(layout));
  m.customFont = false;
  m.asksPreview = true;
  m.queryFields = fields;
  return m;
}

// The small lists leave out skipped songs and select by artist, whatever their order.
ListReportMember small(ListReportMember m) {
  m.skipRules = true;
  m.orderField = ColumnReader(QStringLiteral("TUN:Artist"));
  return m;
}

}  // namespace

// The category is not part of the song record, so the join finds it by TUN:CategoryID for the
// CAT:Category column. The lambda allows these fields to be set before the member becomes const.
const ListReportMember& DJLogReport() {
  static const ListReportMember m = [] {
    ListReportMember s = queried("PrintDJLog", TunavistRecord::SongsByMedia, DJLogQueryFields(), Placed(djLogLayout()));
    s.tables = {&Categories, &Tunavist};
    s.joins = {{&Categories, CategoriesRecord::KeyCategoryID, {QStringLiteral("TUN:CategoryID")}}};
    return s;
  }();
  return m;
}

const ListReportMember& SmallSongsByTitleReport() {
  static const ListReportMember m = small(
      queried("PrintSmallSongsByTitle", TunavistRecord::SongsByTitle, SongReportQueryFields(), Placed(smallSongsLayout(false))));
  return m;
}

// Passing true puts the artist first, which matches the SongsByArtist key.
const ListReportMember& SmallSongsByArtistReport() {
  static const ListReportMember m = small(
      queried("PrintSmallSongsByArtist", TunavistRecord::SongsByArtist, SongReportQueryFields(), Placed(smallSongsLayout(true))));
  return m;
}

void PrintDJLog() { RunReport(DJLogReport()); }
void PrintSmallSongsByTitle() { RunReport(SmallSongsByTitleReport()); }
void PrintSmallSongsByArtist() { RunReport(SmallSongsByArtistReport()); }

}  // namespace tvp
