/*
 * Exercises the album list at two levels: the XploreBrowse object alone, driven by method calls,
 * and XploreBrowseWindow, driven through its table and header. Both start from the same catalogue
 * of twelve albums and keep their state in one section of the position file: sort column, widths
 * and format are written when the list is destroyed or its window closed, and read at the next
 * opening. Tests therefore close one list before checking the file or opening another. Column
 * numbers count from 1 in XploreBrowse calls and from 0 in rows, the table model and the header.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "catalogue/Register.h"
#include "catalogue/XploreAlbums.h"
#include "catalogue/tests/AlbumListFixture.h"
#include "foundation/FrameCommandTable.h"
#include "foundation/OpenDataFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;

namespace {

const QString kIni = QStringLiteral(".\\POSITION.INI");
const QString kSection = QStringLiteral("XploreAlbums");

class XploreAlbumsTest : public AlbumListTest {
 protected:
  // The list opened as its window would open it, with a designed place and size.
  std::unique_ptr<XploreBrowse> openAlbums(int rows = 12) {
    auto albums = std::make_unique<XploreBrowse>(XploreAlbumsList(), 0);
    XploreLayout designed;
    designed.width = 300;
    designed.height = 120;
    designed.typeface = QStringLiteral("Liberation Sans");
    designed.fontSize = 8;
    albums->open(designed);
    // The default of twelve rows shows the whole catalogue, so the last title on the page is also
    // the last in the order.
    albums->list().setVisibleRows(rows);
    albums->list().windowOpened();
    return albums;
  }

  static QStringList titles(const PageLoadedBrowse& list) { return column(list, 0); }
  static QStringList headers(const PageLoadedBrowse& list) {
    QStringList out;
    for (int i = 1; i <= 6; ++i) out << XploreColumnHeader(list.format(), i);
    return out;
  }

  static void setReleaseDates() {
    TableUse use{&Album};
    // Two kinds of value: plain years such as 1976, and 80000, a day number. Ordered as numbers,
    // the day number comes after the years.
    const std::pair<int, qint32> dates[] = {{1, 1976}, {2, 1969}, {3, 1966}, {6, 1959}, {12, 80000}};
    for (const auto& [id, date] : dates) {
      ALB().AlbumID = id;
      // The whole record is read before the date is set, so the put keeps the other fields.
      ASSERT_TRUE(Album.get(ALB(), AlbumRecord::KeyAlbumID));
      ALB().ReleaseDate = date;
      ASSERT_TRUE(Album.put(ALB()));
    }
  }
};

QString cell(QTableView* t, int row, int column) { return t->model()->index(row, column).data().toString(); }

}  // namespace

TEST_F(XploreAlbumsTest, OpensByAlbumAndEachHeaderClickOrdersByItsColumn) {
  addAlbumCatalogue();
  setReleaseDates();
  auto albums = openAlbums();
  PageLoadedBrowse& list = albums->list();
  EXPECT_EQ(list.titleText(), "Albums - 12 entries");
  EXPECT_EQ(titles(list).mid(0, 4), QStringList({"A Night at the Opera", "Abbey Road", "Arrival", "Blue Train"}));
  EXPECT_EQ(headers(list).at(0), ">Album");

  // The steps run on one list and build on each other: a click on a new column orders upwards, a
  // second click on the same column downwards. An empty last is not compared.
  struct Step {
    int column;
    QString first;
    QString last;
    QString header;
  } steps[] = {
      {2, "Arrival", "Hot Rats", ">Artist"},          // Abba .. Zappa
      {2, "Hot Rats", "Arrival", "<Artist"},          // again: descending
      {4, "Blue Train", "Disraeli Gears", ">File Number"},
      // release values as numbers: blank ones first, years, then the day number
      {5, "Blue Train", "Hot Rats", ">Release Date"},
      {5, "Hot Rats", "", "<Release Date"},
  };
  for (const Step& s : steps) {
    albums->headerClicked(s.column);
    EXPECT_EQ(titles(list).first(), s.first) << s.column;
    if (!s.last.isEmpty()) EXPECT_EQ(titles(list).last(), s.last) << s.column;
    EXPECT_EQ(headers(list).at(s.column - 1), s.header);
    EXPECT_EQ(headers(list).at(0), "Album");
  }

  // "Key Sequence": the key's order, no marker.
  albums->keySequence();
  EXPECT_EQ(headers(list), QStringList({"Album", "Artist", "Media", "File Number", "Release Date", "XCCD"}));
  EXPECT_EQ(titles(list).mid(0, 2), QStringList({"A Night at the Opera", "Abbey Road"}));
  albums.reset();
  // Destroying the list has stored its order: 0 stands for the key's order. The default of -1
  // would show if the entry were missing.
  EXPECT_EQ(rt::Ini::getNumber(kSection, "XplorePrevCol-?Browse:1", -1, kIni), 0);
  // A stored 0 does not reopen without a sort column; the list starts by its first column again.
  EXPECT_EQ(openAlbums()->order().sortColumn(), 1);
}

TEST_F(XploreAlbumsTest, TypedTextLocatesInTheSortColumnThroughItsPicture) {
  addAlbumCatalogue();
  setReleaseDates();
  // Four rows for twelve albums, so locating has to move the page as well as the selection.
  auto albums = openAlbums(4);
  PageLoadedBrowse& list = albums->list();
  XploreBrowse& x = *albums;
  x.headerClicked(2);
  typeText(list, "da");
  EXPECT_EQ(x.locateValue(), "DA");
  EXPECT_EQ(selected(list, 1), "Davis");

  // more than 12 characters: the first 12 locate
  typeText(list, "visxxxxxxxxxxx");
  // Typing adds to the earlier "da", and the search text is held in capitals. No artist begins
  // with the result, so the next one after it, Doors, is selected.
  EXPECT_EQ(x.locateValue(), "DAVISXXXXXXX");
  EXPECT_EQ(selected(list, 1), "Doors");

  // a header click with text in the locator places the new order at that text, then empties the locator
  list.scroll(PageLoadedBrowse::Top);
  // Typed while the list is ordered by artist; the click on File Number then applies the same text
  // to that column.
  typeText(list, "f009");
  x.headerClicked(4);
  EXPECT_EQ(selected(list, 3), "F009");
  EXPECT_EQ(list.locatorText(), "");

  // the release date column reads the typed text as a date: a day number, so past every year
  x.headerClicked(5);
  // As the plain number 1960 this would select the album of 1966, the next year stored. As a day
  // number it lies above all the years, and the first value past it is the 80000 of Hot Rats.
  typeText(list, "1/1/1960");
  EXPECT_EQ(selected(list, 0), "Hot Rats");
}

TEST_F(XploreAlbumsTest, PopupOffersWizardsLabelAndTheFlapPagesOfTheFileNumber) {
  addAlbumCatalogue();
  TableUse use{&Album};
  ALB().AlbumID = 5;
  ASSERT_TRUE(Album.get(ALB(), AlbumRecord::KeyAlbumID));
  ALB().FileNumber = "F003";
  ASSERT_TRUE(Album.put(ALB()));
  auto albums = openAlbums();
  PageLoadedBrowse& list = albums->list();
  list.select(int(titles(list).indexOf("Abbey Road")) + 1);
  EXPECT_EQ(list.popupText(), "&Add|&Change|&Delete|-|Cop&y|-|~Single Artist Wi&zard|~Compilation Wizard|-|"
                              "~Create Label...|Quick CD Insert|-|View &Properties");
  // Separators are not counted: Copy is item 4 and Quick CD Insert item 8.
  list.choosePopup(8);
  ASSERT_EQ(fakes().calls.size(), 1u);
  EXPECT_EQ(fakes().calls[0].procedure, "PrintCDFlapPages");
  EXPECT_EQ(fakes().calls[0].range, "F003|F003|Flap");

  // Copy: the form's insert with the current album in the buffer
  list.choosePopup(4);
  ASSERT_EQ(fakes().calls.size(), 2u);
  EXPECT_EQ(fakes().calls[1].request, rt::RequestInsert);
  EXPECT_EQ(fakes().calls[1].album.Album.text(), "Abbey Road");
}

TEST_F(XploreAlbumsTest, WindowKeepsItsLayoutAndOrdersByAClickedHeader) {
  addAlbumCatalogue();
  registerCatalogueProcedures();
  registerFakes();
  // Set before the lookup, because it decides which procedure the frame's command opens.
  AppSettings.Interface = QStringLiteral("Explorer");
  EXPECT_EQ(FrameProcedure(*FrameCommandFor(-77)), "XploreAlbums");

  // Runs one life of the window: open, wait for rows, act, close. The window deletes itself, so
  // the guarded pointer turning null marks the end, and what it stored at closing can be read
  // afterwards.
  auto openWindow = [](const std::function<void(XploreBrowseWindow*)>& act) {
    auto* w = new XploreBrowseWindow(XploreAlbumsList());
    w->resize(700, 400);
    w->run(rt::Invocation::Started);
    QPointer<XploreBrowseWindow> alive(w);
    ASSERT_TRUE(rt::test::waitUntil([&] { return w->table()->model()->rowCount() > 0; }));
    act(w);
    rt::test::click(w, "Close");
    ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
  };
  auto header = [](XploreBrowseWindow* w, int section) {
    return w->table()->model()->headerData(section, Qt::Horizontal).toString();
  };

  // First opening: the design, by album, every key written at close.
  openWindow([&](XploreBrowseWindow* w) {
    EXPECT_EQ(header(w, 0), ">Album");
    EXPECT_EQ(cell(w->table(), 0, 0), "A Night at the Opera");
    // a click on the Artist header
    QHeaderView* h = w->table()->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
    rt::test::clickOn(h->viewport(), at);
    EXPECT_EQ(header(w, 0), "Album");
    EXPECT_EQ(header(w, 1), ">Artist");
    EXPECT_EQ(cell(w->table(), 0, 1), "Abba");
    EXPECT_TRUE(w->findChild<QFrame*>("HeaderMarker")->isHidden());
    w->table()->setColumnWidth(2, 200);  // the user widens Media
  });
  // The design is stored beside the user's format so that a later opening can tell whether the
  // design has changed.
  const QString design = rt::Ini::get(kSection, "XploreOrigFormatString-?Browse:1", "", kIni);
  EXPECT_TRUE(design.startsWith("80L(2)|M~Album~@s50@80L(2)|M~Artist~@s50@"));
  const QString saved = rt::Ini::get(kSection, "XploreFormatString-?Browse:1", "", kIni);
  EXPECT_NE(saved, design);
  // The order is kept as a column number, here 2, not as a marker in the format.
  EXPECT_FALSE(saved.contains(">"));
  EXPECT_EQ(rt::Ini::getNumber(kSection, "XplorePrevCol-?Browse:1", 0, kIni), 2);
  for (const char* key : {"XploreXpos-", "XploreYpos-", "XploreHeight-", "XploreWidth-", "XploreHscroll-",
                          "XploreVscroll-", "XploreLineHeight-", "XploreFont-", "XplorePoint-", "XploreColor-",
                          "XploreStyle-"})
    EXPECT_TRUE(rt::Ini::contains(kSection, QLatin1String(key) + "?Browse:1", kIni)) << key;

  // Next opening: the saved widths and order by the saved column.
  int widened = 0;
  openWindow([&](XploreBrowseWindow* w) {
    EXPECT_EQ(header(w, 1), ">Artist");
    EXPECT_EQ(cell(w->table(), 0, 1), "Abba");
    widened = w->table()->columnWidth(2);
    EXPECT_GT(widened, w->table()->columnWidth(3));
  });

  // A changed design shows the design once and becomes the reference at close.
  rt::Ini::put(kSection, "XploreOrigFormatString-?Browse:1", "80L~Album~@s50@", kIni);
  openWindow([&](XploreBrowseWindow* w) {
    EXPECT_LT(w->table()->columnWidth(2), widened);
    EXPECT_EQ(header(w, 1), ">Artist");  // the sort column is kept whatever the design
  });
  EXPECT_EQ(rt::Ini::get(kSection, "XploreOrigFormatString-?Browse:1", "", kIni), design);
  openWindow([&](XploreBrowseWindow* w) {
    // Alt+F12 puts the design back on the list.
    EXPECT_EQ(header(w, 1), ">Artist");
    w->table()->setColumnWidth(2, 300);
    QTest::keyClick(w->table(), Qt::Key_F12, Qt::AltModifier);
    EXPECT_LT(w->table()->columnWidth(2), 300);
    EXPECT_EQ(header(w, 1), ">Artist");
  });
}

TEST_F(XploreAlbumsTest, RightClickOnAHeaderReturnsToTheKeyOrder) {
  addAlbumCatalogue();
  // Makes the list open by artist, as an earlier session would have left it.
  rt::Ini::putNumber(kSection, "XplorePrevCol-?Browse:1", 2, kIni);
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<XploreBrowseWindow*>(d);
    QHeaderView* h = w->table()->horizontalHeader();
    EXPECT_EQ(w->table()->model()->headerData(1, Qt::Horizontal).toString(), ">Artist");
    // Answers the menu that the next line opens; item 2 is Key Sequence.
    rt::test::onNextPopup(2);
    emit h->customContextMenuRequested(QPoint(h->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(w->table()->model()->headerData(1, Qt::Horizontal).toString(), "Artist");
    // the key's order (album, artist), placed at the album that was current
    const int row = w->table()->currentIndex().row();
    // Arrival is the first album by artist, Abba's, and stays selected when the order changes,
    // though the list by key begins with A Night at the Opera.
    EXPECT_EQ(cell(w->table(), row, 0), "Arrival");
    EXPECT_EQ(cell(w->table(), row + 1, 0), "Blue Train");
    rt::test::click(w, "Close");
  });
  rt::openWindow<XploreBrowseWindow>(rt::Invocation::Called, XploreAlbumsList());
  EXPECT_EQ(rt::Ini::getNumber(kSection, "XplorePrevCol-?Browse:1", -1, kIni), 0);
}

TEST_F(XploreAlbumsTest, TheSortColumnKeepsItsMarkerWhereverTheFormatWindowPutsIt) {
  addAlbumCatalogue();
  auto albums = openAlbums();
  PageLoadedBrowse& list = albums->list();
  albums->headerClicked(2);
  albums->headerClicked(2);  // by artist, descending
  rt::test::onNextModal([](QDialog* d) {
    // Row 1 is Artist, counted from 0; moving it up swaps it with Album.
    d->findChild<QListWidget*>("ShownColumns")->setCurrentRow(1);
    rt::test::click(d, "MoveUp");
    rt::test::click(d, "Close");
  });
  albums->viewProperties();
  EXPECT_EQ(headers(list).mid(0, 2), QStringList({"<Artist", "Album"}));
  // The sort column follows its field: Artist was column 2 and is now 1, still descending.
  EXPECT_EQ(albums->order().sortColumn(), 1);
  EXPECT_EQ(titles(list).first(), "Hot Rats");  // Zappa

  // Hidden, it no longer orders the list: the key's order.
  rt::test::onNextModal([](QDialog* d) {
    d->findChild<QListWidget*>("ShownColumns")->setCurrentRow(0);
    rt::test::click(d, "Hide");
    rt::test::click(d, "Close");
  });
  albums->viewProperties();
  EXPECT_FALSE(albums->order().byColumn());
  EXPECT_EQ(XploreColumnHeader(list.format(), 1), "Album");
  EXPECT_EQ(titles(list).first(), "A Night at the Opera");
}
