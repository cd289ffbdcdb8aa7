/*
 * Tests the album list, together with the tab setting it shares with the album picker and the
 * combined album and song list. Most tests work on the list object without a window: they select
 * tabs, type, press buttons or scroll, then compare titles, selection and title text. Window tests
 * queue their steps with onNextModal before opening the window, because those steps are also what
 * closes it. Procedures called from the list are mostly fakes that log the request, the album
 * buffer and the range in fakes().calls, and steps within a test build on that log and on the
 * tables as earlier steps left them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "catalogue/BrowseAlbums.h"
#include "catalogue/BrowseAlbumsAndSongs.h"
#include "catalogue/Register.h"
#include "catalogue/SelectAlbum.h"
#include "catalogue/tests/AlbumListFixture.h"
#include "foundation/BrowseWindow.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "foundation/FrameCommandTable.h"
#include "foundation/OpenDataFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;
using List = PageLoadedBrowse;

namespace {

class BrowseAlbumsTest : public AlbumListTest {};

// Given to column(), this yields category names such as "Pop", which the range tests use to see
// that no other category slips in.
constexpr int CategoryColumn = 5;

}  // namespace

// Tab 1 sorts by title, tab 2 by artist and tab 3 by file number. The list is opened with room for
// twelve rows, so one page holds the whole order and nothing has to be scrolled.
TEST_F(BrowseAlbumsTest, EachTabListsTheAlbumsInItsOrder) {
  addAlbumCatalogue();
  struct Case {
    int tab;
    QStringList albums;
  } cases[] = {
      {1, {"A Night at the Opera", "Abbey Road", "Arrival", "Blue Train", "Disraeli Gears", "Hot Rats", "Hotel California",
           "Kind of Blue", "L.A. Woman", "Like a Prayer", "Revolver", "Sunday at the Village"}},
      {2, {"Arrival", "Abbey Road", "Revolver", "Blue Train", "Disraeli Gears", "Kind of Blue", "L.A. Woman",
           "Hotel California", "Sunday at the Village", "Like a Prayer", "A Night at the Opera", "Hot Rats"}},
      {3, {"Blue Train", "L.A. Woman", "Abbey Road", "Sunday at the Village", "Kind of Blue", "A Night at the Opera",
           "Revolver", "Hot Rats", "Hotel California", "Arrival", "Like a Prayer", "Disraeli Gears"}},
  };
  for (const Case& c : cases) {
    auto albums = open<BrowseAlbums>(0, 12, c.tab);
    EXPECT_EQ(albumTitles(albums->list()), c.albums) << c.tab;
    EXPECT_EQ(albums->list().titleText(), "Albums - 12 entries");
  }
}

TEST_F(BrowseAlbumsTest, TheCategoryTabsShowTheHighlightedAlbumsCategoryUntilAnotherIsSelected) {
  addAlbumCatalogue();
  auto albums = open<BrowseAlbums>();
  List& list = albums->list();
  // Selected while still on the first tab, since the category tabs take their range from the album
  // highlighted when they are chosen. Here that is Jazz, with three albums.
  selectAlbum(list, "Kind of Blue");
  list.selectTab(4);
  EXPECT_EQ(albumTitles(list), QStringList({"Blue Train", "Kind of Blue", "Sunday at the Village"}));
  EXPECT_EQ(selectedAlbum(list), "Kind of Blue");
  EXPECT_EQ(list.view().filter(), "ALB:CategoryID = BRW1::Sort3:Reset:CAT:CategoryID");
  list.selectTab(5);  // by artist, the same category
  EXPECT_EQ(albumTitles(list), QStringList({"Blue Train", "Kind of Blue", "Sunday at the Village"}));
  EXPECT_EQ(selectedAlbum(list), "Kind of Blue");

  // The category the fake picker will answer with, so it has to be set before the button is
  // pressed. Kind of Blue is not in category 3, so the selection moves to the first album of the
  // new range, Arrival.
  fakes().category = 3;
  list.press(QStringLiteral("SelectCategory"));
  ASSERT_EQ(fakes().procedures(), QStringList({"BrowseCategories"}));
  EXPECT_EQ(fakes().calls[0].request, rt::RequestSelect);
  EXPECT_EQ(albumTitles(list), QStringList({"Arrival", "Like a Prayer"}));
  EXPECT_EQ(selectedAlbum(list), "Arrival");
  EXPECT_EQ(column(list, CategoryColumn), QStringList({"Pop", "Pop"}));
}

// The text is looked up in the field the tab sorts by, and the first album at or after it is
// selected. On tab 1 "hot" stops at Hot Rats, and one more letter moves on to Hotel California. On
// tab 3 the lower case "f0095" passes Hotel California, found by "F009", and takes the next album
// by file number, Arrival.
TEST_F(BrowseAlbumsTest, EachTabLocatesByItsFieldAndNeverLeavesTheRange) {
  addAlbumCatalogue();
  struct Case {
    int tab;
    const char* typed;
    const char* selected;
  } cases[] = {
      {1, "hot", "Hot Rats"},
      {1, "hote", "Hotel California"},
      {2, "d", "Kind of Blue"},
      {2, "cr", "Disraeli Gears"},
      {3, "F009", "Hotel California"},
      {3, "f0095", "Arrival"},
      {4, "h", "Hot Rats"},
      {4, "s", "Revolver"},  // no rock album at or after S: the last of the range, not a jazz album
      {5, "e", "Hotel California"},
      {5, "r", "Hot Rats"},
  };
  for (const Case& c : cases) {
    // Five rows hold less than half the catalogue, so a target can lie off the first page: Hot
    // Rats is sixth by title, and finding it means loading other rows.
    auto albums = open<BrowseAlbums>(0, 5);
    List& list = albums->list();
    selectAlbum(list, "Abbey Road");  // a rock album, whose category the range tabs take
    list.selectTab(c.tab);
    typeText(list, QString::fromLatin1(c.typed));
    EXPECT_EQ(list.locatorText(), QString::fromLatin1(c.typed)) << c.tab << c.typed;
    EXPECT_EQ(selectedAlbum(list), c.selected) << c.tab << c.typed;
    // Looks at each row of the page, not just the selected one, because a page filled past the end
    // of the range would show albums of another category.
    if (c.tab >= 4) EXPECT_FALSE(column(list, CategoryColumn).contains("Jazz")) << c.typed;
  }
}

TEST_F(BrowseAlbumsTest, TheTabIsWrittenAtEveryCloseAndReadOnlyWithSaveLastTab) {
  addAlbumCatalogue();
  // The list is a temporary that ends with this statement, and its closing is what writes the tab.
  open<BrowseAlbums>()->list().selectTab(3);
  EXPECT_EQ(rt::Ini::getNumber(SettingsSection, "AlbumTab", 0, MainIniName), 3);

  // Off: every list opens on the Album tab, yet still writes the tab it closes on.
  AppSettings.SaveLastTab = 0;
  // Opening ignores the 3 written above, and closing overwrites it with 1, which the next line
  // reads.
  EXPECT_EQ(SelectAlbum(0).list().tab(), 1);
  EXPECT_EQ(rt::Ini::getNumber(SettingsSection, "AlbumTab", 0, MainIniName), 1);
  // A value other than 1, so that a list which did read the setting would open on tab 2 and be
  // noticed.
  rt::Ini::putNumber(SettingsSection, "AlbumTab", 2, MainIniName);
  EXPECT_EQ(BrowseAlbumsAndSongs(0).albums().tab(), 1);

  // On: the three lists share it.
  AppSettings.SaveLastTab = 1;
  // Each list below opens on 5 and writes 5 again when it closes, so the next one finds the same
  // value.
  rt::Ini::putNumber(SettingsSection, "AlbumTab", 5, MainIniName);
  EXPECT_EQ(BrowseAlbums(0).list().tab(), 5);
  EXPECT_EQ(SelectAlbum(rt::RequestSelect).list().tab(), 5);
  EXPECT_EQ(BrowseAlbumsAndSongs(0).albums().tab(), 5);
}

TEST_F(BrowseAlbumsTest, TheQueryNarrowsEveryTabAndCombinesWithTheRange) {
  addAlbumCatalogue();
  auto albums = open<BrowseAlbums>();
  List& list = albums->list();
  EXPECT_EQ(list.queryFields().fields.size(), 16u);
  ASSERT_TRUE(list.enabled(List::ButtonQuery));
  EXPECT_FALSE(list.enabled(List::ButtonReset));
  // Both handlers have to be queued before the button is pressed. The first answers the query
  // window, where Manual brings up a second dialog; the other handler is bound to that dialog by
  // its name, and Finish is clicked after it has been answered.
  rt::test::onNextModal([](QDialog* w) {
    rt::test::click(w, "Manual");
    rt::test::click(w, "Finish");
  });
  rt::test::onNextModal(
      [](QDialog* d) {
        rt::test::type(d, "Query", "ALB:FileNumber < 'F005'");
        rt::test::click(d, "OK");
      },
      "ManualQuery");
  list.press(List::ButtonQuery);
  // These are the first four albums in the file number order of tab 3, listed here by title.
  EXPECT_EQ(albumTitles(list), QStringList({"Abbey Road", "Blue Train", "L.A. Woman", "Sunday at the Village"}));
  selectAlbum(list, "Abbey Road");
  // The query stays in force when the tab changes and is joined to the range with AND: of the four
  // albums found, two are rock. Reset then drops the query but keeps the range, which leaves all
  // seven rock albums.
  list.selectTab(4);
  EXPECT_EQ(albumTitles(list), QStringList({"Abbey Road", "L.A. Woman"}));
  EXPECT_EQ(list.view().filter(), "(ALB:CategoryID = BRW1::Sort3:Reset:CAT:CategoryID) AND (ALB:FileNumber < 'F005')");
  list.press(List::ButtonReset);
  EXPECT_EQ(albumTitles(list).size(), 7);
}

// The Album tab places its thumb with a table of 100 entries. The file number tab has no such
// table and knows three positions: 0 at the top, 100 at the bottom and 50 anywhere between.
TEST_F(BrowseAlbumsTest, FileNumberAndCategoryTabsHaveAnApproximateThumb) {
  addAlbumCatalogue();
  auto albums = open<BrowseAlbums>(0, 5);
  List& list = albums->list();
  EXPECT_EQ(list.thumbTable().size(), 100u);
  list.selectTab(3);
  EXPECT_TRUE(list.thumbTable().empty());
  struct Step {
    List::Scroll scroll;
    int thumb;
  } steps[] = {
      {List::LineDown, 50}, {List::Bottom, 100}, {List::LineDown, 100}, {List::PageUp, 50},
      {List::Top, 0},       {List::LineUp, 0},   {List::PageDown, 50},
  };
  // Each step goes on from where the last one ended. LineDown at the bottom stays at 100 and
  // LineUp at the top stays at 0; one PageDown from the top of twelve albums, five to a page, does
  // not reach the end and gives 50.
  for (const Step& s : steps) {
    list.scroll(s.scroll);
    EXPECT_EQ(list.thumbPosition(), s.thumb) << int(s.scroll);
  }
  // Released between the ends it stays where it is; at an end it acts as top or bottom.
  const QStringList page = albumTitles(list);
  const QString selected = selectedAlbum(list);
  list.thumbReleased(30);
  EXPECT_EQ(albumTitles(list), page);
  EXPECT_EQ(selectedAlbum(list), selected);
  // Disraeli Gears is the last album by file number.
  list.thumbReleased(100);
  EXPECT_EQ(selectedAlbum(list), "Disraeli Gears");
}

TEST_F(BrowseAlbumsTest, AddPrimesTheRangesCategoryAndCopyStartsFromTheCurrentAlbum) {
  addAlbumCatalogue();
  // Plays the user's typing in the fake form and tells the two cases apart by the title: an add
  // arrives blank and is named after its ID, a copy arrives filled and gets a prefix. After twelve
  // albums the copy becomes album 13, so the adds are "New 14" and "New 15".
  fakes().albumEdit = [](AlbumRecord& a) {
    a.Album = a.Album.isBlank() ? QStringLiteral("New %1").arg(a.AlbumID) : QStringLiteral("Copy of ") + a.Album.text();
  };
  auto albums = open<BrowseAlbums>();
  List& list = albums->list();
  selectAlbum(list, "Kind of Blue");
  list.press(QStringLiteral("Copy"));
  ASSERT_EQ(fakes().calls.size(), 1u);
  const Call& copy = fakes().calls[0];
  EXPECT_EQ(copy.request, rt::RequestInsert);
  EXPECT_EQ(copy.album.Album, "Kind of Blue");
  EXPECT_EQ(copy.album.Playlist, "Playlist of Kind of Blue");  // the whole album, read again
  EXPECT_EQ(selectedAlbum(list), "Copy of Kind of Blue");

  list.key(rt::key::Insert);
  EXPECT_EQ(fakes().calls[1].request, rt::RequestInsert);
  EXPECT_TRUE(fakes().calls[1].album.Album.isBlank());
  // The Album tab has no range, so there is no category to fill in.
  EXPECT_EQ(fakes().calls[1].album.CategoryID, 0);
  EXPECT_EQ(selectedAlbum(list), "New 14");

  // The last add left the list on "New 14", which has no category. Going back to a jazz album
  // first gives the category tab its range.
  selectAlbum(list, "Kind of Blue");
  list.selectTab(4);
  list.press(List::ButtonInsert);
  // Category 2 comes from the range and not from a copied album, as the blank title on the next
  // line shows.
  EXPECT_EQ(fakes().calls[2].album.CategoryID, 2);
  EXPECT_TRUE(fakes().calls[2].album.Album.isBlank());
  // "New 15" is listed because it was added with the range's category; "New 14", added without
  // one, is missing.
  EXPECT_EQ(albumTitles(list), QStringList({"Blue Train", "Copy of Kind of Blue", "Kind of Blue", "New 15",
                                            "Sunday at the Village"}));
  EXPECT_EQ(selectedAlbum(list), "New 15");
}

TEST_F(BrowseAlbumsTest, PopupEntriesFollowThePageAndWhatCanBeCalled) {
  auto empty = open<BrowseAlbums>();
  List& none = empty->list();
  EXPECT_FALSE(none.enabled("Copy"));
  EXPECT_FALSE(none.enabled(List::ButtonChange));
  EXPECT_FALSE(none.enabled("CDDBWizard"));  // its procedure is not there
  // A leading ~ marks an entry that cannot be chosen. Without albums that goes for Change, Delete
  // and Copy, while Add, the wizard, Print and Quick CD Cover stay open.
  EXPECT_EQ(none.popupText(),
            "&Add|~&Change|~&Delete|-|~Cop&y|-|Album Wi&zard|-|&Print|-|~Create Label...|Quick CD Cover");
  // Quick CD Cover with a blank album buffer: the flap pages get the range that names the buffer's album.
  none.choosePopup(8);
  ASSERT_EQ(fakes().procedures(), QStringList({"PrintCDFlapPages"}));
  EXPECT_EQ(fakes().calls[0].range, "-1|-1|Flap");
  EXPECT_EQ(fakes().calls[0].album.AlbumID, 0);
  // Closes the empty list before the tables are filled, so the next one starts from the full
  // catalogue.
  empty.reset();

  addAlbumCatalogue();
  auto albums = open<BrowseAlbums>();
  List& list = albums->list();
  selectAlbum(list, "Revolver");
  EXPECT_EQ(list.popupText(),
            "&Add|&Change|&Delete|-|Cop&y|-|Album Wi&zard|-|&Print|-|~Create Label...|Quick CD Cover");
  // Popup entries are counted from 1 without the separators: Add, Change, Delete, Copy, Album
  // Wizard, then Print as 6 and Quick CD Cover as 8.
  list.choosePopup(6);
  EXPECT_EQ(fakes().calls.back().procedure, "PrintAlbumSongs");
  EXPECT_EQ(fakes().calls.back().album.Playlist, "Playlist of Revolver");

  // The wizard adds an album; the list stays on the album that was current.
  list.choosePopup(5);
  EXPECT_EQ(fakes().calls.back().procedure, "AlbumWizard");
  EXPECT_EQ(fakes().calls.back().request, rt::RequestInsert);
  // The new album sorts to the front by title, so staying on the same row number would not be
  // enough to keep Revolver selected.
  EXPECT_TRUE(albumTitles(list).contains("Aaa Wizard Album"));
  EXPECT_EQ(selectedAlbum(list), "Revolver");
  EXPECT_EQ(list.titleText(), "Albums - 13 entries");
}

TEST_F(BrowseAlbumsTest, TheTitleCountsTheAlbumsListedNotANewAlbumStillBlank) {
  addAlbumCatalogue();
  auto albums = open<BrowseAlbums>();
  {
    // A wizard's new album before its title and artist are typed in.
    TableUse use{&Album};
    AlbumRecord blank(Album);
    blank.AlbumID = 99;
    // The record is not wholly empty: a release year alone, without title and artist, must not get
    // it listed or counted.
    blank.ReleaseDate = 2024;
    ASSERT_TRUE(Album.add(blank));
  }
  // Makes the list read the table again. Without it the old page and the old count would still
  // stand, and the checks below would prove nothing.
  albums->list().windowGainedFocus();
  EXPECT_EQ(albumTitles(albums->list()).size(), 12);
  EXPECT_EQ(albums->list().titleText(), "Albums - 12 entries");
}

TEST_F(BrowseAlbumsTest, WindowOffersSelectCategoryOnTheRangeTabsOnly) {
  addAlbumCatalogue();
  // The fake picker's answer, jazz, set before the window opens because the click on
  // SelectCategory happens inside it.
  fakes().category = 2;
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseAlbumsWindow*>(d);
    auto* selectCategory = w->findChild<QPushButton*>("SelectCategory");
    EXPECT_EQ(w->windowTitle(), "Albums - 12 entries");
    // isHidden() asks for the button's own state, whereas isVisible() would also be false when a
    // parent is not shown.
    EXPECT_TRUE(selectCategory->isHidden());
    EXPECT_FALSE(w->findChild<QPushButton*>("CDDBWizard")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("AlbumWizard")->isEnabled());
    rt::test::chooseTab(w, "Category");
    EXPECT_FALSE(selectCategory->isHidden());
    rt::test::click(w, "SelectCategory");
    EXPECT_EQ(albumTitles(w->list()), QStringList({"Blue Train", "Kind of Blue", "Sunday at the Village"}));
    rt::test::chooseTab(w, "Artist");
    EXPECT_TRUE(selectCategory->isHidden());
    rt::test::click(w, "Close");
  });
  // Closing without choosing an album counts as cancelled.
  EXPECT_EQ(rt::openWindow<BrowseAlbumsWindow>(rt::Invocation::Called), rt::ResponseCancelled);
  // The window was closed on the Artist tab, which is tab 2.
  EXPECT_EQ(rt::Ini::getNumber(SettingsSection, "AlbumTab", 0, MainIniName), 2);
  EXPECT_FALSE(rt::Ini::get("BrowseAlbums", "SRCF?Browse:1", "", ".\\POSITION.INI").isEmpty());
}

// The album list and the album picker show their picture, and the Released column, cut by the list's edge
// (as the design's width cuts it), shows its year whole in the part that is seen.
TEST_F(BrowseAlbumsTest, AnAlbumListShowsItsPictureAndAYearCutByItsEdgeWhole) {
  TableUse use{&Categories, &Album};
  addAlbum({.id = 1, .artist = "Davis", .title = "Kind of Blue", .more = [](AlbumRecord& a) { a.ReleaseDate = 1956; }});
  // Runs in both windows, so it uses only what their common base, BrowseWindow, offers.
  const auto check = [](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    const auto* picture = w->findChild<QLabel*>("Picture");
    ASSERT_TRUE(picture && picture->isVisible());
    EXPECT_FALSE(picture->pixmap().isNull());

    QTableView* table = w->table();
    int released = -1;
    for (int c = 0; c < table->model()->columnCount(); ++c)
      if (table->model()->headerData(c, Qt::Horizontal).toString() == "Released") released = c;
    // Row 0 is the only album. The window is resized by the difference between the wanted and the
    // present list width. With the cell's right edge at 420, a text width of 30 and a list 400
    // wide, it grows by 420 - 15 - 400 = 5, which puts the edge at 405.
    const QRect cell = table->visualRect(table->model()->index(0, released));
    const int text = table->fontMetrics().horizontalAdvance("1956");
    // Where the design's edge falls depends on the fonts: the window is made as wide as puts it mid-year.
    w->resize(w->width() + cell.right() - text / 2 - table->viewport()->width(), w->height());
    // Lets the new size reach the table before it is measured and drawn.
    QApplication::processEvents();
    const int seen = table->viewport()->width();
    // These two checks guard the setup: the edge must really cut the cell, yet leave room for the
    // whole year plus a small margin. Otherwise the pixel checks below would say nothing.
    ASSERT_LT(seen, cell.right() - text / 4) << "the list's edge cuts the year";
    ASSERT_GT(seen, cell.left() + text + 8) << "the column is seen";
    const QImage image = table->viewport()->grab().toImage();
    // Taken from inside the cell, just past its left edge, so a highlighted row is compared with
    // its own colour.
    const QRgb background = image.pixel(cell.left() + 1, cell.center().y());
    int first = -1, last = -1;
    // x only grows, so first ends as the leftmost column with any ink and last as the rightmost.
    for (int x = cell.left(); x < seen; ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        if (image.pixel(x, y) != background) {
          if (first < 0) first = x;
          last = x;
        }
    EXPECT_LT(last, seen - 1) << "the year stops short of the edge";
    // Two pixels of slack, since the drawn digits need not fill the full advance width.
    EXPECT_GE(last - first + 1, text - 2) << "the year is seen whole";
    d->reject();
  };
  rt::test::onNextModal(check);
  rt::openWindow<BrowseAlbumsWindow>(rt::Invocation::Called);
  // Set right before the second window opens, so that the picker runs as a selection.
  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal(check);
  rt::openWindow<SelectAlbumWindow>(rt::Invocation::Called);
}

TEST_F(BrowseAlbumsTest, TheFrameAndTheCallersReachTheAlbumListsByName) {
  addAlbumCatalogue();
  registerCatalogueProcedures();
  // Each of these controls must lead to a frame command whose procedure can be called, which needs
  // the registration above.
  for (const int control : {-31, -33, -77}) EXPECT_TRUE(FrameCommandAvailable(*FrameCommandFor(control))) << control;

  EXPECT_NE(rt::Procedures::start(QStringLiteral("BrowseAlbums")), 0);
  QWidget* started = nullptr;
  // The started window runs beside the test instead of blocking it, so it is looked for among the
  // top-level widgets until it is visible and its title shows the count.
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("BrowseAlbums") && w->isVisible()) started = w;
    return started && started->windowTitle() == QLatin1String("Albums - 12 entries");
  }));
  // Becomes null when the window is deleted, so the wait below sees the window gone without
  // touching a dangling pointer.
  QPointer<QWidget> alive(started);
  rt::test::click(started, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));

  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Select"); }, "SelectAlbum");
  EXPECT_TRUE(rt::Procedures::call(QStringLiteral("SelectAlbum")));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  // Select was clicked without moving, so the first album by title lands in the shared buffer.
  EXPECT_EQ(ALB().Album, "A Night at the Opera");
}

// On the Album tab, a click on the album the typed text found ends that search: the next text typed is
// looked for from its start.
TEST_F(BrowseAlbumsTest, AClickOnTheAlbumTheLocatorFoundStartsTheNextSearchAfresh) {
  addAlbumCatalogue();
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    QTableView* t = w->table();
    // Asks for the row anew at each call, because typing moves it.
    const auto selected = [t] { return t->currentIndex().row(); };
    rt::test::clickOn(t->viewport(), t->visualRect(t->model()->index(0, 0)).center());
    rt::test::typeKeys(w, "hot");
    ASSERT_EQ(selectedAlbum(w->list()), "Hot Rats");
    // Clicks the row that is already current. The selection does not change, so it is the click
    // itself that must end the search.
    rt::test::clickOn(t->viewport(), t->visualRect(t->model()->index(selected(), 0)).center());
    EXPECT_EQ(w->list().locatorText(), "");
    // Had the search gone on, this would be added to "hot" and looked for as "hotkind".
    rt::test::typeKeys(w, "kind");
    EXPECT_EQ(w->list().locatorText(), "kind");
    EXPECT_EQ(selectedAlbum(w->list()), "Kind of Blue");
    d->reject();
  });
  rt::openWindow<BrowseAlbumsWindow>(rt::Invocation::Called);
}
