/*
 * Covers the path a list's column layout takes: a packed description fills two tables, the shown
 * columns are written as a format text, that text is parsed back, and the layout is saved to and
 * restored from an INI file. Columns in a text are matched through the field number between #
 * marks, or by position when it has none. XploreOrder works on the same text: it marks the header
 * of the sorted column, and its marker has to come off again without disturbing the rest.
 */
#include <gtest/gtest.h>

#include "foundation/XploreLayout.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

using namespace tvp;

namespace {

const QString kIni = QStringLiteral(".\\POSITION.INI");
const QString kSection = QStringLiteral("XploreThings");
// The list's name ends the INI keys, as in XploreXpos-?Browse:1, so the keys of several lists can
// share one section.
const QString kList = QStringLiteral("?Browse:1");

// clang-format off
const std::vector<XploreColumnDesign> kColumns = {
  {"ALB:Album", "Album", 200, "Album", "@s50", 'L', true, false, false, 1, 1},
  {"ALB:Artist", "Artist", 200, "Artist", "@s50", 'L', true, false, false, 1, 1},
  {"ALB:ReleaseDate", "Release", 16, "Release Date", "@d2", 'R', true, false, false, 1, 1},
  {"ALB:Notes", "Notes", 120, "Notes", "@s30", 'L', false, false, false, 0, 0},
  {"ALB:TotalTime", "Album Time", 30, "Time", "@t4b", 'L', true, false, false, 1, 1},
};
// clang-format on

const QString kDesign = QStringLiteral(
    "80L(2)|M~Album~@s50@80L(2)|M~Artist~@s50@45R(2)|M~Release Date~C(1)@d2@40L(2)|M~Time~@t4b@");

// Here all holds the five described columns and shown the four marked as shown at design. Widths
// come from the description, so Release is 16 here and 45 once the design text has been read.
struct Tables {
  XploreColumnList all;
  XploreDisplayColumns shown;
  Tables() { XploreParseColumns(shown, all, XplorePackColumns(kColumns), int(kColumns.size())); }
};

QStringList fields(const XploreDisplayColumns& shown) {
  QStringList out;
  for (const XploreColumn& c : shown) out << c.fieldName;
  return out;
}

QStringList headers(const QString& format, int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out << XploreColumnHeader(format, i);
  return out;
}

}  // namespace

TEST(XploreColumns, PackedDescriptionFillsBothTables) {
  Tables t;
  ASSERT_EQ(t.all.size(), 5u);
  EXPECT_EQ(fields(t.shown), QStringList({"ALB:Album", "ALB:Artist", "ALB:ReleaseDate", "ALB:TotalTime"}));
  const XploreColumn& notes = t.all[3];
  // listField counts hidden columns too. Notes is field 4, so Time is field 5 although it stands
  // fourth among the shown columns.
  EXPECT_EQ(notes.listField, 4);
  EXPECT_EQ(notes.displayPosition, 0);
  EXPECT_FALSE(notes.shownAtDesign);
  const XploreColumn& time = t.shown[3];
  EXPECT_EQ(time.listField, 5);
  EXPECT_EQ(time.position, 4);
  EXPECT_EQ(t.all[4].displayPosition, 5);
  EXPECT_EQ(t.shown[2].headerJustification, QLatin1Char('R'));
  EXPECT_EQ(t.shown[2].fieldJustification, QLatin1Char('R'));
  EXPECT_EQ(t.shown[2].width, 16);

  // Colour fields take four list fields after their column, an icon one.
  std::vector<XploreColumnDesign> coloured = {{"A:One", "One", 300, "One", "@s5", 'L', true, true, false, 1, 1},
                                              {"A:Two", "Two", 10, "Two", "@s5", 'L', true, false, true, 1, 1},
                                              {"A:Three", "Three", 10, "Three", "@n3", 'L', true, false, false, 1, 1}};
  XploreColumnList all;
  XploreDisplayColumns shown;
  XploreParseColumns(shown, all, XplorePackColumns(coloured), 3);
  // 300 does not fit in one byte, so this also checks that packing keeps larger widths.
  EXPECT_EQ(all[0].width, 300);
  // One is field 1 and its colours are 2 to 5, which puts Two at 6. Its icon is 7, so Three is 8.
  EXPECT_EQ(all[1].listField, 6);
  EXPECT_EQ(all[2].listField, 8);

  // A description cut short keeps the whole columns before the cut.
  QByteArray packed = XplorePackColumns(kColumns);
  packed.chop(3);
  XploreParseColumns(shown, all, packed, 5);
  // The cut falls in the last of five columns. The table held three before the call, so 4 also
  // shows that it is emptied first.
  EXPECT_EQ(all.size(), 4u);
}

TEST(XploreFormat, BuiltFormatParsesBackToTheSameColumns) {
  Tables t;
  XploreColumn& artist = t.shown[1];
  artist.width = 75;
  artist.fieldOffset = 2;
  artist.resize = artist.rightBorder = true;
  artist.headerJustification = QLatin1Char('L');
  std::swap(t.shown[0], t.shown[3]);
  t.shown[0].fixed = t.shown[0].underline = true;
  t.shown[0].headerOffset = 3;
  t.shown[0].picture.clear();
  const QString format = XploreBuildFormat(t.shown);
  // F stands for fixed and _ for underline, the cleared picture becomes @S20, and the field
  // numbers 5 and 1 have moved along with Time and Album.
  EXPECT_EQ(format, "30LF_~Time~L(3)@S20@#5#75L(2)M|~Artist~L@s50@#2#16R~Release Date~R@d2@#3#200L~Album~L@s50@#1#");

  XploreDisplayColumns parsed;
  EXPECT_TRUE(XploreParseFormat(parsed, t.all, format));
  EXPECT_EQ(fields(parsed), QStringList({"ALB:TotalTime", "ALB:Artist", "ALB:ReleaseDate", "ALB:Album"}));
  // The parse picks the columns by number; this step takes widths, offsets and flags from the
  // text, which the second build needs to give the same result.
  XploreReadColumns(format, parsed);
  EXPECT_EQ(XploreBuildFormat(parsed), format);
}

// Without # numbers the columns take fields 1, 2, 3 and so on. The design text therefore gives
// ALB:Notes for its fourth column, although the header there is Time; the text that yields
// ALB:TotalTime carries #5#.
TEST(XploreFormat, DesignedAndDamagedTextsGiveTheColumnsTheyHold) {
  Tables t;
  struct Case {
    QString format;
    QStringList fields;
    // False when a column was left out or broke off; an empty text counts as whole.
    bool whole;
  } cases[] = {
      {kDesign, {"ALB:Album", "ALB:Artist", "ALB:ReleaseDate", "ALB:Notes"}, true},
      // field numbers given, modifiers in another order
      {"80LM|~Album~L@s50@#1#40R|M~Time~C(1)@t4b@#5#", {"ALB:Album", "ALB:TotalTime"}, true},
      // an opening mark without its closing one: the columns before it stay
      {"80L(2)|M~Album~@s50@80L(2|M~Artist~@s50@", {"ALB:Album"}, false},
      {"80L(2)|M~Album~@s50@80L(2)|M~Artist", {"ALB:Album"}, false},
      {"80L(2)|M~Album~@s50@#2#80L~Artist~@s50", {"ALB:Artist"}, false},
      // a field no column has, and a field twice, are left out
      {"80L~Album~@s50@#9#80L~Artist~@s50@#2#80L~Again~@s50@#2#", {"ALB:Artist"}, false},
      {"", {}, true},
  };
  for (const Case& c : cases) {
    XploreDisplayColumns parsed;
    EXPECT_EQ(XploreParseFormat(parsed, t.all, c.format), c.whole) << c.format.toStdString();
    EXPECT_EQ(fields(parsed), c.fields) << c.format.toStdString();
  }
}

// Columns with an @s picture order by their upper-case value, the time column by the bare field,
// and a minus sign in front makes the order descending. An empty order means that the column gives
// none.
TEST(XploreFormat, OrderExpressionOfEachColumn) {
  Tables t;
  t.shown[2].orderable = 2;  // only 1 orders
  struct Case {
    int position;
    bool descending;
    QString order;
  } cases[] = {
      {1, false, "UPPER(ALB:Album)"}, {2, true, "-UPPER(ALB:Artist)"}, {3, false, ""},
      {4, false, "ALB:TotalTime"},    {4, true, "-ALB:TotalTime"},     {9, false, ""},
  };
  for (const Case& c : cases) {
    // Position 9 is past the end and has no flag to set; XploreColumnOrder itself has to cope with
    // it and give an empty order.
    if (c.position <= int(t.shown.size())) t.shown[size_t(c.position - 1)].descending = c.descending;
    EXPECT_EQ(XploreColumnOrder(t.shown, c.position), c.order) << c.position;
  }
  t.shown[0].picture = QStringLiteral("@S20");
  EXPECT_EQ(XploreColumnOrder(t.shown, 1), "UPPER(ALB:Album)");
}

TEST(XploreOrderState, HeaderClicksOrderAndMarkTheColumn) {
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  Tables t;
  t.shown[1].sortable = 0;
  QString format = kDesign;
  XploreOrder o;
  // A saved column of 0 starts the order on column 1.
  o.open(0, t.shown);
  EXPECT_EQ(o.order(t.shown), "UPPER(ALB:Album)");
  o.applyMarker(format);
  EXPECT_EQ(headers(format, 4), QStringList({">Album", "Artist", "Release Date", "Time"}));

  struct Step {
    int click;
    XploreOrder::Click result;
    QString order;
    QStringList headers;
  } steps[] = {
      {4, XploreOrder::Click::Ordered, "ALB:TotalTime", {"Album", "Artist", "Release Date", ">Time"}},
      {4, XploreOrder::Click::Ordered, "-ALB:TotalTime", {"Album", "Artist", "Release Date", "<Time"}},
      {4, XploreOrder::Click::Ordered, "ALB:TotalTime", {"Album", "Artist", "Release Date", ">Time"}},
      {4, XploreOrder::Click::Ordered, "-ALB:TotalTime", {"Album", "Artist", "Release Date", "<Time"}},
      // another column after a descending order starts ascending
      {1, XploreOrder::Click::Ordered, "UPPER(ALB:Album)", {">Album", "Artist", "Release Date", "Time"}},
      // a column that cannot be sorted leaves everything as it was
      {2, XploreOrder::Click::Refused, "UPPER(ALB:Album)", {">Album", "Artist", "Release Date", "Time"}},
  };
  for (const Step& s : steps) {
    // A click on the sorted column turns its direction, a click on another one starts ascending.
    // The order changes first; applyMarker then puts > or < before the header it belongs to.
    EXPECT_EQ(o.headerClick(s.click, t.shown, format), s.result) << s.click;
    o.applyMarker(format);
    EXPECT_EQ(o.order(t.shown), s.order);
    EXPECT_EQ(headers(format, 4), s.headers);
  }
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Xplore Template - Re-Order Option");
  EXPECT_EQ(prompts.shown()[0].text, "Data cannot be ordered on column: Artist(ALB:Artist)");

  o.keySequence(format);
  o.applyMarker(format);
  EXPECT_FALSE(o.byColumn());
  EXPECT_EQ(o.sortColumn(), 0);
  EXPECT_EQ(o.order(t.shown), "");
  // Equal to the design text to the last character, so marking and unmarking changed nothing else
  // in it.
  EXPECT_EQ(format, kDesign);
}

TEST(XploreOrderState, OnlyItsOwnMarkerComesOffAndTheColumnIsFoundAgainAfterAMove) {
  Tables t;
  // The header begins with a > of its own. Removing a marker by its look alone would take that
  // character, so the object has to know whether it has put one there.
  QString format = XploreSetColumnHeader(kDesign, 2, QStringLiteral(">Artist"));
  XploreOrder o;
  o.open(2, t.shown);
  o.takeMarkerOff(format);  // not put there yet
  EXPECT_EQ(XploreColumnHeader(format, 2), ">Artist");
  o.applyMarker(format);
  EXPECT_EQ(XploreColumnHeader(format, 2), ">>Artist");
  o.takeMarkerOff(format);
  EXPECT_EQ(XploreColumnHeader(format, 2), ">Artist");

  o.open(2, t.shown);
  std::swap(t.shown[0], t.shown[1]);
  XploreBuildFormat(t.shown);
  // Artist was column 2 and now stands first, so the answer 1 comes from following the column and
  // not its old number.
  o.findSortColumn(t.shown);
  EXPECT_EQ(o.sortColumn(), 1);
  EXPECT_EQ(o.order(t.shown), "UPPER(ALB:Artist)");
  t.shown.erase(t.shown.begin());
  o.findSortColumn(t.shown);
  EXPECT_FALSE(o.byColumn());  // its column hidden: the key's order
  EXPECT_EQ(o.order(t.shown), "");

  o.open(7, t.shown);  // a saved column beyond the shown ones
  EXPECT_EQ(o.sortColumn(), 1);
}

TEST(XploreSavedLayout, FirstOpenShowsTheDesignThenTheSavedLayoutUntilTheDesignChanges) {
  rt::test::Sandbox sandbox;
  Tables t;
  XploreLayout design;
  design.format = kDesign;
  design.x = 4;
  design.y = 20;
  design.height = 100;
  design.width = 300;
  design.lineHeight = 10;
  design.typeface = QStringLiteral("Liberation Sans");
  design.fontSize = 8;

  // The list comes in by value and the defaults start fresh, so one restore cannot leak into the
  // next through design. shown goes by reference because the restore changes it.
  auto restore = [&](XploreLayout list, XploreDisplayColumns& shown) {
    XploreLayout defaults;
    defaults.restorePosition = true;
    XploreRestoreFormat(list, defaults, shown, t.all, kSection, kList, kIni);
    return std::make_pair(list, defaults);
  };

  XploreDisplayColumns shown = t.shown;
  auto [first, firstDefaults] = restore(design, shown);
  EXPECT_EQ(first.format, kDesign);
  EXPECT_EQ(firstDefaults.format, kDesign);
  EXPECT_EQ(firstDefaults.previousSortColumn, 1);

  // the user moved Time to the front, hid the rest but Album, narrowed the list, changed the font
  XploreDisplayColumns edited = {t.shown[3], t.shown[0]};
  XploreLayout changed = first;
  changed.format = XploreBuildFormat(edited);
  changed.width = 250;
  changed.typeface = QStringLiteral("DejaVu Sans");
  changed.fontSize = 12;
  changed.hscroll = true;
  XploreSaveFormat(kSection, kList, kIni, firstDefaults, changed, 2);
  EXPECT_EQ(rt::Ini::get(kSection, "XploreOrigFormatString-?Browse:1", "", kIni), kDesign);
  for (const char* key : {"XploreFormatString-", "XploreXpos-", "XploreYpos-", "XploreHeight-", "XploreWidth-",
                          "XploreHscroll-", "XploreVscroll-", "XploreLineHeight-", "XploreFont-", "XplorePoint-",
                          "XploreColor-", "XploreStyle-", "XplorePrevCol-"})
    EXPECT_TRUE(rt::Ini::contains(kSection, QLatin1String(key) + kList, kIni)) << key;

  // Back to the design's four columns, so that the two found below come from the saved text.
  shown = t.shown;
  auto [second, secondDefaults] = restore(design, shown);
  EXPECT_EQ(second.format, changed.format);
  EXPECT_EQ(fields(shown), QStringList({"ALB:TotalTime", "ALB:Album"}));
  EXPECT_EQ(second.width, 250);
  EXPECT_EQ(second.typeface, "DejaVu Sans");
  EXPECT_EQ(second.fontSize, 12);
  EXPECT_TRUE(second.hscroll);
  EXPECT_EQ(secondDefaults.format, kDesign);  // the default stays the design
  EXPECT_EQ(secondDefaults.typeface, "Liberation Sans");
  EXPECT_EQ(secondDefaults.previousSortColumn, 2);

  // A new design (or date picture) shows the design once; the next close makes it the reference.
  XploreLayout redesigned = design;
  // One more column makes the text differ from the stored design, so the saved width of 250 and
  // the saved font give way to 300 and the design's font.
  redesigned.format = kDesign + QStringLiteral("20L~Extra~@s5@");
  shown = t.shown;
  auto [third, thirdDefaults] = restore(redesigned, shown);
  EXPECT_EQ(third.format, redesigned.format);
  EXPECT_EQ(third.width, 300);
  EXPECT_EQ(third.typeface, "Liberation Sans");
  // shown keeps the columns it came with. Matching the unnumbered text by position would have put
  // Notes fourth.
  EXPECT_EQ(fields(shown), fields(t.shown));
  XploreSaveFormat(kSection, kList, kIni, thirdDefaults, third, 1);
  shown = t.shown;
  EXPECT_EQ(restore(redesigned, shown).second.format, redesigned.format);
  EXPECT_EQ(rt::Ini::get(kSection, "XploreOrigFormatString-?Browse:1", "", kIni), redesigned.format);
}

TEST(XploreSavedLayout, DamagedSavedFormatKeepsTheColumnsItCanRead) {
  rt::test::Sandbox sandbox;
  Tables t;
  // The stored design has to equal list.format, or the saved layout would be set aside before its
  // damage came into play.
  rt::Ini::put(kSection, "XploreOrigFormatString-?Browse:1", kDesign, kIni);
  rt::Ini::put(kSection, "XploreFormatString-?Browse:1", "40L(2)|M~Time~@t4b@#5#80L~Album~@s50@#1#77L(3~Bro", kIni);
  XploreLayout list;
  list.format = kDesign;
  XploreLayout defaults;
  XploreDisplayColumns shown = t.shown;
  XploreRestoreFormat(list, defaults, shown, t.all, kSection, kList, kIni);
  EXPECT_EQ(fields(shown), QStringList({"ALB:TotalTime", "ALB:Album"}));
  // The list gets a text rebuilt from the two readable columns, not the saved one: the broken
  // third is gone and |M has become M|.
  EXPECT_EQ(list.format, "40L(2)M|~Time~L@t4b@#5#80L~Album~L@s50@#1#");
}

TEST(XploreSavedLayout, ApplyingTheDefaultBringsBackTheDesign) {
  Tables t;
  XploreLayout defaults;
  defaults.format = kDesign;
  defaults.height = 100;
  defaults.width = 300;
  defaults.typeface = QStringLiteral("Liberation Sans");
  XploreLayout list;
  list.format = QStringLiteral("40L~Time~@t4b@#5#");
  list.height = 50;
  list.hscroll = true;
  t.shown = {t.shown[3]};
  // Set although Notes is hidden in the design, so that the last check sees it cleared.
  t.all[3].shownIcon = 1;
  XploreLayout working;
  XploreApplyFormat(list, t.shown, t.all, defaults, working);
  EXPECT_EQ(list.format, kDesign);
  EXPECT_EQ(list.height, 100);
  EXPECT_TRUE(list.hscroll);  // scroll bars are not part of a layout applied
  EXPECT_EQ(working.width, 300);
  EXPECT_EQ(working.typeface, "Liberation Sans");
  EXPECT_EQ(fields(t.shown), QStringList({"ALB:Album", "ALB:Artist", "ALB:ReleaseDate", "ALB:TotalTime"}));
  // The description says 16 and R; 45 and C come from the design text.
  EXPECT_EQ(t.shown[2].width, 45);  // read back from the list
  EXPECT_EQ(t.shown[2].headerJustification, QLatin1Char('C'));
  std::vector<int> icons;
  for (const XploreColumn& c : t.all) icons.push_back(c.shownIcon);
  EXPECT_EQ(icons, std::vector<int>({1, 1, 1, 0, 1}));
}
