#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "catalogue/SongFields.h"
#include "foundation/BrowseWindow.h"
#include "catalogue/tests/FrameArea.h"
#include "catalogue/tests/TestSongList.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Drag.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Date.h"

using namespace tvp;
using namespace tvp::test;

namespace {

QString cell(QTableView* t, int row, int column) { return t->model()->index(row, column).data().toString(); }

class BrowseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testForm() = TestForm();
    AppSettings = Settings();
    AppSettings.DateFormat = QStringLiteral("d17");
    Buffers() = RecordBuffers();
  }
  // The test list over n songs, started and showing its page.
  static BrowseWindow* startedList(int songs) {
    addSongs(songs);
    auto* w = new BrowseWindow(testSongList());
    w->resize(600, 400);
    w->run(rt::Invocation::Started);
    EXPECT_TRUE(rt::test::waitUntil([&] { return w->table()->model()->rowCount() == songs; }));
    return w;
  }
  rt::test::Sandbox sandbox_;
  rt::test::ScriptedPrompts prompts_;
};

}  // namespace

TEST_F(BrowseWindowTest, ShowsThePageThroughTheFormatAndTypesIntoTheLocator) {
  BrowseWindow* w = startedList(5);
  QPointer<BrowseWindow> alive(w);
  QTableView* table = w->table();
  EXPECT_EQ(cell(table, 0, 0), "Alpha 0");
  EXPECT_EQ(cell(table, 0, 4).trimmed(), "0");
  EXPECT_FALSE(cell(table, 0, 3).isEmpty());  // the last-played date through the user's date picture
  EXPECT_TRUE(w->thumb()->isHidden());        // one page: no scroll bar

  QTest::keyClicks(table, "be");
  EXPECT_EQ(w->findChild<QLabel*>("Locator")->text(), "be");
  EXPECT_EQ(cell(table, table->currentIndex().row(), 0), "Beat 1");
  EXPECT_FALSE(w->findChild<QPushButton*>("Select"));

  // The popup's second entry presses Change.
  testForm().accept = false;
  rt::test::onNextPopup(2);
  emit table->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(rt::test::waitUntil([] { return !testForm().requests.empty(); }));
  EXPECT_EQ(testForm().requests, std::vector<int>({rt::RequestChange}));

  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_FALSE(rt::Ini::get("TestSongList", "SRCF?Browse", "", ".\\POSITION.INI").isEmpty());
  EXPECT_FALSE(rt::Ini::get("TestSongList", "Width", "", ".\\POSITION.INI").isEmpty());
}

TEST_F(BrowseWindowTest, AListInTheFrameShowsWhatAnotherWindowWroteWhenItIsBroughtToTheFront) {
  addSongs(3);
  FrameArea inFrame;
  QMdiArea* area = inFrame.area;
  // The title shown as the song form would make it: from the song buffer of the list's own thread.
  BrowseDefinition d = testSongList();
  d.fields.front() = {QStringLiteral("Title"), [] { return rt::Value(TUN().Title.text()); }};
  QPointer<BrowseWindow> lists[2];
  for (auto& w : lists)
    rt::Thread::start([&w, d] {
      w = new BrowseWindow(d);
      w->run(rt::Invocation::Started);
    });
  ASSERT_TRUE(rt::test::waitUntil([&] { return lists[1] && lists[1]->table()->model()->rowCount() == 3; }));
  auto* behind = qobject_cast<QMdiSubWindow*>(rt::outerWindow(lists[0]));
  ASSERT_TRUE(behind);
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(rt::outerWindow(lists[1])));

  {
    TableUse use{&Tunavist};
    TunavistRecord r(Tunavist);
    r.ID = 99;
    r.Title = "Aardvark";
    ASSERT_TRUE(Tunavist.add(r));
  }
  area->setActiveSubWindow(behind);
  EXPECT_TRUE(rt::test::waitUntil([&] { return lists[0]->table()->model()->rowCount() == 4; }));
  EXPECT_EQ(cell(lists[0]->table(), 0, 0), "Aardvark");

  for (auto& w : lists) rt::test::click(w, "Close");
  EXPECT_TRUE(rt::test::waitUntil([&] { return lists[0].isNull() && lists[1].isNull(); }));
}

TEST_F(BrowseWindowTest, APickerReturnsTheChosenRecord) {
  addSongs(12);
  TUN().Title = "Cat 5";
  TUN().Artist = "Abba";
  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    EXPECT_EQ(cell(w->table(), w->table()->currentIndex().row(), 0), "Cat 5");
    QTest::keyClick(w->table(), Qt::Key_Down);
    rt::test::click(w, "Select");
  });
  EXPECT_EQ(rt::openWindow<BrowseWindow>(rt::Invocation::Called, testSongList()), rt::ResponseCompleted);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(TUN().Title, "Dream 6");
}

TEST_F(BrowseWindowTest, NumbersAndDatesAreNeverCutByANarrowColumnWhileTextKeepsItsWidth) {
  addSongs(1);
  {
    // Two-digit months and days make a numeric date its widest.
    TableUse use{&Tunavist};
    TunavistRecord r(Tunavist);
    r.ID = 1;
    ASSERT_TRUE(Tunavist.get(r, TunavistRecord::KeyID));
    r.LastPlayed = rt::dayNumber(2001, 12, 28);
    ASSERT_TRUE(Tunavist.put(r));
  }
  AppSettings.DateFormat = QStringLiteral("d2");
  BrowseDefinition d = testSongList();
  d.format.replace(QStringLiteral("40R(2)|M~Last Played~"), QStringLiteral("8R(2)|M~Last Played~"));
  d.format.replace(QStringLiteral("20R(2)|M~Chart~"), QStringLiteral("4R(2)|M~Chart~"));
  auto* w = new BrowseWindow(d);
  w->run(rt::Invocation::Started);
  QPointer<BrowseWindow> alive(w);
  ASSERT_TRUE(rt::test::waitUntil([&] { return w->table()->model()->rowCount() == 1; }));
  QTableView* table = w->table();
  for (int column : {3, 4}) {
    const QString shown = cell(table, 0, column).trimmed();
    ASSERT_FALSE(shown.isEmpty()) << column;
    EXPECT_GT(table->columnWidth(column), table->fontMetrics().horizontalAdvance(shown)) << column;
    EXPECT_GE(table->columnWidth(column), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column))
        << column << ": the whole text, with the cell's margins";
  }
  // A text column keeps its designed width as the room for its text, beside the cell's own margins: a
  // title as wide as 80 units is shown whole.
  const int room = w->units().toPixelsX(80);
  EXPECT_GT(table->columnWidth(0), room);
  EXPECT_LT(table->columnWidth(0), room + 12);
  QString title;
  while (table->fontMetrics().horizontalAdvance(title + QLatin1Char('m')) <= room) title += QLatin1Char('m');
  {
    TableUse use{&Tunavist};
    TunavistRecord r(Tunavist);
    r.ID = 1;
    ASSERT_TRUE(Tunavist.get(r, TunavistRecord::KeyID));
    r.Title = title;
    ASSERT_TRUE(Tunavist.put(r));
  }
  w->list().forceRefresh();
  w->list().refresh();
  ASSERT_EQ(cell(table, 0, 0), title);
  EXPECT_GE(table->columnWidth(0), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(0));
  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

// A group's heading stands once over its columns, and the group is wide enough to show it whole.
TEST_F(BrowseWindowTest, AGroupHeadingStandsOnceOverItsColumns) {
  addSongs(1);
  BrowseDefinition d = testSongList();
  d.format.replace(QStringLiteral("40R(2)|M~Last Played~C(0)@d17b@20R(2)|M~Chart~@n3@"),
                   QStringLiteral("[4R|M@d17b@4R|M@n3@](8)|M~Played and Charted~"));
  auto* w = new BrowseWindow(d);
  w->run(rt::Invocation::Started);
  QPointer<BrowseWindow> alive(w);
  ASSERT_TRUE(rt::test::waitUntil([&] { return w->table()->model()->rowCount() == 1; }));
  QTableView* table = w->table();
  QAbstractItemModel* model = table->model();
  const QVariant group = model->headerData(3, Qt::Horizontal, BrowsePageModel::kGroupRole);
  ASSERT_TRUE(group.isValid());
  EXPECT_EQ(model->headerData(4, Qt::Horizontal, BrowsePageModel::kGroupRole), group);
  EXPECT_FALSE(model->headerData(2, Qt::Horizontal, BrowsePageModel::kGroupRole).isValid());
  EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Played and Charted");
  const int heading = table->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Played and Charted"));
  EXPECT_GT(table->columnWidth(3) + table->columnWidth(4), heading);
  EXPECT_LT(table->columnWidth(3), heading) << "each column alone is not widened to the heading";
  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

// Clicks go to the window as the user's do, so the view sees them the way it sees a real mouse.
class MouseOnList {
 public:
  explicit MouseOnList(BrowseWindow* w) : w_(w) {}
  QPoint at(int row) const {
    QTableView* t = w_->table();
    return t->viewport()->mapTo(w_, t->visualRect(t->model()->index(row, 0)).center());
  }
  void click(Qt::MouseButton button, int row) const { QTest::mouseClick(w_->windowHandle(), button, {}, at(row)); }
  void doubleClick(int row) const { QTest::mouseDClick(w_->windowHandle(), Qt::LeftButton, {}, at(row)); }

 private:
  BrowseWindow* w_;
};

TEST_F(BrowseWindowTest, TheMouseActsOnTheRowUnderThePointer) {
  BrowseWindow* w = startedList(5);
  QPointer<BrowseWindow> alive(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const MouseOnList mouse(w);
  QTableView* table = w->table();

  mouse.click(Qt::LeftButton, 1);
  EXPECT_EQ(selectedTitle(w->list()), "Beat 1");

  // A right-click makes the row under the pointer the highlighted and current row, and the popup's Delete
  // deletes that row.
  rt::test::onNextPopup(0);
  mouse.click(Qt::RightButton, 3);
  EXPECT_EQ(table->currentIndex().row(), 3);
  EXPECT_EQ(selectedTitle(w->list()), "Bell 3");
  mouse.click(Qt::LeftButton, 1);
  rt::test::onNextPopup(3);
  mouse.click(Qt::RightButton, 3);
  ASSERT_TRUE(rt::test::waitUntil([] { return !testForm().requests.empty(); }));
  EXPECT_EQ(testForm().requests, std::vector<int>({rt::RequestDelete}));
  EXPECT_EQ(titles(w->list()), QStringList({"Alpha 0", "Beat 1", "Believe 2", "Blue 4"}));

  // A double-click changes the row double-clicked, whichever row was current before.
  testForm().edit = [](TunavistRecord& r) { r.Title = r.Title.text() + QStringLiteral(" (changed)"); };
  mouse.doubleClick(2);
  ASSERT_TRUE(rt::test::waitUntil([] { return testForm().requests.size() == 2; }));
  EXPECT_EQ(testForm().requests.back(), rt::RequestChange);
  EXPECT_EQ(titles(w->list()), QStringList({"Alpha 0", "Beat 1", "Believe 2 (changed)", "Blue 4"}));
  EXPECT_EQ(selectedTitle(w->list()), "Believe 2 (changed)");

  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

// Shift+F10 and the Menu key open the popup for the highlighted row, wherever the pointer is; the window
// system places the Menu key's popup at the pointer, here over another row.
TEST_F(BrowseWindowTest, TheKeyboardOpensThePopupOnTheHighlightedRow) {
  BrowseWindow* w = startedList(5);
  QPointer<BrowseWindow> alive(w);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const MouseOnList mouse(w);
  QTableView* table = w->table();
  mouse.click(Qt::LeftButton, 1);
  ASSERT_EQ(selectedTitle(w->list()), "Beat 1");

  rt::test::onNextPopup(3);
  QTest::keyClick(w->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(rt::test::waitUntil([] { return testForm().requests.size() == 1; })) << "Shift+F10 opened no popup";
  EXPECT_EQ(titles(w->list()), QStringList({"Alpha 0", "Believe 2", "Bell 3", "Blue 4"}));

  ASSERT_EQ(selectedTitle(w->list()), "Believe 2");
  rt::test::onNextPopup(3);
  QTest::keyClick(w->windowHandle(), Qt::Key_Menu);
  const QPoint pointer = table->visualRect(table->model()->index(3, 0)).center();
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, pointer, table->viewport()->mapToGlobal(pointer));
  QApplication::sendEvent(table, &menuKey);
  ASSERT_TRUE(rt::test::waitUntil([] { return testForm().requests.size() == 2; })) << "the Menu key opened no popup";
  EXPECT_EQ(titles(w->list()), QStringList({"Alpha 0", "Bell 3", "Blue 4"}));
  EXPECT_EQ(rt::test::pendingModalActions(), 0) << "one popup for one key";

  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

namespace {

// The test list as a source of song drags, started over n songs.
BrowseWindow* startedSongSource(int songs) {
  addSongs(songs);
  BrowseDefinition d = testSongList();
  d.dragId = SongsDragId;
  d.dragText = SongDragText;
  auto* w = new BrowseWindow(d);
  w->resize(600, 300);
  w->run(rt::Invocation::Started);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_TRUE(rt::test::waitUntil([&] { return w->table()->model()->rowCount() > 0; }));
  return w;
}

// The song number a row of the page shows.
QString songAt(const PageLoadedBrowse& list, int row) { return text(list.rows().at(size_t(row)), Field::ID); }

}  // namespace

// A hand's drag as a window system delivers it: the press comes to a list in a window that is not the active
// one, the window is activated after the press (and brings its page up to date), then the pointer moves in
// small steps. The drag carries the song pressed, under the song drag's type.
TEST_F(BrowseWindowTest, ADragFromASongListCarriesTheSongPressedWhateverTheWindowDoesOnItsActivation) {
  BrowseWindow* w = startedSongSource(40);
  QPointer<BrowseWindow> alive(w);
  const MouseOnList mouse(w);
  ASSERT_GT(w->list().rows().size(), 8u) << "a full page";
  QWidget elsewhere;
  elsewhere.resize(100, 100);
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  rt::test::DragCatcher caught(w->findChild<BrowseListView*>());

  const int row = 6;
  const QString pressed = songAt(w->list(), row);
  rt::test::handDrag(w->windowHandle(), mouse.at(row), mouse.at(row) + QPoint(24, 32), [w] {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  });

  ASSERT_EQ(caught.count(), 1);
  EXPECT_EQ(caught.data().formats(), QStringList({"application/x-tvp-Songs"}));
  EXPECT_EQ(QString::fromUtf8(caught.data().data(dragMimeType(SongsDragId))), pressed);
  EXPECT_EQ(songAt(w->list(), w->list().selected() - 1), pressed) << "the song dragged is the one highlighted";

  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

// No drag starts from a press beside the rows, nor from a click whose pointer moved less than the drag distance.
TEST_F(BrowseWindowTest, ADragStartsOnlyFromARowAndOnlyPastTheDragDistance) {
  BrowseWindow* w = startedSongSource(3);
  QPointer<BrowseWindow> alive(w);
  const MouseOnList mouse(w);
  rt::test::DragCatcher caught(w->findChild<BrowseListView*>());
  const int distance = QApplication::startDragDistance();
  const struct {
    const char* name;
    QPoint from;
    QPoint by;
  } cases[] = {
      {"a press below the rows", mouse.at(2) + QPoint(0, 3 * w->table()->rowHeight(2)), QPoint(20, 40)},
      {"a move shorter than the drag distance", mouse.at(1), QPoint(distance / 2, distance / 2 - 1)},
  };
  for (const auto& c : cases) {
    rt::test::handDrag(w->windowHandle(), c.from, c.from + c.by);
    EXPECT_EQ(caught.count(), 0) << c.name;
  }
  EXPECT_EQ(songAt(w->list(), w->list().selected() - 1), songAt(w->list(), 1)) << "the click highlighted its row";

  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}
