// Capitalised names, and the album cascade with another station watching the files.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/CapitalizeNames.h"
#include "foundation/CascadeAlbumChanges.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "foundation/tests/FileFaults.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace {

using namespace tvp;

// The cases also fix what does not start a word: an apostrophe (O'brien), and the letters behind a
// leading digit (2nd). Capitals inside a word are lowered, and leading blanks are dropped.
TEST(CapitalizeNames, WordsStartAfterBlanksHyphensParenthesesPointsAmpersandsAndSlashes) {
  struct Case {
    const char* text;
    const char* capitalised;
  } const cases[] = {
      {"THE ROLLING STONES", "The Rolling Stones"},
      {"ac/dc", "Ac/Dc"},
      {"o'brien", "O'brien"},
      {"rock-n-roll (live)", "Rock-N-Roll (Live)"},
      {"   leading blanks", "Leading Blanks"},
      {"simon & garfunkel", "Simon & Garfunkel"},
      {"mr.big 2nd.album", "Mr.Big 2nd.Album"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CapitalizeText(QString::fromLatin1(c.text), 50), QString::fromLatin1(c.capitalised)) << c.text;

  // 47 letters put the blank at place 48 and the b at 49, where it is still capitalised in a field
  // of 50. One letter more moves the b to place 50, where it stays small.
  const QString separatorAt48 = QString(47, QLatin1Char('a')) + QStringLiteral(" bc");
  EXPECT_EQ(CapitalizeText(separatorAt48, 50).right(3), " Bc");
  const QString separatorAt49 = QString(48, QLatin1Char('a')) + QStringLiteral(" b");
  EXPECT_EQ(CapitalizeText(separatorAt49, 50).right(2), " b") << "the field's last place is never a word start";
}

// CapitalizeNames takes no arguments and works on the shared song and album buffers, so both are
// cleared and filled first. Mix and Media are given small letters to show that other text fields
// stay as they were.
TEST(CapitalizeNames, ChangesTheFiveNameFieldsInTheBuffersOnly) {
  TunavistRecord& tun = TUN();
  AlbumRecord& alb = ALB();
  tun.clear();
  alb.clear();
  tun.Artist = "ABBA";
  tun.Title = "waterloo";
  tun.Album = "WATERLOO";
  tun.Mix = "radio edit";
  alb.Artist = "abba";
  alb.Album = "the album";
  alb.Media = "cd";
  CapitalizeNames();
  EXPECT_EQ(tun.Artist.text(), "Abba");
  EXPECT_EQ(tun.Title.text(), "Waterloo");
  EXPECT_EQ(tun.Album.text(), "Waterloo");
  EXPECT_EQ(alb.Artist.text(), "Abba");
  EXPECT_EQ(alb.Album.text(), "The Album");
  EXPECT_EQ(tun.Mix.text(), "radio edit");
  EXPECT_EQ(alb.Media.text(), "cd");
}

// The other station's view of the songs.
struct SongsFile {
  // A table object of its own over the data file, so that checks do not read through the program's
  // Tunavist or its buffer.
  rt::Table songs{"Tunavist", "TUN", "tvpdata", 8, TunavistRecord::layout()};
  SongsFile() { EXPECT_TRUE(songs.open()); }
  void add(qint32 id, qint32 album, quint8 side) {
    // Artist and title are made from the ID, so each song starts out different and an overwritten
    // field shows. The track is the ID's last two digits: 101 and 201 are both track 1, on
    // different sides.
    test::addSong({.id = id, .albumId = album, .side = side, .track = quint8(id % 100),
                   .artist = QStringLiteral("Artist %1").arg(id), .title = QStringLiteral("Title %1").arg(id),
                   .album = "Old album", .media = "Tape", .fileNumber = "F-1", .released = 1970},
                  songs);
  }
  // "ID:Artist/Album/Media/FileNumber/ReleaseDate" for every song in ID order.
  QStringList rows() {
    QStringList out;
    TunavistRecord s(songs);
    rt::Cursor c(songs, TunavistRecord::KeyID);
    c.setStart();
    while (c.next(s))
      out << QStringLiteral("%1:%2/%3/%4/%5/%6")
                 .arg(s.ID)
                 .arg(s.Artist.text(), s.Album.text(), s.Media.text(), s.FileNumber.text())
                 .arg(s.ReleaseDate);
    return out;
  }
};

// Album 7 has songs 101 and 102 on side 1 and 201 on side 2; 301 belongs to album 8 and 401 to no
// album. The new album values are put only in the ALB buffer, which is where the cascade takes
// them from; no album record is stored.
struct Cascade : ::testing::Test {
  void SetUp() override {
    RegisterTables();
    UseTable(Tunavist);
    other.emplace();
    for (qint32 id : {101, 102, 201}) other->add(id, 7, quint8(id / 100));
    other->add(301, 8, 1);
    other->add(401, 0, 1);
    AlbumRecord& alb = ALB();
    alb.clear();
    alb.AlbumID = 7;
    alb.Artist = "New artist";
    alb.Album = "New album";
    alb.Media = "CD";
    alb.FileNumber = "F-9";
    alb.ReleaseDate = 1999;
  }
  void TearDown() override {
    ReleaseTable(Tunavist);
    // Catches an answer that was scripted but that no question took.
    EXPECT_TRUE(prompts.done());
  }
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  // Optional so that the file is opened in SetUp, after the tables are registered and the
  // program's own is in use; a plain member would open it before SetUp ran.
  std::optional<SongsFile> other;
  // These have the highest IDs, so they can be appended to the expected rows of album 7 and still
  // match the ID order of rows().
  const QStringList untouched{"301:Artist 301/Old album/Tape/F-1/1970", "401:Artist 401/Old album/Tape/F-1/1970"};
};

TEST_F(Cascade, ASingleArtistAlbumGivesEverySongOfBothSidesItsFields) {
  prompts.answer(1);
  CascadeAlbumChanges();
  ASSERT_EQ(prompts.shown().size(), 1u);
  const auto& question = prompts.shown()[0];
  EXPECT_EQ(question.caption, "Cascade Album Changes to Songs");
  EXPECT_EQ(question.choices, (QStringList{"&Single Artist", "&Compilation", "Cancel"}));
  EXPECT_EQ(question.defaultButton, 3);
  EXPECT_EQ(question.icon, rt::Icon::Question);
  EXPECT_EQ(question.text,
            "This process will copy (cascade) information from the album database to the song database for one of two "
            "types of albums:\r\rSingle Artist:  Artist, Album, Media, File Number, Release Date\rCompilation:  Album, "
            "Media, File Number\r\rWhich process would you like to apply?");
  EXPECT_EQ(other->rows(), QStringList({"101:New artist/New album/CD/F-9/1999", "102:New artist/New album/CD/F-9/1999",
                                       "201:New artist/New album/CD/F-9/1999"}) +
                              untouched);
  // 301 is in album 8: the walk stops on the first song past album 7, and that read is what stays
  // in the buffer.
  EXPECT_EQ(TUN().ID, 301) << "the song buffer is left on the last song read";
}

TEST_F(Cascade, ACompilationKeepsEachSongsArtistAndReleaseDate) {
  prompts.answer(2);
  CascadeAlbumChanges();
  EXPECT_EQ(other->rows(), QStringList({"101:Artist 101/New album/CD/F-9/1970", "102:Artist 102/New album/CD/F-9/1970",
                                       "201:Artist 201/New album/CD/F-9/1970"}) +
                              untouched);
}

TEST_F(Cascade, CancelClosingTheQuestionOrAnAlbumWithoutNumberChangeNothing) {
  const QStringList before = other->rows();
  // 3 is the Cancel button, and 0 is the answer of a question closed without a choice.
  for (int answer : {3, 0}) {
    prompts.answer(answer);
    CascadeAlbumChanges();
  }
  // Song 401 also carries album number 0, so a cascade that went ahead here could overwrite songs
  // that have no album.
  ALB().AlbumID = 0;
  CascadeAlbumChanges();  // asks nothing
  EXPECT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(other->rows(), before);
}

TEST_F(Cascade, AFailedWriteLeavesEverySongAsItWasAndIsReported) {
  const QStringList before = other->rows();
  // Only song 201 refuses its update. 101 and 102 can still be written, so a cascade without a
  // rollback could leave the album half changed.
  protectRecords(box.path("tvpdata.tps"), "UPDATE", "old.ID = 201");

  // The first answer picks Single Artist, the second closes the error message.
  prompts.answer(1).answer(rt::ButtonOk);
  CascadeAlbumChanges();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[1].caption, "Update Operation Error");
  EXPECT_TRUE(prompts.shown()[1].text.endsWith("Probable Cause: Tunavist.")) << prompts.shown()[1].text.toStdString();
  EXPECT_EQ(other->rows(), before) << "the songs written before the failure are rolled back";
}

// Cascades one album over and over, giving it a new artist each time and reporting each cascade on the
// pipe, until it is killed.
[[noreturn]] void cascadeForever(rt::test::ScriptedPrompts& prompts, int round, int done) {
  // The child opens the program's table for itself; the parent released it before the fork.
  UseTable(Tunavist);
  for (int n = 1;; ++n) {
    // Artist and album get the same text, unique to the round and the cascade, so the parent can
    // tell cascades apart and compare the two fields.
    ALB().Artist = QStringLiteral("Artist of round %1, cascade %2").arg(round).arg(n);
    ALB().Album = ALB().Artist;
    prompts.answer(1);
    CascadeAlbumChanges();
    const char c = 1;
    // _exit leaves without running the exit handlers and static destructors that the child
    // inherited from the test process.
    if (write(done, &c, 1) != 1) _exit(1);
  }
}

// Each round forks a child that cascades without pause, waits for its first finished cascade,
// kills it after a random delay, and then opens the file afresh to see whether the songs of album
// 7 agree.
TEST_F(Cascade, AKillInTheMiddleLeavesEitherAllSongsChangedOrNone) {
  // With 101, 102 and 201 this makes 203 songs, which lengthens a cascade enough for a kill to
  // fall inside it.
  for (qint32 id = 1000; id < 1200; ++id) other->add(id, 7, quint8(1 + id % 3));
  ReleaseTable(Tunavist);
  // The fixed seed repeats the same delays in every run, though where a kill lands still depends
  // on timing.
  QRandomGenerator g(7);
  int interrupted = 0;
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE(round);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) cascadeForever(prompts, round, done[1]);
    char committed = 0;
    // Blocks until one cascade is finished, so the artist text of this round must be in the file
    // even if the kill follows at once.
    ASSERT_EQ(read(done[0], &committed, 1), 1) << "the first cascade of the round committed";
    usleep(useconds_t(g.bounded(100000)));
    kill(child, SIGKILL);
    // Makes sure the child is gone before its file is examined.
    waitpid(child, nullptr, 0);
    close(done[0]);
    close(done[1]);
    // A journal left beside the data file marks a cascade cut off midway. It is looked for before
    // the file is opened again, since recovery can remove it.
    if (QFile::exists(box.path("tvpdata.tps-journal"))) ++interrupted;

    SongsFile after;
    TunavistRecord s(after.songs);
    rt::Cursor c(after.songs, TunavistRecord::KeyAlbumID);
    // Only the album number is filled in, so the cursor starts ahead of the album's first song;
    // the loop ends at the first song of another album.
    s.AlbumID = 7;
    c.set(s);
    QSet<QString> artists, albums;
    int songs = 0;
    while (c.next(s) && s.AlbumID == 7) {
      ++songs;
      artists << s.Artist.text();
      albums << s.Album.text();
    }
    EXPECT_EQ(songs, 203);
    // Stops the test here if it fails, because the check on begin() below needs an element to
    // read.
    ASSERT_EQ(artists.size(), 1) << "songs of one album carry the artists of different cascades";
    EXPECT_EQ(albums, artists);
    EXPECT_TRUE(artists.begin()->startsWith(QStringLiteral("Artist of round %1,").arg(round)));
  }
  // If every kill fell between two cascades, the rounds would prove nothing about an interrupted
  // one.
  EXPECT_GT(interrupted, 0) << "no kill landed inside a cascade";
  // Takes back the use released before the rounds, which TearDown releases again.
  UseTable(Tunavist);
}

}  // namespace
