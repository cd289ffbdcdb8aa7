/*
 * Checks the song list's ordering, locating, thumb, format changes and saved state, partly on the
 * XploreBrowse object and partly in its window. SetUp stores four songs whose artists, times,
 * categories and mixes each sort differently, so a list of song numbers is enough to show which
 * order applies. Tests that open a window wait for its rows before acting, and after Close wait
 * for the window to be deleted, as its settings are written on the way out. Numbers given to
 * headerClicked count from 1, those of the table's sections from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include "catalogue/Register.h"
#include "catalogue/XploreSongs.h"
#include "catalogue/tests/AlbumCatalogue.h"
#include "catalogue/tests/FrameArea.h"
#include "catalogue/tests/SongFixture.h"
#include "foundation/FrameCommandTable.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

using namespace tvp;
using namespace tvp::test;

namespace {

const QString kIni = QStringLiteral(".\\POSITION.INI");
constexpr size_t kID = 16;  // where a row keeps the song's number

class XploreSongsTest : public SongTest {
 protected:
  void SetUp() override {
    SongTest::SetUp();
    other->addCategory(1, QStringLiteral("Rock"));
    // In small letters, so that an order that heeds case would put it after Rock.
    other->addCategory(2, QStringLiteral("pop"));
    other->addCategory(3, QStringLiteral("Jazz"));
    // Times are hundredths of a second counted from 1: 3:30 is 210 seconds, so 21000 + 1 = 21001.
    // Song 3 has category 0, which matches none of the three added above, and song 4 has no mix.
    struct Song {
      qint32 id;
      const char* artist;
      qint32 time;
      qint32 category;
      const char* mix;
    } songs[] = {{1, "beatles", 30001, 1, "Remaster"},
                 {2, "Abba", 16501, 2, "single"},
                 {3, "Coltrane", 21001, 0, "Alternate"},
                 {4, "Davis", 20901, 3, ""}};
    for (const Song& s : songs)
      addSong(s.id, [&](TunavistRecord& r) {
        r.Artist = s.artist;
        r.Time = s.time;
        r.CategoryID = s.category;
        r.Mix = s.mix;
      });
  }

  std::unique_ptr<XploreBrowse> openSongs() {
    auto songs = std::make_unique<XploreBrowse>(XploreSongsList(), 0);
    XploreLayout designed;
    designed.width = 300;
    designed.height = 120;
    songs->open(designed);
    songs->list().setVisibleRows(10);
    songs->list().windowOpened();
    return songs;
  }

  static std::vector<qint64> ids(const PageLoadedBrowse& list) {
    std::vector<qint64> out;
    for (const BrowseRow& r : list.rows()) out.push_back(r.values.at(kID).toInt());
    return out;
  }
};

QString header(QTableView* t, int section) { return t->model()->headerData(section, Qt::Horizontal).toString(); }

}  // namespace

TEST_F(XploreSongsTest, OpensByArtistAndOrdersByTheClickedColumn) {
  auto songs = openSongs();
  PageLoadedBrowse& list = songs->list();
  XploreBrowse& x = *songs;
  EXPECT_EQ(list.titleText(), "Songs - 4 entries");
  EXPECT_EQ(x.shown().size(), 15u);
  EXPECT_EQ(XploreColumnHeader(list.format(), 1), ">Artist");
  // By artist Abba, beatles, Coltrane, Davis; an order that heeds case would put beatles last.
  EXPECT_EQ(ids(list), std::vector<qint64>({2, 1, 3, 4}));  // case-blind

  struct Step {
    int column;
    std::vector<qint64> order;
  } steps[] = {
      {7, {2, 4, 3, 1}},  // TUN:Time
      {7, {1, 3, 4, 2}},  // -TUN:Time
      {6, {3, 4, 2, 1}},  // UPPER(CAT:Category), the song without a category first
  };
  // The second click on column 7 reverses it; column 6 then starts upwards: no category, Jazz,
  // pop, Rock.
  for (const Step& s : steps) {
    x.headerClicked(s.column);
    EXPECT_EQ(ids(list), s.order) << s.column;
  }

  // A typed time is read as the song form reads it: minutes and seconds unless it has hours.
  const std::pair<const char*, qint64> typed[] = {{"0:03:30", 3}, {"3:30", 3}, {"3:29", 4}, {"2:46", 4}, {"4", 1}};
  for (const auto& [text, id] : typed) {
    // Going by way of column 6 makes the click on 7 a change of column, which orders upwards;
    // clicking 7 alone would turn the order round each time. The text then selects the first time
    // not below it: 2:46 is 16601, past song 2's 16501, so song 4 at 20901; "4" is four minutes,
    // 24001, so song 1 at 30001.
    x.headerClicked(6);
    x.headerClicked(7);
    typeText(list, text);
    EXPECT_EQ(list.rows()[size_t(list.selected() - 1)].values.at(kID).toInt(), id) << text;
  }

  x.headerClicked(5);
  songs.reset();
  // The column is stored when the list is destroyed, so the file is read after the reset.
  EXPECT_EQ(rt::Ini::getNumber("XploreSongs", "XplorePrevCol-?Browse", 0, kIni), 5);
  EXPECT_EQ(rt::Ini::get("XploreSongs", "XploreOrigFormatString-?Browse", "", kIni).left(22), "75L(2)|M~Artist~@s50@7");
  songs = openSongs();
  EXPECT_EQ(songs->order().sortColumn(), 5);
  EXPECT_EQ(XploreColumnHeader(songs->list().format(), 5), ">File Number");
}

TEST_F(XploreSongsTest, ButtonsPopupAndTheFramesSongCommand) {
  registerCatalogueProcedures();
  AppSettings.Interface = QStringLiteral("Explorer");
  EXPECT_EQ(FrameProcedure(*FrameCommandFor(-78)), "XploreSongs");
  auto songs = openSongs();
  PageLoadedBrowse& list = songs->list();
  EXPECT_EQ(list.caption(PageLoadedBrowse::ButtonQuery), "&Search");
  EXPECT_EQ(list.caption(PageLoadedBrowse::ButtonReset), "Reset Search");
  EXPECT_EQ(list.popupText().toStdString(), "&Add|&Change|&Delete|-|&Print|-|&Search|-|View &Properties|-|~&Import|~&Export");
  // the search offers the song and its category, not the album the view does not join
  QStringList fields;
  for (const auto& f : list.queryFields().fields) fields << f.name;
  EXPECT_TRUE(fields.contains("CAT:Category"));
  EXPECT_TRUE(fields.contains("TUN:Mix"));
  EXPECT_FALSE(fields.contains("ALB:Album"));

  // Print drops the frame's Reports menu down; no report starts by itself.
  QMainWindow frame;
  // The list is not handed this frame; Print has to find it and its Reports menu by itself.
  QMenu* reports = frame.menuBar()->addMenu(QStringLiteral("&Reports"));
  reports->addAction(QStringLiteral("Songs"));
  frame.show();
  rt::test::onNextPopup(0);
  list.press(QStringLiteral("Print"));
  EXPECT_EQ(frame.menuBar()->activeAction(), reports->menuAction());
}

// Maximised inside the frame, or brought back, the list fills the rows it has room for, as the frame
// lays it out however late.
TEST_F(XploreSongsTest, TheListFillsItsRoomWhenItsWindowIsMaximisedInTheFrame) {
  // There must be more songs than the maximised window has room for; otherwise the row count would
  // stop at the catalogue's size and never match the room.
  for (qint32 id = 5; id <= 200; ++id) addSong(id);
  FrameArea inFrame;
  QMdiArea* area = inFrame.area;
  auto* w = new XploreBrowseWindow(XploreSongsList());
  w->run(rt::Invocation::Started);
  QTableView* table = w->table();
  QMdiSubWindow* sub = area->subWindowList().front();
  // Whole rows only: a viewport of 250 pixels with rows of 20 has room for 12. The table and the
  // list behind it must both hold exactly that many.
  const auto fills = [&] {
    const int room = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    return table->model()->rowCount() == room && int(w->xplore().list().rows().size()) == room;
  };
  // The frame may lay the window out after run returns, so the check is repeated until it holds.
  ASSERT_TRUE(rt::test::waitUntil(fills));
  const int before = table->model()->rowCount();
  for (const bool maximised : {true, false}) {
    maximised ? sub->showMaximized() : sub->showNormal();
    EXPECT_TRUE(rt::test::waitUntil(fills)) << maximised << ": " << table->model()->rowCount() << " rows shown, room for "
                                            << table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    if (maximised) EXPECT_GT(table->model()->rowCount(), before);
  }
  QPointer<QWidget> alive(w);
  rt::test::click(w, "Close");
  EXPECT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(XploreSongsTest, MixAddedInTheFormatWindowShowsAndOrdersTheList) {
  auto* w = new XploreBrowseWindow(XploreSongsList());
  w->resize(800, 400);
  w->run(rt::Invocation::Started);
  QPointer<XploreBrowseWindow> alive(w);
  QTableView* t = w->table();
  ASSERT_TRUE(rt::test::waitUntil([&] { return t->model()->rowCount() == 4; }));
  EXPECT_EQ(t->model()->columnCount(), 15);

  rt::test::onNextModal([](QDialog* d) {
    auto* all = d->findChild<QListWidget*>("AllColumns");
    // Counted from 0, this is the sixteenth column, the one after the fifteen shown: Mix.
    all->setCurrentRow(15);
    rt::test::click(d, "Add");
    rt::test::click(d, "Close");
  });
  rt::test::click(w, "ViewProperties");
  ASSERT_EQ(t->model()->columnCount(), 16);
  EXPECT_EQ(header(t, 0), ">Artist");
  EXPECT_EQ(header(t, 15), "Mix");
  // Row 1 is the second by artist, beatles, whose mix is Remaster.
  EXPECT_EQ(t->model()->index(1, 15).data().toString(), "Remaster");

  QHeaderView* h = t->horizontalHeader();
  h->resizeSection(15, 60);
  t->scrollTo(t->model()->index(0, 15));
  emit h->sectionClicked(15);
  EXPECT_EQ(header(t, 15), ">Mix");
  EXPECT_EQ(header(t, 0), "Artist");
  // The song without a mix comes first, then Alternate, Remaster and single.
  EXPECT_EQ(ids(w->list()), std::vector<qint64>({4, 3, 1, 2}));
  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
  EXPECT_TRUE(rt::Ini::get("XploreSongs", "XploreFormatString-?Browse", "", kIni).contains("~Mix~L@s30@#16#"));
}

TEST_F(XploreSongsTest, TheThumbJumpsThroughTheColumnTheListIsOrderedBy) {
  // Song 10 + k has BPM k, so a song number tells its tempo; the four songs from SetUp bring the
  // total to 104 against 100 thumb entries.
  for (int k = 1; k <= 100; ++k) addSong(10 + k, [k](TunavistRecord& s) {
      s.Artist = QStringLiteral("Player %1").arg(k);
      s.BeatsPerMinute = k;
    });
  auto songs = openSongs();
  PageLoadedBrowse& list = songs->list();
  auto first = [&] { return list.rows().front().values.at(kID).toInt(); };

  // As it opens, by the artist column: the page goes to the first artist at or after the entry.
  ASSERT_EQ(list.thumbTable().size(), 100u);
  const QString entry = list.thumbTable()[59].toText();
  QStringList artists{"beatles", "Abba", "Coltrane", "Davis"};
  for (int k = 1; k <= 100; ++k) artists << QStringLiteral("Player %1").arg(k);
  // The expected artist is worked out apart from the list: the 104 names are sorted with a
  // case-blind comparison, and the first one not below the entry is taken.
  std::sort(artists.begin(), artists.end(), [](const QString& a, const QString& b) { return rt::compareFolded(a, b) < 0; });
  const auto expected = std::find_if(artists.begin(), artists.end(), [&](const QString& a) { return rt::compareFolded(a, entry) >= 0; });
  ASSERT_NE(expected, artists.end());
  list.thumbReleased(60);
  EXPECT_EQ(list.rows().front().values.at(0).toText(), *expected) << entry.toStdString();
  EXPECT_GE(list.thumbPosition(), 60) << "the thumb follows the page";

  // By BPM (0 four times, then 1 to 100): entry k of the table is (k - 1) * 100 / 99, truncated; the second
  // click orders downwards and the table runs downwards with it.
  struct Step {
    int release;
    qint64 song;
    int position;
  } const steps[] = {{50, 59, 50}, {30, 80, 30}};
  // Release 50 gives 49 * 100 / 99 = 49, and BPM 49 is song 59. Downwards, entry 30 is the upward
  // entry 71: 70 * 100 / 99 = 70, so song 80.
  for (const Step& s : steps) {
    songs->headerClicked(9);
    list.thumbReleased(s.release);
    EXPECT_EQ(first(), s.song) << s.release;
    EXPECT_EQ(list.thumbPosition(), s.position) << s.release;
  }
}

// What was typed to locate ends with the order it was typed in: after "Key Sequence" from the header's
// menu, or a click on a header, the locator's display is empty, as it is for the list.
TEST_F(XploreSongsTest, TheLocatorsDisplayEmptiesWhenTheOrderChanges) {
  auto* w = new XploreBrowseWindow(XploreSongsList());
  w->resize(800, 400);
  w->run(rt::Invocation::Started);
  QPointer<XploreBrowseWindow> alive(w);
  QTableView* t = w->table();
  ASSERT_TRUE(rt::test::waitUntil([&] { return t->model()->rowCount() == 4; }));
  auto* locator = w->findChild<QLabel*>(QStringLiteral("Locator"));
  ASSERT_TRUE(locator);
  QHeaderView* h = t->horizontalHeader();
  const auto headerPoint = [h](int section) { return QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2); };
  const struct {
    const char* name;
    int byColumn;  // the column the list is ordered by before typing (0: by its key)
    const char* typed;
    std::function<void()> reorder;
  } cases[] = {
      {"Key Sequence", 0, "co",
       [&] {
         // Queued before the right click, which opens the header's menu; item 2 is Key Sequence.
         rt::test::onNextPopup(2);
         rt::test::clickOn(h->viewport(), headerPoint(1), Qt::RightButton);
       }},
      {"a header click", 7, "3:30", [&] { rt::test::clickOn(h->viewport(), headerPoint(1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Columns count from 1 and sections from 0. A byColumn of 0 clicks nothing and keeps the order
    // the list already has.
    if (c.byColumn) rt::test::clickOn(h->viewport(), headerPoint(c.byColumn - 1));
    t->setFocus();
    rt::test::typeKeys(w, QString::fromLatin1(c.typed));
    // Makes sure there is something to clear; otherwise the empty display after the reorder would
    // prove nothing.
    EXPECT_FALSE(locator->text().trimmed().isEmpty());
    c.reorder();
    EXPECT_TRUE(locator->text().trimmed().isEmpty()) << locator->text().toStdString();
    // The label and the list are asked separately, so a display cleared without the list's own
    // text would be noticed.
    EXPECT_TRUE(w->list().locatorText().isEmpty());
  }
  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}
