#include "reports/SongReports.h"

#include <array>
#include <utility>

#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ListReport.h"
#include "runtime/values/Text.h"
#include "runtime/view/View.h"

namespace tvp {
namespace {

using rt::report::Align;
using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Report;
using rt::report::ReportFont;

constexpr int kLine = 156;
const QColor kHeadingGrey(192, 192, 192);

// The song columns these lists show by name; each heading reads as its column's name.
enum class Col { Artist, Title, Album, Media, FileNumber };

QString heading(Col c) {
  static const char* const names[] = {"Artist", "Title", "Album", "Media", "File Number"};
  return QString::fromLatin1(names[int(c)]);
}

QString text(Col c) {
  const TunavistRecord& tun = TUN();
  switch (c) {
    case Col::Artist: return tun.Artist.text();
    case Col::Title: return tun.Title.text();
    case Col::Album: return tun.Album.text();
    case Col::Media: return tun.Media.text();
    case Col::FileNumber: return tun.FileNumber.text();
  }
  return {};
}

Control* column(Band& line, MilRect at, Col c) {
  const bool shortText = c == Col::Media || c == Col::FileNumber;
  return &line.field(at, shortText ? QStringLiteral("@s20") : QStringLiteral("@s50"), [c] { return rt::Value(text(c)); });
}

// The report's font and body, and its page header: the title centred at the top, the grey box behind the
// column headings, and the headings.
Band& pageHeader(Report& r, const QString& title, MilRect body, MilRect band, MilRect box, int y,
                 const std::vector<std::pair<int, QString>>& headings) {
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  r.detailArea = body;
  Band& head = r.pageHeader(band);
  Control& t = head.text({0, 0, band.w.value(), 219}, title);
  t.align = Align::Center;
  t.font = ReportFont(QStringLiteral("MS Sans Serif"), 8, true);
  Control& grey = head.box(box);
  grey.fillColour = kHeadingGrey;
  grey.lineColour = QColor();
  for (const auto& [x, text] : headings) head.text({x, y, 1400, kLine}, text);
  return head;
}

void footer(Report& r, MilRect band, int pageNumberX, int runDate) {
  Band& foot = r.pageFooter(band);
  foot.field({21, 0, 2500, kLine}, QStringLiteral("@d4"), [runDate] { return rt::Value(runDate); });
  foot.pageNumber({pageNumberX, 0, 700, kLine}, QStringLiteral("@pPage <<<#p")).font = ReportFont(QStringLiteral("Arial"), 8);
}

// Where the four leading columns of a standard report's first line and the file number and release date of
// its second line stand, with their headings.
struct StandardColumns {
  std::array<int, 4> x, width, headingX;
  std::array<int, 2> line2X, heading2X;
};
const StandardColumns kUsualColumns{{31, 1646, 3208, 4781}, {1604, 1531, 1552, 1188}, {42, 1656, 3219, 4792},
                                    {3208, 4781}, {3219, 4792}};
const StandardColumns kMediaColumns{{52, 1417, 2979, 4552}, {1292, 1531, 1552, 1400}, {42, 1406, 2969, 4552},
                                    {2979, 4552}, {2969, 4542}};

struct StandardShape {
  QString title;
  std::array<Col, 4> line1;
  const StandardColumns* columns;
  int boxHeight, bodyY, bodyHeight, footerY;
};

std::vector<Control*> standardLayout(Report& r, int runDate, const StandardShape& s) {
  const TunavistRecord& tun = TUN();
  const CategoriesRecord& cat = CAT();
  const StandardColumns& at = *s.columns;
  std::vector<std::pair<int, QString>> row1;
  for (size_t i = 0; i < 4; ++i) row1.emplace_back(at.headingX[i], heading(s.line1[i]));
  row1.emplace_back(5969, QStringLiteral("Category"));
  Band& head = pageHeader(r, s.title, {490, s.bodyY, 7010, s.bodyHeight}, {490, 1000, 7010, 719},
                          {10, 271, 7000, s.boxHeight}, 313, row1);
  const std::pair<int, const char*> row2[] = {
      {at.heading2X[0], "File Number"}, {at.heading2X[1], "Release Date"}, {5969, "Track"}, {6531, "Chart"}};
  for (const auto& [x, text] : row2) head.text({x, 490, 1100, kLine}, QString::fromLatin1(text));

  Band& line = r.detail(344);
  std::vector<Control*> columns;
  for (size_t i = 0; i < 4; ++i) columns.push_back(column(line, {at.x[i], 21, at.width[i], kLine}, s.line1[i]));
  columns.push_back(
      &line.field({5979, 21, 979, kLine}, QStringLiteral("@s30"), [&cat] { return rt::Value(cat.Category.text()); }));
  columns.push_back(column(line, {at.line2X[0], 167, 1400, kLine}, Col::FileNumber));
  columns.push_back(
      &line.field({at.line2X[1], 167, 760, kLine}, QStringLiteral("@d3b"), [&tun] { return rt::Value(tun.ReleaseDate); }));
  columns.push_back(
      &line.field({5979, 167, 500, kLine}, QStringLiteral("@n3b"), [&tun] { return rt::Value(int(tun.TrackNumber)); }));
  columns.push_back(
      &line.field({6521, 167, 450, kLine}, QStringLiteral("@n3b"), [&tun] { return rt::Value(int(tun.ChartNumber)); }));
  footer(r, {490, s.footerY, 7010, 219}, 6281, runDate);
  return columns;
}

struct Placed {
  Col col;
  int headingX, x, width;
};

// The brief twins by artist and by title: their two leading columns differ, with the track number's place.
struct WideBriefShape {
  QString title;
  std::array<Placed, 2> leading;
  int trackHeadingX, trackX;
};

std::vector<Control*> wideBriefLayout(Report& r, int runDate, const WideBriefShape& s) {
  const TunavistRecord& tun = TUN();
  std::vector<std::pair<int, QString>> headings;
  for (const Placed& p : s.leading) headings.emplace_back(p.headingX, heading(p.col));
  headings.emplace_back(4104, heading(Col::Album));
  headings.emplace_back(5542, heading(Col::FileNumber));
  Band& head = pageHeader(r, s.title, {490, 906, 7500, 9083}, {500, 385, 7490, 510}, {0, 260, 7479, 219}, 292, headings);
  head.text({s.trackHeadingX, 292, 280, kLine}, QStringLiteral("Trk")).align = Align::Right;
  Control* udkHeading =
      &head.field({6521, 292, 542, kLine}, QStringLiteral("@s20"), [] { return rt::Value(rt::clip(AppSettings.UDKPrompt)); });
  head.text({7063, 292, 420, kLine}, QStringLiteral("Time")).align = Align::Right;

  Band& line = r.detail(177);
  std::vector<Control*> columns = {udkHeading};
  for (const Placed& p : s.leading) columns.push_back(column(line, {p.x, 10, p.width, kLine}, p.col));
  columns.push_back(column(line, {4094, 10, 1438, kLine}, Col::Album));
  columns.push_back(column(line, {5552, 10, 688, kLine}, Col::FileNumber));
  Control* track =
      &line.field({s.trackX, 10, 250, kLine}, QStringLiteral("@n3b"), [&tun] { return rt::Value(int(tun.TrackNumber)); });
  track->align = Align::Right;
  columns.push_back(track);
  columns.push_back(&line.field({6510, 10, 573, kLine}, QStringLiteral("@s30"),
                                [&tun] { return rt::Value(tun.UserDefinedKeyField.text()); }));
  Control* time = &line.field({6896, 10, 580, kLine}, QStringLiteral("@t4b"), [&tun] { return rt::Value(tun.Time); });
  time->align = Align::Right;
  columns.push_back(time);
  footer(r, {479, 10000, 7490, 219}, 6740, runDate);
  return columns;
}

// The brief twins by album and by media: five placed columns, the file number last.
struct NarrowBriefShape {
  QString title;
  std::array<Placed, 5> columns;
};

std::vector<Control*> narrowBriefLayout(Report& r, int runDate, const NarrowBriefShape& s) {
  std::vector<std::pair<int, QString>> headings;
  for (size_t i = 0; i < 4; ++i) headings.emplace_back(s.columns[i].headingX, heading(s.columns[i].col));
  Band& head = pageHeader(r, s.title, {490, 1542, 7000, 7458}, {490, 1000, 7000, 510}, {0, 260, 6990, 219}, 313, headings);
  head.text({s.columns[4].headingX, 292, 1400, kLine}, heading(s.columns[4].col));

  Band& line = r.detail(177);
  std::vector<Control*> columns;
  for (const Placed& p : s.columns) columns.push_back(column(line, {p.x, 10, p.width, kLine}, p.col));
  footer(r, {490, 9000, 7000, 219}, 6240, runDate);
  return columns;
}

template <class Shape>
ListReportMember::Layout layoutOf(std::vector<Control*> (*layout)(Report&, int, const Shape&), Shape shape) {
  return [layout, shape](Report& r, int runDate) { return layout(r, runDate, shape); };
}

ListReportMember briefMember(const char* name, int key, Col order, bool skipRules, ListReportMember::Layout layout) {
  ListReportMember b;
  b.name = QString::fromLatin1(name);
  b.tables = {&Tunavist};
  b.main = &Tunavist;
  b.key = key;
  b.orderField = [order] { return rt::Value(text(order)); };
  b.skipRules = skipRules;
  b.layout = std::move(layout);
  return b;
}

ListReportMember standardMember(const char* name, const char* noun, int key, Col order, bool skipRules,
                                ListReportMember::Layout layout, const ListReportMember& brief) {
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
      layoutOf(wideBriefLayout, WideBriefShape{QStringLiteral("Songs by Artist"),
                                               {{{Col::Artist, 52, 42, 1885}, {Col::Title, 1938, 1938, 2135}}}, 6208, 6219}));
  return m;
}

const ListReportMember& SongsByArtistReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByArtist", "artists", TunavistRecord::SongsByArtist, Col::Artist, true,
      layoutOf(standardLayout, StandardShape{QStringLiteral("Songs by Artist"), {Col::Artist, Col::Title, Col::Album, Col::Media},
                                             &kUsualColumns, 450, 1708, 7292, 9000}),
      BriefSongsByArtistReport());
  return m;
}

const ListReportMember& BriefSongsByTitleReport() {
  static const ListReportMember m = briefMember(
      "BriefTUN:SongsByTitle", TunavistRecord::SongsByTitle, Col::Title, true,
      layoutOf(wideBriefLayout, WideBriefShape{QStringLiteral("Songs by Title"),
                                               {{{Col::Title, 52, 42, 2146}, {Col::Artist, 2198, 2198, 1885}}}, 6240, 6229}));
  return m;
}

const ListReportMember& SongsByTitleReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByTitle", "titles", TunavistRecord::SongsByTitle, Col::Title, true,
      layoutOf(standardLayout, StandardShape{QStringLiteral("Songs by Title"), {Col::Title, Col::Artist, Col::Album, Col::Media},
                                             &kUsualColumns, 396, 1760, 8615, 10385}),
      BriefSongsByTitleReport());
  return m;
}

const ListReportMember& BriefSongsByAlbumReport() {
  static const ListReportMember m = [] {
    ListReportMember b = briefMember(
        "BriefTUN:SongsByAlbum", TunavistRecord::SongsByAlbum, Col::Album, false,
        layoutOf(narrowBriefLayout, NarrowBriefShape{QStringLiteral("Songs by Album"),
                                                     {{{Col::Album, 52, 42, 1656},
                                                       {Col::Artist, 1708, 1708, 1719},
                                                       {Col::Title, 3458, 3448, 1438},
                                                       {Col::Media, 4927, 4917, 1302},
                                                       {Col::FileNumber, 6229, 6229, 740}}}}));
    b.customFont = false;
    return b;
  }();
  return m;
}

const ListReportMember& SongsByAlbumReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByAlbum", "albums", TunavistRecord::SongsByAlbum, Col::Album, false,
      layoutOf(standardLayout, StandardShape{QStringLiteral("Songs by Album"), {Col::Album, Col::Artist, Col::Title, Col::Media},
                                             &kUsualColumns, 458, 1708, 8677, 10385}),
      BriefSongsByAlbumReport());
  return m;
}

const ListReportMember& BriefSongsByMediaReport() {
  static const ListReportMember m = briefMember(
      "BriefTUN:SongsByMedia", TunavistRecord::SongsByMedia, Col::Media, false,
      layoutOf(narrowBriefLayout, NarrowBriefShape{QStringLiteral("Songs by Media"),
                                                   {{{Col::Media, 52, 42, 1281},
                                                     {Col::Artist, 1344, 1344, 1719},
                                                     {Col::Title, 3094, 3083, 1781},
                                                     {Col::Album, 4927, 4917, 1302},
                                                     {Col::FileNumber, 6250, 6250, 740}}}}));
  return m;
}

const ListReportMember& SongsByMediaReport() {
  static const ListReportMember m = standardMember(
      "PrintTUN:SongsByMedia", "media", TunavistRecord::SongsByMedia, Col::Media, false,
      layoutOf(standardLayout, StandardShape{QStringLiteral("Songs by Media"), {Col::Media, Col::Title, Col::Album, Col::Artist},
                                             &kMediaColumns, 458, 1708, 8646, 10385}),
      BriefSongsByMediaReport());
  return m;
}

void PrintSongsByArtist() { RunStandardReport(SongsByArtistReport()); }
void BriefSongsByArtist() { RunReport(BriefSongsByArtistReport()); }
void PrintSongsByAlbum() { RunStandardReport(SongsByAlbumReport()); }
void BriefSongsByAlbum() { RunReport(BriefSongsByAlbumReport()); }
void PrintSongsByTitle() { RunStandardReport(SongsByTitleReport()); }
void BriefSongsByTitle() { RunReport(BriefSongsByTitleReport()); }
void PrintSongsByMedia() { RunStandardReport(SongsByMediaReport()); }
void BriefSongsByMedia() { RunReport(BriefSongsByMediaReport()); }

}  // namespace tvp
