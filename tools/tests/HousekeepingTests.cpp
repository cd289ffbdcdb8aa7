/*
 * Runs the jobs that repair or fill in song and album records, and checks what they leave in the
 * tables, the progress texts and the response code. Some tests let drive tick a process to its end
 * or to a cancel, some call the whole procedure with its window, and others attach a process to a
 * ticked job and slice it by hand. The sliced tests look at the song file through a second
 * connection, which tells committed work from work still held in the job's open batch. All of them
 * rest on the fixture's open tables and on ResponseCode, which a finished or cancelled job leaves
 * behind.
 */
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "runtime/store/Connection.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/AnotherTurn.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/values/Date.h"
#include "tools/AlbumLinking.h"
#include "tools/Housekeeping.h"
#include "tools/Register.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::TunavistRecord;
using tvp::test::drive;

struct Housekeeping : tvp::test::CatalogueTest {
  // Songs "Artist 000", "Artist 001", ... with identifiers from 1, each set up further by the caller.
  void addSongs(int n, const std::function<void(TunavistRecord&, int)>& set = {}) {
    // The caller's set runs last, so it can override any default, even the identifier: two tests
    // use it to give one song the identifier 0.
    for (int i = 0; i < n; ++i)
      addSong([&](TunavistRecord& s) {
        // Three padded digits make artist order equal to creation order for up to 1000 songs, so
        // songs()[i] is the song made with index i.
        s.Artist = QStringLiteral("Artist %1").arg(i, 3, 10, QLatin1Char('0'));
        s.Title = QStringLiteral("Song");
        s.ID = i + 1;
        if (set) set(s, i);
      });
  }
  // The songs on side 1 as another station sees them: only what was committed.
  static qint64 fixedThere() {
    // A fresh connection is opened for each count, so changes still uncommitted in the tests' own
    // transaction don't show. The -1 can't be mistaken for a real count.
    auto other = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadOnly);
    rt::Statement st(*other, QStringLiteral("SELECT count(*) FROM records WHERE Side = 1"));
    return st.step() ? st.integer(0) : -1;
  }
};

// Songs without an identifier, which the identifier's key leaves out, are not passed over.
TEST_F(Housekeeping, SidesAreFixedTwoSongsPerTickWithThePercentShownAfterEachRead) {
  addSongs(100, [](TunavistRecord& s, int i) {
    // Sides cycle through 0, 1 and 2. Song 51 gets side 0, since 51 is divisible by 3, so the one
    // song without an identifier is also one the job has to change.
    s.Side = quint8(i % 3);
    if (i == 51) s.ID = 0;
  });
  const auto run = drive(tvp::SongSidesProcess());
  // 100 songs at two per tick make 50 ticks. The percentage counts the record already read ahead:
  // 1 after the first read, 3 after one tick, 1 + 49 * 2 = 99 after 49 ticks, and 100 at the end.
  EXPECT_EQ(run.ticks, 50);
  EXPECT_EQ(run.response, rt::ResponseCompleted);
  EXPECT_EQ(run.percents.front(), "  1% Completed");
  EXPECT_EQ(run.percents.at(1), "  3% Completed");
  EXPECT_EQ(run.percents.at(49), " 99% Completed");
  EXPECT_EQ(run.percents.back(), "100% Completed");
  const auto after = songs();
  ASSERT_EQ(after.size(), 100u);
  // Only side 0 is turned into 1; sides 1 and 2 stay as they were.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(after[size_t(i)].Side, i % 3 == 0 ? 1 : i % 3) << i;

  // A song the rule leaves as it was is not written again: a second run changes no version.
  auto versions = [] {
    auto c = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadOnly);
    // All versions are joined into one text, so a single comparison reveals a rewrite of any song.
    rt::Statement st(*c, QStringLiteral("SELECT group_concat(_version) FROM records"));
    return st.step() ? st.text(0) : QString();
  };
  const QString once = versions();
  EXPECT_EQ(drive(tvp::SongSidesProcess()).response, rt::ResponseCompleted);
  EXPECT_EQ(versions(), once);
}

TEST_F(Housekeeping, RecordCountJobsTakeTwentyFiveRecordsPerTick) {
  addSongs(60, [](TunavistRecord& s, int i) {
    s.ReleaseDate = rt::dayNumber(1998, 6, 15);
    if (i == 30) s.ID = 0;
  });
  const auto run = drive(tvp::SongDatesProcess());
  // 60 records at 25 per tick need three ticks, the last one for 10. With the record read ahead,
  // the texts come from 1, 26 and 51 of 60: 1%, 43% and 85%, with the fraction dropped.
  EXPECT_EQ(run.ticks, 3);
  EXPECT_EQ(run.percents, QStringList({"  1% Completed", " 43% Completed", " 85% Completed", "100% Completed"}));
  for (const TunavistRecord& s : songs()) EXPECT_EQ(s.ReleaseDate, 1998);
}

TEST_F(Housekeeping, DatesHeldAsDayNumbersBecomeTheirYears) {
  const struct {
    // The boundary lies between 3000 and 3001: up to 3000 a value counts as a year and stays,
    // while 3001 is read as a day number and falls in 1809. Zero, meaning no date here, stays
    // zero.
    qint32 stored, converted;
  } cases[] = {{1998, 1998}, {3000, 3000}, {0, 0}, {rt::dayNumber(1998, 3, 1), 1998}, {3001, 1809},
               {rt::dayNumber(2024, 12, 31), 2024}};
  qint32 id = 0;
  for (const auto& c : cases) {
    ++id;
    addSong([&](TunavistRecord& s) {
      s.ID = id;
      s.ReleaseDate = c.stored;
    });
    addAlbum([&](AlbumRecord& a) {
      a.AlbumID = id;
      a.Album = QString::number(id);
      a.ReleaseDate = c.stored;
    });
  }
  tvp::ConvertSongDates();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  tvp::ConvertAlbumDates();
  // Albums come back in identifier order and the identifiers follow the cases, so after[i] belongs
  // to cases[i].
  const auto after = albums();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    EXPECT_EQ(song(i + 1).ReleaseDate, cases[i].converted) << cases[i].stored;
    EXPECT_EQ(after[size_t(i)].ReleaseDate, cases[i].converted) << cases[i].stored;
  }
}

TEST_F(Housekeeping, OnlyShortPlainFileNumbersArePaddedAndTheAlbumJobFollowsTheSongJob) {
  const struct {
    // Blanks in front are dropped before padding, so "  7" becomes "000007", but a blank or letter
    // inside leaves the text alone. Numbers made only of zeros, empty ones and those of six or
    // more characters also stay as they are.
    const char *stored, *fixed;
  } cases[] = {{"12", "000012"}, {"00012", "000012"}, {"123456", "123456"}, {"12A", "12A"}, {"0", "0"},
               {"", ""},         {"  7", "000007"},    {"1 2", "1 2"},       {"00000", "00000"}, {"1234567", "1234567"}};
  qint32 id = 0;
  for (const auto& c : cases) {
    ++id;
    addSong([&](TunavistRecord& s) {
      s.ID = id;
      s.FileNumber = c.stored;
    });
    addAlbum([&](AlbumRecord& a) {
      a.AlbumID = id;
      a.Album = QString::number(id);
      a.FileNumber = c.stored;
    });
  }
  // Only the song procedure is called, so the padded album numbers checked below show that it runs
  // the album job as well.
  tvp::FixSongFileNumbers();
  const auto after = albums();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    EXPECT_EQ(song(i + 1).FileNumber.text(), cases[i].fixed) << cases[i].stored;
    EXPECT_EQ(after[size_t(i)].FileNumber.text(), cases[i].fixed) << cases[i].stored;
  }
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);  // only the fixture's use is left
}

TEST_F(Housekeeping, CancellingTheSongFileNumbersStillRunsTheAlbumJob) {
  addSongs(10, [](TunavistRecord& s, int) { s.FileNumber = "5"; });
  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 1;
    a.Album = "A";
    a.FileNumber = "9";
  });
  // The 2 makes drive cancel after the second tick, long before the five ticks that ten songs
  // would need.
  const auto run = drive(tvp::SongFileNumbersProcess(), 2);
  EXPECT_EQ(run.response, rt::ResponseCancelled);
  const auto after = songs();
  // The first read and two ticks of two songs each: four songs were done.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].FileNumber.text(), i < 4 ? "000005" : "5") << i;
  // The album is padded although the song job was cancelled, and the response above still reports
  // that cancel rather than the album job's own ending.
  EXPECT_EQ(albums().at(0).FileNumber.text(), "000009");
}

TEST_F(Housekeeping, AlbumTimesAreFilledOnlyWhereMissingAndTheSongsAddUp) {
  const struct {
    // A missing total becomes the plain sum of the stored times, 1001 + 2001 + 3001 = 6003. A
    // total already present wins, so 500 stays beside a song of 1001, and albums without songs or
    // with only zero times stay at 0.
    qint32 total;
    std::vector<qint32> songTimes;
    qint32 expected;
  } cases[] = {{0, {1001, 2001, 3001}, 6003}, {0, {}, 0}, {500, {1001}, 500}, {0, {0, 0}, 0}};
  qint32 album = 0, songId = 0;
  for (const auto& c : cases) {
    ++album;
    addAlbum([&](AlbumRecord& a) {
      a.AlbumID = album;
      a.Album = QString::number(album);
      a.TotalTime = c.total;
    });
    // Track numbers start again at 1 for each album, while songId runs on across the albums so
    // that no identifier is used twice.
    quint8 track = 0;
    for (qint32 t : c.songTimes)
      addSong([&](TunavistRecord& s) {
        s.ID = ++songId;
        s.AlbumID = album;
        s.TrackNumber = ++track;
        s.Time = t;
      });
  }
  tvp::CalculateAlbumTimes();
  const auto after = albums();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(after[i].TotalTime, cases[i].expected) << i;
}

TEST_F(Housekeeping, EveryJobOnAnEmptyTableEndsAtOnceWithNothingRead) {
  // The array holds the functions that make the processes, because drive takes ownership of the
  // process it is given.
  const std::function<std::unique_ptr<tvp::ProgressProcess>()> jobs[] = {
      tvp::SongSidesProcess,       tvp::AlbumDatesProcess,       tvp::SongDatesProcess,
      tvp::SongFileNumbersProcess, tvp::AlbumFileNumbersProcess, tvp::AlbumTimesProcess,
      tvp::AlbumsFromSongsProcess, tvp::LinkIntegrityProcess};
  for (const auto& job : jobs) {
    // Each round starts from Completed, so the Cancelled expected below has to come from this job
    // and can't be left over from the one before.
    rt::ResponseCode() = rt::ResponseCompleted;
    const auto run = drive(job());
    EXPECT_EQ(run.ticks, 0);
    EXPECT_EQ(run.response, rt::ResponseCancelled);
  }
  EXPECT_EQ(tvp::Tunavist.records(), 0);
  EXPECT_EQ(tvp::Album.records(), 0);
}

TEST_F(Housekeeping, TheWindowRunsTheJobToItsEndOrUntilCancelKeepingWhatWasDone) {
  // Enough songs for the window to take their events more than once on the way.
  constexpr int count = 200000;
  {
    // One transaction lets all the songs share a single commit instead of one for each add.
    rt::WriteTransaction write({&tvp::Tunavist});
    ASSERT_TRUE(write.begun());
    addSongs(count);
    ASSERT_TRUE(write.commit());
  }
  tvp::FixSongSides();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(fixedThere(), count);

  auto other = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
  // The sides are set back behind the tables' backs, and _version is raised with them as the mark
  // of a changed record.
  ASSERT_TRUE(other->exec(QStringLiteral("UPDATE records SET Side = 0, _version = _version + 1")));
  other.reset();
  // The action has to be queued before the procedure is called, because that call doesn't return
  // until its window has closed.
  rt::test::onNextModal(
      [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Processing Records");
        auto* percent = d->findChild<QLabel*>(QStringLiteral("Percent"));
        // One percent of 200000 is 2000 songs, so once the text leaves 0% the job has done real
        // work but is still far from its end.
        rt::test::waitUntil([&] { return percent->text() != "  0% Completed"; });
        rt::test::click(d, QStringLiteral("Cancel"));
      },
      QStringLiteral("FixSongSides"));
  tvp::FixSongSides();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // Artist order won't do here: with more than 1000 songs the padding runs out and "Artist 1000"
  // sorts before "Artist 101".
  const auto after = all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID);  // the order the job walks in
  // Counts the unbroken run of fixed songs from the start; the loop below then requires side 0 for
  // all the rest, so a gap would fail the test.
  int fixed = 0;
  while (fixed < count && after[size_t(fixed)].Side == 1) ++fixed;
  EXPECT_GT(fixed, 0);
  EXPECT_LT(fixed, count);
  for (size_t i = size_t(fixed); i < after.size(); ++i) ASSERT_EQ(after[i].Side, 0) << "every song before the cancel fixed, none after";
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
}

// The window runs a job in slices with its events handled in between; a commit may serve several slices,
// but another station only ever sees whole slices, and the end (Cancel among others) commits them all.
TEST_F(Housekeeping, SlicesAreCommittedWholeAndCancelKeepsEveryRecordBeforeIt) {
  {
    rt::WriteTransaction write({&tvp::Tunavist});
    ASSERT_TRUE(write.begun());
    addSongs(100, [](TunavistRecord& s, int) { s.Side = 0; });
    ASSERT_TRUE(write.commit());
  }
  auto process = tvp::SongSidesProcess();
  rt::TickedJob job;
  process->attach(job);
  ASSERT_TRUE(job.begin());
  const int perTick = process->recordsPerTick();
  for (int slice = 1; slice <= 3; ++slice) {
    // With 0 as its argument a slice does one tick's worth of records, which is why three slices
    // come to 3 * perTick at the end.
    ASSERT_TRUE(job.slice(0));
    // The count may lag behind the slices while a batch is open, so only whole multiples are
    // required here, zero included.
    EXPECT_EQ(fixedThere() % perTick, 0);
  }
  job.cancel();
  process->end();
  EXPECT_FALSE(rt::inTransaction());
  EXPECT_EQ(fixedThere(), 3 * perTick);
  const auto after = songs();
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Side, i < size_t(3 * perTick) ? 1 : 0) << i;
}

// Between two slices the job's batch stays open while the event loop turns. What a timer, a posted event
// or another window writes meanwhile goes in at once, without error 56 or a wait for the batch, and the
// job's records before it are committed, not rolled back; the job then goes on to the end.
TEST_F(Housekeeping, WhatATimerWritesWhileAJobsBatchIsOpenGoesInAndTheJobGoesOn) {
  // Reads the song afresh before changing its title, so the put carries whatever side the job has
  // given it by then.
  const auto retitle = [](qint32 id) {
    TunavistRecord s = song(id);
    s.Title = QStringLiteral("Retitled");
    return tvp::Tunavist.put(s);
  };
  struct Case {
    const char* what;
    std::function<bool()> write;
    qint32 retitled;  // the song the write changed, 0 for none
  };
  const std::vector<Case> cases = {
      {"another window's OK in a transaction of its own",
       [] {
         rt::WriteTransaction write({&tvp::Album});
         if (!write.begun()) return false;
         tvp::test::addAlbum({.id = 9, .title = "Written meanwhile"});
         return write.commit();
       },
       0},
      {"a form's save of a song the job has yet to reach", [&] { return retitle(90); }, 90},
      {"a form's save of a song the job has fixed", [&] { return retitle(1); }, 1},
      {"a window's Cancel that rolls back what it had begun",
       [] {
         rt::WriteTransaction write({&tvp::Album});
         tvp::test::addAlbum({.id = 9, .title = "Rolled back"});
         write.rollback();
         // After the rollback the transaction must no longer count as begun, and the album added
         // inside it must be gone.
         return write.begun() == false && tvp::Album.records() == 0;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addSongs(100, [](TunavistRecord& s, int) { s.Side = 0; });
    auto process = tvp::SongSidesProcess();
    rt::TickedJob job;
    process->attach(job);
    ASSERT_TRUE(job.begin());
    ASSERT_TRUE(job.slice(0));
    EXPECT_EQ(fixedThere(), 0) << "the batch is still open";
    bool wrote = false;
    rt::StoreError error;
    // The timer fires only when qWait turns the event loop, so the write happens between two
    // slices. The error is copied at once, before later store calls can replace it.
    QTimer::singleShot(0, [&] {
      wrote = c.write();
      error = rt::lastError();
    });
    QTest::qWait(20);
    EXPECT_TRUE(wrote) << error.code << " " << error.message.toStdString();
    // Exactly one slice's records are visible: the write had the batch committed, and waiting
    // alone doesn't move the job on.
    EXPECT_EQ(fixedThere(), process->recordsPerTick()) << "the job's records before the write were committed";
    while (job.slice(0)) {
    }
    process->end();
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
    EXPECT_FALSE(rt::inTransaction());
    EXPECT_EQ(fixedThere(), 100);
    // A retitled song must keep its new title even when the job reaches it afterwards, as with
    // song 90, and the count above shows that song 1 kept its fixed side.
    for (const TunavistRecord& s : songs()) EXPECT_EQ(s.Title, s.ID == c.retitled ? "Retitled" : "Song") << s.ID;
    // The next case adds the same identifiers again, so it needs empty files. The names are taken
    // while the tables are open, the files are removed once closed, and SetUp then opens new ones.
    const QStringList files{tvp::Tunavist.physicalName(), tvp::Album.physicalName()};
    TearDown();
    for (const QString& f : files) QFile::remove(f);
    SetUp();
  }
}

// A window that waits for its user in the middle of a transaction of its own holds the job back: the job
// writes nothing into that transaction and goes on once it has ended.
TEST_F(Housekeeping, AJobWaitsWhileAnotherWindowHoldsATransactionOpen) {
  addSongs(10, [](TunavistRecord& s, int) { s.Side = 0; });
  auto process = tvp::SongSidesProcess();
  rt::TickedJob job;
  process->attach(job);
  ASSERT_TRUE(job.begin());
  ASSERT_TRUE(job.slice(0));
  const qint64 before = job.processed();
  // The other window's turn of the event loop (the click that saves) has the job's batch committed first.
  rt::test::anotherTurn();
  rt::WriteTransaction write({&tvp::Album});
  ASSERT_TRUE(write.begun());
  tvp::test::addAlbum({.id = 9, .title = "Rolled back"});
  // The slice reports that there is more to do yet processes nothing, so a held job is not taken
  // for a finished one.
  EXPECT_TRUE(job.slice(0));
  EXPECT_EQ(job.processed(), before);
  write.rollback();
  // This loop has to follow the rollback: while the other transaction is open, slices keep
  // returning true without getting anywhere.
  while (job.slice(0)) {
  }
  process->end();
  EXPECT_TRUE(albums().empty());
  for (const TunavistRecord& s : songs()) EXPECT_EQ(s.Side, 1);
}

TEST_F(Housekeeping, AJobStartedByNameRunsOnAThreadOfItsOwnAndEndsWithItsWindow) {
  tvp::registerToolsProcedures();
  addSongs(10);
  const int thread = rt::Procedures::start(QStringLiteral("FixSongSides"));
  EXPECT_GT(thread, 1);
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
  // A use count of 1 is also true before the job has opened the file, so the fixed side is checked
  // with it to show that the job has really run.
  EXPECT_TRUE(rt::test::waitUntil([] { return tvp::FileUseCount(tvp::Tunavist) == 1 && songs().front().Side == 1; }));
  EXPECT_TRUE(rt::test::waitUntil([&] { return rt::Thread::find(thread) == nullptr; }));
  for (const TunavistRecord& s : songs()) EXPECT_EQ(s.Side, 1);
}

TEST_F(Housekeeping, AWriteRefusedByAnotherStationStopsTheJobAfterTheWarning) {
  addSongs(3, [](TunavistRecord& s, int) { s.ReleaseDate = rt::dayNumber(1990, 1, 1); });
  auto other = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
  // BEGIN IMMEDIATE takes the write lock but still lets others read, so the job can begin and read
  // its first song and fails only when it writes.
  ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
  prompts.answer(rt::ButtonOk);
  const auto run = drive(tvp::SongDatesProcess());
  // The lock is released before the checks, and nothing was changed under it.
  other->exec(QStringLiteral("ROLLBACK"));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Process PUT Error");
  EXPECT_TRUE(prompts.shown()[0].text.contains("changes to the " + tvp::Tunavist.physicalName() + " file"))
      << prompts.shown()[0].text.toStdString();
  // Three songs would fit into one tick anyway; that the job stopped at the refused write shows in
  // the single prompt and in the dates, none of which became 1990.
  EXPECT_EQ(run.ticks, 1);
  EXPECT_EQ(run.response, rt::ResponseCompleted);
  for (const TunavistRecord& s : songs()) EXPECT_NE(s.ReleaseDate, 1990);
}

}  // namespace
