#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "catalogue/BrowseAlbumsAndSongs.h"
#include "catalogue/tests/AlbumListFixture.h"
#include "foundation/CallerContext.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;
using List = PageLoadedBrowse;

namespace {

class AlbumsAndSongsTest : public AlbumListTest {};

std::vector<int> editedSongs() {
  std::vector<int> ids;
  for (const Call& c : fakes().calls)
    if (c.procedure == QLatin1String("UpdateSong")) ids.push_back(c.song.ID);
  return ids;
}

}  // namespace

TEST_F(AlbumsAndSongsTest, TheSongsFollowTheHighlightedAlbum) {
  addAlbumCatalogue();
  auto both = open<BrowseAlbumsAndSongs>(0, 4);
  List& albums = both->albums();
  List& songs = both->songs();
  EXPECT_EQ(selectedAlbum(albums), "A Night at the Opera");
  EXPECT_TRUE(songs.rows().empty());  // an album without songs
  EXPECT_EQ(TUN().ID, 0);
  EXPECT_EQ(both->title(), "Albums (12) and Songs (9)");

  albums.select(2);
  ASSERT_EQ(selectedAlbum(albums), "Abbey Road");
  EXPECT_EQ(songTitles(songs), QStringList({"Come Together", "Something", "Octopus's Garden", "Here Comes the Sun"}));
  EXPECT_EQ(selectedSong(songs), "Come Together");
  EXPECT_EQ(songs.view().filter(), "TUN:AlbumID = BRW9::Sort1:Reset:ALB:AlbumID");

  // Other refreshes keep the songs' place; a re-read starts from the current song.
  songs.scroll(List::PageDown);
  EXPECT_EQ(selectedSong(songs), "Because");
  albums.select(2);
  both->windowGainedFocus();
  EXPECT_EQ(selectedSong(songs), "Because");
  EXPECT_EQ(songTitles(songs).last(), "The End");  // the page ends with the album's last song

  albums.scroll(List::LineDown);
  ASSERT_EQ(selectedAlbum(albums), "Arrival");
  EXPECT_TRUE(songs.rows().empty());
  typeText(albums, "rev");
  ASSERT_EQ(selectedAlbum(albums), "Revolver");
  EXPECT_EQ(songTitles(songs), QStringList({"Taxman", "Eleanor Rigby"}));
  EXPECT_EQ(TUN().Title, "Taxman");
}

TEST_F(AlbumsAndSongsTest, TheCategoryRangeStaysWithTheAlbumsWhateverTheSongsCategory) {
  addAlbumCatalogue();
  auto both = open<BrowseAlbumsAndSongs>(0, 12);
  List& albums = both->albums();
  List& songs = both->songs();
  selectAlbum(albums, "Abbey Road");
  albums.selectTab(4);
  const QStringList rock = {"A Night at the Opera", "Abbey Road", "Disraeli Gears", "Hot Rats", "Hotel California",
                            "L.A. Woman", "Revolver"};
  EXPECT_EQ(albumTitles(albums), rock);
  // Octopus's Garden is filed under Jazz; selecting it leaves the album list where it was.
  songs.select(3);
  EXPECT_EQ(selectedSong(songs), "Octopus's Garden");
  EXPECT_EQ(songs.rows()[2].values.at(10).toText(), "Jazz");
  both->windowGainedFocus();
  EXPECT_EQ(albumTitles(albums), rock);
  EXPECT_EQ(selectedAlbum(albums), "Abbey Road");
  EXPECT_EQ(selectedSong(songs), "Octopus's Garden");
}

TEST_F(AlbumsAndSongsTest, EditAllSongsVisitsEachSongOfTheAlbumOnce) {
  addAlbumCatalogue();
  // Each edited song moves to a later side, behind the songs still to come in the album's key. Whatever
  // context the form was left in, each song is edited as a song of no album.
  fakes().songEdit = [](TunavistRecord& t) {
    t.Side = quint8(t.Side + 5);
    EXPECT_EQ(SongAlbumContext(), FreeSong);
    SongAlbumContext() = SingleArtistSong;
  };
  SongAlbumContext() = SingleArtistSong;
  auto both = open<BrowseAlbumsAndSongs>(0, 12);
  List& albums = both->albums();
  selectAlbum(albums, "Abbey Road");
  albums.press(QStringLiteral("EditAllSongs"));
  EXPECT_EQ(editedSongs(), abbeyRoadSongs());
  for (const Call& c : fakes().calls) EXPECT_EQ(c.request, rt::RequestChange);
  EXPECT_EQ(both->songs().rows().size(), 6u);
  EXPECT_EQ(both->songs().rows().front().values.at(0).toInt(), 6);  // read again after the edits

  // A cancelled song ends the walk.
  const std::vector<int> all = abbeyRoadSongs();
  fakes() = Fakes();
  fakes().cancelSong = all[2];
  albums.press(QStringLiteral("EditAllSongs"));
  EXPECT_EQ(editedSongs(), std::vector<int>(all.begin(), all.begin() + 3));
}

TEST_F(AlbumsAndSongsTest, EditAllSongsNeedsAnAlbum) {
  addAlbumCatalogue();
  auto both = open<BrowseAlbumsAndSongs>(0, 12, 4);  // the Category tab of no category: no albums
  EXPECT_TRUE(both->albums().rows().empty());
  EXPECT_EQ(ALB().AlbumID, 0);
  EXPECT_EQ(songTitles(both->songs()), QStringList({"Loose Song"}));  // the songs of no album
  EXPECT_FALSE(both->albums().enabled(QStringLiteral("EditAllSongs")));
  both->albums().press(QStringLiteral("EditAllSongs"));
  EXPECT_TRUE(fakes().calls.empty());
}

TEST_F(AlbumsAndSongsTest, TypingASideStepsThroughItsSongs) {
  addAlbumCatalogue();
  auto both = open<BrowseAlbumsAndSongs>(0, 3);
  selectAlbum(both->albums(), "Abbey Road");
  List& songs = both->songs();
  struct Step {
    const char* typed;
    const char* song;
  } steps[] = {
      {"1", "Something"},           // the next song, still side 1
      {"1", "Octopus's Garden"},
      {"2", "Here Comes the Sun"},  // the first song of side 2, whatever the track before
      {"2", "Because"},
      {"2", "Here Comes the Sun"},  // side 3 follows: back to the first of side 2
      {"3", "The End"},
      {"a", "Come Together"},  // not a number: side 0, the album's first song
      {"0", "Come Together"},
  };
  for (const Step& s : steps) {
    typeText(songs, QString::fromLatin1(s.typed));
    EXPECT_EQ(selectedSong(songs), s.song) << s.typed;
  }
  EXPECT_EQ(selectedAlbum(both->albums()), "Abbey Road");
}

TEST_F(AlbumsAndSongsTest, AfterAWizardTheTitleCountsAlbumsAndTheListStaysOnItsAlbum) {
  addAlbumCatalogue();
  auto both = open<BrowseAlbumsAndSongs>(0, 12);
  List& albums = both->albums();
  selectAlbum(albums, "Revolver");
  EXPECT_EQ(albums.popupText(), "&Add|&Change|&Delete|-|Cop&y|-|Wi&zard|-|~Create Label...|Quick CD Insert");
  EXPECT_EQ(both->songs().popupText(), "-|Wi&zard|-|~Create Label...|Quick CD Insert");
  EXPECT_FALSE(albums.enabled(QStringLiteral("CDDBWizard")));

  both->songs().choosePopup(1);  // Wizard, from the songs' popup
  ASSERT_EQ(fakes().procedures(), QStringList({"AlbumWizard"}));
  EXPECT_EQ(fakes().calls[0].request, rt::RequestInsert);
  ASSERT_TRUE(rt::test::waitUntil([&] { return both->title() == "Albums - 13 entries"; }));
  EXPECT_EQ(selectedAlbum(albums), "Revolver");
  EXPECT_TRUE(albumTitles(albums).contains("Aaa Wizard Album"));
  EXPECT_EQ(songTitles(both->songs()), QStringList({"Taxman", "Eleanor Rigby"}));
  albums.select(1);
  EXPECT_EQ(both->title(), "Albums (13) and Songs (9)");

  both->songs().choosePopup(3);  // Quick CD Insert: the flap page of the album in the buffer
  EXPECT_EQ(fakes().calls.back().procedure, "PrintCDFlapPages");
  EXPECT_EQ(fakes().calls.back().range, "-1|-1|Flap");
  EXPECT_EQ(fakes().calls.back().album.Album, albumTitles(albums).first());
}

TEST_F(AlbumsAndSongsTest, TheWindowShowsBothListsAndKeepsBothFormats) {
  addAlbumCatalogue();
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<BrowseAlbumsAndSongsWindow*>(d);
    QTableView* songs = w->findChild<QTableView*>("Songs");
    ASSERT_TRUE(songs);
    EXPECT_EQ(w->windowTitle(), "Albums (12) and Songs (9)");
    EXPECT_EQ(songs->model()->rowCount(), 0);
    QTest::keyClick(w->table(), Qt::Key_Down);  // Abbey Road
    EXPECT_EQ(songs->model()->rowCount(), std::min(6, w->songsView()->rowsShown()));
    EXPECT_EQ(songs->model()->index(0, 0).data().toString(), "(1)");
    EXPECT_EQ(songs->model()->index(0, 3).data().toString(), "Come Together");
    rt::test::click(w, "Close");
  });
  rt::openWindow<BrowseAlbumsAndSongsWindow>(rt::Invocation::Called);
  EXPECT_FALSE(rt::Ini::get("BrowseAlbumsAndSongs", "SRCF?Browse:1", "", ".\\POSITION.INI").isEmpty());
  EXPECT_TRUE(rt::Ini::get("BrowseAlbumsAndSongs", "SRCF?List", "", ".\\POSITION.INI").contains("~Track~"));
}
