// The song list and the song picker over the songs table, with the song form and the small tables' pickers
// they call, headless and with scripted answers.
#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <set>

#include "catalogue/AlbumFields.h"
#include "catalogue/BrowseSongs.h"
#include "foundation/BrowseWindow.h"
#include "catalogue/CreateArtistDatabase.h"
#include "catalogue/SelectFileNumber.h"
#include "catalogue/SongFields.h"
#include "catalogue/tests/FrameArea.h"
#include "catalogue/tests/ListTyping.h"
#include "catalogue/tests/SongFixture.h"
#include "foundation/CallerContext.h"
#include "foundation/FrameCommandTable.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Connection.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/OtherProgram.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;

namespace {

using List = PageLoadedBrowse;
using SongListTest = SongTest;
using SongPickerTest = SongTest;

// Where the song list and the picker keep a song's number in their rows.
constexpr size_t kListID = 15;
constexpr size_t kPickerID = 7;

std::unique_ptr<List> open(BrowseDefinition d, int request = 0, int visible = 10) {
  auto list = std::make_unique<List>(std::move(d), request);
  list->setVisibleRows(visible);
  list->windowOpened();
  return list;
}

std::vector<qint64> ids(const List& list, size_t column) {
  std::vector<qint64> out;
  for (const BrowseRow& r : list.rows()) out.push_back(r.values.at(column).toInt());
  return out;
}

qint64 selectedID(const List& list, size_t column) {
  return list.selected() > 0 ? list.rows()[size_t(list.selected() - 1)].values.at(column).toInt() : 0;
}

void selectID(List& list, size_t column, qint64 id) {
  for (size_t i = 0; i < list.rows().size(); ++i)
    if (list.rows()[i].values.at(column).toInt() == id) return list.select(int(i) + 1);
  ADD_FAILURE() << "no row for song " << id;
}

// Types into an entry of the song form as the user would.
void type(QDialog* d, const char* entry, const QString& text) { rt::test::type(d, QString::fromLatin1(entry), text); }

// Selects the row of a picker window that shows the text in its first column, paging down from the top.
void pick(QDialog* d, const QString& text) {
  List& list = static_cast<BrowseWindow*>(d)->list();
  list.scroll(List::Top);
  for (int page = 0; page < 10; ++page) {
    for (size_t i = 0; i < list.rows().size(); ++i)
      if (list.rows()[i].values.front().toText() == text) {
        list.select(int(i) + 1);
        rt::test::click(d, "Select");
        return;
      }
    list.scroll(List::PageDown);
  }
  ADD_FAILURE() << "no row " << text.toStdString();
  rt::test::click(d, "Close");
}

}  // namespace

TEST_F(SongListTest, AddCopyChangeAndDeleteGoThroughTheSongFormAndShowTheSong) {
  addSong(1, [](TunavistRecord& s) { s.Artist = "Abba"; });
  addSong(2, [](TunavistRecord& s) { s.Artist = "Beatles"; });
  addSong(3, [](TunavistRecord& s) { s.Artist = "Cream"; });
  auto list = open(BrowseSongsDefinition());
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({1, 2, 3}));

  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Adding Information");
    type(d, "TUN:Artist", "Doors");
    type(d, "TUN:Title", "Light My Fire");
    rt::test::click(d, "OK");
  });
  list->press(List::ButtonInsert);
  EXPECT_EQ(selectedID(*list, kListID), 4) << "the new song is shown selected";
  EXPECT_EQ(song(4).Title, "Light My Fire");

  selectID(*list, kListID, 2);
  EXPECT_EQ(list->dragText(), "2") << "a drag hands over the song's number";
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Adding Information");
    EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Title")->text(), "Song 2");
    rt::test::click(d, "OK");
  });
  list->press("Copy");
  EXPECT_EQ(song(5).Title, "Song 2");
  EXPECT_EQ(song(5).Artist, "Beatles");
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({1, 2, 5, 3, 4})) << "the copy is shown beside its source";

  selectID(*list, kListID, 1);
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Changing Information");
    type(d, "TUN:Artist", "Zappa");
    rt::test::click(d, "OK");
  });
  list->press(List::ButtonChange);
  EXPECT_EQ(song(1).Artist, "Zappa");
  EXPECT_EQ(selectedID(*list, kListID), 1) << "found again where it moved";
  EXPECT_EQ(list->selected(), 5);

  selectID(*list, kListID, 3);
  prompts.answer(rt::ButtonOk);
  list->press(List::ButtonDelete);
  EXPECT_EQ(prompts.captions(), QStringList({"Confirm Delete"}));
  EXPECT_EQ(songIds(), std::vector<qint32>({1, 2, 4, 5}));
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({2, 5, 4, 1}));

  rt::test::onNextModal([](QDialog* d) {
    type(d, "TUN:Title", "Never Mind");
    rt::test::click(d, "Cancel");
  });
  list->key(rt::key::Insert);
  EXPECT_EQ(songIds(), std::vector<qint32>({1, 2, 4, 5})) << "a cancelled add leaves nothing";
  EXPECT_EQ(SongFormResult(), "Cancel");
}

TEST_F(SongListTest, TheMediaAndCategoryTabsShowTheirRangeAndPrimeNewSongsWithIt) {
  other->addCategory(1, "Rock");
  other->addCategory(2, "Pop");
  addSong(1, [](TunavistRecord& s) { s.CategoryID = 1; });
  addSong(2, [](TunavistRecord& s) {
    s.Media = "LP";
    s.CategoryID = 2;
  });
  addSong(3, [](TunavistRecord& s) {
    s.Media = "LP";
    s.CategoryID = 1;
  });
  auto list = open(BrowseSongsDefinition());
  list->selectTab(4);
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({1})) << "no medium chosen yet: the first one, CD";
  rt::test::onNextModal([](QDialog* d) { pick(d, "LP"); });
  list->press("SelectMedia");
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({2, 3}));
  EXPECT_EQ(list->titleText(), "Songs - 3 entries") << "the whole table counts";
  EXPECT_TRUE(list->enabled("SelectMedia"));
  EXPECT_FALSE(list->enabled("SelectCategory")) << "on its own tab only";
  // Rows of other media read on another tab leave the chosen medium alone, and so does a picker closed
  // without a choice.
  list->selectTab(1);
  list->selectTab(4);
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({2, 3}));
  rt::test::onNextModal([](QDialog* d) {
    static_cast<BrowseWindow*>(d)->list().scroll(List::Top);
    rt::test::click(d, "Close");
  });
  list->press("SelectMedia");
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({2, 3}));

  // Select Media picks a medium no song has: the list is empty and a new song takes that medium.
  rt::test::onNextModal([](QDialog* d) { pick(d, "Tape"); });
  list->press("SelectMedia");
  EXPECT_TRUE(list->rows().empty());
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->findChild<QComboBox*>("TUN:Media")->currentText(), "Tape");
    rt::test::click(d, "OK");
  });
  list->press(List::ButtonInsert);
  EXPECT_EQ(song(4).Media, "Tape");
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({4}));
  {
    auto another = open(BrowseSongsDefinition());
    another->selectTab(4);
    EXPECT_EQ(ids(*another, kListID), std::vector<qint64>({4})) << "the choice holds for the rest of the run";
    {
      TableUse use{&Media};
      MediaRecord tape;
      tape.Media = "Tape";
      ASSERT_TRUE(Media.get(tape, MediaRecord::KeyMedia));
      ASSERT_TRUE(Media.remove(tape));
    }
    another->forceRefresh();
    another->refresh();
    EXPECT_EQ(ids(*another, kListID), std::vector<qint64>({1})) << "a medium gone from the list: the first one again";
  }

  // By Category starts at the category of the song selected elsewhere; Select Category changes it.
  list->selectTab(1);
  selectID(*list, kListID, 3);
  list->selectTab(5);
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({1, 3}));
  rt::test::onNextModal([](QDialog* d) { pick(d, "Pop"); });
  list->press("SelectCategory");
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({2}));
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->findChild<QComboBox*>("CAT:Category")->currentText(), "Pop");
    rt::test::click(d, "OK");
  });
  list->press(List::ButtonInsert);
  EXPECT_EQ(song(5).CategoryID, 2);
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({5, 2})) << "untitled, so first";
}

// Reopened on By Category (the last tab, kept), a list whose buffers hold no song yet shows a category with
// its songs: the one last chosen in this run while it exists, else the first by name.
TEST_F(SongListTest, AListReopenedOnByCategoryShowsACategoryAndItsSongs) {
  other->addCategory(1, "Rock");
  other->addCategory(2, "Pop");
  addSong(1, [](TunavistRecord& s) { s.CategoryID = 1; });
  addSong(2, [](TunavistRecord& s) { s.CategoryID = 2; });
  addSong(3, [](TunavistRecord& s) { s.CategoryID = 1; });
  AppSettings.SaveLastTab = 1;
  rt::Ini::putNumber(SettingsSection, QStringLiteral("SongTab"), 5, MainIniName);
  auto reopened = [] {
    CAT().clear();
    TUN().clear();
    return open(BrowseSongsDefinition());
  };
  {
    auto list = reopened();
    EXPECT_EQ(list->tab(), 5);
    EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({2})) << "none chosen: the first category, Pop";
    rt::test::onNextModal([](QDialog* d) { pick(d, "Rock"); });
    list->press("SelectCategory");
    EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({1, 3}));
  }
  EXPECT_EQ(ids(*reopened(), kListID), std::vector<qint64>({1, 3})) << "the category chosen last";
  {
    TableUse use{&Categories};
    CategoriesRecord rock;
    rock.CategoryID = 1;
    ASSERT_TRUE(Categories.get(rock, CategoriesRecord::KeyCategoryID));
    ASSERT_TRUE(Categories.remove(rock));
  }
  EXPECT_EQ(ids(*reopened(), kListID), std::vector<qint64>({2})) << "a category gone: the first again";
  AppSettings.SaveLastTab = 0;
}

TEST_F(SongListTest, TheTitleCountsEverySongAndTheTabsFollowTheSettings) {
  for (int i = 1; i <= 12; ++i) addSong(i);

  struct Case {
    const char* prompt;
    const char* lastTab;
    const char* header;
  } const cases[] = {{"", "By UDK", "User Defined Key Field"},
                     {"Custom Field Name", "By Custom Fie", "Custom Field Name"},
                     {"Mood~Tempo", "By Mood~Tempo", "MoodTempo"}};
  for (const Case& c : cases) {
    AppSettings.UDKPrompt = c.prompt;
    const BrowseDefinition d = BrowseSongsDefinition();
    EXPECT_EQ(d.sorts.back().tab, c.lastTab);
    const auto columns = rt::parseListFormat(d.format);
    ASSERT_TRUE(columns) << c.prompt;
    EXPECT_EQ((*columns)[9].header.value_or(QString()), c.header);
    EXPECT_EQ((*columns)[10].header.value_or(QString()), "Last Played") << "the columns after it stay whole";
  }
  AppSettings.UDKPrompt.clear();

  {
    auto list = open(BrowseSongsDefinition());
    EXPECT_EQ(list->titleText(), "Songs - 12 entries");
    list->selectTab(7);
  }
  EXPECT_EQ(rt::Ini::getNumber(SettingsSection, "SongTab", 0, MainIniName), 7) << "By BPM";
  AppSettings.SaveLastTab = 1;
  EXPECT_EQ(open(BrowseSongsDefinition())->tab(), 7);
  AppSettings.SaveLastTab = 0;
  EXPECT_EQ(open(BrowseSongsDefinition())->tab(), 1);
}

// Two song lists open; a song is added (here by another station) while the user works in the first: the
// second, behind it and never clicked, tells the new count as soon as the user goes from window to window.
// A list behind another shows what is stored now, its rows and the count in its title alike, once the user
// goes to another window: after another station wrote, and after a form of the list in front stored its
// record, but not while that form is open and its record not yet stored.
TEST_F(SongListTest, AListBehindAnotherShowsTheRowsItsTitleCounts) {
  addSong(1);
  QPointer<BrowseWindow> front = new BrowseWindow(BrowseSongsDefinition());
  QPointer<BrowseWindow> behind = new BrowseWindow(BrowseSongsDefinition());
  behind->run(rt::Invocation::Started);
  front->run(rt::Invocation::Started);
  ASSERT_TRUE(rt::test::activate(front));
  const auto shows = [&](int songs) {
    EXPECT_EQ(behind->windowTitle(), QStringLiteral("Songs - %1 entries").arg(songs));
    EXPECT_EQ(behind->table()->model()->rowCount(), songs) << "the rows the title counts";
  };
  shows(1);

  other->addSong(2, "CD", 0);
  QDialog elsewhere;
  elsewhere.show();
  ASSERT_TRUE(rt::test::activate(&elsewhere));
  ASSERT_TRUE(rt::test::activate(front));
  shows(2);

  bool checked = false;
  rt::test::onNextModal([&](QDialog* d) {
    ASSERT_TRUE(rt::test::activate(d));
    shows(2);
    type(d, "TUN:Title", "Song 3");
    rt::test::click(d, "OK");
    checked = true;
  });
  rt::test::click(front, "Insert");
  ASSERT_TRUE(checked);
  ASSERT_TRUE(rt::test::waitUntil([&] { return behind->table()->model()->rowCount() == 3; }));
  shows(3);
  front->close();
  behind->close();
  rt::test::waitUntil([&] { return !front && !behind; });
}

// Typed, a row clicked, typed again: the second search starts afresh instead of going on from the first,
// whether the click chose another row or the row the first search found.
TEST_F(SongListTest, ARowClickedStartsTheNextTypedSearchAfresh) {
  const char* artists[] = {"Abba", "Beatles", "Cream", "Dance", "Sky"};
  for (int i = 0; i < 5; ++i) addSong(i + 1, [&](TunavistRecord& s) { s.Artist = artists[i]; });
  struct Case {
    const char* clicked;
    int row;  // the row clicked, 0-based on the page the first search left
  } const cases[] = {{"another row", 0}, {"the row found", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    rt::test::onNextModal([&](QDialog* d) {
      auto* w = static_cast<BrowseWindow*>(d);
      QTableView* t = w->table();
      const auto selectedArtist = [t] { return t->model()->index(t->currentIndex().row(), 0).data().toString(); };
      const auto clickRow = [t](int row) { rt::test::clickOn(t->viewport(), t->visualRect(t->model()->index(row, 0)).center()); };
      clickRow(0);
      rt::test::typeKeys(w, "Dan");
      ASSERT_EQ(selectedArtist(), "Dance");
      ASSERT_EQ(t->currentIndex().row(), 3);
      clickRow(c.row);
      EXPECT_EQ(w->list().locatorText(), "");
      EXPECT_EQ(w->findChild<QLabel*>("Locator")->text(), "");
      rt::test::typeKeys(w, "Sk");
      EXPECT_EQ(w->list().locatorText(), "Sk");
      EXPECT_EQ(w->findChild<QLabel*>("Locator")->text(), "Sk");
      EXPECT_EQ(selectedArtist(), "Sky");
      d->reject();
    });
    rt::openWindow<BrowseWindow>(rt::Invocation::Called, BrowseSongsDefinition());
  }
}

TEST_F(SongListTest, ChartAndBpmTabsJumpByTheirNumericThumbTables) {
  // Chart numbers 1 to 30 and BPM 62 to 120: entry 50 of the tables is 15 and 90, both song 15's.
  for (int i = 1; i <= 30; ++i) addSong(i, [i](TunavistRecord& s) {
      s.ChartNumber = quint8(i);
      s.BeatsPerMinute = 60 + 2 * i;
    });
  struct Case {
    int tab;
    qint64 low, high, middle;
    qint64 song;
  } const cases[] = {{6, 1, 30, 15, 15}, {7, 62, 120, 90, 15}};
  auto list = open(BrowseSongsDefinition());
  for (const Case& c : cases) {
    list->selectTab(c.tab);
    const std::vector<rt::Value>& thumb = list->thumbTable();
    ASSERT_EQ(thumb.size(), 100u) << c.tab;
    EXPECT_EQ(thumb.front().toInt(), c.low);
    EXPECT_EQ(thumb.back().toInt(), c.high);
    EXPECT_EQ(thumb[49].toInt(), c.middle);
    list->thumbReleased(50);
    EXPECT_EQ(ids(*list, kListID).front(), c.song) << c.tab;
    EXPECT_EQ(list->thumbPosition(), 49) << "entry 49 is the first to reach the song's value, as truncated";
  }
}

TEST_F(SongListTest, TheFramesSongCommandsStartTheSongList) {
  for (int i = 1; i <= 3; ++i) addSong(i);
  for (const int control : {-32, -78}) {
    const FrameCommand& c = *FrameCommandFor(control);
    EXPECT_TRUE(FrameCommandAvailable(c)) << control;
    EXPECT_EQ(FrameProcedure(c), "BrowseSongs") << control;
  }
  EXPECT_NE(rt::Procedures::start(FrameProcedure(*FrameCommandFor(-32))), 0);
  QWidget* started = nullptr;
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("BrowseSongs") && w->isVisible()) started = w;
    return started && started->windowTitle() == QLatin1String("Songs - 3 entries");
  }));
  // One Print button, the current tab's; Select Media only on By Media.
  auto shown = [&](const char* name) {
    int n = 0;
    for (QPushButton* b : started->findChildren<QPushButton*>(QString::fromLatin1(name))) n += b->isVisible();
    return n;
  };
  EXPECT_EQ(shown("Print"), 1);
  EXPECT_EQ(shown("SelectMedia"), 0);
  rt::test::chooseTab(started, "By Media");
  EXPECT_EQ(shown("Print"), 1);
  EXPECT_EQ(shown("SelectMedia"), 1);
  QPointer<QWidget> alive(started);
  rt::test::click(started, "Close");
  EXPECT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

// Another station adds songs while the list waits behind another window; the list shows them once it is
// activated again, whether it showed songs before or none: as the frame's own window (the program comes
// back from another program) or as the window inside the frame that the user clicks.
TEST_F(SongListTest, ActivationShowsTheSongsAnotherStationAddedEvenToAnEmptyList) {
  FrameArea inFrame;
  QMainWindow& frame = inFrame.frame;
  QMdiArea* area = inFrame.area;
  QWidget otherProgram;
  otherProgram.resize(100, 100);
  otherProgram.show();
  qint32 next = 1;
  for (const bool fromInside : {false, true}) {
    for (const int songs : {0, 2}) {
      SCOPED_TRACE(QStringLiteral("%1 songs, %2").arg(songs).arg(fromInside ? "inside the frame" : "from another program").toStdString());
      Tunavist.close();
      QFile::remove(Tunavist.physicalName());
      FileUseCount(Tunavist) = 0;
      UseTable(Tunavist);
      for (int i = 0; i < songs; ++i) addSong(next++);
      frame.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
      EXPECT_NE(rt::Procedures::start(QStringLiteral("BrowseSongs")), 0);
      QMdiSubWindow* list = nullptr;
      ASSERT_TRUE(rt::test::waitUntil([&] {
        for (QMdiSubWindow* sub : area->subWindowList())
          if (sub->widget()->objectName() == QLatin1String("BrowseSongs")) list = sub;
        return list && list->widget()->windowTitle() == QStringLiteral("Songs - %1 entries").arg(songs);
      }));
      auto* table = list->widget()->findChild<QTableView*>();
      auto* sibling = area->addSubWindow(new QWidget);
      sibling->show();
      if (fromInside) {
        area->setActiveSubWindow(sibling);
      } else {
        area->setActiveSubWindow(list);
        otherProgram.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otherProgram));
      }

      rt::Table station(QStringLiteral("Tunavist"), QStringLiteral("TUN"), QStringLiteral("tvpdata"), 8,
                        TunavistRecord::layout());
      ASSERT_TRUE(station.open());
      for (int i = 0; i < 3; ++i) {
        TunavistRecord s(station);
        s.ID = next++;
        s.Title = QStringLiteral("Theirs %1").arg(s.ID);
        ASSERT_TRUE(station.add(s));
      }
      station.close();

      if (fromInside) {
        rt::test::clickOn(table);
      } else {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
      }
      const QString now = QStringLiteral("Songs - %1 entries").arg(songs + 3);
      EXPECT_TRUE(rt::test::waitUntil([&] { return list->widget()->windowTitle() == now; }))
          << list->widget()->windowTitle().toStdString();
      EXPECT_EQ(table->model()->rowCount(), songs + 3);
      QPointer<QWidget> alive(list);
      rt::test::click(list->widget(), "Close");
      ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
      delete sibling;
    }
  }
}

TEST_F(SongListTest, PrintImportExportAndAlbumCallWhatTheProgramHolds) {
  addAlbum(5, "Queen", "Jazz");
  addSong(1, [](TunavistRecord& s) { s.Artist = "Abba"; });
  addSong(2, [](TunavistRecord& s) {
    s.Artist = "Queen";
    s.AlbumID = 5;
  });
  auto list = open(BrowseSongsDefinition());
  EXPECT_EQ(list->popupText(), "&Add|&Change|&Delete|-|~&Print|-|&Query|-|~&Import|~&Export");

  calls().clear();
  fake("PrintTUN:SongsByTitle");
  EXPECT_FALSE(list->enabled("Print")) << "By Artist prints another report";
  list->selectTab(2);
  EXPECT_EQ(list->popupText(), "&Add|&Change|&Delete|-|&Print|-|&Query|-|~&Import|~&Export");
  list->press("Print");
  EXPECT_TRUE(rt::test::waitUntil([] { return calls().contains("PrintTUN:SongsByTitle"); }));

  // The album form of the selected song leaves its own context behind; the list's next song is a free one.
  fake("UpdateAlbum", [] {
    EXPECT_EQ(rt::RequestCode(), rt::RequestChange);
    EXPECT_EQ(ALB().AlbumID, 5);
    SongAlbumContext() = AlbumSong;
    GLOSide() = 2;
  });
  list->selectTab(1);
  selectID(*list, kListID, 1);
  EXPECT_FALSE(list->enabled("Album")) << "a song of no album";
  selectID(*list, kListID, 2);
  EXPECT_TRUE(list->enabled("Album"));
  list->press("Album");
  EXPECT_TRUE(calls().contains("UpdateAlbum"));
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_TRUE(d->findChild<QLineEdit*>("TUN:Album")->isEnabled());
    EXPECT_FALSE(d->findChild<QPushButton*>("DefaultWithAlbum")->isHidden());
    EXPECT_EQ(d->findChild<QSpinBox*>("TUN:Side")->value(), 1);
    rt::test::click(d, "Cancel");
  });
  list->press(List::ButtonInsert);
}

TEST_F(SongListTest, TheQueryOffersTheAlbumTheCategoryAndTheSongOfEachSong) {
  auto list = open(BrowseSongsDefinition());
  EXPECT_TRUE(list->enabled(List::ButtonQuery));
  EXPECT_FALSE(list->enabled(List::ButtonReset));
  const rt::QueryFieldsQueue& q = list->queryFields();
  ASSERT_EQ(q.fields.size(), SongQueryFields().size());
  auto field = [&](const char* name) {
    for (const rt::QueryField& f : q.fields)
      if (f.name == QLatin1String(name)) return f;
    ADD_FAILURE() << name;
    return rt::QueryField();
  };
  EXPECT_EQ(q.fields.front().description, "Artist");
  EXPECT_EQ(field("ALB:Notes").length, 2000);
  EXPECT_EQ(field("TUN:CategoryID").dataType, rt::QueryField::Number);
  EXPECT_EQ(field("TUN:Skips").control, rt::QueryField::CheckBox);
  EXPECT_EQ(field("TUN:Skips").options, "Skips");
  EXPECT_EQ(field("TUN:EndType").choices(), QStringList({"Slow", "Fast", "Abrupt"}));
  EXPECT_EQ(field("TUN:AdditionalInformation2").description, "Addition Information (2)");
  EXPECT_EQ(q.caption(field("ALB:Artist")), "Artist (Album)");
  EXPECT_EQ(q.caption(field("TUN:Artist")), "Artist (Song)");
  EXPECT_EQ(q.caption(field("MED:Media")), "Media (Media Formats)");
  EXPECT_EQ(q.caption(field("TUN:Title")), "Title");

  // The medium is the song's own as the media list holds it: a query on it finds the songs of that medium.
  addSong(1, [](TunavistRecord& s) { s.Media = "LP"; });
  addSong(2);
  addSong(3, [](TunavistRecord& s) { s.Media = "lp"; });
  addSong(4, [](TunavistRecord& s) { s.Media = "Reel"; });
  rt::test::onNextModal([](QDialog* w) {
    rt::test::click(w, "Manual");
    rt::test::click(w, "Finish");
  });
  rt::test::onNextModal(
      [](QDialog* d) {
        rt::test::type(d, "Query", "MED:Media = 'LP' OR MED:Media = ''");
        rt::test::click(d, "OK");
      },
      "ManualQuery");
  list->press(List::ButtonQuery);
  EXPECT_EQ(ids(*list, kListID), std::vector<qint64>({1, 3, 4})) << "a medium not in the list has none";
}

TEST_F(SongPickerTest, ThePickerOpensOnTheCallersSongAndAnswersWithTheOneChosen) {
  other->addCategory(1, "Rock");
  for (int i = 1; i <= 15; ++i) addSong(i, [i](TunavistRecord& s) {
      s.Artist = QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0'));
      s.CategoryID = i == 10 ? 1 : 0;
    });
  TUN() = song(9);
  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal(
      [](QDialog* d) {
        auto* w = static_cast<BrowseWindow*>(d);
        EXPECT_EQ(w->windowTitle(), "Browse Music Database - 15 entries");
        EXPECT_EQ(selectedID(w->list(), kPickerID), 9) << "opens on the caller's song";
        auto* tabs = w->findChild<QTabBar*>("Sheet");
        EXPECT_EQ(tabs->tabText(0), "By Artist   ");
        EXPECT_EQ(tabs->tabText(1), "By Title");
        EXPECT_FALSE(w->findChild<QPushButton*>("Insert"));
        QTest::keyClick(w->table(), Qt::Key_Down);
        QTest::keyClick(w->table(), Qt::Key_Return);
      },
      "SelectFileNumber");
  EXPECT_TRUE(rt::Procedures::call("SelectFileNumber"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(TUN().ID, 10);
  EXPECT_EQ(CAT().Category, "Rock") << "with its category";

  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    rt::test::chooseTab(w, "By Title");
    EXPECT_EQ(w->findChild<QTabBar*>("Sheet")->tabText(0), "By Artist");
    EXPECT_EQ(w->findChild<QTabBar*>("Sheet")->tabText(1), "By Title   ");
    QTest::keyClick(w->table(), Qt::Key_Down);
    rt::test::click(w, "Close");
  });
  rt::Procedures::call("SelectFileNumber");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(TUN().ID, 11) << "the song selected when it closed";
}

TEST_F(SongPickerTest, CalledWithoutTheSelectRequestItOnlyBrowses) {
  for (int i = 1; i <= 3; ++i) addSong(i);
  auto list = open(SelectFileNumberDefinition());
  EXPECT_FALSE(list->visibleButton(List::ButtonInsert));
  EXPECT_FALSE(list->visibleButton(List::ButtonSelect));
  EXPECT_EQ(list->popupText(), "~&Select");
  list->doubleClick();
  list->key(rt::key::Insert);
  list->key(rt::key::Delete);
  list->key(rt::key::CtrlEnter);
  EXPECT_EQ(songIds(), std::vector<qint32>({1, 2, 3}));
  EXPECT_EQ(list->response(), rt::ResponseCancelled);
}

TEST_F(SongPickerTest, ChartNumbersLocateByValueAndTheThumbOnlyTellsTheEnds) {
  for (int i = 1; i <= 30; ++i) addSong(i, [i](TunavistRecord& s) { s.ChartNumber = quint8(i); });
  auto list = open(SelectFileNumberDefinition(), rt::RequestSelect);
  list->selectTab(6);
  list->key('1', "1");
  list->key('2', "2");
  EXPECT_EQ(selectedID(*list, kPickerID), 12) << "the typed text read as a number";
  struct Step {
    List::Scroll scroll;
    int thumb;
  } const steps[] = {{List::PageDown, 100}, {List::PageUp, 50}, {List::LineUp, 50}, {List::Top, 0},
                     {List::LineUp, 0},     {List::LineDown, 50}, {List::Bottom, 100}};
  for (const Step& s : steps) {
    list->scroll(s.scroll);
    EXPECT_EQ(list->thumbPosition(), s.thumb) << int(s.scroll);
  }
  const std::vector<qint64> page = ids(*list, kPickerID);
  list->thumbReleased(50);
  EXPECT_EQ(ids(*list, kPickerID), page) << "between the ends the thumb does nothing";
  list->thumbReleased(1);
  EXPECT_EQ(ids(*list, kPickerID).front(), 1);
}

TEST_F(SongPickerTest, ACategoryNoSongUsesLeavesNothingToSelect) {
  other->addCategory(1, "Rock");
  other->addCategory(2, "Jazz");
  addSong(1, [](TunavistRecord& s) { s.CategoryID = 1; });
  addSong(2);
  auto list = open(SelectFileNumberDefinition(), rt::RequestSelect);
  selectID(*list, kPickerID, 2);
  EXPECT_EQ(list->rows()[size_t(list->selected() - 1)].values.at(6).toText(), "") << "no category, listed blank";
  CAT().CategoryID = 2;
  list->selectTab(5);
  EXPECT_TRUE(list->rows().empty());
  EXPECT_EQ(list->popupText(), "~&Select");
  EXPECT_FALSE(list->enabled(List::ButtonSelect));
  rt::test::onNextModal([](QDialog* d) { pick(d, "Rock"); });
  list->press("SelectCategory");
  EXPECT_EQ(ids(*list, kPickerID), std::vector<qint64>({1}));
  EXPECT_TRUE(list->enabled(List::ButtonSelect));
}

// One record another program (or damage) left with values that do not fit its fields, 1,500 rows down a
// list of 2,000 songs: paging down reaches the end with every other song, the list stays open, and the
// record is named once; the artist build reads past it to the last song. The same for an album the songs
// join: their rows show what of it fits.
TEST_F(SongListTest, ADamagedRecordIsLeftOutNamedOnceAndTheListAndTheArtistBuildGoOn) {
  struct Case {
    const char* what;
    rt::Table& table;
    const char* set;
    qint32 song;  // the song left out; 0 when none is
  };
  const Case cases[] = {
      {"a track number of 9e18", Tunavist, "TrackNumber = 9000000000000000000", 1501},
      {"a title of 100,001 characters", Tunavist, "Title = substr(hex(zeroblob(50001)), 1, 100001)", 1502},
      {"a whole number stored as a REAL", Tunavist, "Time = 12.5", 1503},
      {"an artist stored as bytes", Tunavist, "Artist = x'00ff'", 1504},
      {"an album's release date of 9e18", Album, "ReleaseDate = 9000000000000000000", 0},
  };
  constexpr qint32 kSongs = 2000;
  {
    rt::WriteTransaction write({&Tunavist});
    ASSERT_TRUE(write.begun());
    for (qint32 id = 1; id <= kSongs; ++id)
      addSong(id, [id](TunavistRecord& s) {
        s.Artist = QStringLiteral("Artist %1").arg(id / 10, 3, 10, QLatin1Char('0'));
        s.AlbumID = id > 1490 && id <= 1510 ? 1 : 0;
      });
    ASSERT_TRUE(write.commit());
  }
  addAlbum(1, QStringLiteral("Artist 150"), QStringLiteral("Album of 150"));
  std::set<qint64> left;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 row = c.song ? c.song : 1;
    {
      auto another = rt::Connection::open(c.table.physicalName(), rt::Connection::Mode::ReadWrite);
      ASSERT_TRUE(another && another->exec(QStringLiteral("UPDATE records SET %1 WHERE _id = %2").arg(c.set).arg(row)));
    }
    if (c.song) left.insert(c.song);
    prompts.answer(rt::ButtonOk);
    auto list = open(BrowseSongsDefinition(), 0, 30);
    bool closed = false;
    QObject::connect(list.get(), &List::closeRequested, [&] { closed = true; });
    std::set<qint64> seen;
    for (int page = 0; page < 100 && !closed; ++page) {
      for (const BrowseRow& r : list->rows()) seen.insert(r.values.at(kListID).toInt());
      list->scroll(List::PageDown);
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(seen.size(), size_t(kSongs) - left.size());
    for (qint64 id : left) EXPECT_FALSE(seen.count(id)) << id;
    ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.done(); })) << "the record is named";
    const QString told = prompts.shown().back().text;
    EXPECT_EQ(prompts.shown().back().caption, "Damaged Record");
    EXPECT_TRUE(told.startsWith(QStringLiteral("Record %1 of the %2 file").arg(row).arg(c.table.label()))) << told.toStdString();
    list.reset();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.done()) << "named once";
  }

  Artists.close();
  ASSERT_TRUE(QFile::remove(Artists.physicalName()));
  OpenDataFile(Artists);
  CreateArtistDatabase();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted) << "the build runs to the last song";
  EXPECT_EQ(Artists.records(), kSongs / 10 + 1);
}

// A list's title counts the records it can show from the start, also before any page has met the records
// another program left damaged (here two in the middle of the list's order): going to the top and to the
// bottom, and typing to where they would stand, leave it as it is.
TEST_F(SongListTest, AListsTitleCountsWhatItCanShowBeforeItMeetsTheDamagedRecords) {
  {
    rt::WriteTransaction write({&Tunavist});
    ASSERT_TRUE(write.begun());
    for (qint32 id = 1; id <= 104; ++id)
      addSong(id, [id](TunavistRecord& s) {
        s.Artist = QStringLiteral("Artist %1").arg(id == 1 ? 50 : id == 103 ? 60 : id, 3, 10, QLatin1Char('0'));
      });
    ASSERT_TRUE(write.commit());
  }
  {
    auto another = rt::Connection::open(Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
    ASSERT_TRUE(another && another->exec(QStringLiteral("UPDATE records SET Time = 12.5 WHERE _id IN (1, 103)")));
  }
  auto list = open(BrowseSongsDefinition(), 0, 10);
  EXPECT_EQ(list->titleText(), "Songs - 102 entries");
  for (const List::Scroll end : {List::Bottom, List::Top}) {
    list->scroll(end);
    EXPECT_EQ(list->titleText(), "Songs - 102 entries") << end;
  }
  prompts.answer(rt::ButtonOk);
  typeText(*list, "artist 05");
  EXPECT_EQ(list->titleText(), "Songs - 102 entries") << "the locator met them";
  ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.done(); })) << "and they are named";
  std::set<qint64> shown;
  list->scroll(List::Top);
  for (int page = 0; page < 12; ++page, list->scroll(List::PageDown))
    for (const BrowseRow& r : list->rows()) shown.insert(r.values.at(kListID).toInt());
  EXPECT_EQ(shown.size(), 102u) << "as many as the title counts";
}

// Another program writing with REPLACE, the sqlite3 shell or Python, leaves the list's title counting the
// songs the list shows: a song replaced is not counted on, a replace of two songs at once takes both off, a
// damaged song replaced by a sound one is counted again, and an empty table counts from nothing.
TEST_F(SongListTest, AListsTitleCountsTheSongsShownAfterAnotherProgramWritesWithReplace) {
  struct Case {
    const char* what;
    const char* sql;
    size_t listed;
  } const cases[] = {
      {"a song replaced by number", "INSERT OR REPLACE INTO records(ID, Title) VALUES(2, 'Again')", 3},
      {"two songs replaced by one, by row id and number", "REPLACE INTO records(_id, ID) VALUES(1, 3)", 2},
      {"a song's number changed onto another's", "UPDATE OR REPLACE records SET ID = 1 WHERE ID = 2", 2},
      {"a damaged song replaced", "INSERT OR REPLACE INTO records(ID, Title) VALUES(4, 'Sound')", 4},
      {"an empty table", "DELETE FROM records; INSERT OR REPLACE INTO records(ID) VALUES(1); REPLACE INTO records(ID) VALUES(1)", 1},
  };
  prompts.answer(rt::ButtonOk);  // the damaged song is named once, as the list first meets it
  for (const rt::test::SqlWriter writer : {rt::test::SqlWriter::Shell, rt::test::SqlWriter::Python})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer == rt::test::SqlWriter::Shell ? "sqlite3: " : "python3: ") + c.what);
      {
        auto another = rt::Connection::open(Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
        ASSERT_TRUE(another && another->exec(QStringLiteral("DELETE FROM records")));
      }
      for (qint32 id = 1; id <= 4; ++id) addSong(id);
      {
        auto another = rt::Connection::open(Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
        ASSERT_TRUE(another && another->exec(QStringLiteral("UPDATE records SET Time = 12.5 WHERE ID = 4")));
      }
      EXPECT_EQ(open(BrowseSongsDefinition(), 0, 30)->titleText(), "Songs - 3 entries");
      ASSERT_TRUE(rt::test::writeAsAnotherProgram(writer, Tunavist.physicalName(), QString::fromLatin1(c.sql)));
      auto list = open(BrowseSongsDefinition(), 0, 30);
      EXPECT_EQ(list->titleText(), QStringLiteral("Songs - %1 entries").arg(c.listed));
      EXPECT_EQ(list->rows().size(), c.listed);
    }
  EXPECT_TRUE(rt::test::waitUntil([&] { return prompts.done(); }));
}

// A list's title counts the records it can show: records another program left damaged, here the first and
// the last (which the list meets as it opens), are not counted, in the song list and in the album list.
TEST_F(SongListTest, AListsTitleLeavesOutTheDamagedRecordsItCannotShow) {
  for (qint32 id = 1; id <= 5; ++id) {
    addSong(id);
    addAlbum(id, QStringLiteral("Artist %1").arg(id), QStringLiteral("Album %1").arg(id));
  }
  struct Case {
    const char* what;
    rt::Table& table;
    BrowseDefinition (*definition)();
    QString (*title)();  // what the window shows as its title
    const char* expected;
  };
  const Case cases[] = {
      {"songs", Tunavist, BrowseSongsDefinition, [] { return SongCountTitle(QStringLiteral("Songs - ")); },
       "Songs - 3 entries"},
      {"albums", Album, [] { return AlbumListDefinition(QStringLiteral("BrowseAlbums"), true); }, AlbumsTitle,
       "Albums - 3 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto another = rt::Connection::open(c.table.physicalName(), rt::Connection::Mode::ReadWrite);
      ASSERT_TRUE(another && another->exec(QStringLiteral("UPDATE records SET Notes = x'41ff' WHERE _id IN (1, 5)")));
    }
    prompts.answer(rt::ButtonOk);
    auto list = open(c.definition(), 0, 30);
    EXPECT_EQ(list->rows().size(), 3u);
    EXPECT_EQ(c.title(), c.expected);
    ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.done(); }));
  }
}
