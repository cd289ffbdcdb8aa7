/*
 * Describes two printed song lists in artist order as ListReportMember records, which
 * RunStandardReport and RunBriefReport carry out. A record names the tables, the key and a layout
 * function; the layout builds the bands on the Report it is given and returns the controls of its
 * columns. Those controls hold lambdas over the TUN and CAT record buffers, so a value is read
 * when the control asks for it, not when the layout is built. Each record is built on the first
 * call and then kept, which lets the standard report point at its brief twin.
 */
#include "reports/SongsByArtist.h"

#include <initializer_list>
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

const QString kTitle = QStringLiteral("Songs by Artist");
// Height of one line of text. The band heights must leave room for it: in the standard detail band
// the second row starts at 167 and ends at 323, inside the band's 344.
constexpr int kLine = 156;
const QColor kHeadingGrey(192, 192, 192);

// The report's font and body, and its page header: the title centred at the top, the grey box behind the
// column headings, and the headings.
Band& pageHeader(Report& r, MilRect body, MilRect band, MilRect box, int y,
                 std::initializer_list<std::pair<int, const char*>> headings) {
  // The title gets the full width of the band, so centring works for whichever band the caller
  // passes. The caller's y must lie inside the grey box for the headings to stand on it.
  r.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  r.detailArea = body;
  Band& head = r.pageHeader(band);
  Control& t = head.text({0, 0, band.w.value(), 219}, kTitle);
  t.align = Align::Center;
  t.font = ReportFont(QStringLiteral("MS Sans Serif"), 8, true);
  Control& grey = head.box(box);
  grey.fillColour = kHeadingGrey;
  grey.lineColour = QColor();
  for (const auto& [x, text] : headings) head.text({x, y, 1400, kLine}, QString::fromLatin1(text));
  return head;
}

// The date is copied into the lambda, so every page of a run shows the same one.
void footer(Report& r, MilRect band, int pageNumberX, int runDate) {
  Band& foot = r.pageFooter(band);
  foot.field({21, 0, 2500, kLine}, QStringLiteral("@d4"), [runDate] { return rt::Value(runDate); });
  foot.pageNumber({pageNumberX, 0, 700, kLine}, QStringLiteral("@pPage <<<#p")).font = ReportFont(QStringLiteral("Arial"), 8);
}

std::vector<Control*> standardLayout(Report& r, int runDate) {
  const TunavistRecord& tun = TUN();
  const CategoriesRecord& cat = CAT();
  // The body starts at 1708 and is 7292 high, so it ends at 9000, exactly where the footer band
  // begins. Change one together with the other.
  Band& head = pageHeader(r, {490, 1708, 7010, 7292}, {490, 1000, 7010, 719}, {10, 271, 7000, 450}, 313,
                          {{42, "Artist"}, {1656, "Title"}, {3219, "Album"}, {4792, "Media"}, {5969, "Category"}});
  const std::pair<int, const char*> row2[] = {{3219, "File Number"}, {4792, "Release Date"}, {5969, "Track"}, {6531, "Chart"}};
  for (const auto& [x, text] : row2) head.text({x, 490, 1100, kLine}, QString::fromLatin1(text));

  Band& line = r.detail(344);
  // The inner lambda copies value, because the parameter is gone by the time the control is
  // printed.
  auto text = [&line](MilRect at, const char* picture, std::function<QString()> value) {
    return &line.field(at, QString::fromLatin1(picture), [value] { return rt::Value(value()); });
  };
  std::vector<Control*> columns = {
      text({31, 21, 1604, kLine}, "@s50", [&tun] { return tun.Artist.text(); }),
      text({1646, 21, 1531, kLine}, "@s50", [&tun] { return tun.Title.text(); }),
      text({3208, 21, 1552, kLine}, "@s50", [&tun] { return tun.Album.text(); }),
      text({4781, 21, 1188, kLine}, "@s20", [&tun] { return tun.Media.text(); }),
      text({5979, 21, 979, kLine}, "@s30", [&cat] { return cat.Category.text(); }),
      text({3208, 167, 1400, kLine}, "@s20", [&tun] { return tun.FileNumber.text(); }),
      &line.field({4781, 167, 760, kLine}, QStringLiteral("@d3b"), [&tun] { return rt::Value(tun.ReleaseDate); }),
      &line.field({5979, 167, 500, kLine}, QStringLiteral("@n3b"), [&tun] { return rt::Value(int(tun.TrackNumber)); }),
      &line.field({6521, 167, 450, kLine}, QStringLiteral("@n3b"), [&tun] { return rt::Value(int(tun.ChartNumber)); }),
  };
  footer(r, {490, 9000, 7010, 219}, 6281, runDate);
  return columns;
}

std::vector<Control*> briefLayout(Report& r, int runDate) {
  const TunavistRecord& tun = TUN();
  // The body ends at 906 + 9083 = 9989, just above the footer at 10000.
  Band& head = pageHeader(r, {490, 906, 7500, 9083}, {500, 385, 7490, 510}, {0, 260, 7479, 219}, 292,
                          {{52, "Artist"}, {1938, "Title"}, {4104, "Album"}, {5542, "File Number"}});
  head.text({6208, 292, 280, kLine}, QStringLiteral("Trk")).align = Align::Right;
  // This heading is a field, not fixed text, because its wording comes from the settings. It is
  // also returned with the columns, in first place.
  Control* udkHeading =
      &head.field({6521, 292, 542, kLine}, QStringLiteral("@s20"), [] { return rt::Value(rt::clip(AppSettings.UDKPrompt)); });
  head.text({7063, 292, 420, kLine}, QStringLiteral("Time")).align = Align::Right;

  Band& line = r.detail(177);
  std::vector<Control*> columns = {
      udkHeading,
      &line.field({42, 10, 1885, kLine}, QStringLiteral("@s50"), [&tun] { return rt::Value(tun.Artist.text()); }),
      &line.field({1938, 10, 2135, kLine}, QStringLiteral("@s50"), [&tun] { return rt::Value(tun.Title.text()); }),
      &line.field({4094, 10, 1438, kLine}, QStringLiteral("@s50"), [&tun] { return rt::Value(tun.Album.text()); }),
      &line.field({5552, 10, 688, kLine}, QStringLiteral("@s20"), [&tun] { return rt::Value(tun.FileNumber.text()); }),
      &line.field({6219, 10, 250, kLine}, QStringLiteral("@n3b"), [&tun] { return rt::Value(int(tun.TrackNumber)); }),
      &line.field({6510, 10, 573, kLine}, QStringLiteral("@s30"), [&tun] { return rt::Value(tun.UserDefinedKeyField.text()); }),
      &line.field({6896, 10, 580, kLine}, QStringLiteral("@t4b"), [&tun] { return rt::Value(tun.Time); }),
  };
  // The heading at index 0 shifts the columns by one: 5 is the track number and 7 the time,
  // aligned right like their headings. A column inserted before them moves these indexes.
  columns[5]->align = Align::Right;
  columns[7]->align = Align::Right;
  footer(r, {479, 10000, 7490, 219}, 6740, runDate);
  return columns;
}

rt::Value artist() { return rt::Value(TUN().Artist.text()); }

}  // namespace

const ListReportMember& BriefSongsByArtistReport() {
  static const ListReportMember m = [] {
    ListReportMember b;
    b.name = QStringLiteral("BriefTUN:SongsByArtist");
    // The brief layout reads nothing from the categories, so the songs are the only table needed.
    b.tables = {&Tunavist};
    b.main = &Tunavist;
    b.key = TunavistRecord::SongsByArtist;
    b.orderField = artist;
    b.skipRules = true;
    b.layout = briefLayout;
    return b;
  }();
  return m;
}

const ListReportMember& SongsByArtistReport() {
  static const ListReportMember m = [] {
    ListReportMember s;
    s.name = QStringLiteral("PrintTUN:SongsByArtist");
    s.noun = QStringLiteral("artists");
    s.tables = {&Categories, &Tunavist};
    s.main = &Tunavist;
    s.key = TunavistRecord::SongsByArtist;
    // Brings each song's category into the CAT buffer, from which the layout takes the Category
    // column.
    s.joins = [](rt::View& v) {
      v.join(Categories, CAT(), CategoriesRecord::KeyCategoryID, {QStringLiteral("TUN:CategoryID")});
    };
    s.orderField = artist;
    s.skipRules = true;
    s.layout = standardLayout;
    // The call builds the brief record first if need be; the pointer stays good because that
    // record is static.
    s.brief = &BriefSongsByArtistReport();
    return s;
  }();
  return m;
}

void PrintSongsByArtist() { RunStandardReport(SongsByArtistReport()); }
void BriefSongsByArtist() { RunBriefReport(BriefSongsByArtistReport()); }

}  // namespace tvp
