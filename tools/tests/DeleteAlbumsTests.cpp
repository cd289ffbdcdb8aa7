/*
 * Checks the deletion of albums, with their songs, whose file numbers lie in a range. The bounds
 * live in the shared StartingFileNumber and EndingFileNumber, so a test sets them before it builds
 * an AlbumRangeDeletion; drive then runs that job and reports its response, ticks and percentages.
 * The last test goes through the window, whose lookup buttons fill the same two bounds. After most
 * runs the songs left are matched against the albums left, so that neither orphaned songs nor
 * half-emptied albums pass.
 */
#include <algorithm>
#include <QLineEdit>

#include "catalogue/FileNumberRange.h"
#include "runtime/testsupport/Modal.h"
#include "tools/DeleteAlbums.h"
#include "tools/Register.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::TunavistRecord;
using tvp::test::drive;

struct DeleteAlbums : tvp::test::CatalogueTest {
  void SetUp() override {
    CatalogueTest::SetUp();
    // The playlist test adds entries to this table and counts them.
    tvp::UseTable(tvp::PlaylistDetails);
  }
  // An album with two songs, one on each side.
  void album(qint32 id, const QString& fileNumber) {
    addAlbum([&](AlbumRecord& a) {
      a.AlbumID = id;
      a.Album = QStringLiteral("Album %1").arg(id);
      a.FileNumber = fileNumber;
    });
    for (quint8 side : {1, 2})
      addSong([&](TunavistRecord& s) {
        // Song numbers derive from the album's, so they don't collide: album 4 has songs 41 and
        // 42.
        s.ID = id * 10 + side;
        s.AlbumID = id;
        s.Side = side;
        s.TrackNumber = 1;
      });
  }
  static void range(const QString& from, const QString& to) {
    tvp::StartingFileNumber() = from;
    tvp::EndingFileNumber() = to;
  }
  static QStringList fileNumbersLeft() {
    QStringList left;
    for (const AlbumRecord& a : albums()) left << a.FileNumber.text();
    return left;
  }
  // Every song left belongs to an album left, and each album left has both its songs.
  static void expectSongsFollowAlbums() {
    const auto left = albums();
    std::vector<qint32> ids;
    for (const TunavistRecord& s : songs()) ids.push_back(s.AlbumID);
    // The total and the count per album work together: two songs for each album left, and no more
    // than that in all, leaves no room for a song of a deleted album.
    EXPECT_EQ(ids.size(), 2 * left.size());
    for (const AlbumRecord& a : left) EXPECT_EQ(std::count(ids.begin(), ids.end(), a.AlbumID), 2) << a.AlbumID;
  }
};

TEST_F(DeleteAlbums, TheRangeIsComparedAsTextInCapitalsWithBothBoundsIncluded) {
  // Text order decides, not numeric value: between "2" and "3" lie "25" and "2999", while "10"
  // sorts before and "30" after. Bounds and numbers are compared in capitals, so "c1" lies past
  // "c". A number of one blank counts as empty.
  const struct {
    const char *from, *to;
    QStringList numbers, left;
  } cases[] = {
      {"000100", "000199", {"000099", "000100", "000150", "000199", "000200"}, {"000099", "000200"}},
      {"2", "3", {"10", "2", "25", "2999", "3", "30"}, {"10", "30"}},
      {"a", "c", {"A12", "b7", "C", "c1"}, {"c1"}},
      {"a", "b", {"A12", "b7", "B"}, {"b7"}},
      {"", "", {"", "1", " "}, {"1"}},
      {"", "1", {"2", "", "1"}, {"2"}},
  };
  for (const auto& c : cases) {
    qint32 id = 0;
    for (const QString& n : c.numbers) album(++id, n);
    range(c.from, c.to);
    const auto run = drive(tvp::AlbumRangeDeletion());
    EXPECT_EQ(run.response, rt::ResponseCompleted) << c.from;
    QStringList left = fileNumbersLeft();
    EXPECT_EQ(left, c.left) << c.from << ".." << c.to;
    expectSongsFollowAlbums();
    // Both tables are emptied because the next case numbers its albums from 1 again.
    for (AlbumRecord a : albums()) tvp::Album.remove(a);
    for (TunavistRecord s : songs()) tvp::Tunavist.remove(s);
  }
}

TEST_F(DeleteAlbums, AnEmptyRangeEndsAtOnceAndTheAssumedTotalIsAThousand) {
  // Padding to three digits makes text order agree with numeric order; unpadded, "10" would come
  // before "2".
  for (qint32 id = 1; id <= 50; ++id) album(id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
  range("900", "999");
  auto run = drive(tvp::AlbumRangeDeletion());
  EXPECT_EQ(run.ticks, 0);
  // With nothing in the range the job never ticks and answers as cancelled, not completed.
  EXPECT_EQ(run.response, rt::ResponseCancelled);
  EXPECT_EQ(albums().size(), 50u);

  range("001", "050");
  run = drive(tvp::AlbumRangeDeletion());
  // A tick handles 25 albums, so 50 take two; against the assumed total of 1000 they make 5
  // percent.
  EXPECT_EQ(run.ticks, 2);
  EXPECT_EQ(run.percents.back(), "  5% Completed");
  EXPECT_TRUE(albums().empty());
  EXPECT_TRUE(songs().empty());
}

TEST_F(DeleteAlbums, AnAlbumWithoutIdentifierLeavesTheSongsWithoutAlbumAlone) {
  addAlbum([](AlbumRecord& a) {
    // Zero is also what a song without an album holds, so deleting songs by this number would take
    // every loose song in the catalogue.
    a.AlbumID = 0;
    a.Album = "Nameless";
    a.FileNumber = "X1";
  });
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.AlbumID = 0;
  });
  range("X1", "X1");
  drive(tvp::AlbumRangeDeletion());
  EXPECT_TRUE(albums().empty());
  EXPECT_EQ(songs().size(), 1u);
}

TEST_F(DeleteAlbums, SongsInPlaylistsAreDeletedPlainlyWithoutAQuestionAndTheEntriesStay) {
  for (qint32 id = 1; id <= 40; ++id) album(id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
  album(41, "500");
  tvp::PlaylistDetailsRecord entry;
  entry.PlaylistID = 1;
  for (qint32 id = 1; id <= 40; ++id) {
    entry.PlaylistSeq = id;
    // Each entry names the side 1 song of its album, so every album in the range has one song in a
    // playlist.
    entry.ID = id * 10 + 1;
    ASSERT_TRUE(tvp::PlaylistDetails.add(entry));
  }
  range("001", "040");
  const auto run = drive(tvp::AlbumRangeDeletion());
  EXPECT_EQ(run.response, rt::ResponseCompleted);
  EXPECT_EQ(fileNumbersLeft(), QStringList{"500"});
  expectSongsFollowAlbums();
  // The entries outlive their songs: all 40 remain, naming songs that are gone.
  EXPECT_EQ(tvp::PlaylistDetails.records(), 40);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DeleteAlbums, CancelKeepsTheAlbumsNotReachedWithTheirSongs) {
  for (qint32 id = 1; id <= 80; ++id) album(id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
  range("001", "080");
  const auto run = drive(tvp::AlbumRangeDeletion(), 1);
  EXPECT_EQ(run.response, rt::ResponseCancelled);
  EXPECT_EQ(albums().size(), 55u);  // one tick of 25 albums
  // Holding after a cancel too, this shows that an album and its songs go within the same tick.
  expectSongsFollowAlbums();
}

TEST_F(DeleteAlbums, TheWindowTakesTheRangeFromThePickerAndDeletesOnOk) {
  tvp::registerToolsProcedures();
  album(1, "A1");
  album(2, "B2");
  album(3, "C3");
  range("last", "used");
  // Static, so the picker's lambda can read it without a capture while the window's action changes
  // it between the two lookups.
  static qint32 pick;
  pick = 1;
  rt::Procedures::add("SelectAlbum", [](rt::Invocation) {
    // The picker's side of the exchange: it is called with a select request, leaves the chosen
    // album in the shared ALB() record and answers completed.
    EXPECT_EQ(rt::RequestCode(), rt::RequestSelect);
    tvp::ALB().AlbumID = pick;
    tvp::Album.get(tvp::ALB(), AlbumRecord::KeyAlbumID);
    rt::ResponseCode() = rt::ResponseCompleted;
  });
  rt::test::onNextModal(
      [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Delete Albums and Related Songs");
        EXPECT_EQ(d->findChild<QLineEdit*>("StartingFileNumber")->text(), "last");
        rt::test::click(d, "LookupStartingFileNumber");
        pick = 2;
        rt::test::click(d, "LookupEndingFileNumber");
        // The lookups write to the shared bounds at once, before OK is pressed.
        EXPECT_EQ(tvp::StartingFileNumber(), "A1");
        EXPECT_EQ(tvp::EndingFileNumber(), "B2");
        rt::test::click(d, "OK");
      },
      "DeleteAlbumsSelection");
  EXPECT_TRUE(rt::Procedures::call("DeleteAlbumsSelection"));
  EXPECT_EQ(fileNumbersLeft(), QStringList{"C3"});
  expectSongsFollowAlbums();
}

}  // namespace
