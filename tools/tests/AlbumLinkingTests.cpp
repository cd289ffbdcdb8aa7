#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

#include "runtime/store/Connection.h"
#include "runtime/store/Transaction.h"
#include "runtime/testsupport/AnotherTurn.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/values/Paths.h"
#include "tools/AlbumLinking.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::TunavistRecord;
using tvp::test::drive;

struct Song {
  const char* artist;
  const char* album;
};

struct AlbumLinking : tvp::test::CatalogueTest {
  // Songs with identifiers 1, 2, ... in the order given.
  void addSongs(std::initializer_list<Song> list) {
    for (const Song& s : list)
      addSong([&](TunavistRecord& r) {
        r.ID = ++lastId;
        r.Artist = s.artist;
        r.Album = s.album;
        r.Title = QStringLiteral("Title %1").arg(lastId);
        r.FileNumber = QStringLiteral("F%1").arg(lastId);
      });
  }
  static void addAlbumOf(qint32 id, const char* artist, const char* title) {
    addAlbum([&](AlbumRecord& a) {
      a.AlbumID = id;
      a.Artist = artist;
      a.Album = title;
    });
  }
  static std::vector<QString> albumNames() {
    std::vector<QString> out;
    for (const AlbumRecord& a : albums()) out.push_back(QStringLiteral("%1:%2/%3").arg(a.AlbumID).arg(a.Artist.text(), a.Album.text()));
    return out;
  }
  static std::vector<qint32> albumIds(qint32 songs) {
    std::vector<qint32> out;
    for (qint32 id = 1; id <= songs; ++id) out.push_back(song(id).AlbumID);
    return out;
  }
  qint32 lastId = 0;
};

TEST_F(AlbumLinking, SongsOfOneTitleInARowShareOneVariousAlbum) {
  addSongs({{"A", "X"}, {"B", "X"}, {"C", "X"}});
  EXPECT_EQ(drive(tvp::AlbumsFromSongsProcess()).response, rt::ResponseCompleted);
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:Various/X"}));
  EXPECT_EQ(albumIds(3), std::vector<qint32>({2, 2, 2}));
}

// The second artist's song would make the first one's album "Various", but the title has a "Various" album
// already: the song joins that one, and the first artist's album stays the first artist's.
TEST_F(AlbumLinking, ASecondArtistsSongJoinsTheVariousAlbumOfItsTitleWhereThereIsOne) {
  addAlbumOf(2, "Various", "Summer Fire");
  addSongs({{"Pete", "Summer Fire"}, {"Quinn", "Summer Fire"}, {"Rex", "Summer Fire"}});
  EXPECT_EQ(drive(tvp::AlbumsFromSongsProcess()).response, rt::ResponseCompleted);
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:Various/Summer Fire", "3:Pete/Summer Fire"}));
  EXPECT_EQ(albumIds(3), std::vector<qint32>({3, 2, 2}));
  EXPECT_TRUE(prompts.shown().empty());
}

// Another station (a process of its own) holds the album file for a write of its own: the first artist's album
// cannot become "Various", and the second artist's song is left without album, not joined to the first one's,
// which the end of the run says. Once that station has let go, a run joins it.
TEST_F(AlbumLinking, ASongWhoseAlbumCannotBeWrittenIsLeftWithoutOneAndTheEndSaysHowMany) {
  addAlbumOf(2, "Pete", "Summer Fire");
  addSongs({{"Pete", "Summer Fire"}, {"Quinn", "Summer Fire"}});
  TunavistRecord joined = song(1);
  joined.AlbumID = 2;
  ASSERT_TRUE(tvp::Tunavist.put(joined));
  const QString file = tvp::Album.physicalName();
  const pid_t station = rt::test::holdingProcess([file] {
    auto* c = rt::Connection::open(file, rt::Connection::Mode::ReadWrite).release();
    return c && c->exec(QStringLiteral("BEGIN IMMEDIATE"));
  });
  ASSERT_GT(station, 0);
  prompts.answer(rt::ButtonOk);
  const auto run = drive(tvp::AlbumsFromSongsProcess());
  rt::test::killProcess(station);
  EXPECT_EQ(run.response, rt::ResponseCompleted);
  EXPECT_EQ(albumIds(2), std::vector<qint32>({2, 0}));
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:Pete/Summer Fire"}));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Housekeeping");
  EXPECT_EQ(prompts.shown()[0].text,
            "Process Completed.  1 song(s) could not be joined to an album and were left without one.");

  drive(tvp::AlbumsFromSongsProcess());
  EXPECT_EQ(albumIds(2), std::vector<qint32>({2, 2}));
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:Various/Summer Fire"}));
  EXPECT_EQ(prompts.shown().size(), 1u);
}

// Another station holds the songs file for a write of its own: no song can be joined, which the job tells
// (the file and why) and its end counts. Once that station has let go, a run joins every song, each to one
// album of its own title.
TEST_F(AlbumLinking, ASongsFileAnotherStationHoldsStopsTheRunWhichSaysHowManySongsAreLeft) {
  addSongs({{"A", "X"}, {"B", "Y"}, {"C", "Z"}});
  const QString file = tvp::Tunavist.physicalName();
  const pid_t station = rt::test::holdingProcess([file] {
    auto* c = rt::Connection::open(file, rt::Connection::Mode::ReadWrite).release();
    return c && c->exec(QStringLiteral("BEGIN IMMEDIATE"));
  });
  ASSERT_GT(station, 0);
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  drive(tvp::AlbumsFromSongsProcess());
  rt::test::killProcess(station);
  ASSERT_EQ(prompts.shown().size(), 2u) << prompts.captions().join(", ").toStdString();
  EXPECT_EQ(prompts.shown()[0].caption, "Process PUT Error");
  EXPECT_TRUE(prompts.shown()[0].text.contains(QDir::toNativeSeparators(file))) << prompts.shown()[0].text.toStdString();
  EXPECT_EQ(prompts.shown()[1].text, "The album database was not completed: 3 song(s) are left without an album.");
  EXPECT_EQ(albumIds(3), std::vector<qint32>({0, 0, 0}));

  drive(tvp::AlbumsFromSongsProcess());
  EXPECT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:A/X", "3:B/Y", "4:C/Z"}));
  EXPECT_EQ(albumIds(3), std::vector<qint32>({2, 3, 4}));
}

// Cancel after the first batch of 25 songs: those stay joined, the others are as they were, and nothing is
// said. An empty songs table ends the job at once, saying nothing and writing nothing.
TEST_F(AlbumLinking, CancelKeepsTheSongsJoinedAndAnEmptySongsTableEndsAtOnce) {
  EXPECT_EQ(drive(tvp::AlbumsFromSongsProcess()).response, rt::ResponseCancelled);
  EXPECT_TRUE(albums().empty());
  EXPECT_TRUE(prompts.shown().empty());

  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back(QStringLiteral("Album %1").arg(i / 2).toStdString());
  for (const std::string& name : names) addSongs({{"A", name.c_str()}});
  EXPECT_EQ(drive(tvp::AlbumsFromSongsProcess(), 1).response, rt::ResponseCancelled);
  const std::vector<qint32> ids = albumIds(60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(ids[size_t(i)], i < 25 ? i / 2 + 2 : 0) << i;
  EXPECT_EQ(albums().size(), 13u);
  EXPECT_TRUE(prompts.shown().empty());
}

// The job killed with a batch not yet written out: the songs of the batches written before keep their albums,
// nothing of the batch that was going is left (no album without its songs, no song joined to an album that is
// not there), and the next run joins the rest to albums of their own, one each. The second batch is written out
// part way only where its slice ran past a batch's time (a slow or busy machine): then the songs up to there
// keep their albums, and nothing after.
TEST_F(AlbumLinking, AJobKilledPartWayLeavesWhatItWroteOutWholeAndTheNextRunJoinsTheRest) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back(QStringLiteral("Album %1").arg(i / 2).toStdString());
  for (const std::string& name : names) addSongs({{"A", name.c_str()}});
  tvp::test::closeAllTables();
  const QString slow = box.path(QStringLiteral("slow"));
  const pid_t job = rt::test::holdingProcess([&slow] {
    tvp::UseTable(tvp::Tunavist);
    tvp::UseTable(tvp::Album);
    auto* process = tvp::AlbumsFromSongsProcess().release();
    auto* ticks = new rt::TickedJob;
    process->attach(*ticks);
    if (!ticks->begin() || !ticks->slice(0)) return false;
    rt::test::anotherTurn();
    QElapsedTimer took;
    took.start();
    const bool going = ticks->slice(0);
    if (took.elapsed() >= rt::WriteBatch::MaxMs) QFile(slow).open(QIODevice::WriteOnly);
    return going;
  });
  ASSERT_GT(job, 0);
  rt::test::killProcess(job);
  SetUp();
  const std::vector<qint32> ids = albumIds(60);
  const int kept = int(std::find(ids.begin(), ids.end(), 0) - ids.begin());
  if (QFile::exists(slow)) {
    EXPECT_GE(kept, 25);
  } else {
    EXPECT_EQ(kept, 25);
  }
  for (int i = 0; i < 60; ++i) EXPECT_EQ(ids[size_t(i)], i < kept ? i / 2 + 2 : 0) << i;
  EXPECT_EQ(albums().size(), size_t(kept + 1) / 2);

  drive(tvp::AlbumsFromSongsProcess());
  const std::vector<qint32> after = albumIds(60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(after[size_t(i)], i / 2 + 2) << i;
  EXPECT_EQ(albums().size(), 30u);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(AlbumLinking, ASongOfAnotherTitleInBetweenMakesTheSecondArtistAnAlbumOfItsOwn) {
  addSongs({{"A", "X"}, {"D", "Y"}, {"B", "X"}, {"C", "X"}});
  drive(tvp::AlbumsFromSongsProcess());
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:A/X", "3:D/Y", "4:Various/X"}));
  EXPECT_EQ(albumIds(4), std::vector<qint32>({2, 3, 4, 4}));
}

// Title and file number do not make an album: one box may hold two artists' albums of one title.
TEST_F(AlbumLinking, SongsOfOneTitleApartStayWithTheirOwnArtistsWhateverTheirFileNumber) {
  const struct {
    const char* what;
    std::vector<std::tuple<const char*, const char*, const char*>> songs;  // artist, title, file number
    std::vector<QString> albums;
  } cases[] = {
      {"a title, another, the first again", {{"H", "W", "7"}, {"I", "V", "7"}, {"J", "W", "7"}}, {"2:H/W", "3:I/V", "4:J/W"}},
      {"two artists' albums in one box, as a file in artist order has them",
       {{"H", "Greatest Hits", "7"}, {"H", "Greatest Hits", "7"}, {"H", "Live", "8"}, {"I", "Greatest Hits", "7"}},
       {"2:H/Greatest Hits", "3:H/Live", "4:I/Greatest Hits"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    tvp::test::closeAllTables();
    const QString dir = box.path(QStringLiteral("case%1").arg(++n));
    QDir().mkpath(dir);
    rt::Paths::setDataDir(dir);
    SetUp();
    lastId = 0;
    for (const auto& [artist, title, number] : c.songs)
      addSong([&](TunavistRecord& r) {
        r.ID = ++lastId;
        r.Artist = artist;
        r.Album = title;
        r.Title = QStringLiteral("t%1").arg(lastId);
        r.FileNumber = number;
      });
    drive(tvp::AlbumsFromSongsProcess());
    EXPECT_EQ(albumNames(), c.albums) << c.what;
  }
  rt::Paths::setDataDir(box.dataDir());
}

TEST_F(AlbumLinking, ANewAlbumIsMadeFromItsFirstSong) {
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "Abba";
    s.Album = "Arrival";
    s.Media = "CD";
    s.ReleaseDate = 1976;
    s.CategoryID = 7;
    s.Notes = "Polar";
  });
  drive(tvp::AlbumsFromSongsProcess());
  const AlbumRecord a = albums().at(0);
  EXPECT_EQ(a.AlbumID, 2);
  EXPECT_EQ(a.FileNumber.text(), "000002");
  EXPECT_EQ(song(1).FileNumber.text(), "000002");
  EXPECT_EQ(song(1).AlbumID, 2);
  EXPECT_EQ(a.Media.text(), "CD");
  EXPECT_EQ(a.ReleaseDate, 1976);
  EXPECT_EQ(a.CategoryID, 7);
  EXPECT_EQ(a.Notes.text(), "Polar");
  EXPECT_EQ(a.TotalTime, 0);
}

TEST_F(AlbumLinking, LookupsIgnoreLetterCaseAndAMissingAlbumIsReplacedOnlyByTheAlbumBuilder) {
  addAlbumOf(5, "ABC", "X");
  addSongs({{"abc", "x"}, {"Lost", "Gone"}});
  TunavistRecord lost = song(2);
  lost.AlbumID = 99;
  tvp::Tunavist.put(lost);

  drive(tvp::LinkIntegrityProcess());
  EXPECT_EQ(albumIds(2), std::vector<qint32>({5, 99}));

  drive(tvp::AlbumsFromSongsProcess());
  EXPECT_EQ(albumIds(2), std::vector<qint32>({5, 6}));
  EXPECT_EQ(albumNames(), std::vector<QString>({"5:ABC/X", "6:Lost/Gone"}));
}

TEST_F(AlbumLinking, LinkTestJoinsExistingAlbumsOnlyAndNumbersSongsWithoutIdentifier) {
  addAlbumOf(1, "Various", "Hits");
  addAlbumOf(2, "A", "Solo");
  addSongs({{"A", "Solo"}, {"B", "Hits"}, {"C", "Nowhere"}});
  for (const char* artist : {"A", "A"})
    addSong([&](TunavistRecord& s) {
      s.Artist = artist;
      s.Album = "Solo";
      s.Title = "Untitled";
    });
  // The highest identifier at the start is 3, so the two songs without one get 5 and 6.
  const auto run = drive(tvp::LinkIntegrityProcess());
  EXPECT_EQ(run.response, rt::ResponseCompleted);
  EXPECT_EQ(albumIds(3), std::vector<qint32>({2, 1, 0}));
  EXPECT_EQ(song(5).AlbumID, 2);
  EXPECT_EQ(song(6).AlbumID, 2);
  EXPECT_EQ(tvp::Tunavist.records(), 5);
  EXPECT_EQ(albums().size(), 2u);
}

TEST_F(AlbumLinking, LinkTestChangesNothingWhenEverySongHasAnAlbum) {
  addAlbumOf(1, "A", "X");
  addSongs({{"A", "X"}, {"B", "Y"}});
  for (qint32 id : {1, 2}) {
    TunavistRecord s = song(id);
    s.AlbumID = 1;
    tvp::Tunavist.put(s);
  }
  const auto before = songs();
  drive(tvp::LinkIntegrityProcess());
  const auto after = songs();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i].sameData(before[i])) << i;
}

TEST_F(AlbumLinking, TheQuestionComesFirstAndCancelTouchesNothing) {
  addSongs({{"A", "X"}});
  tvp::ReleaseTable(tvp::Album);
  rt::RequestCode() = rt::RequestDelete;
  rt::ResponseCode() = rt::ResponseCompleted;
  prompts.answer(2);
  tvp::CreateAlbumsFromSongs();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Housekeeping");
  EXPECT_EQ(prompts.shown()[0].choices, QStringList({"&Proceed", "Cancel"}));
  EXPECT_EQ(prompts.shown()[0].defaultButton, 2);
  EXPECT_EQ(prompts.shown()[0].icon, rt::Icon::Exclamation);
  EXPECT_EQ(rt::RequestCode(), rt::RequestDelete);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_FALSE(tvp::Album.isOpen());

  prompts.answer(1);
  tvp::CreateAlbumsFromSongs();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_FALSE(tvp::Album.isOpen());
  tvp::UseTable(tvp::Album);
  EXPECT_EQ(albumNames(), std::vector<QString>({"2:A/X"}));
}

TEST_F(AlbumLinking, AnAlbumThatCannotBeAddedIsReportedAndItsSongKeepsNoAlbum) {
  addSongs({{"A", "X"}});
  auto other = rt::Connection::open(tvp::Album.physicalName(), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  const auto run = drive(tvp::AlbumsFromSongsProcess());
  other->exec(QStringLiteral("ROLLBACK"));
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Error");
  EXPECT_EQ(prompts.shown()[0].text, "Error adding album A - X (2).");
  EXPECT_EQ(prompts.shown()[1].text,
            "Process Completed.  1 song(s) could not be joined to an album and were left without one.");
  EXPECT_EQ(run.response, rt::ResponseCompleted);
  EXPECT_EQ(song(1).AlbumID, 0);
  EXPECT_EQ(song(1).FileNumber.text(), "F1");
  EXPECT_TRUE(albums().empty());
}

}  // namespace
