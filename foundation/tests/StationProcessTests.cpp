// Other stations as other processes: change detection, the wait of a transaction's begin, and kills in
// the middle of transactions.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/StepClock.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace {

// Runs f in a child process that shares nothing open with this one; returns its pid.
template <class F>
pid_t station(F f) {
  // The child starts as a copy of this process with the same current state, so f can use what it
  // captured, such as pipe ends, but changes to variables stay in the child.
  const pid_t pid = fork();
  if (pid == 0) {
    // The child's own tables: the parent's are open on connections the child must not touch.
    rt::Table songs("Tunavist", "TUN", "tvpdata", 8, tvp::TunavistRecord::layout());
    rt::Table albums("Album", "ALB", "tvpalbum", 4, tvp::AlbumRecord::layout());
    // The result travels back as the exit status, 0 for success and 1 for a failed open or a false
    // from f. _exit skips the exit handlers and static destructors inherited from the parent,
    // which would otherwise act on the parent's tables.
    _exit(songs.open() && albums.open() && f(songs, albums) ? 0 : 1);
  }
  return pid;
}

// Blocks until the child ends. A child killed by a signal gives -1, so comparing with 0 catches
// that as well as a reported failure.
int exitOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens both tables for this process in a sandbox. TearDown gives back one use of each, so a test
// that releases them itself has to take them again before it ends.
struct Stations : ::testing::Test {
  void SetUp() override {
    tvp::RegisterTables();
    tvp::UseTable(tvp::Tunavist);
    tvp::UseTable(tvp::Album);
  }
  void TearDown() override {
    tvp::ReleaseTable(tvp::Tunavist);
    tvp::ReleaseTable(tvp::Album);
  }
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
};

TEST_F(Stations, AWriteOverARecordAnotherProcessChangedFailsWith89) {
  tvp::TunavistRecord& tun = tvp::TUN();
  tun.ID = 1;
  tun.Title = "original";
  ASSERT_TRUE(tvp::Tunavist.add(tun));
  // Comes before the read, whose values are the ones the other station then replaces.
  tvp::Tunavist.watch();
  ASSERT_TRUE(tvp::Tunavist.get(tun, tvp::TunavistRecord::KeyID));

  const pid_t other = station([](rt::Table& songs, rt::Table&) {
    tvp::TunavistRecord r(songs);
    r.ID = 1;
    if (!songs.get(r, tvp::TunavistRecord::KeyID)) return false;
    r.Title = "changed by the other station";
    return songs.put(r);
  });
  // Waiting for the child's end fixes the order: its change is stored before this process tries to
  // write.
  ASSERT_EQ(exitOf(other), 0);

  tun.Title = "mine";
  EXPECT_FALSE(tvp::Tunavist.put(tun));
  EXPECT_EQ(rt::errorCode(), rt::err::ChangedByOther);
  // The refused put leaves "mine" in the buffer, so the record is read again by its position to
  // see what the file holds.
  ASSERT_TRUE(tvp::Tunavist.get(tun, tun.position()));
  EXPECT_EQ(tun.Title.text(), "changed by the other station");
}

TEST_F(Stations, ATransactionThatCannotBeginWithinTwoSecondsFails) {
  // Two pipes set the order of the processes: a byte on ready says that the child holds its
  // transaction, and a byte on release lets it commit.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t other = station([&](rt::Table& songs, rt::Table& albums) {
    rt::WriteTransaction held({&albums, &songs});
    if (!held.begun()) return false;
    tvp::AlbumRecord a(albums);
    a.AlbumID = 9;
    if (!albums.add(a)) return false;
    char c = 1;
    // After reporting, the child blocks in read with its album added but not committed, so the
    // transaction stays open as long as the parent wants.
    if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) return false;
    return held.commit();
  });
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  {
    // Counts the waiting in its own milliseconds, which is why the end of the wait can be compared
    // with exactly 2000.
    rt::test::StepClock clock;
    EXPECT_FALSE(rt::WriteTransaction({&tvp::Album, &tvp::Tunavist}).begun());
    EXPECT_EQ(rt::errorCode(), rt::err::Locked);
    EXPECT_EQ(clock.now(), 2000) << "it waits two seconds for the other station, and not longer";
    EXPECT_GT(clock.sleeps(), 5) << "trying again while it waits";
  }
  EXPECT_EQ(tvp::Album.records(), 0) << "the other station's transaction is not visible before its commit";

  ASSERT_EQ(write(release[1], &c, 1), 1);
  ASSERT_EQ(exitOf(other), 0);
  // The temporary ends with this statement, so the count after it is read outside any transaction.
  ASSERT_TRUE(rt::WriteTransaction({&tvp::Album, &tvp::Tunavist}).begun());
  EXPECT_EQ(tvp::Album.records(), 1);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// Each transaction adds album n with three songs and renames the songs of album n-1: a file holding some
// but not all of one transaction's changes shows up as an album without exactly three songs or as songs
// whose names disagree with their album's count.
// Writes a byte to `committed` after each commit.
bool writeForever(rt::Table& songs, rt::Table& albums, int committed) {
  tvp::AlbumRecord last(albums);
  // Goes on after the highest album number already stored, since later rounds find the files of
  // earlier ones: 8 after 7, or 1 when there is no album.
  rt::Cursor c(albums, tvp::AlbumRecord::KeyAlbumID);
  c.setEnd();
  int n = c.previous(last) ? last.AlbumID + 1 : 1;
  for (;; ++n) {
    rt::WriteTransaction transaction({&albums, &songs});
    if (!transaction.begun()) continue;
    tvp::AlbumRecord a(albums);
    a.AlbumID = n;
    a.Album = QString::number(n);
    bool ok = albums.add(a);
    for (int t = 1; ok && t <= 3; ++t) {
      tvp::TunavistRecord s(songs);
      // Ten numbers for each album keep song IDs unique: album 12 gets 121, 122 and 123.
      s.ID = n * 10 + t;
      s.AlbumID = n;
      s.TrackNumber = quint8(t);
      s.Title = QStringLiteral("new");
      ok = songs.add(s);
    }
    rt::Cursor prev(songs, tvp::TunavistRecord::KeyAlbumID);
    tvp::TunavistRecord s(songs);
    // Only the album number is filled in, which places the cursor at the first song of album n-1;
    // the loop stops at the first song of another album. For n = 1 there is no album 0 and nothing
    // is renamed.
    s.AlbumID = n - 1;
    prev.set(s);
    while (ok && prev.next(s) && s.AlbumID == n - 1) {
      s.Title = QStringLiteral("renamed");
      ok = songs.put(s);
    }
    if (ok && !transaction.commit()) return false;
    if (!ok) transaction.rollback();
    const char c = 1;
    // The parent only polls the pipe and never empties it. Once it is full the write fails with
    // EAGAIN, which must not stop the writer.
    if (ok && write(committed, &c, 1) < 0 && errno != EAGAIN) return false;
  }
}

TEST_F(Stations, AKillInsideATransactionLeavesAllOrNoneOfItsChanges) {
  // The parent lets go of its tables before any fork, so that each round opens the files anew,
  // just as a killed writer left them.
  tvp::ReleaseTable(tvp::Tunavist);
  tvp::ReleaseTable(tvp::Album);
  // A fixed seed repeats the same sequence of delays on each run; where a kill lands still depends
  // on the speed of the machine.
  QRandomGenerator g(11);
  int albumsSeen = 0, interrupted = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    int committed[2];
    ASSERT_EQ(pipe2(committed, O_NONBLOCK), 0);
    const pid_t child = station([&](rt::Table& songs, rt::Table& albums) { return writeForever(songs, albums, committed[1]); });
    // Waits up to 20 seconds for the first commit, so each round is sure to add at least one album
    // before the kill.
    pollfd first{committed[0], POLLIN, 0};
    ASSERT_EQ(poll(&first, 1, 20000), 1) << "the writer never committed";
    // Up to 30 milliseconds more, so that the kills fall at different points of a transaction.
    usleep(useconds_t(g.bounded(30000)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(committed[0]);
    close(committed[1]);
    // A journal left behind shows that the kill struck during a transaction. This is looked at
    // before the tables are opened again, while the files are still untouched.
    if (QFile::exists(box.path("tvpalbum.tps-journal")) || QFile::exists(box.path("tvpdata.tps-journal"))) ++interrupted;

    tvp::UseTable(tvp::Album);  // the files open cleanly: no prompt is scripted
    tvp::UseTable(tvp::Tunavist);
    rt::Cursor albums(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
    albums.setStart();
    tvp::AlbumRecord a;
    // last steps along with the cursor, so album numbers have to run 1, 2, 3 without a gap; after
    // the loop it is the newest album.
    int last = 0, count = 0;
    while (albums.next(a)) {
      ++count;
      EXPECT_EQ(a.AlbumID, ++last) << "albums are added one per transaction, in order";
      rt::Cursor songs(tvp::Tunavist, tvp::TunavistRecord::KeyAlbumID);
      tvp::TunavistRecord s;
      s.AlbumID = a.AlbumID;
      songs.set(s);
      QStringList titles;
      while (songs.next(s) && s.AlbumID == a.AlbumID) titles << s.Title.text();
      EXPECT_EQ(titles.size(), 3) << "album " << a.AlbumID;
    }
    // Catches songs whose album is missing, which the loop over albums cannot see.
    EXPECT_EQ(tvp::Tunavist.records(), 3 * count);
    // Every album but the newest was renamed by the transaction that added the next one.
    tvp::TunavistRecord s;
    rt::Cursor all(tvp::Tunavist, tvp::TunavistRecord::KeyAlbumID);
    all.setStart();
    while (all.next(s)) EXPECT_EQ(s.Title.text(), s.AlbumID == last ? "new" : "renamed") << "song " << s.ID;
    // Replaced rather than added to, because the files carry over from round to round. With one
    // commit or more in each of the 25 rounds the last count is at least 25.
    albumsSeen = count;
    tvp::ReleaseTable(tvp::Tunavist);
    tvp::ReleaseTable(tvp::Album);
  }
  EXPECT_GE(albumsSeen, 25) << "the writer committed in every round";
  EXPECT_GT(interrupted, 0) << "no kill landed inside a transaction";
  // Takes back the uses that TearDown is going to release.
  tvp::UseTable(tvp::Tunavist);
  tvp::UseTable(tvp::Album);
}

}  // namespace
