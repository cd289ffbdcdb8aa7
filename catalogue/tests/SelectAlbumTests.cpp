/*
 * Drives the album picker through what a caller sees: where it opens, what it hands back and what
 * it lets the user do. The caller's side is the shared buffers ALB() and CAT(), which decide the
 * starting album and the category range and receive the chosen album. Most tests work on the list
 * alone, with fakes() noting the procedures it would call; the last runs the real window as a
 * modal dialog. Buffers, request and settings have to be set before the picker opens, since it
 * reads them then.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "catalogue/SelectAlbum.h"
#include "catalogue/tests/AlbumListFixture.h"
#include "foundation/OpenDataFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;
using List = PageLoadedBrowse;

namespace {

class SelectAlbumTest : public AlbumListTest {};

// Finds the number in the test data by exact title, then reads the full record by its number key
// into a record of its own, leaving ALB() alone. An unknown title gives a record that was never
// read.
AlbumRecord albumNamed(const char* title) {
  for (const TestAlbum& t : testAlbums())
    if (QLatin1String(t.album) == QLatin1String(title)) {
      AlbumRecord a(Album);
      a.AlbumID = t.id;
      Album.get(a, AlbumRecord::KeyAlbumID);
      return a;
    }
  return AlbumRecord(Album);
}

}  // namespace

TEST_F(SelectAlbumTest, OpensOnTheCallersAlbumInTheOpeningTabsOrder) {
  addAlbumCatalogue();
  struct Case {
    int tab;
    const char* fileNumber;
    const char* expected;
  } cases[] = {
      {3, "F007", "Revolver"},
      {3, "F0075", "Hot Rats"},      // no such number: the next album in file-number order
      {3, "F999", "Disraeli Gears"},  // past the last: the last album
      {1, nullptr, "Kind of Blue"},   // the caller's whole album, in the Album tab's order
  };
  for (const Case& c : cases) {
    // Each round starts from fresh buffers, so only what the case sets can decide the position.
    Buffers() = RecordBuffers();
    if (c.fileNumber) {
      ALB().FileNumber = c.fileNumber;
    } else {
      // The Album file is in use only for this branch, around the read in albumNamed, and is
      // released before the picker opens.
      TableUse use{&Album};
      ALB() = albumNamed("Kind of Blue");
    }
    auto picker = open<SelectAlbum>(rt::RequestSelect, 5, c.tab);
    List& list = picker->list();
    EXPECT_EQ(selectedAlbum(list), c.expected) << c.tab << ' ' << (c.fileNumber ? c.fileNumber : "");
    // The page is full even when the list is placed on the last of the 12 albums, so rows are also
    // filled in from before it.
    EXPECT_EQ(list.rows().size(), 5u);
    EXPECT_EQ(list.titleText(), "Select Album - 12 entries");
  }
}

TEST_F(SelectAlbumTest, SelectReturnsTheChosenAlbumWhole) {
  addAlbumCatalogue();
  ALB().FileNumber = "F007";
  auto picker = open<SelectAlbum>(rt::RequestSelect, 5, 3);
  List& list = picker->list();
  // In file-number order the album after F007 is Hot Rats, so the choice differs from the album
  // the caller passed in.
  list.scroll(List::LineDown);
  bool closed = false;
  QObject::connect(&list, &List::closeRequested, [&] { closed = true; });
  list.doubleClick();
  EXPECT_TRUE(closed);
  EXPECT_EQ(list.response(), rt::ResponseCompleted);
  EXPECT_EQ(ALB().Album, "Hot Rats");
  // The playlist shows that the whole record is returned, not just what a row displays.
  EXPECT_EQ(ALB().Playlist, "Playlist of Hot Rats");
  EXPECT_TRUE(fakes().calls.empty());
}

TEST_F(SelectAlbumTest, TheRangeIsTheCategoryTheCallerLeftUntilOneIsSelected) {
  addAlbumCatalogue();
  CAT().CategoryID = 2;
  // Twelve rows hold the whole catalogue, so a missing album is out of range and not merely off
  // the page.
  auto picker = open<SelectAlbum>(rt::RequestSelect, 12, 4);
  List& list = picker->list();
  EXPECT_EQ(albumTitles(list), QStringList({"Blue Train", "Kind of Blue", "Sunday at the Village"}));
  // Another album's row does not move the range: the picker keeps no category in its rows.
  list.select(3);
  list.windowGainedFocus();
  EXPECT_EQ(albumTitles(list), QStringList({"Blue Train", "Kind of Blue", "Sunday at the Village"}));
  // This is the category the faked selection hands back when the button is pressed below.
  fakes().category = 3;
  list.press(QStringLiteral("SelectCategory"));
  EXPECT_EQ(albumTitles(list), QStringList({"Arrival", "Like a Prayer"}));
  EXPECT_EQ(fakes().calls.at(0).request, rt::RequestSelect);
}

TEST_F(SelectAlbumTest, WithoutTheSelectRequestItOnlyChangesAlbums) {
  addAlbumCatalogue();
  auto picker = open<SelectAlbum>(0);
  List& list = picker->list();
  EXPECT_EQ(selectedAlbum(list), "A Night at the Opera");  // from the first album, whatever the buffer holds
  EXPECT_FALSE(list.visibleButton(List::ButtonSelect));
  EXPECT_FALSE(list.visibleButton(List::ButtonInsert));
  EXPECT_FALSE(list.visibleButton(List::ButtonDelete));
  // The tilde marks a greyed entry: Select is off here, and on an empty table Change is too.
  EXPECT_EQ(list.popupText(), "&Change|-|~&Select");
  list.key(rt::key::Insert);
  list.key(rt::key::Delete);
  EXPECT_TRUE(fakes().calls.empty());
  // With no select request a double click changes the album instead of choosing it.
  list.doubleClick();
  ASSERT_EQ(fakes().procedures(), QStringList({"UpdateAlbum"}));
  EXPECT_EQ(fakes().calls[0].request, rt::RequestChange);
  EXPECT_EQ(fakes().calls[0].album.Album, "A Night at the Opera");
}

TEST_F(SelectAlbumTest, AnEmptyTableOffersNothingToChooseOrChange) {
  ALB().Album = "Left by the caller";
  auto picker = open<SelectAlbum>(rt::RequestSelect);
  List& list = picker->list();
  EXPECT_TRUE(list.rows().empty());
  EXPECT_FALSE(list.enabled(List::ButtonChange));
  EXPECT_FALSE(list.enabled(List::ButtonSelect));
  EXPECT_EQ(list.popupText(), "~&Change|-|~&Select");
  // The buffer is cleared, so the caller cannot take its old album for a choice.
  EXPECT_TRUE(ALB().Album.isBlank());
  list.doubleClick();
  EXPECT_EQ(list.response(), rt::ResponseCancelled);
}

TEST_F(SelectAlbumTest, TheWindowShowsTheTabBoldAndClosesWithTheCurrentAlbumReadAgain) {
  addAlbumCatalogue();
  ALB().FileNumber = "F003";
  AppSettings.SaveLastTab = 1;
  // The stored tab counts from 1 while the tab bar counts from 0: 3 is the tab at index 2, and the
  // Artist tab at index 1 is saved as 2 on closing.
  rt::Ini::putNumber(SettingsSection, "AlbumTab", 3, MainIniName);
  rt::RequestCode() = rt::RequestSelect;
  // The handler is registered first because openWindow returns only after the dialog has closed.
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseWindow*>(d);
    auto* sheet = w->findChild<QTabBar*>("Sheet");
    auto* select = w->findChild<QPushButton*>("Select");
    ASSERT_TRUE(select);
    EXPECT_TRUE(select->isDefault());
    EXPECT_FALSE(w->findChild<QPushButton*>("Insert"));
    // The three trailing spaces belong to the current tab's text and move with it when another tab
    // is chosen.
    EXPECT_EQ(sheet->tabText(2), "File #   ");
    EXPECT_EQ(selectedAlbum(w->list()), "Abbey Road");
    QTest::keyClick(w->table(), Qt::Key_Down);
    EXPECT_EQ(selectedAlbum(w->list()), "Sunday at the Village");
    rt::test::chooseTab(w, "Artist");  // the current album stays current in the new order
    EXPECT_EQ(selectedAlbum(w->list()), "Sunday at the Village");
    EXPECT_EQ(sheet->tabText(2), "File #");
    EXPECT_EQ(sheet->tabText(1), "Artist   ");
    rt::test::click(w, "Close");
  });
  EXPECT_EQ(rt::openWindow<SelectAlbumWindow>(rt::Invocation::Called), rt::ResponseCancelled);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // Close counts as cancelled, yet the buffer holds the album the list stood on, read in full, and
  // no longer the F003 the caller set.
  EXPECT_EQ(ALB().Album, "Sunday at the Village");
  EXPECT_EQ(ALB().Playlist, "Playlist of Sunday at the Village");
  EXPECT_EQ(rt::Ini::getNumber(SettingsSection, "AlbumTab", 0, MainIniName), 2);
}
