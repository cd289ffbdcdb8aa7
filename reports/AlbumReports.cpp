/*
 * Defines eight album lists as data: each ListReportMember pairs a key of the Album table with a
 * page layout, and ListReport.cpp runs it. The members are function-local statics, built at the
 * first call and kept, so the pointer from a full report to its brief twin stays valid. The
 * category pair also depends on the CAT buffer, which supplies both the filter value and the
 * title, so a category has to be there before either runs. A layout's order only arranges columns;
 * the sequence of rows comes from the key, chosen separately.
 */
#include "reports/AlbumReports.h"

#include <utility>

#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ListLayout.h"
#include "reports/ListReport.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using rt::report::ReportFont;

// Three of the standard reports keep their fonts apart from the main settings.
const QString kAlbumFontsIni = QStringLiteral("TVP98.INI");

// Decides only which columns lead a layout. The category lists use ByArtist too, since their
// selection field is ALB:Artist.
enum class Order { ByArtist, ByAlbum, ByFileNumber };

// clang-format off
ListLayout standardLayout(const char* title, Order order) {
  // The body runs from 1729 to 9000 (1729 + 7271), where the footer begins, so a change to one
  // height has to be carried into the next band's top.
  ListLayout l;
  l.title = QString::fromLatin1(title);
  l.font = ReportFont(QStringLiteral("Arial"), 10);
  l.header = {1000, 1000, 6000, 708};
  l.body = {1000, 1729, 6000, 7271};
  l.footer = {1000, 9000, 6000, 219};
  l.titleRect = {0, 20, 6000, 220};
  l.box = {0, 260, 6000, 438};
  if (order == Order::ByFileNumber) {
    l.headings = {{"File Number", nullptr, 63, 313, 823}, {"Release Date", nullptr, 1177, 313, 823}, {"Artist", nullptr, 2052, 313, 1900},
                  {"Media", nullptr, 4050, 310, 1900}, {"Album", nullptr, 2052, 500, 1900}, {"Associated WAV File", nullptr, 4050, 490, 1900}};
    // The second line starts at 188 and is 156 high by default, so it ends at 344 of the 375. The
    // body has room for 19 such rows (19 x 375 = 7125 of 7271).
    l.detailHeight = 375;
    l.columns = {{"ALB:FileNumber", "@s20", 63, 31, 1010},  {"ALB:ReleaseDate", "@d2", 1177, 31, 729},
                 {"ALB:Artist", "@s50", 2052, 31, 1900},    {"ALB:Media", "@s20", 4052, 31, 1900},
                 {"ALB:Album", "@s50", 2052, 188, 1900},    {"ALB:AssociatedWAVFile", "@s128", 4052, 188, 1900}};
  } else {
    // Artist and album trade places by this one flag, in captions and sources alike, so that a
    // heading stays above its own field.
    const bool byAlbum = order == Order::ByAlbum;
    const char* first = byAlbum ? "Album" : "Artist";
    const char* second = byAlbum ? "Artist" : "Album";
    l.headings = {{first, nullptr, 50, 310, 1900}, {second, nullptr, 2050, 310, 1900}, {"Media", nullptr, 4050, 310, 1900},
                  {"File Number", nullptr, 2052, 490, 823}, {"Release Date", nullptr, 3135, 490, 823}, {"Associated WAV File", nullptr, 4050, 490, 1900}};
    // Taller than the file-number rows: the second line ends at 386, and 16 rows take 7168 of the
    // body's 7271.
    l.detailHeight = 448;
    l.columns = {{byAlbum ? "ALB:Album" : "ALB:Artist", "@s50", 50, 50, 1900},
                 {byAlbum ? "ALB:Artist" : "ALB:Album", "@s50", 2050, 50, 1900},
                 {"ALB:Media", "@s20", 4050, 50, 1900},
                 {"ALB:FileNumber", "@s20", 2052, 229, 1010}, {"ALB:ReleaseDate", "@d2", 3135, 229, 729},
                 {"ALB:AssociatedWAVFile", "@s128", 4050, 230, 1900}};
  }
  l.runDateX = -1;
  l.pageNumberX = 5250;
  l.pageNumberY = 30;
  return l;
}

// As in the standard layout, the body ends where the footer starts (1542 + 7458 = 9000).
ListLayout briefLayout(const char* title, Order order) {
  ListLayout l;
  l.title = QString::fromLatin1(title);
  l.font = ReportFont(QStringLiteral("MS Sans Serif"), 8);
  l.header = {490, 1000, 7000, 510};
  l.body = {490, 1542, 7000, 7458};
  l.footer = {490, 9000, 7000, 219};
  l.titleRect = {0, 21, 7031, 219};
  l.box = {0, 260, 6990, 219};
  if (order == Order::ByFileNumber) {
    l.headings = {{"File Number", nullptr, 42, 292, 646}, {"Album", nullptr, 927, 292, 1396}, {"Artist", nullptr, 3188, 292, 1396}, {"Media", nullptr, 5677, 292, 448}};
    l.columns = {{"ALB:FileNumber", "@s20", 42, 10, 865}, {"ALB:Album", "@s50", 927, 10, 2240},
                 {"ALB:Artist", "@s50", 3188, 10, 2458},  {"ALB:Media", "@s20", 5667, 10, 1302}};
  } else {
    // Only the first two columns follow the order; media and file number keep their places.
    const bool byAlbum = order == Order::ByAlbum;
    l.headings = {{byAlbum ? "Album" : "Artist", nullptr, 52, 313, 1396}, {byAlbum ? "Artist" : "Album", nullptr, 2438, 313, 1396},
                  {"Media", nullptr, 4927, 313, 448}, {"File Number", nullptr, 6229, 292, 646}};
    l.columns = {{byAlbum ? "ALB:Album" : "ALB:Artist", "@s50", 42, 10, 2375},
                 {byAlbum ? "ALB:Artist" : "ALB:Album", "@s50", 2438, 10, 2458},
                 {"ALB:Media", "@s20", 4917, 10, 1302}, {"ALB:FileNumber", "@s20", 6229, 10, 740}};
  }
  // Fields start 10 below the top of a row, which leaves 167 and so the full default line of 156.
  // 42 rows take 7434 of the body's 7458.
  l.detailHeight = 177;
  // runDateX keeps its default of 21, so unlike the standard layout this one prints the run date.
  l.runDateY = 10;
  l.pageNumberX = 6240;
  l.pageNumberY = 10;
  return l;
}
// clang-format on

QString categoryTitle() { return rt::clip(CAT().Category.text()) + QStringLiteral(" Albums"); }

// The value of orderField is what print() later tests against the user's selection; it has no
// effect on the sort, which the key alone sets.
ListReportMember albumsMember(const char* name, int key, const char* orderField, ListReportMember::Layout layout) {
  return ListOf(name, Album, key, orderField, std::move(layout));
}

// Turns off the font dialog. With asksPreview the user is asked at each run; without it
// ReportPreviewFlag decides.
ListReportMember brief(ListReportMember m, bool asksPreview) {
  m.customFont = false;
  m.asksPreview = asksPreview;
  return m;
}

// Keeps the twin's address, not a copy, so the twin has to outlive the member. The noun goes to
// the criteria window, and a blank fontIni makes the font dialog use the main settings file.
ListReportMember standard(ListReportMember m, const char* noun, const QString& fontIni, const ListReportMember& twin) {
  m.noun = QString::fromLatin1(noun);
  m.fontIni = fontIni;
  m.brief = &twin;
  return m;
}

// Replaces the table list set by ListOf, because runList opens just the tables listed: Categories
// is needed for the CAT buffer that the filter reads.
ListReportMember ofChosenCategory(ListReportMember m) {
  m.tables = {&Album, &Categories};
  LimitToChosenCategory(m, QStringLiteral("ALB:CategoryID"));
  return m;
}

}  // namespace

// categoryTitle makes the title at each layout, so the category "Jazz" gives "Jazz Albums" in
// place of the fixed title passed here.
const ListReportMember& BriefAlbumsByCategoryReport() {
  static const ListReportMember m = brief(ofChosenCategory(albumsMember("BriefAlbumsByCategory", AlbumRecord::KeyCategoryArtist, "ALB:Artist",
                                                                        Placed(briefLayout("Albums by Category", Order::ByArtist), categoryTitle))),
                                          true);
  return m;
}

// Calling the brief function inside the initializer builds the twin first, so its address is ready
// to be stored.
const ListReportMember& AlbumsByCategoryReport() {
  static const ListReportMember m = [] {
    ListReportMember s = standard(ofChosenCategory(albumsMember("PrintAlbumsByCategory", AlbumRecord::KeyCategoryArtist, "ALB:Artist",
                                                                Placed(standardLayout("", Order::ByArtist), categoryTitle))),
                                  "artists", kAlbumFontsIni, BriefAlbumsByCategoryReport());
    // Runs before the criteria window, and a refusal ends the report. The brief twin needs no such
    // step when reached from here, as the category is chosen by then.
    s.choose = ChooseCategory;
    return s;
  }();
  return m;
}

const ListReportMember& BriefAlbumsByFileNumberReport() {
  static const ListReportMember m = brief(albumsMember("BriefAlbumsByFileNumber", AlbumRecord::KeyFileNumber, "ALB:FileNumber",
                                                       Placed(briefLayout("Albums by File Number", Order::ByFileNumber))),
                                          false);
  return m;
}

const ListReportMember& AlbumsByFileNumberReport() {
  static const ListReportMember m =
      standard(albumsMember("PrintAlbumsByFileNumber", AlbumRecord::KeyFileNumber, "ALB:FileNumber",
                            Placed(standardLayout("Albums by File Number", Order::ByFileNumber))),
               "file numbers", kAlbumFontsIni, BriefAlbumsByFileNumberReport());
  return m;
}

const ListReportMember& BriefAlbumsByAlbumReport() {
  static const ListReportMember m = brief(
      albumsMember("BriefAlbumsByAlbum", AlbumRecord::KeyAlbum, "ALB:Album", Placed(briefLayout("Albums by Album", Order::ByAlbum))),
      false);
  return m;
}

// The font keys end in the member's name, as in "FontNamePrintAlbumsByAlbum", so renaming the
// member loses the font the user saved.
const ListReportMember& AlbumsByAlbumReport() {
  static const ListReportMember m = standard(
      albumsMember("PrintAlbumsByAlbum", AlbumRecord::KeyAlbum, "ALB:Album", Placed(standardLayout("Albums", Order::ByAlbum))),
      "albums", kAlbumFontsIni, BriefAlbumsByAlbumReport());
  return m;
}

const ListReportMember& BriefAlbumsByArtistReport() {
  static const ListReportMember m = brief(albumsMember("BriefAlbumsByArtist", AlbumRecord::KeyArtist, "ALB:Artist",
                                                       Placed(briefLayout("Albums by Artist", Order::ByArtist))),
                                          true);
  return m;
}

const ListReportMember& AlbumsByArtistReport() {
  static const ListReportMember m =
      standard(albumsMember("PrintAlbumsByArtist", AlbumRecord::KeyArtist, "ALB:Artist",
                            Placed(standardLayout("Albums by Artist", Order::ByArtist))),
               "artist", QString(), BriefAlbumsByArtistReport());
  return m;
}

// The Print procedures pass through the criteria window, where the Brief style leads to the twin.
// The Brief ones skip that window and apply the selection as it stands.
void PrintAlbumsByCategory() { RunStandardReport(AlbumsByCategoryReport()); }
void BriefAlbumsByCategory() { RunReport(BriefAlbumsByCategoryReport()); }
void PrintAlbumsByFileNumber() { RunStandardReport(AlbumsByFileNumberReport()); }
void BriefAlbumsByFileNumber() { RunReport(BriefAlbumsByFileNumberReport()); }
void PrintAlbumsByAlbum() { RunStandardReport(AlbumsByAlbumReport()); }
void BriefAlbumsByAlbum() { RunReport(BriefAlbumsByAlbumReport()); }
void PrintAlbumsByArtist() { RunStandardReport(AlbumsByArtistReport()); }
void BriefAlbumsByArtist() { RunReport(BriefAlbumsByArtistReport()); }

}  // namespace tvp
