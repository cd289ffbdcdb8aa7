/*
 * Builds the standard and brief song lists by artist, title, album and media, and runs them. Small
 * shape structs hold what differs between the lists; three layout functions turn a shape into
 * bands, headings and columns, and briefMember() or standardMember() adds the key, order field and
 * tables. Each standard member points to its brief twin, so asking for a standard report first
 * builds the brief one. The members are function-local statics, made on first use and shared by
 * later runs.
 */
#include "reports/SongReports.h"

#include <array>
#include <utility>

#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ListLayout.h"
#include "reports/ListReport.h"

namespace tvp {
namespace {

using rt::report::Align;
using rt::report::ReportFont;

// The song columns these lists show by name; each heading reads as its column's name.
enum class Col { Artist, Title, Album, Media, FileNumber };

// The enum value is the index, so the names must stand in the order of Col. A new Col needs an
// entry at the same place here and in field(), or the index runs past the array or picks the wrong
// name.
const char* heading(Col c) {
  static const char* const names[] = {"Artist", "Title", "Album", "Media", "File Number"};
  return names[int(c)];
}

// Gives the table field for a column, indexed as in heading(). It also supplies the order field of
// the members, so a wrong entry here would affect more than the printed column.
const char* field(Col c) {
  static const char* const names[] = {"TUN:Artist", "TUN:Title", "TUN:Album", "TUN:Media", "TUN:FileNumber"};
  return names[int(c)];
}

// Media and file number get the shorter picture "@s20", and the other three get "@s50". The
// layouts use this helper so that a column keeps its picture wherever it is placed.
ListColumn column(Col c, int x, int y, int width) {
  const bool shortText = c == Col::Media || c == Col::FileNumber;
  return {field(c), shortText ? "@s20" : "@s50", x, y, width};
}

// The report's font and title, shared by all eight.
ListLayout songList(const char* title) {
  ListLayout l;
  l.title = QString::fromLatin1(title);
  l.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  return l;
}

// Where the four leading columns of a standard report's first line and the file number and release date of
// its second line stand, with their headings.
struct StandardColumns {
  std::array<int, 4> x, width, headingX;
  std::array<int, 2> line2X, heading2X;
};
// A column's x plus its width must stay below the next x: 31 + 1604 = 1635, before 1646. The
// second line reuses the x of the third and fourth columns, 3208 and 4781, so the file number and
// release date stand under them.
const StandardColumns kUsualColumns{{31, 1646, 3208, 4781}, {1604, 1531, 1552, 1188}, {42, 1656, 3219, 4792},
                                    {3208, 4781}, {3219, 4792}};
// Here the media column comes first and is narrower, 1292 against 1604, while the last column is
// wider, 1400 against 1188. The second line again starts at the x of columns three and four.
const StandardColumns kMediaColumns{{52, 1417, 2979, 4552}, {1292, 1531, 1552, 1400}, {42, 1406, 2969, 4552},
                                    {2979, 4552}, {2969, 4542}};

// What differs between the standard reports. The body must end no lower than the footer begins: by
// artist 1708 + 7292 = 9000, which is footerY itself, and by title 1760 + 8615 = 10375, just above
// 10385. columns must not be null, since standardLayout() dereferences it.
struct StandardShape {
  const char* title;
  std::array<Col, 4> line1;
  const StandardColumns* columns;
  int boxHeight, bodyY, bodyHeight, footerY;
};

ListLayout standardLayout(const StandardShape& s) {
  const StandardColumns& at = *s.columns;
  ListLayout l = songList(s.title);
  l.header = {490, 1000, 7010, 719};
  l.body = {490, s.bodyY, 7010, s.bodyHeight};
  l.footer = {490, s.footerY, 7010, 219};
  l.box = {10, 271, 7000, s.boxHeight};
  // The four headings follow line1 and so does the loop over the columns below, which keeps each
  // heading above its own column. Category and the second row, at y 490, are the same for all
  // standard reports.
  for (size_t i = 0; i < 4; ++i) l.headings.push_back({heading(s.line1[i]), nullptr, at.headingX[i], 313});
  l.headings.insert(l.headings.end(), {{"Category", nullptr, 5969, 313},
                                       {"File Number", nullptr, at.heading2X[0], 490, 1100},
                                       {"Release Date", nullptr, at.heading2X[1], 490, 1100},
                                       {"Track", nullptr, 5969, 490, 1100},
                                       {"Chart", nullptr, 6531, 490, 1100}});
  // The band has to hold both lines of a song, at y 21 and y 167. At this height a body of 7292
  // has room for 21 songs (21 x 344 = 7224).
  l.detailHeight = 344;
  for (size_t i = 0; i < 4; ++i) l.columns.push_back(column(s.line1[i], at.x[i], 21, at.width[i]));
  l.columns.insert(l.columns.end(), {{"CAT:Category", "@s30", 5979, 21, 979},
                                     column(Col::FileNumber, at.line2X[0], 167, 1400),
                                     {"TUN:ReleaseDate", "@d3b", at.line2X[1], 167, 760},
                                     {"TUN:TrackNumber", "@n3b", 5979, 167, 500},
                                     {"TUN:ChartNumber", "@n3b", 6521, 167, 450}});
  l.pageNumberX = 6281;
  return l;
}

// Heading and column have separate x values because they are placed in different bands, whose left
// edges can differ: in the wide brief layout the header starts at 500 and the body at 490.
struct PlacedColumn {
  Col col;
  int headingX, x, width;
};

// The brief twins by artist and by title: their two leading columns differ, with the track number's place.
struct WideBriefShape {
  const char* title;
  std::array<PlacedColumn, 2> leading;
  int trackHeadingX, trackX;
};

// The two leading columns may share their space differently but must end before Album at 4094. By
// artist the second ends at 1938 + 2135 = 4073, by title at 2198 + 1885 = 4083. The track number
// moves a little between the two, so its heading and column positions come from the shape as well.
ListLayout wideBriefLayout(const WideBriefShape& s) {
  ListLayout l = songList(s.title);
  l.header = {500, 385, 7490, 510};
  l.body = {490, 906, 7500, 9083};
  l.footer = {479, 10000, 7490, 219};
  l.box = {0, 260, 7479, 219};
  for (const PlacedColumn& p : s.leading) l.headings.push_back({heading(p.col), nullptr, p.headingX, 292});
  l.headings.insert(l.headings.end(), {{heading(Col::Album), nullptr, 4104, 292},
                                       {heading(Col::FileNumber), nullptr, 5542, 292},
                                       {"Trk", nullptr, s.trackHeadingX, 292, 280, Align::Right},
                                       {"UDKPrompt", "@s20", 6521, 292, 542},
                                       {"Time", nullptr, 7063, 292, 420, Align::Right}});
  // One line per song: 51 bands of this height fit in the body of 9083 (51 x 177 = 9027).
  l.detailHeight = 177;
  for (const PlacedColumn& p : s.leading) l.columns.push_back(column(p.col, p.x, 10, p.width));
  l.columns.insert(l.columns.end(), {column(Col::Album, 4094, 10, 1438),
                                     column(Col::FileNumber, 5552, 10, 688),
                                     {"TUN:TrackNumber", "@n3b", s.trackX, 10, 250, Align::Right},
                                     {"TUN:UserDefinedKeyField", "@s30", 6510, 10, 573},
                                     {"TUN:Time", "@t4b", 6896, 10, 580, Align::Right}});
  l.pageNumberX = 6740;
  return l;
}

// The brief twins by album and by media: five placed columns, the file number last.
struct NarrowBriefShape {
  const char* title;
  std::array<PlacedColumn, 5> columns;
};

// All five columns come from the shape, so headings and columns are filled from the same list in
// the same order. The body ends where the footer starts: 1542 + 7458 = 9000.
ListLayout narrowBriefLayout(const NarrowBriefShape& s) {
  ListLayout l = songList(s.title);
  l.header = {490, 1000, 7000, 510};
  l.body = {490, 1542, 7000, 7458};
  l.footer = {490, 9000, 7000, 219};
  l.box = {0, 260, 6990, 219};
  // The file number's heading is placed at 292, 21 higher than the others.
  for (const PlacedColumn& p : s.columns)
    l.headings.push_back({heading(p.col), nullptr, p.headingX, p.col == Col::FileNumber ? 292 : 313});
  l.detailHeight = 177;
  for (const PlacedColumn& p : s.columns) l.columns.push_back(column(p.col, p.x, 10, p.width));
  l.pageNumberX = 6240;
  return l;
}

// The base of both kinds of member. The key sets the order in which songs are read and order names
// the matching field, so the two must be chosen together, as SongsByTitle with Col::Title.
ListReportMember briefMember(const char* name, int key, Col order, bool skipRules, ListLayout layout) {
  ListReportMember b = ListOf(name, Tunavist, key, field(order), Placed(std::move(layout)));
  b.skipRules = skipRules;
  return b;
}

// Adds to a brief member what only the standard report has: the noun, the category join for its
// CAT:Category column, and the link to its twin. Only the address of brief is stored, so it must
// outlive this member; the callers pass function-local statics, which do.
ListReportMember standardMember(const char* name, const char* noun, int key, Col order, bool skipRules, ListLayout layout,
                                const ListReportMember& brief) {
  ListReportMember s = briefMember(name, key, order, skipRules, std::move(layout));
  s.noun = QString::fromLatin1(noun);
  s.tables = {&Categories, &Tunavist};
  s.joins = {{&Categories, CategoriesRecord::KeyCategoryID, {QStringLiteral("TUN:CategoryID")}}};
  s.brief = &brief;
  return s;
}

}  // namespace

const ListReportMember& BriefSongsByArtistReport() {
  static const ListReportMember m = briefMember(
      "BriefTUN:SongsByArtist", TunavistRecord::SongsByArtist, Col::Artist, true,
      wideBriefLayout(WideBriefShape{"Songs by Artist",
                                               {{{Col::Artist, 52, 42, 1885}, {Col::Title, 1938, 1938, 2135}}}, 6208, 6219}));
  return m;
}

// The call to BriefSongsByArtistReport() inside the initializer makes sure that the twin exists
// before its address is kept.
const ListReportMember& SongsByArtistReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByArtist", "artists", TunavistRecord::SongsByArtist, Col::Artist, true,
      standardLayout(StandardShape{"Songs by Artist", {Col::Artist, Col::Title, Col::Album, Col::Media},
                                             &kUsualColumns, 450, 1708, 7292, 9000}),
      BriefSongsByArtistReport());
  return m;
}

const ListReportMember& BriefSongsByTitleReport() {
  static const ListReportMember m = briefMember(
      "BriefTUN:SongsByTitle", TunavistRecord::SongsByTitle, Col::Title, true,
      wideBriefLayout(WideBriefShape{"Songs by Title",
                                               {{{Col::Title, 52, 42, 2146}, {Col::Artist, 2198, 2198, 1885}}}, 6240, 6229}));
  return m;
}

const ListReportMember& SongsByTitleReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByTitle", "titles", TunavistRecord::SongsByTitle, Col::Title, true,
      standardLayout(StandardShape{"Songs by Title", {Col::Title, Col::Artist, Col::Album, Col::Media},
                                             &kUsualColumns, 396, 1760, 8615, 10385}),
      BriefSongsByTitleReport());
  return m;
}

const ListReportMember& BriefSongsByAlbumReport() {
  static const ListReportMember m = [] {
    ListReportMember b = briefMember(
        "BriefTUN:SongsByAlbum", TunavistRecord::SongsByAlbum, Col::Album, false,
        narrowBriefLayout(NarrowBriefShape{"Songs by Album",
                                                     {{{Col::Album, 52, 42, 1656},
                                                       {Col::Artist, 1708, 1708, 1719},
                                                       {Col::Title, 3458, 3448, 1438},
                                                       {Col::Media, 4927, 4917, 1302},
                                                       {Col::FileNumber, 6229, 6229, 740}}}}));
    // The only member here that changes customFont after ListOf() has built it, hence the lambda
    // around the const static.
    b.customFont = false;
    return b;
  }();
  return m;
}

// With Title as the third column, the file number stands under the titles in this report, and the
// release date under the media.
const ListReportMember& SongsByAlbumReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByAlbum", "albums", TunavistRecord::SongsByAlbum, Col::Album, false,
      standardLayout(StandardShape{"Songs by Album", {Col::Album, Col::Artist, Col::Title, Col::Media},
                                             &kUsualColumns, 458, 1708, 8677, 10385}),
      BriefSongsByAlbumReport());
  return m;
}

const ListReportMember& BriefSongsByMediaReport() {
  static const ListReportMember m = briefMember(
      "BriefTUN:SongsByMedia", TunavistRecord::SongsByMedia, Col::Media, false,
      narrowBriefLayout(NarrowBriefShape{"Songs by Media",
                                                   {{{Col::Media, 52, 42, 1281},
                                                     {Col::Artist, 1344, 1344, 1719},
                                                     {Col::Title, 3094, 3083, 1781},
                                                     {Col::Album, 4927, 4917, 1302},
                                                     {Col::FileNumber, 6250, 6250, 740}}}}));
  return m;
}

// The artist comes last on the first line here, unlike in the brief twin, where it follows the
// media. The file number therefore stands under the album and the release date under the artist,
// at the positions of kMediaColumns.
const ListReportMember& SongsByMediaReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByMedia", "media", TunavistRecord::SongsByMedia, Col::Media, false,
      standardLayout(StandardShape{"Songs by Media", {Col::Media, Col::Title, Col::Album, Col::Artist},
                                             &kMediaColumns, 458, 1708, 8646, 10385}),
      BriefSongsByMediaReport());
  return m;
}

// The standard reports go through RunStandardReport, which receives a member with a noun and a
// brief twin. The brief ones have neither and go directly to RunReport.
void PrintSongsByArtist() { RunStandardReport(SongsByArtistReport()); }
void BriefSongsByArtist() { RunReport(BriefSongsByArtistReport()); }
void PrintSongsByAlbum() { RunStandardReport(SongsByAlbumReport()); }
void BriefSongsByAlbum() { RunReport(BriefSongsByAlbumReport()); }
void PrintSongsByTitle() { RunStandardReport(SongsByTitleReport()); }
void BriefSongsByTitle() { RunReport(BriefSongsByTitleReport()); }
void PrintSongsByMedia() { RunStandardReport(SongsByMediaReport()); }
void BriefSongsByMedia() { RunReport(BriefSongsByMediaReport()); }

}  // namespace tvp
