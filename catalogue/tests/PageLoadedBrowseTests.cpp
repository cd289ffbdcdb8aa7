#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

#include "catalogue/tests/ListTyping.h"
#include "catalogue/tests/TestSongList.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"
#include "runtime/values/UnknownName.h"

using namespace tvp;
using namespace tvp::test;
using List = PageLoadedBrowse;

namespace {

class Browse : public ::testing::Test {
 protected:
  void SetUp() override {
    testForm() = TestForm();
    AppSettings = Settings();
    AppSettings.DateFormat = QStringLiteral("d17");
    Buffers() = RecordBuffers();
  }

  std::unique_ptr<List> open(int tab = 1, int request = 0, int visible = 10) {
    if (tab != 1) {
      AppSettings.SaveLastTab = 1;
      rt::Ini::putNumber(SettingsSection, QStringLiteral("TestSongTab"), tab, MainIniName);
    }
    auto list = std::make_unique<List>(testSongList(), request);
    list->setVisibleRows(visible);
    list->windowOpened();
    return list;
  }

  // Titles of the generated songs in the order of the title key.
  static QStringList byTitle(int n) {
    std::vector<GeneratedSong> s;
    for (int i = 0; i < n; ++i) s.push_back(generatedSong(i));
    std::sort(s.begin(), s.end(), [](const GeneratedSong& a, const GeneratedSong& b) {
      const int c = rt::compareFolded(a.title, b.title);
      return c != 0 ? c < 0 : a.id < b.id;
    });
    QStringList out;
    for (const GeneratedSong& x : s) out << x.title;
    return out;
  }

  rt::test::Sandbox sandbox_;
  rt::test::ScriptedPrompts prompts_;
};

}  // namespace

TEST_F(Browse, EmptyTableOpensEmptyAndInsertShowsTheNewRecordSelected) {
  addSongs(0);
  auto list = open();
  EXPECT_TRUE(list->rows().empty());
  EXPECT_EQ(list->selected(), 0);
  EXPECT_FALSE(list->enabled(List::ButtonChange));
  EXPECT_FALSE(list->enabled(List::ButtonDelete));
  EXPECT_FALSE(list->scrollBarVisible());
  EXPECT_EQ(list->popupText(), "&Add|~&Change|~&Delete|-|&Query");
  list->scroll(List::PageDown);  // nothing to do on an empty page
  list->thumbReleased(50);
  EXPECT_TRUE(list->rows().empty());

  testForm().prime = [](TunavistRecord& t) { t.Title = "New Song"; };
  list->key(rt::key::Insert);
  ASSERT_EQ(titles(*list), QStringList({"New Song"}));
  EXPECT_EQ(list->selected(), 1);
  EXPECT_TRUE(list->enabled(List::ButtonChange));
  EXPECT_EQ(list->popupText(), "&Add|&Change|&Delete|-|&Query");
}

TEST_F(Browse, PagesForwardAndBackwardKeepingTheSelectedIndex) {
  addSongs(25);
  const QStringList all = byTitle(25);
  auto list = open();
  EXPECT_EQ(titles(*list), all.mid(0, 10));
  EXPECT_EQ(list->selected(), 1);
  list->scroll(List::LineDown);
  list->scroll(List::LineDown);
  EXPECT_EQ(list->selected(), 3);
  list->scroll(List::PageDown);
  EXPECT_EQ(titles(*list), all.mid(10, 10));
  EXPECT_EQ(selectedTitle(*list), all[12]);
  // Five left: the page shifts by five and the selection moves on by the five that were missing.
  list->scroll(List::PageDown);
  EXPECT_EQ(titles(*list), all.mid(15, 10));
  EXPECT_EQ(selectedTitle(*list), all[22]);
  list->scroll(List::PageDown);
  EXPECT_EQ(list->selected(), 10);
  list->scroll(List::LineDown);  // the last row of the view stays selected
  EXPECT_EQ(selectedTitle(*list), all[24]);
  list->scroll(List::Top);
  EXPECT_EQ(titles(*list), all.mid(0, 10));
  list->scroll(List::LineUp);
  EXPECT_EQ(selectedTitle(*list), all[0]);
  list->scroll(List::Bottom);
  EXPECT_EQ(titles(*list), all.mid(15, 10));
  EXPECT_EQ(selectedTitle(*list), all[24]);
  list->scroll(List::PageUp);
  EXPECT_EQ(titles(*list), all.mid(5, 10));
  EXPECT_EQ(list->selected(), 10);
}

TEST_F(Browse, PageDownOnAShortPageSelectsTheLastRowAndOnePageShowsNoScrollBar) {
  addSongs(7);
  auto list = open();
  EXPECT_EQ(list->rows().size(), 7u);
  EXPECT_FALSE(list->scrollBarVisible());
  list->scroll(List::PageDown);
  EXPECT_EQ(list->selected(), 7);
  EXPECT_FALSE(list->scrollBarVisible());

  auto full = open(1, 0, 5);
  EXPECT_TRUE(full->scrollBarVisible());
}

TEST_F(Browse, TypedTextLocatesAndBackspaceAndScrollingUndoIt) {
  addSongs(40);
  auto list = open();
  typeText(*list, "be");
  EXPECT_EQ(list->locatorText(), "be");
  EXPECT_EQ(selectedTitle(*list), "Beat 1");
  typeText(*list, "l");
  EXPECT_EQ(selectedTitle(*list), "Believe 10");
  list->key(rt::key::Backspace);
  EXPECT_EQ(list->locatorText(), "be");
  EXPECT_EQ(selectedTitle(*list), "Beat 1");
  list->key(rt::key::Backspace);
  EXPECT_EQ(list->locatorText(), "b");
  list->scroll(List::LineDown);
  EXPECT_EQ(list->locatorText(), "");
  list->key(rt::key::Backspace);  // nothing to remove
  EXPECT_EQ(list->locatorText(), "");

  // Past the last key: the last page, its last row selected.
  typeText(*list, "zzz");
  const QStringList all = byTitle(40);
  EXPECT_EQ(titles(*list), all.mid(30, 10));
  EXPECT_EQ(selectedTitle(*list), all.last());

  // A numeric sort reads the typed text as a number.
  list->selectTab(3);
  EXPECT_EQ(list->locatorText(), "");
  typeText(*list, "12");
  EXPECT_EQ(text(list->rows()[size_t(list->selected() - 1)], Field::Chart), "12");
}

TEST_F(Browse, StepLocatorCyclesThroughTheEntriesOfALetter) {
  addSongs(10);  // five artists, two songs each
  auto list = open(4);
  auto artist = [&] { return text(list->rows()[size_t(list->selected() - 1)], Field::Artist); };
  EXPECT_EQ(artist(), "Abba");
  typeText(*list, "c");  // Abba does not begin with C: the first artist at or after C
  EXPECT_EQ(artist(), "Cream");
  const int first = list->selected();
  typeText(*list, "c");  // the next row, still Cream
  EXPECT_EQ(list->selected(), first + 1);
  EXPECT_EQ(artist(), "Cream");
  typeText(*list, "c");  // past the last Cream: back to the first
  EXPECT_EQ(list->selected(), first);
}

TEST_F(Browse, ThumbAtTopBottomAndMiddle) {
  addSongs(200);
  const QStringList all = byTitle(200);
  auto list = open();
  ASSERT_EQ(list->thumbTable().size(), 100u);
  EXPECT_LE(list->thumbPosition(), 2);  // entry 1 is "ALPH", below the first title
  list->thumbReleased(100);
  EXPECT_EQ(selectedTitle(*list), all.last());
  EXPECT_EQ(list->thumbPosition(), 100);
  list->thumbReleased(1);
  EXPECT_EQ(titles(*list).first(), all.first());
  EXPECT_EQ(list->selected(), 1);

  // In between: the first record at or after that entry's key value.
  list->thumbReleased(50);
  const QString entry = list->thumbTable()[49].toText();
  const auto at = std::find_if(all.begin(), all.end(), [&](const QString& t) { return rt::compareFolded(t, entry) >= 0; });
  ASSERT_NE(at, all.end());
  EXPECT_EQ(selectedTitle(*list), *at);

  // Chart numbers 0 to 199 in steps of 2.01: entry 50 is 98. The other key fields keep the current song's
  // values, so the page starts at chart 98 or just after it.
  list->selectTab(3);
  list->thumbReleased(50);
  EXPECT_EQ(list->thumbTable()[49].toInt(), 98);
  const int chart = text(list->rows()[size_t(list->selected() - 1)], Field::Chart).toInt();
  EXPECT_TRUE(chart == 98 || chart == 99) << chart;
  EXPECT_EQ(list->thumbPosition(), chart == 98 ? 50 : 51);
}

TEST_F(Browse, InsertIntoARangedListPrimesTheRange) {
  addSongs(30);
  MED().Media = "lp";
  auto list = open(2);
  ASSERT_EQ(list->rows().size(), 10u);
  for (const BrowseRow& r : list->rows()) EXPECT_EQ(text(r, Field::Media), "LP");
  testForm().prime = [](TunavistRecord& t) { t.Title = "Fresh"; t.FileNumber = "F0001"; };
  list->press(List::ButtonInsert);
  EXPECT_EQ(testForm().mediaAtInsert, "lp");
  EXPECT_EQ(selectedTitle(*list), "Fresh");

  // A medium without songs: an empty list whose insert still gets the medium.
  MED().Media = "Vinyl";
  list->windowGainedFocus();
  EXPECT_TRUE(list->rows().empty());
  list->press(List::ButtonInsert);
  EXPECT_EQ(testForm().mediaAtInsert, "Vinyl");
}

TEST_F(Browse, DeletingTheLastRowOfTheLastPageAndTheOnlyRecord) {
  addSongs(15);
  const QStringList all = byTitle(15);
  auto list = open();
  list->scroll(List::Bottom);
  list->press(List::ButtonDelete);
  EXPECT_EQ(titles(*list), all.mid(4, 10));
  EXPECT_EQ(selectedTitle(*list), all[13]);
  EXPECT_EQ(testForm().requests, std::vector<int>({rt::RequestDelete}));

  // A cancelled form leaves the page as it was.
  testForm().accept = false;
  list->press(List::ButtonChange);
  EXPECT_EQ(titles(*list), all.mid(4, 10));
  EXPECT_EQ(selectedTitle(*list), all[13]);
}

TEST_F(Browse, DeletingTheOnlyRecordLeavesAnEmptyList) {
  addSongs(1);
  auto list = open();
  list->press(List::ButtonDelete);
  EXPECT_TRUE(list->rows().empty());
  EXPECT_FALSE(list->enabled(List::ButtonDelete));
}

TEST_F(Browse, ChangedRecordIsFoundAgainWhereItMoved) {
  addSongs(30);
  auto list = open();
  testForm().edit = [](TunavistRecord& t) { t.Title = "Zzz Moved"; };
  list->press(List::ButtonChange);
  EXPECT_EQ(selectedTitle(*list), "Zzz Moved");
  EXPECT_EQ(list->selected(), int(list->rows().size()));
}

TEST_F(Browse, PickerOpensOnItsCallersRecordAndSelectAnswersCompleted) {
  addSongs(30);
  TUN().Title = "Dream 14";
  TUN().Artist = "Eagles";
  auto list = open(1, rt::RequestSelect);
  EXPECT_EQ(selectedTitle(*list), "Dream 14");
  bool closed = false;
  QObject::connect(list.get(), &List::closeRequested, [&] { closed = true; });
  list->doubleClick();
  EXPECT_TRUE(closed);
  EXPECT_EQ(list->response(), rt::ResponseCompleted);
  EXPECT_EQ(TUN().Title, "Dream 14");
}

TEST_F(Browse, ADesignOrDateFormatChangeDiscardsTheSavedFormatOnce) {
  addSongs(3);
  const QString user = QStringLiteral("90L(2)|M~Title~@s50@");
  {
    auto list = open();
    EXPECT_TRUE(list->format().contains("@d17@"));  // the date picture follows DateFormat
    list->setFormat(user);
  }
  EXPECT_EQ(open()->format(), user);  // applied, and written back at close

  AppSettings.DateFormat = QStringLiteral("n4b");
  {
    auto list = open();
    EXPECT_TRUE(list->format().contains("@n4b@"));
    EXPECT_NE(list->format(), user);
    EXPECT_EQ(rt::Ini::get("TestSongList", "SRCFOriginal?Browse", "", ".\\POSITION.INI"), list->format());
    list->setFormat(user);
  }
  EXPECT_EQ(open()->format(), user);

  // A blank format is year-only: the same design, so the user's format stays.
  AppSettings.DateFormat.clear();
  EXPECT_EQ(open()->format(), user);
}

// A name of the list's own definition that no table declares keeps the list from opening, wherever in the
// definition it stands, instead of showing an empty column or ignoring a range; no table is left in use.
TEST_F(Browse, ADefinitionNamingAnUndeclaredFieldKeyOrRangeNameDoesNotOpen) {
  const std::pair<const char*, std::function<void(BrowseDefinition&)>> cases[] = {
      {"TUN:Titel", [](BrowseDefinition& d) { d.fields.push_back({QStringLiteral("TUN:Titel")}); }},
      {"TUN:ByTitle", [](BrowseDefinition& d) { d.sorts[0].key = QStringLiteral("TUN:ByTitle"); }},
      {"TUN:Medium",
       [](BrowseDefinition& d) {
         d.sorts[1].rangeFilter = QStringLiteral("UPPER(TUN:Medium) = UPPER(BRW1::Sort2:Reset:MED:Media)");
       }},
      {"MED:Medium", [](BrowseDefinition& d) { d.sorts[1].rangeSource = QStringLiteral("MED:Medium"); }},
      {"ALB:AlbumKey", [](BrowseDefinition& d) { d.joins[0].key = QStringLiteral("ALB:AlbumKey"); }},
  };
  for (const auto& [name, misspell] : cases) {
    SCOPED_TRACE(name);
    BrowseDefinition d = testSongList();
    misspell(d);
    try {
      List list(d, 0);
      ADD_FAILURE() << "opened";
    } catch (const rt::UnknownName& e) {
      EXPECT_EQ(e.name(), QString::fromLatin1(name));
    }
    EXPECT_EQ(FileUseCount(Tunavist), 0);
    EXPECT_EQ(FileUseCount(Album), 0);
  }
}

// A name the user types into a query is no fault of the program: the list says it cannot use the filter,
// naming the unknown name and where it stands, and goes on showing every row.
TEST_F(Browse, AQueryNamingAnUnknownFieldIsReportedAndTheListShowsEveryRow) {
  addSongs(12);
  auto list = open(1, 0, 20);
  rt::test::onNextModal([](QDialog* w) {
    rt::test::click(w, "Manual");
    rt::test::click(w, "Finish");
  });
  rt::test::onNextModal(
      [](QDialog* d) {
        rt::test::type(d, "Query", "TUN:Chart < 12");
        rt::test::click(d, "OK");
      },
      "ManualQuery");
  prompts_.allowUnexpected();
  list->press(List::ButtonQuery);
  ASSERT_FALSE(prompts_.shown().empty());
  for (const auto& shown : prompts_.shown()) {
    EXPECT_EQ(shown.caption, "View Open Error");
    EXPECT_TRUE(shown.text.contains("unknown name 'TUN:Chart' at 1")) << shown.text.toStdString();
  }
  EXPECT_EQ(list->rows().size(), 12u);
}

TEST(RewriteDatePictures, ReplacesEveryDatePicture) {
  struct Case {
    const char* format;
    const char* dateFormat;
    const char* expected;
  } cases[] = {
      {"36R(2)|M~Released~C(0)@d17b@24R(2)@n_4b@", "d6", "36R(2)|M~Released~C(0)@d6@24R(2)@n_4b@"},
      // A shorter picture must not make the next one be missed.
      {"10L@D17B@@d17-@", "n4b", "10L@n4b@@n4b@"},
      {"10L@d2@20L@D17@", "d17", "10L@d17@20L@d17@"},
      {"10L@d2@", "", "10L@@"},
      {"10L@d2", "d17", "10L@d2"},  // no closing mark: left alone
  };
  for (const Case& c : cases) EXPECT_EQ(RewriteDatePictures(c.format, c.dateFormat), c.expected) << c.format;
}

TEST_F(Browse, AnotherStationsChangeShowsAtTheNextForcedRefreshAndItsDeleteIsNotReported) {
  addSongs(12);
  auto list = open();
  const QString first = selectedTitle(*list);
  rt::Table other(QStringLiteral("Tunavist"), QStringLiteral("TUN"), QStringLiteral("tvpdata"), 8,
                  TunavistRecord::layout());
  ASSERT_TRUE(other.open());
  TunavistRecord r(other);
  r.ID = text(list->rows()[0], Field::ID).toInt();
  ASSERT_TRUE(other.get(r, TunavistRecord::KeyID));
  r.Title = "Aaa Renamed";
  ASSERT_TRUE(other.put(r));
  EXPECT_EQ(selectedTitle(*list), first);
  list->windowGainedFocus();
  EXPECT_EQ(titles(*list).first(), "Aaa Renamed");

  // The other station deletes the selected song; the next action re-reads it without a word.
  ASSERT_TRUE(other.get(r, TunavistRecord::KeyID));
  ASSERT_TRUE(other.remove(r));
  testForm().accept = false;
  list->press(List::ButtonChange);
  list->windowGainedFocus();
  EXPECT_FALSE(titles(*list).contains("Aaa Renamed"));
  EXPECT_TRUE(prompts_.shown().empty());
  other.close();
}

TEST_F(Browse, QueryWizardFiltersSelectTheRightRowsForEachOperator) {
  const int n = 40;
  addSongs(n);
  auto list = open(1, 0, 60);
  ASSERT_TRUE(list->enabled(List::ButtonQuery));
  EXPECT_FALSE(list->enabled(List::ButtonReset));
  using Op = rt::QueryOperator;
  struct Case {
    const char* field;
    Op op;
    const char* value;
    std::function<bool(const GeneratedSong&)> expected;
  } cases[] = {
      {"TUN:Title", Op::IsEqualTo, "beat 1", [](const GeneratedSong& s) { return s.title == "Beat 1"; }},
      {"TUN:Media", Op::IsNotEqualTo, "cd", [](const GeneratedSong& s) { return s.media != "CD"; }},
      {"TUN:ChartNumber", Op::IsGreaterThan, "30", [](const GeneratedSong& s) { return s.chart > 30; }},
      {"TUN:ChartNumber", Op::IsLessThan, "5", [](const GeneratedSong& s) { return s.chart < 5; }},
      {"TUN:ChartNumber", Op::IsGreaterThanOrEqualTo, "30", [](const GeneratedSong& s) { return s.chart >= 30; }},
      {"TUN:ChartNumber", Op::IsLessThanOrEqualTo, "5", [](const GeneratedSong& s) { return s.chart <= 5; }},
      {"TUN:Title", Op::BeginsWith, "be", [](const GeneratedSong& s) { return s.title.startsWith("Be"); }},
      {"TUN:Title", Op::Contains, "EL", [](const GeneratedSong& s) { return s.title.contains("el"); }},
      {"TUN:Title", Op::DoesNotBeginWith, "b", [](const GeneratedSong& s) { return !s.title.startsWith("B"); }},
      {"TUN:Title", Op::DoesNotContain, "e", [](const GeneratedSong& s) { return !s.title.contains("e", Qt::CaseInsensitive); }},
      {"TUN:Live", Op::IsChecked, "", [](const GeneratedSong& s) { return s.live != 0; }},
      {"TUN:Live", Op::IsNotChecked, "", [](const GeneratedSong& s) { return s.live == 0; }},
  };
  for (const Case& c : cases) {
    rt::test::onNextModal([](QDialog* w) {
      rt::test::click(w, "And");
      rt::test::click(w, "Finish");
    });
    rt::test::onNextModal(
        [&c](QDialog* d) {
          auto* field = d->findChild<QComboBox*>("Field");
          rt::test::choose(d, "Field", field->itemText(field->findData(QString::fromLatin1(c.field))));
          auto* op = d->findChild<QComboBox*>("Operation");
          rt::test::choose(d, "Operation", op->itemText(op->findData(int(c.op))));
          if (*c.value) rt::test::type(d, "Value", QString::fromLatin1(c.value));
          rt::test::click(d, "OK");
        },
        "QueryElement");
    list->press(List::ButtonQuery);
    QStringList expected;
    for (int i = 0; i < n; ++i)
      if (c.expected(generatedSong(i))) expected << generatedSong(i).title;
    QStringList shown = titles(*list);
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << list->query().toStdString();
    EXPECT_TRUE(list->enabled(List::ButtonReset));
    list->press(List::ButtonReset);
    EXPECT_EQ(list->rows().size(), size_t(n));
    EXPECT_FALSE(list->enabled(List::ButtonReset));
  }
}

TEST_F(Browse, QueryAndRangeCombineAndTheSavedTabReturns) {
  addSongs(30);
  MED().Media = "CD";
  {
    auto list = open(2);
    rt::test::onNextModal([](QDialog* w) {
      rt::test::click(w, "Manual");
      rt::test::click(w, "Finish");
    });
    rt::test::onNextModal(
        [](QDialog* d) {
          rt::test::type(d, "Query", "TUN:ChartNumber < 12");
          rt::test::click(d, "OK");
        },
        "ManualQuery");
    list->press(List::ButtonQuery);
    EXPECT_EQ(list->rows().size(), 4u);  // CD songs 0, 3, 6, 9
    EXPECT_EQ(list->view().filter(), "(UPPER(TUN:Media) = UPPER(BRW1::Sort2:Reset:MED:Media)) AND (TUN:ChartNumber < 12)");
  }
  EXPECT_EQ(rt::Ini::getNumber(SettingsSection, "TestSongTab", 0, MainIniName), 2);
  AppSettings.SaveLastTab = 0;
  EXPECT_EQ(std::make_unique<List>(testSongList(), 0)->tab(), 1);
}

// Commands asked of the list while it waits for its form (a key the window system still gave the list, its
// Close pressed) run once the form has returned, in the order asked: the waiting command finishes on the page
// and view it opened the form from, each insert stores its own record, and the list closes last.
TEST_F(Browse, CommandsAskedWhileTheListWaitsForItsFormRunAfterItInOrder) {
  addSongs(3);
  auto list = open();
  std::vector<QString> events;
  QObject::connect(list.get(), &List::closeRequested, [&] { events.push_back(QStringLiteral("closed")); });
  testForm().prime = [&](TunavistRecord& t) {
    t.Title = events.empty() ? QStringLiteral("First") : QStringLiteral("Second");
    events.push_back(t.Title.text());
    if (events.size() > 1) return;
    // They come through the form's own event loop, as a key the window system still gives the list does.
    QEventLoop formLoop;
    QTimer::singleShot(0, &formLoop, [&] {
      list->key(rt::key::Insert);
      list->press(List::ButtonClose);
      formLoop.quit();
    });
    formLoop.exec();
    EXPECT_EQ(events, std::vector<QString>{"First"}) << "nothing ran while the form was open";
  };
  list->key(rt::key::Insert);
  EXPECT_EQ(events, (std::vector<QString>{"First", "Second", "closed"}));
  EXPECT_EQ(testForm().requests, (std::vector<int>{rt::RequestInsert, rt::RequestInsert}));
  QStringList stored;
  TunavistRecord song;
  rt::Cursor c(Tunavist, TunavistRecord::KeyID);
  c.setStart();
  while (c.next(song)) stored << rt::clip(song.Title.text());
  EXPECT_TRUE(stored.contains("First") && stored.contains("Second")) << qPrintable(stored.join(", "));
}
