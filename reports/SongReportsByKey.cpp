/*
 * Builds and runs the song lists by category, beats per minute, UDK and chart number, each as a
 * standard report and a brief twin. A layout function places the bands and columns, songsMember()
 * ties the layout to a key and an order field, and small wrappers then add one trait each: a
 * category join or limit, a record test, no custom font, or the noun and the twin. Titles and
 * nouns that depend on the chosen category or the settings are worked out by functions, because
 * the members themselves are built only once.
 */
#include "reports/SongReportsByKey.h"

#include <utility>

#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ListLayout.h"
#include "reports/ListReport.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using rt::report::Align;
using rt::report::ReportFont;

// Initialized at program start and copied by the layout functions. The reports must therefore not
// be requested by static initializers of other source files, which could run before this one.
const ReportFont kFont(QStringLiteral("MS Sans Serif"), 8);

// The layouts. clang-format off
ListLayout categoryLayout() {
  // No title is set here, since categoryTitle() supplies it through Placed().
  ListLayout l;
  l.font = kFont;
  l.header = {1000, 1000, 6000, 719};
  l.body = {1000, 1720, 6000, 7280};
  l.footer = {1000, 9000, 6000, 219};
  l.box = {0, 260, 6000, 450};
  // The rules cut the width of 6000 into four equal parts of 1500, and each heading starts 50
  // after its rule: 1550, 3050 and 4550. Moving a rule means moving the headings and both lines of
  // columns with it.
  l.rules = {1500, 3000, 4500};
  l.headings = {{"Artist", nullptr, 50, 313}, {"Title", nullptr, 1550, 313}, {"Album", nullptr, 3050, 313}, {"Media", nullptr, 4550, 313},
                {"File Number", nullptr, 3042, 490}, {"Release Date", nullptr, 4542, 490}};
  l.detailHeight = 333;
  l.columns = {{"TUN:Artist", "@s30", 42, 21, 1490}, {"TUN:Title", "@s30", 1563, 21, 1448},
               {"TUN:Album", "@s30", 3042, 21, 1469}, {"TUN:Media", "@s20", 4542, 21, 1400},
               {"TUN:FileNumber", "@s10", 3052, 167, 1400}, {"TUN:ReleaseDate", "@d3b", 4552, 167, 1400}};
  l.pageNumberX = 5250;
  return l;
}

ListLayout briefCategoryLayout() {
  // One line per song on a wider page area, 6990 against 6000, with the file number moved up into
  // a fifth column. Text starts at y 0 in a band of 146, so 51 songs fit in the body of 7469 (51 x
  // 146 = 7446).
  ListLayout l;
  l.font = kFont;
  l.header = {490, 1000, 6990, 542};
  l.body = {490, 1531, 6990, 7469};
  l.footer = {490, 9000, 6990, 219};
  l.box = {0, 260, 6990, 219};
  l.headings = {{"Artist", nullptr, 50, 292}, {"Title", nullptr, 1550, 292}, {"Album", nullptr, 3219, 292}, {"Media", nullptr, 4750, 292},
                {"File Number", nullptr, 6115, 292}};
  l.detailHeight = 146;
  l.columns = {{"TUN:Artist", "@s50", 42, 0, 1490}, {"TUN:Title", "@s50", 1563, 0, 1625},
               {"TUN:Album", "@s50", 3208, 0, 1469}, {"TUN:Media", "@s20", 4750, 0, 1365},
               {"TUN:FileNumber", "@s20", 6115, 0, 813}};
  l.pageNumberX = 6271;
  return l;
}

ListLayout bpmLayout() {
  // The BPM column takes the left edge, and Artist pays for it with a narrower column: 323 + 1344
  // = 1667, just before Title at 1677. The second line puts the file number and release date at
  // the x of Album and Media, 3208 and 4781.
  ListLayout l;
  l.title = QStringLiteral("Songs by Beats Per Minute");
  l.font = kFont;
  l.header = {490, 1000, 7010, 719};
  l.body = {490, 1708, 7010, 7292};
  l.footer = {490, 9000, 7010, 219};
  l.box = {10, 271, 7000, 450};
  l.headings = {{"BPM", nullptr, 42, 313, 280}, {"Artist", nullptr, 333, 313}, {"Title", nullptr, 1688, 313}, {"Album", nullptr, 3219, 313},
                {"Media", nullptr, 4792, 313}, {"Category", nullptr, 5969, 313}, {"File Number", nullptr, 3219, 490},
                {"Release Date", nullptr, 4792, 490}, {"Track", nullptr, 5969, 490, 500}, {"Chart", nullptr, 6531, 490, 450}};
  l.detailHeight = 344;
  l.columns = {{"TUN:BeatsPerMinute", "@n_3b", 31, 21, 280}, {"TUN:Artist", "@s50", 323, 21, 1344},
               {"TUN:Title", "@s50", 1677, 21, 1531},         {"TUN:Album", "@s50", 3208, 21, 1552},
               {"TUN:Media", "@s20", 4781, 21, 1188},         {"CAT:Category", "@s30", 5979, 21, 979},
               {"TUN:FileNumber", "@s20", 3208, 167, 1400},   {"TUN:ReleaseDate", "@d3b", 4781, 167, 760},
               {"TUN:TrackNumber", "@n3b", 5979, 167, 500},   {"TUN:ChartNumber", "@n3b", 6521, 167, 450}};
  l.pageNumberX = 6281;
  return l;
}

// "Time" ends where the times below it end, inside the heading bar (the body stands 10 further left).
ListLayout briefBpmLayout() {
  ListLayout l;
  l.title = QStringLiteral("Songs by Beats Per Minute");
  l.font = kFont;
  l.header = {500, 385, 7490, 510};
  l.body = {490, 906, 7500, 9083};
  l.footer = {479, 10000, 7490, 219};
  l.box = {0, 260, 7479, 219};
  // Positions count from the left edge of their band. The heading "Time" ends at 500 + 7063 + 403
  // = 7966 and the times at 490 + 6896 + 580 = 7966, so a change to either band's x needs a new
  // width or x here.
  l.headings = {{"BPM", nullptr, 42, 292, 280}, {"Artist", nullptr, 344, 292},  {"Title", nullptr, 2115, 292}, {"Album", nullptr, 4260, 292},
                {"File Number", nullptr, 5698, 292, 640}, {"Trk", nullptr, 6344, 292, 260}, {"Time", nullptr, 7063, 292, 403, Align::Right},
                {"UDKPrompt", "@s20", 6625, 292, 271}};
  l.detailHeight = 177;
  l.columns = {{"TUN:BeatsPerMinute", "@n_3b", 42, 10, 280}, {"TUN:Artist", "@s50", 354, 10, 1760},
               {"TUN:Title", "@s50", 2115, 10, 2135},         {"TUN:Album", "@s50", 4250, 10, 1438},
               {"TUN:FileNumber", "@s20", 5708, 10, 688},     {"TUN:TrackNumber", "@n3b", 6354, 10, 250},
               {"TUN:UserDefinedKeyField", "@s30", 6615, 10, 313},
               {"TUN:Time", "@t4b", 6896, 10, 580, Align::Right}};
  l.pageNumberX = 6740;
  return l;
}

ListLayout udkLayout() {
  // The UDK column is the leftmost, though its heading is listed last: x 21 places it, not its
  // rank in the list. Category moves to the second line, under the artist, to leave room on the
  // first.
  ListLayout l;
  l.font = kFont;
  l.header = {490, 1000, 7010, 719};
  l.body = {490, 1708, 7010, 8677};
  l.footer = {490, 10385, 7010, 219};
  l.box = {10, 271, 7000, 450};
  l.headings = {{"Artist", nullptr, 1344, 313}, {"Title", nullptr, 2844, 313}, {"Album", nullptr, 4406, 313}, {"Media", nullptr, 5979, 313, 990},
                {"Category", nullptr, 1344, 490}, {"File Number", nullptr, 2844, 490}, {"Release Date", nullptr, 4406, 490},
                {"Track", nullptr, 5969, 490, 500}, {"Chart", nullptr, 6531, 490, 450},
                {"UDKPrompt", "@s20", 21, 313, 1250}};
  l.detailHeight = 344;
  l.columns = {{"TUN:UserDefinedKeyField", "@s30", 10, 21, 1281}, {"TUN:Artist", "@s50", 1333, 21, 1490},
               {"TUN:Title", "@s50", 2833, 21, 1531},               {"TUN:Album", "@s50", 4396, 21, 1552},
               {"TUN:Media", "@s20", 5969, 21, 990},                {"CAT:Category", "@s30", 1333, 167, 979},
               {"TUN:FileNumber", "@s20", 2833, 167, 1400},         {"TUN:ReleaseDate", "@d3b", 4396, 167, 760},
               {"TUN:TrackNumber", "@n3b", 5979, 167, 500},         {"TUN:ChartNumber", "@n3b", 6521, 167, 450}};
  l.pageNumberX = 6281;
  return l;
}

ListLayout briefUdkLayout() {
  // Only four columns remain, without media, file number or track. The bands adjoin exactly: 1000
  // + 510 = 1510 and 1510 + 8115 = 9625.
  ListLayout l;
  l.font = kFont;
  l.header = {500, 1000, 7000, 510};
  l.body = {500, 1510, 7000, 8115};
  l.footer = {500, 9625, 7000, 219};
  l.box = {0, 260, 6990, 219};
  l.headings = {{"Artist", nullptr, 1500, 292}, {"Title", nullptr, 3396, 292}, {"Album", nullptr, 5344, 292},
                {"UDKPrompt", "@s20", 52, 292, 1302}};
  l.detailHeight = 177;
  l.columns = {{"TUN:UserDefinedKeyField", "@s30", 31, 10, 1458}, {"TUN:Artist", "@s50", 1500, 10, 1865},
               {"TUN:Title", "@s50", 3396, 10, 2010},               {"TUN:Album", "@s50", 5344, 10, 1573}};
  l.runDateX = -1;
  l.pageNumberX = 6177;
  return l;
}

// Both chart reports share the bands, the box and the first row of headings, so a change to these
// affects both. Only the second row of headings, the columns and the band height depend on brief.
ListLayout chartLayout(bool brief) {
  ListLayout l;
  l.title = QStringLiteral("Songs by Chart Number");
  l.font = kFont;
  l.header = {1000, 1000, 6000, 719};
  l.body = {1000, 1720, 6000, 7280};
  l.footer = {1000, 9000, 6000, 219};
  l.box = {0, 260, 6000, 450};
  l.headings = {{"Chart #", nullptr, 52, 313, 500}, {"Artist", nullptr, 573, 313}, {"Title", nullptr, 2469, 313}, {"Album", nullptr, 4417, 313}};
  // One line needs 177 and two lines need 344, so the body of 7280 has room for 41 songs in brief
  // (41 x 177 = 7257) and 21 otherwise (21 x 344 = 7224).
  if (brief) {
    l.detailHeight = 177;
    l.columns = {{"TUN:ChartNumber", "@n3", 63, 10, 400}, {"TUN:Artist", "@s50", 573, 10, 1865},
                 {"SongTitleDisplay", "@s50", 2469, 10, 2010}, {"TUN:Album", "@s50", 4417, 10, 1573}};
  } else {
    l.headings.insert(l.headings.end(), {{"File Number", nullptr, 573, 490}, {"Release Date", nullptr, 2469, 490}, {"Media", nullptr, 4417, 490}});
    l.detailHeight = 344;
    l.columns = {{"TUN:ChartNumber", "@n3", 63, 21, 400},      {"TUN:Artist", "@s50", 573, 21, 1865},
                 {"SongTitleDisplay", "@s50", 2469, 21, 1906}, {"TUN:Album", "@s50", 4417, 21, 1573},
                 {"TUN:FileNumber", "@s20", 573, 167, 1400},   {"TUN:ReleaseDate", "@d2", 2469, 167, 1400},
                 {"TUN:Media", "@s20", 4417, 167, 1400}};
  }
  l.runDateX = -1;
  l.pageNumberX = 5250;
  return l;
}
// clang-format on

QString categoryTitle() { return QStringLiteral("Music in ") + rt::clip(CAT().Category.text()) + QStringLiteral(" Category"); }
// Passed to Placed() as a function instead of being stored in the layout: a text fixed when the
// static member is built would keep the prompt of that moment. With the prompt "Mood" it gives
// "Songs by Mood".
QString udkTitle() { return QStringLiteral("Songs by ") + rt::clip(AppSettings.UDKPrompt); }

// Start of each member here. The wrappers below take a member by value and return the changed one,
// so they can be nested and are applied from the inside out.
ListReportMember songsMember(const char* name, int key, const char* orderField, ListReportMember::Layout layout) {
  return ListOf(name, Tunavist, key, orderField, std::move(layout));
}

// A standard report reads each song with its category.
ListReportMember withCategory(ListReportMember m) {
  // The layouts that use CAT:Category need this join; the song holds only the CategoryID by which
  // the record is found.
  m.tables = {&Categories, &Tunavist};
  m.joins = {{&Categories, CategoriesRecord::KeyCategoryID, {QStringLiteral("TUN:CategoryID")}}};
  return m;
}

// Limits the list to one category by the song's CategoryID. Categories is among the tables because
// the title reads its record, but there is no join per song as in withCategory().
ListReportMember ofChosenCategory(ListReportMember m) {
  m.tables = {&Categories, &Tunavist};
  LimitToChosenCategory(m, QStringLiteral("TUN:CategoryID"));
  return m;
}

// Stores the address of brief, not a copy, so only a member that lives as long as the program may
// be passed, as the function-local statics do.
ListReportMember standard(ListReportMember m, const char* noun, const ListReportMember& brief) {
  m.noun = QString::fromLatin1(noun);
  m.brief = &brief;
  return m;
}

// Tests the song record that is current at the time of the call: 120 passes, 0 does not, so songs
// without a tempo stay out of the BPM lists.
bool positiveBpm() { return TUN().BeatsPerMinute > 0; }

ListReportMember withoutFont(ListReportMember m) {
  m.customFont = false;
  return m;
}

// Applied to the standard and the brief BPM report alike, so that both list the same songs.
ListReportMember onlyPositiveBpm(ListReportMember m) {
  m.skipRules = true;
  m.alsoPrints = positiveBpm;
  return m;
}

}  // namespace

// Makes the plural by adding "s" to the prompt in lower case: "Mood" becomes "moods".
QString UDKNoun() { return rt::clip(AppSettings.UDKPrompt).toLower() + QLatin1Char('s'); }

const ListReportMember& BriefSongsByCategoryReport() {
  static const ListReportMember m = ofChosenCategory(
      songsMember("BriefByCategory", TunavistRecord::SongsByCategory, "TUN:Artist", Placed(briefCategoryLayout(), categoryTitle)));
  return m;
}

// Only the standard report gets the step that chooses a category. The brief one is limited to the
// chosen category too but has no choose step of its own.
const ListReportMember& SongsByCategoryReport() {
  static const ListReportMember m = [] {
    ListReportMember s = standard(ofChosenCategory(songsMember("PrintByCategory", TunavistRecord::SongsByCategory, "TUN:Artist",
                                                               Placed(categoryLayout(), categoryTitle))),
                                  "artists", BriefSongsByCategoryReport());
    s.choose = ChooseCategory;
    return s;
  }();
  return m;
}

const ListReportMember& BriefSongsByBPMReport() {
  static const ListReportMember m = onlyPositiveBpm(
      songsMember("BriefTUN:SongsByBPM", TunavistRecord::KeyBeatsPerMinute, "TUN:BeatsPerMinute", Placed(briefBpmLayout())));
  return m;
}

// Read from the inside out: the member by BPM, the test for a positive value, the category join
// for the bpmLayout() columns, then the noun and the brief twin.
const ListReportMember& SongsByBPMReport() {
  static const ListReportMember m = standard(
      withCategory(onlyPositiveBpm(songsMember("PrintTUN:SongsByBPM", TunavistRecord::KeyBeatsPerMinute, "TUN:BeatsPerMinute",
                                               Placed(bpmLayout())))),
      "BPMs", BriefSongsByBPMReport());
  return m;
}

// Leaves out the custom font, while the standard report below keeps what ListOf() set.
const ListReportMember& BriefSongsByUDKReport() {
  static const ListReportMember m = withoutFont(songsMember("BriefTUN:SongsByUDK", TunavistRecord::SongsByUserDefinedKey,
                                                            "TUN:UserDefinedKeyField", Placed(briefUdkLayout(), udkTitle)));
  return m;
}

// The noun is left blank because it depends on a setting that may change after this static is
// built. PrintSongsByUDK() fills it in for each run.
const ListReportMember& SongsByUDKReport() {
  static const ListReportMember m =
      standard(withCategory(songsMember("PrintTUN:SongsByUDK", TunavistRecord::SongsByUserDefinedKey, "TUN:UserDefinedKeyField",
                                        Placed(udkLayout(), udkTitle))),
               "", BriefSongsByUDKReport());
  return m;
}

const ListReportMember& BriefSongsByChartNumberReport() {
  static const ListReportMember m = withoutFont(songsMember("BriefTUN:SongsByChartNumber", TunavistRecord::SongsByChartNumber,
                                                            "TUN:ChartNumber", Placed(chartLayout(true))));
  return m;
}

// Needs no category join, since chartLayout() has no column from that table.
const ListReportMember& SongsByChartNumberReport() {
  static const ListReportMember m =
      standard(withoutFont(songsMember("PrintTUN:SongsByChartNumber", TunavistRecord::SongsByChartNumber, "TUN:ChartNumber",
                                       Placed(chartLayout(false)))),
               "chart numbers", BriefSongsByChartNumberReport());
  return m;
}

void PrintByCategory() { RunStandardReport(SongsByCategoryReport()); }
void BriefByCategory() { RunReport(BriefSongsByCategoryReport()); }
void PrintSongsByBPM() { RunStandardReport(SongsByBPMReport()); }
void BriefSongsByBPM() { RunReport(BriefSongsByBPMReport()); }
void PrintSongsByUDK() {
  // Works on a copy, because the shared member is const and its noun has to follow the current
  // prompt. The copy still points to the same brief twin.
  ListReportMember m = SongsByUDKReport();
  m.noun = UDKNoun();
  RunStandardReport(m);
}
void BriefSongsByUDK() { RunReport(BriefSongsByUDKReport()); }
void PrintSongsByChartNumber() { RunStandardReport(SongsByChartNumberReport()); }
void BriefSongsByChartNumber() { RunReport(BriefSongsByChartNumberReport()); }

}  // namespace tvp
