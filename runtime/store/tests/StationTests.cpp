// Two stations on the same files (two tables over one file, each with its own connection), transactions
// and structure upgrades.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <sys/stat.h>
#include <functional>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "runtime/store/Cursor.h"
#include "runtime/store/Query.h"
#include "runtime/store/RowPass.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/store/Upgrade.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/store/tests/StoreFixture.h"
#include "runtime/values/Paths.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/OtherAccount.h"
#include "runtime/testsupport/OtherProgram.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/StepClock.h"

namespace {

#define T_NOTE(F, M, K) F(Key, STRING, 10) F(Text, STRING, 40) K(KeyKey, Primary | NoEmpty, Key)
RT_RECORD(NoteRec, T_NOTE)
RT_LAYOUT(NoteRec, T_NOTE)
rt::Table& notes() {
  static rt::Table t("Notes", "NOT", "notes", 1, NoteRec::layout());
  return t;
}
RT_RECORD_TABLE(NoteRec, notes())

rt::Table& secret() {
  static rt::Table t("Secret", "SEC", "secret", 1, NoteRec::layout(), rt::Table::Encrypted);
  return t;
}

class Stations : public ::testing::Test {
 protected:
  void SetUp() override {
    for (rt::Table* t : {&songs(), &notes()}) {
      ASSERT_TRUE(t->create());
      ASSERT_TRUE(t->open());
    }
    ASSERT_TRUE(other.open());
  }
  void TearDown() override {
    for (rt::Table* t : {&songs(), &notes(), &secret(), &songsV1()}) t->close();
  }
  rt::test::Sandbox box;
  rt::Table other{"Songs", "SNG", "songs", 2, SongRec::layout()};
};

// Another program's SQL on the songs' file; the last row's first value (-1 for none).
qint64 otherProgram(const QString& text) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(songs().physicalName().toUtf8().constData(), &db), SQLITE_OK);
  qint64 answer = -1;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, text.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  while (sqlite3_step(st) == SQLITE_ROW) answer = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return answer;
}

// Another program writing the songs' file with SQL of its own.
using rt::test::SqlWriter;
bool writeAsAnotherProgram(SqlWriter writer, const QString& sql) {
  return rt::test::writeAsAnotherProgram(writer, songs().physicalName(), sql);
}

SongRec songNumber(int id, rt::Table& t = songs()) {
  SongRec r(t);
  r.ID = id;
  r.Title = QString::number(id);
  return r;
}

TEST_F(Stations, WriteOverARecordChangedElsewhereFailsWith89OnlyWhenWatched) {
  SongRec mine = songNumber(1);
  ASSERT_TRUE(songs().add(mine));

  SongRec theirs(other);
  theirs.ID = 1;
  ASSERT_TRUE(other.get(theirs, SongRec::KeyID));

  songs().watch();
  ASSERT_TRUE(songs().get(mine, SongRec::KeyID));
  theirs.Artist = "changed there";
  ASSERT_TRUE(other.put(theirs));

  mine.Artist = "changed here";
  EXPECT_FALSE(songs().put(mine));
  EXPECT_EQ(rt::errorCode(), rt::err::ChangedByOther);
  EXPECT_FALSE(songs().remove(mine));
  EXPECT_EQ(rt::errorCode(), rt::err::ChangedByOther);

  songs().watch();
  ASSERT_TRUE(songs().get(mine, mine.position()));  // re-read brings the other station's version
  EXPECT_EQ(mine.Artist.text(), "changed there");
  mine.Artist = "mine again";
  EXPECT_TRUE(songs().put(mine));
  EXPECT_TRUE(songs().put(mine));  // our own write does not count as a change by another station

  ASSERT_TRUE(other.get(theirs, SongRec::KeyID));  // read without watch: a later write simply wins
  ASSERT_TRUE(songs().put(mine));
  EXPECT_TRUE(other.put(theirs));
}

TEST_F(Stations, SuccessiveWritesOfOneFieldEachKeepEveryFieldAndStillSeeTheOtherStation) {
  SongRec mine = songNumber(1);
  ASSERT_TRUE(songs().add(mine));
  songs().watch();
  ASSERT_TRUE(songs().get(mine, SongRec::KeyID));
  mine.Artist = "first";
  ASSERT_TRUE(songs().put(mine));
  mine.Side = 2;
  ASSERT_TRUE(songs().put(mine));
  mine.Title = "third";
  ASSERT_TRUE(songs().put(mine));

  SongRec theirs(other);
  theirs.ID = 1;
  ASSERT_TRUE(other.get(theirs, SongRec::KeyID));
  EXPECT_EQ(theirs.Artist.text(), "first");
  EXPECT_EQ(theirs.Side, 2);
  EXPECT_EQ(theirs.Title.text(), "third");

  theirs.Side = 3;
  ASSERT_TRUE(other.put(theirs));
  mine.Artist = "fourth";
  EXPECT_FALSE(songs().put(mine));
  EXPECT_EQ(rt::errorCode(), rt::err::ChangedByOther);
  ASSERT_TRUE(other.get(theirs, SongRec::KeyID));
  EXPECT_EQ(theirs.Artist.text(), "first");
  EXPECT_EQ(theirs.Side, 3);
}

// A pass keeps its writes back to the last record of each query and sends them together: a record another
// station changed meanwhile is not overwritten (89), unless that station left in it what the pass writes;
// and a key a write would duplicate is named (40) with the writes before it made and none after it.
TEST_F(Stations, APassWritesItsRecordsTogetherLosingNoOtherStationsChangeAndNamingADuplicateKey) {
  struct Case {
    const char* what;
    std::function<void(SongRec&)> rule;
    int error;
    QStringList after;  // side:title of records 1..8
    bool inTransaction = false;  // the pass runs inside a transaction of the job's, as a batch job's does
    int theirSide = 7;           // what another station gives record 5 before the pass writes
  };
  const std::vector<Case> cases = {
      {"another station changes record 5", [](SongRec& r) { r.Side = 1; }, rt::err::ChangedByOther,
       {"1:1", "1:2", "1:3", "1:4", "7:5", "1:6", "1:7", "1:8"}},
      {"another station gives record 5 the side the pass gives it", [](SongRec& r) { r.Side = 1; }, 0,
       {"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8"}, false, 1},
      {"record 6 would take the title of record 2",
       [](SongRec& r) {
         const int id = r.Title.text().toInt();  // the pass reads only the side and the title
         if (id >= 4) r.Title = id == 6 ? QStringLiteral("2") : QStringLiteral("x%1").arg(id);
       },
       rt::err::DuplicateKey, {"0:1", "0:2", "0:3", "0:x4", "0:x5", "0:6", "0:7", "0:8"}},
      {"record 6 would take the title of record 2, in a transaction that has written before",
       [](SongRec& r) {
         const int id = r.Title.text().toInt();
         r.Side = 2;
         if (id >= 4) r.Title = id == 6 ? QStringLiteral("2") : QStringLiteral("x%1").arg(id);
       },
       rt::err::DuplicateKey, {"2:1", "2:2", "2:3", "2:x4", "2:x5", "9:6", "9:7", "9:8"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id = 1; id <= 8; ++id) {
      SongRec r = songNumber(id);
      ASSERT_TRUE(songs().add(r));
    }
    SongRec r(songs());
    std::optional<rt::WriteTransaction> write;
    if (c.inTransaction) {
      write.emplace(std::vector<rt::Table*>{&songs()});
      ASSERT_TRUE(write->begun());
      rt::RowPass first(songs(), rt::RowPass::StorageOrder, {songs().field("Side")});
      while (first.next(r)) {
        r.Side = 9;
        ASSERT_TRUE(first.put(r));
      }
    }
    {
      rt::RowPass pass(songs(), rt::RowPass::StorageOrder, {songs().field("Side"), songs().field("Title")});
      bool ok = true;
      int last = 0;
      for (int n = 1; ok && pass.next(r); ++n) {
        if (n == 8 && c.error != rt::err::DuplicateKey) {
          SongRec theirs(other);
          theirs.ID = 5;
          ASSERT_TRUE(other.get(theirs, SongRec::KeyID));
          theirs.Side = c.theirSide;
          ASSERT_TRUE(other.put(theirs));
        }
        c.rule(r);
        ok = pass.put(r);
        last = n;
      }
      EXPECT_EQ(ok, c.error == 0);
      EXPECT_EQ(last, 8) << "the writes went out with the last record of the query";
      if (c.error) EXPECT_EQ(rt::errorCode(), c.error);
      if (c.error == rt::err::DuplicateKey) EXPECT_TRUE(rt::lastError().key.contains("ByTitle")) << rt::lastError().key.toStdString();
    }
    if (c.inTransaction) ASSERT_TRUE(write->commit());
    QStringList after;
    rt::Cursor all(songs(), SongRec::KeyID);
    all.setStart();
    while (all.next(r)) after << QStringLiteral("%1:%2").arg(r.Side).arg(r.Title.text());
    EXPECT_EQ(after, c.after);
    songs().close();
    other.close();
    QFile::remove(songs().physicalName());
    ASSERT_TRUE(songs().create());
    ASSERT_TRUE(songs().open());
    ASSERT_TRUE(other.open());
  }
}

TEST_F(Stations, TransactionIsAllOrNoneAcrossFilesAndRollbackIsIdempotent) {
  rt::WriteTransaction write({&songs(), &notes()});
  ASSERT_TRUE(write.begun());
  EXPECT_TRUE(rt::inTransaction());
  SongRec s = songNumber(7);
  NoteRec n;
  n.Key = "k";
  ASSERT_TRUE(songs().add(s));
  ASSERT_TRUE(notes().add(n));
  SongRec seen;
  seen.ID = 7;
  EXPECT_TRUE(songs().get(seen, SongRec::KeyID));  // inside, the transaction sees its own writes
  {
    rt::WriteTransaction second({&songs()});
    EXPECT_FALSE(second.begun());
    EXPECT_EQ(rt::errorCode(), rt::err::TransactionActive);
    EXPECT_FALSE(second.commit());
    second.rollback();
    EXPECT_TRUE(rt::inTransaction()) << "a handle that began nothing ends nothing";
  }
  write.rollback();
  write.rollback();
  EXPECT_FALSE(rt::inTransaction());
  EXPECT_EQ(songs().records(), 0);
  EXPECT_EQ(notes().records(), 0);

  rt::WriteTransaction again({&songs(), &notes()});
  ASSERT_TRUE(again.begun());
  ASSERT_TRUE(songs().add(s));
  ASSERT_TRUE(notes().add(n));
  ASSERT_TRUE(again.commit());
  EXPECT_EQ(other.records(), 1);
  EXPECT_EQ(notes().records(), 1);
}

// A table closing under a transaction takes the transaction back; its handle's commit then says so
// instead of counting what was taken back as committed.
TEST_F(Stations, TheCommitOfATransactionATableClosingEndedFailsNamingTheFile) {
  rt::WriteTransaction write({&songs(), &notes()});
  ASSERT_TRUE(write.begun());
  SongRec s = songNumber(1);
  ASSERT_TRUE(songs().add(s));
  notes().close();
  EXPECT_FALSE(rt::inTransaction());
  EXPECT_FALSE(write.commit());
  EXPECT_EQ(rt::errorCode(), rt::err::NotOpen);
  EXPECT_EQ(rt::lastError().file, notes().physicalName());
  EXPECT_EQ(other.records(), 0);
}

TEST_F(Stations, TransactionsOverTwoTablesOfOneFileEachWriteTheirOwnTable) {
  rt::Table first("First", "NOT", "multi\\!first", 1, NoteRec::layout());
  rt::Table second("Second", "NOT", "multi\\!second", 1, NoteRec::layout());
  for (rt::Table* t : {&first, &second}) {
    ASSERT_TRUE(t->create());
    ASSERT_TRUE(t->open());
  }
  for (rt::Table* t : {&first, &second}) {
    rt::WriteTransaction write({t});
    ASSERT_TRUE(write.begun());
    NoteRec n(*t);
    n.Key = t->label();
    ASSERT_TRUE(t->add(n)) << rt::errorMessage().toStdString();
    ASSERT_TRUE(write.commit());
  }
  NoteRec r(second);
  r.Key = "First";
  EXPECT_FALSE(second.get(r, NoteRec::KeyKey));
  r.Key = "Second";
  EXPECT_TRUE(second.get(r, NoteRec::KeyKey));
  EXPECT_EQ(first.records(), 1);
}

TEST_F(Stations, BeginGivesUpAfterTheWaitWhileAnotherStationHoldsATransaction) {
  auto held = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(held->exec(QStringLiteral("BEGIN IMMEDIATE")));
  {
    rt::test::StepClock clock;
    EXPECT_FALSE(rt::WriteTransaction({&notes(), &songs()}, 300).begun());
    EXPECT_EQ(rt::errorCode(), rt::err::Locked);
    EXPECT_EQ(clock.now(), 300) << "it waits its whole wait, and not longer";
    EXPECT_GT(clock.sleeps(), 5) << "trying again while it waits";
  }
  EXPECT_FALSE(rt::inTransaction());
  SongRec r;
  EXPECT_TRUE(rt::Cursor(songs(), SongRec::KeyID).next(r) == false && rt::errorCode() == rt::err::NoRecord)
      << "reading stays possible while another station writes";
  ASSERT_TRUE(held->exec(QStringLiteral("ROLLBACK")));
  EXPECT_TRUE(rt::WriteTransaction({&notes(), &songs()}, 300).begun());
}

TEST_F(Stations, HeldReadsKeepTheFileLockedForWritersOnlyUntilReleased) {
  for (int id : {1, 2, 3}) {
    SongRec r = songNumber(id, other);
    ASSERT_TRUE(other.add(r));
  }
  auto writer = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
  writer->setWait(50);
  auto canWrite = [&] {
    if (!writer->exec(QStringLiteral("BEGIN EXCLUSIVE"))) return false;
    return writer->exec(QStringLiteral("ROLLBACK"));
  };

  ASSERT_TRUE(songs().holdReads());
  SongRec r;
  rt::Cursor first(songs(), SongRec::KeyID);
  ASSERT_TRUE(first.next(r));
  EXPECT_FALSE(canWrite()) << "the reads hold their lock between statements";
  songs().releaseReads();
  EXPECT_TRUE(canWrite());
  EXPECT_TRUE(rt::Cursor(songs(), SongRec::KeyID).next(r)) << "reading goes on as before";

  // Closing the table gives up what it holds; a table in a transaction holds nothing of its own.
  ASSERT_TRUE(songs().holdReads());
  ASSERT_TRUE(rt::Cursor(songs(), SongRec::KeyID).next(r));
  songs().close();
  EXPECT_TRUE(canWrite());
  ASSERT_TRUE(songs().open());
  rt::WriteTransaction write({&songs(), &notes()});
  ASSERT_TRUE(write.begun());
  EXPECT_FALSE(songs().holdReads());
  SongRec fourth = songNumber(4);
  EXPECT_TRUE(songs().add(fourth));
  ASSERT_TRUE(write.commit());
  EXPECT_EQ(other.records(), 4);
}

TEST_F(Stations, EachTransactionSeesTheFilesAsTheyAreNow) {
  {
    rt::WriteTransaction write({&songs(), &notes()});
    ASSERT_TRUE(write.begun());
    SongRec first = songNumber(1);
    ASSERT_TRUE(songs().add(first));
    ASSERT_TRUE(write.commit());
  }
  SongRec theirs = songNumber(2, other);
  ASSERT_TRUE(other.add(theirs));
  {
    rt::WriteTransaction write({&songs(), &notes()});
    ASSERT_TRUE(write.begun());
    EXPECT_EQ(songs().records(), 2) << "another station's write between two transactions";
    SongRec third = songNumber(3);
    ASSERT_TRUE(songs().add(third));
    ASSERT_TRUE(write.commit());
  }
  EXPECT_EQ(other.records(), 3);

  // A file replaced while no table had it open is the one the next transaction writes.
  songs().close();
  other.close();
  ASSERT_TRUE(QFile::remove(box.path("songs.tps")));
  ASSERT_TRUE(songs().create());
  ASSERT_TRUE(songs().open());
  rt::WriteTransaction write({&songs(), &notes()});
  ASSERT_TRUE(write.begun());
  SongRec fourth = songNumber(4);
  ASSERT_TRUE(songs().add(fourth));
  ASSERT_TRUE(write.commit());
  ASSERT_TRUE(other.open());
  EXPECT_EQ(other.records(), 1);
}

// A station killed at any moment while it writes transactions over two files leaves each transaction in
// both files or in neither.
TEST_F(Stations, AKilledStationLeavesWholeTransactionsOnly) {
  constexpr int perTransaction = 50;
  for (int round = 0; round < 4; ++round) {
    const qint64 before = other.records();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rt::Table mySongs{"Songs", "SNG", "songs", 2, SongRec::layout()};
      rt::Table myNotes{"Notes", "NOT", "notes", 1, NoteRec::layout()};
      if (!mySongs.open() || !myNotes.open()) _exit(1);
      for (int id = int(before) + 1;; id += perTransaction) {
        rt::WriteTransaction write({&mySongs, &myNotes});
        if (!write.begun()) continue;
        for (int k = id; k < id + perTransaction; ++k) {
          SongRec s = songNumber(k, mySongs);
          NoteRec n(myNotes);
          n.Key = QString::number(k);
          mySongs.add(s);
          myNotes.add(n);
        }
        write.commit();
      }
    }
    QElapsedTimer clock;
    clock.start();
    while (other.records() < before + perTransaction * 3 && clock.elapsed() < 20000) QThread::usleep(500);
    QThread::usleep(unsigned(round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const qint64 songsNow = other.records(), notesNow = notes().records();
    EXPECT_GT(songsNow, before) << "round " << round;
    EXPECT_EQ(songsNow % perTransaction, 0) << "round " << round;
    EXPECT_EQ(notesNow, songsNow) << "round " << round;
  }
}

// A long batch stays one transaction across its pauses however long it runs, and the other stations read
// what was there before it meanwhile. A station (another process) that waits to write says so in the file's
// notice: the batch commits at its next pause and holds back until that station is in, whose write then gets
// through within its wait, with the batch's songs before it there.
TEST_F(Stations, ALongBatchCommitsOnlyWhenAnotherStationWaitsAndLetsItIn) {
  const QString notice = songs().physicalName() + "-wait";
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  // The other station, started before this one's transaction: it begins its own when told to, with the wait
  // of a transaction's begin on the real clock, and says how it went.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rt::Table mine{"Songs", "SNG", "songs", 2, SongRec::layout()};
    char said = 0;
    if (!mine.open() || read(down[0], &said, 1) != 1) _exit(1);
    rt::WriteTransaction mineWrite({&mine});
    SongRec s = songNumber(1000, mine);
    const bool written = mineWrite.begun() && mine.add(s) && mineWrite.commit();
    said = !written ? 'n' : mine.records() == 101 ? 'y' : 'p';
    _exit(write(up[1], &said, 1) == 1 ? 0 : 1);
  }
  // Gone however the test ends.
  const auto reaped = qScopeGuard([child] {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  });
  {
    rt::WriteBatch batch({&songs()}, rt::WriteBatch::Span::Long);
    for (int id = 1; id <= 100; ++id) {
      ASSERT_TRUE(batch.record());
      SongRec s = songNumber(id);
      ASSERT_TRUE(songs().add(s));
    }
    ASSERT_TRUE(batch.pause());
    QThread::msleep(rt::WriteBatch::MaxMs + 100);
    ASSERT_TRUE(batch.pause());
    {
      // A reader of its own (this process's tables would have the batch committed first).
      auto reader = rt::Connection::open(songs().physicalName(), rt::Connection::Mode::ReadOnly);
      rt::Statement count(*reader, QStringLiteral("SELECT count(*) FROM records"));
      ASSERT_TRUE(count.step()) << "another station reads meanwhile";
      EXPECT_EQ(count.integer(0), 0) << "nothing is committed by time";
    }
    EXPECT_TRUE(QFile::exists(notice));
    EXPECT_FALSE(batch.held());

    char said = 'w';
    ASSERT_EQ(write(down[1], &said, 1), 1);
    // The batch's job between its slices, until the other station has written.
    ASSERT_EQ(fcntl(up[0], F_SETFL, O_NONBLOCK), 0);
    for (int turn = 0; turn < 1000 && read(up[0], &said, 1) != 1; ++turn) {
      QThread::msleep(10);
      ASSERT_TRUE(batch.pause());
    }
    EXPECT_EQ(said, 'y') << "n: the write did not get through within its wait; p: the batch's songs were not there";
    EXPECT_FALSE(batch.held()) << "no one waits any longer";
    for (int id = 101; id <= 200; ++id) {
      ASSERT_TRUE(batch.record());
      SongRec s = songNumber(id);
      ASSERT_TRUE(songs().add(s));
    }
    ASSERT_TRUE(batch.settle());
  }
  EXPECT_EQ(other.records(), 201);
  EXPECT_FALSE(QFile::exists(notice)) << "the notice goes with the batch";
  for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
}

// Another process reading the songs file in a read transaction of its own, as a long report at another station
// does, until it is killed. The tables of this process hold no lock as it starts.
pid_t readerOf(const QString& file) {
  return rt::test::holdingProcess([file] {
    auto* c = rt::Connection::open(file, rt::Connection::Mode::ReadOnly).release();
    return c && c->exec(QStringLiteral("BEGIN")) && rt::Statement(*c, QStringLiteral("SELECT count(*) FROM records")).step();
  });
}

// A long batch's commit that another station's read holds up loses nothing: the batch keeps its transaction
// whole and waits, trying again at each pause, and commits once the reader is done. Meanwhile the rest of this
// process meets the songs file locked as at another station, and none of its writes goes into the batch. A wait
// given up rolls back what waited, and nothing else.
TEST_F(Stations, ALongBatchWhoseCommitAReaderHoldsUpKeepsItWholeAndCommitsOnceTheReaderIsDone) {
  rt::test::StepClock clock;
  for (const bool givenUp : {false, true}) {
    SCOPED_TRACE(givenUp ? "the wait given up" : "the reader done");
    const qint64 before = other.records();
    const pid_t reader = readerOf(songs().physicalName());
    ASSERT_GT(reader, 0);
    const auto reaped = qScopeGuard([reader] { rt::test::killProcess(reader); });
    rt::WriteBatch batch({&notes(), &songs()}, rt::WriteBatch::Span::Long);
    for (int id = 1; id <= 100; ++id) {
      ASSERT_TRUE(batch.record());
      SongRec s = songNumber(int(before) + id);
      ASSERT_TRUE(songs().add(s));
    }
    EXPECT_FALSE(batch.settle());
    EXPECT_EQ(rt::errorCode(), rt::err::Locked);
    EXPECT_TRUE(batch.waiting());
    EXPECT_TRUE(batch.held()) << "its job adds nothing while the commit waits";
    EXPECT_TRUE(batch.pause()) << "still waiting is no failure";
    EXPECT_TRUE(batch.waiting());

    EXPECT_FALSE(rt::WriteTransaction({&notes()}, 300).begun());
    EXPECT_EQ(rt::errorCode(), rt::err::Locked) << "another window's save is refused as at another station";
    SongRec r(other);
    rt::Cursor read(other, SongRec::KeyID);
    EXPECT_FALSE(read.next(r));
    EXPECT_EQ(rt::errorCode(), rt::err::Locked) << "a read waits for the lock, not inside the batch";
    EXPECT_TRUE(batch.waiting());

    if (givenUp) {
      batch.abandon();
      EXPECT_FALSE(batch.waiting());
      EXPECT_FALSE(batch.held());
      rt::test::killProcess(reader);
      EXPECT_EQ(other.records(), before);
      continue;
    }
    rt::test::killProcess(reader);
    EXPECT_TRUE(batch.pause());
    EXPECT_FALSE(batch.waiting());
    EXPECT_FALSE(batch.held());
    EXPECT_EQ(other.records(), before + 100);
  }
}

// Another process that says on the songs file's notice that it waits for the file, until it is killed.
pid_t aStationWaitingForTheSongs() {
  return rt::test::holdingProcess([] {
    rt::test::WithoutOverride plain;
    new rt::WaitNotice::Waiting({songs().physicalName()});
    return true;
  });
}

// Another window of this process: what its event handler does, as it does it.
struct AnotherWindow : QObject {
  std::function<void()> handler;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    handler();
    return true;
  }
};

void sendTo(QObject& receiver) {
  QEvent e(QEvent::User);
  QCoreApplication::sendEvent(&receiver, &e);
}

// A paused batch is settled by its owner alone: the first event of the loop for anything but the owner's objects
// has it committed before that event is handled (its callback then runs before the other window's read, not in
// it), and nothing reaches it without an event. The owner's own code, and its own events, read the files as
// another station does, without the batch; a write there meets them locked at once, with no wait that no one could
// end.
TEST_F(Stations, APausedBatchIsCommittedByItsOwnerBeforeAnotherWindowsEventAndNeverInsideARead) {
  rt::test::StepClock clock;
  QStringList said;
  for (const auto span : {rt::WriteBatch::Span::Timed, rt::WriteBatch::Span::Long}) {
    SCOPED_TRACE(span == rt::WriteBatch::Span::Long ? "a long batch" : "a timed batch");
    said.clear();
    const qint64 before = other.records();
    QObject owner;
    QObject* ownControl = new QObject(&owner);
    rt::WriteBatch batch({&songs()}, span);
    batch.inEachTransaction({}, {}, [&] { said << "committed"; });
    for (int id = 1; id <= 10; ++id) {
      ASSERT_TRUE(batch.record());
      SongRec s = songNumber(int(before) + id);
      ASSERT_TRUE(songs().add(s));
    }
    ASSERT_TRUE(batch.pause(&owner));
    ASSERT_TRUE(batch.open());

    sendTo(*ownControl);
    EXPECT_TRUE(said.isEmpty()) << "the owner's own events leave it paused";
    EXPECT_EQ(other.records(), before) << "read without an event, as another station reads";
    SongRec late = songNumber(int(before) + 100, other);
    EXPECT_FALSE(other.add(late));
    EXPECT_EQ(rt::errorCode(), rt::err::Locked);
    EXPECT_EQ(clock.now(), 0) << "no wait for a lock this process holds";
    EXPECT_TRUE(said.isEmpty());
    EXPECT_TRUE(batch.open());

    AnotherWindow another;
    another.handler = [&] {
      said << "read";
      said << QString::number(other.records() - before);
    };
    sendTo(another);
    EXPECT_EQ(said, QStringList({"committed", "read", "10"}));
    EXPECT_FALSE(batch.open());
    EXPECT_TRUE(other.add(late)) << "the file is free once the batch is in";
    ASSERT_TRUE(batch.settle());
  }
}

// A long batch's commit that another station's read holds up becomes a wait at a pause as at a settle, which is
// no failure of the job's; a part whose `closing` then refuses it is rolled back whole, and the batch is idle
// after, however often it is settled.
TEST_F(Stations, ALongBatchWhoseCommitWaitsAtAPauseGoesOnWaitingAndAPartItsClosingRefusesEndsIt) {
  rt::test::StepClock clock;
  const pid_t reader = readerOf(songs().physicalName());
  ASSERT_GT(reader, 0);
  const auto reaped = qScopeGuard([reader] { rt::test::killProcess(reader); });
  rt::WriteBatch batch({&songs()}, rt::WriteBatch::Span::Long);
  bool refuse = false;
  int closings = 0;
  batch.inEachTransaction({}, [&] {
    ++closings;
    if (refuse) rt::fail(rt::err::InvalidFile, songs().physicalName());
    return !refuse;
  });
  ASSERT_TRUE(batch.record());
  SongRec s = songNumber(1);
  ASSERT_TRUE(songs().add(s));
  const pid_t waiter = aStationWaitingForTheSongs();
  ASSERT_GT(waiter, 0);
  EXPECT_TRUE(batch.pause()) << "a commit that waits for a reader is no failure";
  rt::test::killProcess(waiter);
  EXPECT_TRUE(batch.waiting());
  EXPECT_TRUE(batch.held());
  EXPECT_EQ(closings, 1);

  // The job adds to the part that waits; its `closing` runs again as the part is tried again, and refuses it.
  ASSERT_TRUE(batch.record());
  SongRec t = songNumber(2);
  ASSERT_TRUE(songs().add(t));
  refuse = true;
  EXPECT_FALSE(batch.settle());
  EXPECT_EQ(rt::errorCode(), rt::err::InvalidFile);
  EXPECT_EQ(closings, 2);
  EXPECT_FALSE(batch.waiting());
  EXPECT_FALSE(batch.open());
  EXPECT_TRUE(batch.settle()) << "nothing is left to commit";
  EXPECT_TRUE(batch.pause());
  rt::test::killProcess(reader);
  EXPECT_EQ(other.records(), 0) << "the part refused is rolled back whole";
}

// A table of a paused batch that closes (its last user gone) ends the batch's transaction as it ends any other:
// rolled back, nothing of the job's `closing` written on its own, and the job told at its next settle, naming the
// file.
TEST_F(Stations, APausedBatchWhoseTableClosesIsRolledBackAndItsJobToldAtItsNextSettle) {
  int closings = 0;
  rt::WriteBatch batch({&notes(), &songs()}, rt::WriteBatch::Span::Long);
  batch.inEachTransaction({}, [&] {
    ++closings;
    NoteRec mark(notes());
    mark.Key = "mark";
    return notes().add(mark);
  });
  ASSERT_TRUE(batch.record());
  SongRec s = songNumber(1);
  ASSERT_TRUE(songs().add(s));
  ASSERT_TRUE(batch.pause());
  songs().close();
  EXPECT_FALSE(batch.settle());
  EXPECT_EQ(rt::errorCode(), rt::err::NotOpen);
  EXPECT_EQ(rt::lastError().file, songs().physicalName());
  EXPECT_EQ(closings, 0);
  EXPECT_FALSE(batch.open());
  EXPECT_EQ(notes().records(), 0) << "nothing of the job's written on its own";
  EXPECT_EQ(other.records(), 0);
}

// A clock on which every reading is `step` ms (ten seconds) after the one before: a commit looks as slow as on a
// disk that writes little a second, or with a step of 1 as fast as one the system's cache takes in.
struct SlowDiskClock : rt::WaitClock {
  SlowDiskClock() { rt::WaitClock::use(this); }
  ~SlowDiskClock() override { rt::WaitClock::use(nullptr); }
  qint64 now() override { return now_ += step; }
  void sleep(int ms) override { now_ += ms; }
  qint64 now_ = 0;
  qint64 step = 10000;
};

// A long batch alone holds its part as long as memory allows: records in no order of its keys change pages all
// over them, and each part it committed would have the next write those pages again. Once a station has waited
// for its files it holds at most what its disk writes in about a second, at the rate its commits wrote: on a
// slow disk the part the next station's wait has it commit is small, and parts are committed as they reach it.
TEST_F(Stations, ALongBatchHoldsWhatMemoryAllowsAloneAndWhatItsDiskWritesInASecondOnceAStationWaited) {
  SlowDiskClock clock;
  rt::WriteBatch batch({&songs()}, rt::WriteBatch::Span::Long);
  std::vector<qint64> sizes;  // of the file after each commit
  batch.inEachTransaction({}, {}, [&] { sizes.push_back(QFileInfo(songs().physicalName()).size()); });
  int id = 0;
  const auto add = [&] {
    SongRec s = songNumber(++id);
    s.Notes = QString(90, QLatin1Char('n'));
    return batch.record() && songs().add(s);
  };
  ASSERT_TRUE(add());
  const qint64 alone = batch.partBytes();
  ASSERT_GT(alone, 8 * rt::WriteBatch::MinimumPart) << "the machine has memory for a long part";
  while (id < 50000) ASSERT_TRUE(add());
  ASSERT_TRUE(batch.settle()) << "as before the program asks the user something";
  ASSERT_EQ(sizes.size(), 1u);
  ASSERT_GE(sizes[0], rt::WriteBatch::MinimumPart) << "a commit large enough to tell the disk's rate";
  EXPECT_EQ(batch.partBytes(), alone) << "alone, the slow disk does not cut the parts";

  // Between slices of 500 records, past what that disk writes in a second many times over: one part.
  while (id < 100000) {
    ASSERT_TRUE(add());
    if (id % 500 == 0) ASSERT_TRUE(batch.pause());
  }
  EXPECT_EQ(sizes.size(), 1u) << "no part committed while no one waits";
  EXPECT_FALSE(batch.shared());

  const pid_t waiter = aStationWaitingForTheSongs();
  ASSERT_GT(waiter, 0);
  ASSERT_TRUE(batch.pause());
  EXPECT_EQ(sizes.size(), 2u) << "the part is committed for the station that waits";
  rt::test::killProcess(waiter);
  EXPECT_TRUE(batch.shared());
  const qint64 bound = batch.partBytes();
  EXPECT_EQ(bound, rt::WriteBatch::MinimumPart) << "its commits wrote a few MiB a second";

  while (sizes.size() < 4 && id < 1000000) {
    ASSERT_TRUE(add());
    if (id % 500 == 0) ASSERT_TRUE(batch.pause());
  }
  for (size_t i = 2; i < sizes.size(); ++i) {
    EXPECT_LE(sizes[i] - sizes[i - 1], bound + (qint64(1) << 20)) << "part " << i;
    EXPECT_GE(sizes[i] - sizes[i - 1], bound / 2) << "part " << i;
  }
  ASSERT_TRUE(batch.settle());
  EXPECT_EQ(other.records(), id);

  // A commit the system's cache takes in at once raises the bound; the next slow one brings it down at once,
  // not the fastest any commit ever wrote.
  const auto aPartCommittedAt = [&](qint64 step) {
    const size_t before = sizes.size();
    for (const int last = id + 50000; id < last;) ASSERT_TRUE(add());
    clock.step = step;
    ASSERT_TRUE(batch.settle());
    clock.step = 10000;
    ASSERT_EQ(sizes.size(), before + 1);
    ASSERT_GE(sizes.back() - sizes[before - 1], rt::WriteBatch::MinimumPart) << "large enough to tell the rate";
  };
  aPartCommittedAt(1);
  EXPECT_GT(batch.partBytes(), 100 * rt::WriteBatch::MinimumPart) << "a disk that wrote the part in a millisecond";
  aPartCommittedAt(10000);
  EXPECT_EQ(batch.partBytes(), rt::WriteBatch::MinimumPart) << "the slow commit after the fast one";
  EXPECT_EQ(other.records(), id);
}

// Another process that has the songs file open, as a station running the program does, until it is killed.
pid_t aStationWithTheSongsOpen() {
  return rt::test::holdingProcess([] {
    rt::test::WithoutOverride plain;
    return (new rt::Table("Songs", "SNG", "songs", 2, SongRec::layout()))->open();
  });
}

// The program keeps its tables in statics, made before the first of them is opened; at exit they close after
// everything made later, the record of which files this process has open among them. That record must still be
// there: a table closing after it was gone wrote into freed memory, and the program ended on "corrupted double-
// linked list" after File > Exit. The test runs itself again as a fresh process, whose one table is such a static.
TEST(StationsAtExit, ATableKeptToTheProgramsEndClosesAfterEverythingElse) {
  if (const QString dir = qEnvironmentVariable("TVP_TABLE_AT_EXIT"); !dir.isEmpty()) {
    rt::Paths::setDataDir(dir);
    static rt::Table songs("Songs", "SNG", "songs", 2, SongRec::layout());
    if (!songs.open()) std::_Exit(3);
    std::exit(0);
  }
  rt::test::Sandbox box;
  {
    rt::Table songs("Songs", "SNG", "songs", 2, SongRec::layout());
    ASSERT_TRUE(songs.create());
  }
  QProcess again;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TVP_TABLE_AT_EXIT"), box.dataDir());
  again.setProcessEnvironment(env);
  again.start(QStringLiteral("/proc/self/exe"),
              {QStringLiteral("--gtest_filter=StationsAtExit.ATableKeptToTheProgramsEndClosesAfterEverythingElse")});
  ASSERT_TRUE(again.waitForFinished(60000));
  EXPECT_EQ(again.exitStatus(), QProcess::NormalExit) << again.readAllStandardError().toStdString();
  EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
}

// While another station has its files open, a long batch keeps its parts to what its disk writes in about a
// second, so that the first station to wait for them meets a small part; once that station is gone (killed: its
// lock goes with it) the batch holds what memory allows again. This station's own tables on the file are no other
// station, and the other may run as another account, whoever made the file of the stations.
TEST_F(Stations, ALongBatchKeepsItsPartsToTheDisksSecondWhileAnotherStationHasItsFilesOpen) {
  const QString stations = rt::StationPresence::nameFor(songs().physicalName());
  EXPECT_TRUE(QFile::exists(stations)) << "made as the songs were opened";
  rt::WriteBatch batch({&songs()}, rt::WriteBatch::Span::Long);
  ASSERT_TRUE(batch.record());
  SongRec first = songNumber(1);
  ASSERT_TRUE(songs().add(first));
  const qint64 alone = batch.partBytes();
  const qint64 bound = qMin(alone, qMax(rt::WriteBatch::MinimumPart, rt::WriteBatch::AssumedDiskRate *
                                                                         rt::WriteBatch::CommitBudgetMs / 1000));
  ASSERT_GT(alone, bound) << "the machine has memory for a long part";
  EXPECT_FALSE(batch.othersOpen()) << "other, this station's second table on the file, is open";

  for (const bool anotherAccount : {false, true}) {
    SCOPED_TRACE(anotherAccount ? rt::test::giveToAnotherAccount(stations).toStdString() : "the file as made");
    const pid_t station = aStationWithTheSongsOpen();
    ASSERT_GT(station, 0);
    EXPECT_TRUE(batch.othersOpen());
    EXPECT_EQ(batch.partBytes(), bound);
    rt::test::killProcess(station);
    EXPECT_FALSE(batch.othersOpen()) << "a killed station's lock goes with it";
    EXPECT_EQ(batch.partBytes(), alone);
  }
  EXPECT_FALSE(batch.shared()) << "no station waited";
  ASSERT_TRUE(batch.settle());
  EXPECT_EQ(other.records(), 1);
}

// Whether a process of its own on the songs file sees another station hold the sign: 1 it does, 0 it does not, -1
// it cannot tell.
int seenByAnotherProcess(qint64 sign) {
  const pid_t child = ::fork();
  if (child == 0) {
    auto* songs = new rt::Table("Songs", "SNG", "songs", 2, SongRec::layout());
    if (!songs->open()) ::_exit(3);
    const std::optional<bool> seen = songs->signHeldByAnother(sign);
    ::_exit(!seen ? 2 : *seen ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status) == 2 ? -1 : WEXITSTATUS(status);
}

// A station's signs on a file are seen by every other station while it holds them, whatever account made the file
// of the stations: not once it lets go of one, nor once it is killed. This station's own tables share its signs and
// see none of them as another's. Where the file of the stations cannot be opened none is held, and whether another
// holds one cannot be told.
TEST_F(Stations, AStationsSignIsSeenByTheOthersWhileItHoldsIt) {
  const QString stations = rt::StationPresence::nameFor(songs().physicalName());
  for (const bool anotherAccount : {false, true}) {
    SCOPED_TRACE(anotherAccount ? rt::test::giveToAnotherAccount(stations).toStdString() : "the file as made");
    const pid_t station = rt::test::holdingProcess([] {
      rt::test::WithoutOverride plain;
      auto* songs = new rt::Table("Songs", "SNG", "songs", 2, SongRec::layout());
      if (!songs->open() || !songs->holdSign(5) || !songs->holdSign(7) || !songs->holdSign(7)) return false;
      songs->dropSign(5);
      return true;
    });
    ASSERT_GT(station, 0);
    EXPECT_EQ(songs().signHeldByAnother(7), true);
    EXPECT_EQ(songs().signHeldByAnother(5), false) << "let go of";
    EXPECT_EQ(songs().signHeldByAnother(6), false);
    EXPECT_EQ(songs().signHeldByAnother(1), false);
    rt::test::killProcess(station);
    EXPECT_EQ(songs().signHeldByAnother(7), false) << "a killed station's signs go with it";
  }

  ASSERT_TRUE(songs().holdSign(3));
  EXPECT_EQ(songs().signHeldByAnother(3), false);
  EXPECT_EQ(other.signHeldByAnother(3), false) << "this station's other table on the file";
  EXPECT_EQ(seenByAnotherProcess(3), 1);
  songs().dropSign(3);
  EXPECT_EQ(seenByAnotherProcess(3), 0);
  ASSERT_TRUE(songs().holdSign(3));
  for (rt::Table* t : {&songs(), &other}) t->close();
  EXPECT_EQ(seenByAnotherProcess(3), 0) << "its tables on the file closed";

  ASSERT_TRUE(QFile::remove(stations));
  ASSERT_TRUE(QDir().mkdir(stations));
  ASSERT_TRUE(songs().open());
  EXPECT_FALSE(songs().holdSign(3));
  EXPECT_EQ(songs().signHeldByAnother(3), std::nullopt);
  songs().close();
  ASSERT_TRUE(QDir().rmdir(stations));
}

// An exclusive open is refused while another station (a process of its own) has the file open, whatever account
// made its file of the stations, and goes through once that station has gone. A file removed takes its file of
// the stations with it only where no station has the file open any more.
TEST_F(Stations, AnExclusiveOpenAndTheRemovalOfAFileHeedTheStationsThatHaveItOpen) {
  const QString file = songs().physicalName(), stations = rt::StationPresence::nameFor(file);
  songs().close();
  other.close();
  for (const bool anotherAccount : {false, true}) {
    SCOPED_TRACE(anotherAccount ? rt::test::giveToAnotherAccount(stations).toStdString() : "the file as made");
    const pid_t station = aStationWithTheSongsOpen();
    ASSERT_GT(station, 0);
    {
      rt::test::WithoutOverride plain;
      EXPECT_FALSE(songs().open(rt::ExclusiveAccess));
      EXPECT_EQ(rt::errorCode(), rt::err::Locked);
      rt::test::killProcess(station);
      ASSERT_TRUE(songs().open(rt::ExclusiveAccess)) << rt::errorMessage().toStdString();
    }
    songs().close();
  }

  const pid_t station = aStationWithTheSongsOpen();
  ASSERT_GT(station, 0);
  EXPECT_TRUE(rt::removeDataFile(file));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(QFile::exists(stations)) << "the other station has the file open";
  rt::test::killProcess(station);
  EXPECT_TRUE(rt::removeDataFile(file));
  EXPECT_FALSE(QFile::exists(stations));
}

// Stations sharing a folder run as different accounts. A station waiting for the songs file (another process,
// of no privilege) is seen by the long batch holding it whatever account made the notice and with whatever
// mode, and a notice that a killed holder left behind holds back no one.
TEST_F(Stations, AWaitingStationIsSeenWhateverAccountMadeTheNoticeAndALeftNoticeHoldsBackNoOne) {
  const QString notice = rt::WaitNotice::nameFor(songs().physicalName());
  const QByteArray name = QFile::encodeName(notice);
  struct Case {
    const char* what;
    std::function<QString()> leave;  // what is there before the batch, for the trace
    bool umask077;                   // the batch runs under a umask that leaves its files to its account alone
  };
  const Case cases[] = {
      {"a notice a killed holder of another account left", [&] {
         QFile(notice).open(QIODevice::WriteOnly);
         return rt::test::giveToAnotherAccount(notice);
       }, false},
      {"a notice of another account that only it may read", [&] {
         QFile(notice).open(QIODevice::WriteOnly);
         const QString how = rt::test::giveToAnotherAccount(notice);
         ::chmod(name.constData(), 0600);
         return how + ", then mode 0600";
       }, false},
      {"the batch's own notice, made under umask 077, waited on by another account", [] { return QString(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(c.leave().toStdString());
    const mode_t umaskBefore = ::umask(c.umask077 ? 077 : 022);
    {
      rt::test::WithoutOverride plain;
      rt::WriteBatch batch({&songs()}, rt::WriteBatch::Span::Long);
      ASSERT_TRUE(batch.record());
      SongRec s = songNumber(int(other.records()) + 1);
      ASSERT_TRUE(songs().add(s));
      ASSERT_TRUE(batch.pause());
      EXPECT_TRUE(batch.open()) << "a notice no one holds a lock on says that no one waits";
      EXPECT_FALSE(batch.held());
      // Another account's station waits on it: it is that account's file, in the mode it was made with.
      const char* given = !c.umask077 ? ""
                          : ::chown(name.constData(), rt::test::kAnotherAccount, rt::test::kAnotherAccount) == 0
                              ? "given to another account"
                              : "no file can be given to another account here";
      SCOPED_TRACE(given);

      const pid_t waiter = aStationWaitingForTheSongs();
      ASSERT_GT(waiter, 0);
      ASSERT_TRUE(batch.pause());
      EXPECT_FALSE(batch.open()) << "the batch commits for the station that waits";
      EXPECT_TRUE(batch.held()) << "and holds back until it is in";
      rt::test::killProcess(waiter);
      EXPECT_FALSE(batch.held());
      ASSERT_TRUE(batch.settle());
    }
    ::umask(umaskBefore);
    EXPECT_FALSE(QFile::exists(notice)) << "the notice goes with the batch";
  }
}

TEST_F(Stations, OlderStructureIsConvertedByFieldNameKeepingPositions) {
  songs().close();
  other.close();
  songsV1().setFileName("old");
  ASSERT_TRUE(songsV1().create());
  ASSERT_TRUE(songsV1().open());
  SongRecV1 r;
  r.Artist = "An artist name of more than twenty";
  r.Title = "Title";
  r.ID = 5;
  r.Side = "12";
  r.Dropped = "gone";
  ASSERT_TRUE(songsV1().add(r));
  const rt::Position pos = r.position();
  songsV1().close();

  songs().setFileName("old");
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::errorCode(), rt::err::LayoutDiffers);
  EXPECT_FALSE(rt::ds_UpGradeFile(songs()));  // not registered
  rt::ds_UsingFile(songs(), "SNG", "Songs", 2);
  ASSERT_TRUE(rt::ds_UpGradeFile(songs())) << rt::errorMessage().toStdString();
  ASSERT_TRUE(songs().open());
  SongRec now;
  ASSERT_TRUE(songs().get(now, pos));
  EXPECT_EQ(now.Artist.text(), "An artist name of mo");
  EXPECT_EQ(now.Side, 12);
  EXPECT_EQ(now.Cat, 0);
  now.ID = 5;
  EXPECT_TRUE(songs().get(now, SongRec::KeyID));
  SongRec added = songNumber(6);
  ASSERT_TRUE(songs().add(added));
  EXPECT_EQ(songs().records(), 2) << "counted on in the converted file";
  EXPECT_TRUE(songs().upgrade() == false && rt::errorCode() == rt::err::AlreadyOpen);
  songs().close();
  EXPECT_FALSE(songsV1().open());  // a newer file is never converted back
  EXPECT_FALSE(songsV1().upgrade());
  EXPECT_EQ(rt::errorCode(), rt::err::LayoutDiffers);
  songs().setFileName("songs");
  songsV1().setFileName("songs");
}

TEST_F(Stations, EncryptedTableKeepsNothingReadableAndNeedsItsOwner) {
  secret().setOwner("pa55");
  ASSERT_TRUE(secret().create());
  ASSERT_TRUE(secret().open());
  NoteRec n(secret());
  n.Key = "DataType";
  n.Text = "a value nobody should read";
  ASSERT_TRUE(secret().add(n));
  NoteRec blank(secret()), blank2(secret());
  ASSERT_TRUE(secret().add(blank));
  ASSERT_TRUE(secret().add(blank2));  // no-empty keys admit many blanks here too
  NoteRec dup(secret());
  dup.Key = "datatype";
  EXPECT_FALSE(secret().add(dup));
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);
  NoteRec found(secret());
  found.Key = "DATATYPE";
  ASSERT_TRUE(secret().get(found, NoteRec::KeyKey));
  EXPECT_EQ(found.Text.text(), "a value nobody should read");
  secret().close();

  const QByteArray raw = box.readFile("secret.tps");
  EXPECT_FALSE(raw.contains("nobody")) << "value stored in the clear";
  EXPECT_FALSE(raw.contains("DataType"));
  EXPECT_FALSE(raw.contains("pa55"));

  secret().setOwner("wrong");
  EXPECT_FALSE(secret().open());
  EXPECT_EQ(rt::errorCode(), rt::err::InvalidFile);
  secret().setOwner("pa55");
  ASSERT_TRUE(secret().open());
  EXPECT_EQ(secret().records(), 3);
}

}  // namespace

namespace {

TEST_F(Stations, AQueryJoinsTablesOfSeveralFilesWithBoundValuesOnly) {
  SongRec a = songNumber(1), b = songNumber(2);
  a.Artist = "Zed";
  b.Artist = "abba";
  ASSERT_TRUE(songs().add(a));
  ASSERT_TRUE(songs().add(b));
  NoteRec n;
  n.Key = "1";
  n.Text = "note of song 1";
  ASSERT_TRUE(notes().add(n));

  rt::Query q({&songs(), &notes()});
  ASSERT_TRUE(q.ok());
  const int artist = songs().field("SNG:Artist");
  rt::Statement st(q.connection(), "SELECT " + songs().selectList("s") + ", " + notes().selectList("n") + " FROM " +
                                       q.table(0) + " s LEFT JOIN " + q.table(1) + " n ON n.\"Key\" = s.\"Title\" WHERE s." +
                                       rt::quoted(songs().keyColumn(artist)) + " >= ? ORDER BY s." +
                                       rt::quoted(songs().keyColumn(artist)) + ", s.\"_id\"");
  st.bind(1, rt::fold("A' OR 1=1 --"));
  SongRec s;
  NoteRec joined;
  QStringList rows;
  while (st.step()) {
    songs().load(s, st.get(), 0);
    notes().load(joined, st.get(), songs().selectWidth());
    rows << s.Artist.text() + "|" + joined.Text.text();
  }
  EXPECT_EQ(rows, QStringList({"abba|", "Zed|note of song 1"}));
  ASSERT_TRUE(songs().get(s, s.position()));  // a loaded record is a stored record of its table
  EXPECT_EQ(s.Artist.text(), "Zed");
}

}  // namespace

namespace {

// A connection reads copies of its files' pages, and through the page map only while a long read runs on it:
// on its own file and on every file attached to it, also one attached meanwhile. A long read and its
// connection may end in either order.
TEST_F(Stations, FilesAreReadThroughThePageMapOnlyDuringLongReads) {
  auto mapOf = [](rt::Connection& c, const QString& schema) {
    rt::Statement st(c, "PRAGMA " + rt::quoted(schema) + ".mmap_size");
    return st.step() ? st.integer(0) : -1;
  };
  rt::Query q({&songs()});
  ASSERT_TRUE(q.ok());
  rt::Connection& c = q.connection();
  const QString t0 = rt::Query::schema(0);
  EXPECT_EQ(mapOf(c, t0), 0);
  {
    rt::Connection::LongRead a, b;
    a.begin(c);
    a.begin(c);
    b.begin(c);
    EXPECT_EQ(mapOf(c, t0), rt::kPageMapBytes);
    ASSERT_FALSE(notes().attachTo(c, "late").isEmpty());
    EXPECT_EQ(mapOf(c, "late"), rt::kPageMapBytes);
    a.end();
    EXPECT_EQ(mapOf(c, t0), rt::kPageMapBytes);  // b still runs
  }
  EXPECT_EQ(mapOf(c, t0), 0);
  EXPECT_EQ(mapOf(c, "late"), 0);

  rt::Connection::LongRead outlives;
  {
    auto own = rt::Connection::open(songs().physicalName(), rt::Connection::Mode::ReadOnly);
    ASSERT_TRUE(own);
    EXPECT_EQ(mapOf(*own, "main"), 0);
    outlives.begin(*own);
    EXPECT_EQ(mapOf(*own, "main"), rt::kPageMapBytes);
  }
  outlives.end();
}

// Readers sharing a connection may run the same SQL text at once (one reading inside another's loop):
// each keeps its own statement, bindings and place.
TEST_F(Stations, StatementsOfOneTextInUseAtOnceKeepTheirOwnPlace) {
  for (int id = 1; id <= 4; ++id) {
    SongRec r = songNumber(id);
    ASSERT_TRUE(songs().add(r));
  }
  rt::Query q({&songs()});
  ASSERT_TRUE(q.ok());
  const QString sql = "SELECT \"ID\" FROM " + q.table(0) + " WHERE \"ID\" >= ? ORDER BY \"ID\"";
  QStringList pairs;
  for (int round = 0; round < 2; ++round) {
    rt::Statement outer(q.connection(), sql);
    outer.bind(1, qint64(3));
    for (int guard = 0; guard < 4 && outer.step(); ++guard) {
      rt::Statement inner(q.connection(), sql);
      inner.bind(1, outer.integer(0) - 1);
      ASSERT_TRUE(inner.step());
      pairs << QString::number(outer.integer(0)) + ">" + QString::number(inner.integer(0));
    }
    EXPECT_TRUE(outer.done());
  }
  EXPECT_EQ(pairs, QStringList({"3>2", "4>3", "3>2", "4>3"}));
}

}  // namespace

TEST_F(Stations, TablesSharingAFileOtherThanTheFirstJoinOneTransaction) {
  // Two tables in one file, named after a table in another file: the file is attached once.
  rt::Table more("More", "MOR", "notes\\!More", 1, NoteRec::layout());
  ASSERT_TRUE(more.create());
  ASSERT_TRUE(more.open());
  {
    rt::WriteTransaction write({&songs(), &notes(), &more}, 300);
    ASSERT_TRUE(write.begun()) << rt::errorMessage().toStdString();
    NoteRec n, m(more);
    n.Key = "n";
    m.Key = "m";
    ASSERT_TRUE(notes().add(n));
    ASSERT_TRUE(more.add(m));
    ASSERT_TRUE(write.commit());
  }
  EXPECT_EQ(notes().records(), 1);
  EXPECT_EQ(more.records(), 1);
  more.close();
}

// A count is kept while nothing was written since: a write here, another station's, a transaction's (and
// within one, its own changes) are counted.
TEST_F(Stations, ACountIsMadeAnewAfterEveryWriteFromAnywhere) {
  SongRec a = songNumber(1);
  ASSERT_TRUE(songs().add(a));
  EXPECT_EQ(songs().records(), 1);
  EXPECT_EQ(songs().records(SongRec::KeyID), 1);
  SongRec b = songNumber(2);
  ASSERT_TRUE(songs().add(b));
  EXPECT_EQ(songs().records(), 2) << "a write here";
  SongRec c = songNumber(3, other);
  ASSERT_TRUE(other.add(c));
  EXPECT_EQ(songs().records(), 3) << "another station's write";
  EXPECT_EQ(songs().records(SongRec::KeyID), 3);
  SongRec d = songNumber(4);
  {
    rt::WriteTransaction write({&songs()});
    ASSERT_TRUE(write.begun());
    ASSERT_TRUE(songs().add(d));
    EXPECT_EQ(songs().records(), 4) << "inside a transaction, its own changes";
    write.rollback();
    EXPECT_EQ(songs().records(), 3) << "after its rollback";
  }
  rt::WriteTransaction write({&songs()});
  ASSERT_TRUE(write.begun());
  ASSERT_TRUE(songs().add(d));
  ASSERT_TRUE(write.commit());
  EXPECT_EQ(songs().records(), 4) << "after its commit";
  EXPECT_EQ(other.records(), 4);
}

// The file keeps its number of records, also through another program's SQL. A file made before it did is
// given the count at its first count where the station may write, and only counted where it may not.
TEST_F(Stations, TheFileKeepsItsNumberOfRecordsForEveryWriter) {
  for (int id = 1; id <= 3; ++id) {
    SongRec r = songNumber(id);
    ASSERT_TRUE(songs().add(r));
  }
  const QString table = rt::quoted(songs().sqlTable());
  const auto sql = [](const QString& text) { return otherProgram(text); };
  const QString triggers = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN ('%1_added', '%1_removed')")
                               .arg(songs().sqlTable());
  EXPECT_EQ(sql(triggers), 2);
  sql(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
  sql(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
  sql(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(table));
  EXPECT_EQ(songs().records(), 4) << "another program's inserts and delete";

  songs().close();
  other.close();
  sql(QStringLiteral("DROP TRIGGER %1").arg(rt::quoted(songs().sqlTable() + "_added")));
  sql(QStringLiteral("DROP TRIGGER %1").arg(rt::quoted(songs().sqlTable() + "_removed")));
  sql(QStringLiteral("ALTER TABLE _tables DROP COLUMN row_count"));
  ASSERT_TRUE(songs().open(rt::ReadOnlyShared));
  EXPECT_EQ(songs().records(), 4) << "a file made before, read only";
  songs().close();
  EXPECT_EQ(sql(triggers), 0);

  ASSERT_TRUE(songs().open());
  EXPECT_EQ(songs().records(), 4) << "a file made before, at its first count";
  EXPECT_EQ(sql(triggers), 2);
  SongRec e = songNumber(5);
  ASSERT_TRUE(songs().add(e));
  sql(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
  EXPECT_EQ(songs().records(), 6);
  EXPECT_EQ(sql(QStringLiteral("SELECT row_count FROM _tables WHERE name = '%1'").arg(songs().sqlTable())), 6);

  rt::WriteTransaction write({&songs()});
  ASSERT_TRUE(write.begun());
  SongRec f = songNumber(7);
  ASSERT_TRUE(songs().add(f));
  SongRec again = songNumber(5);
  EXPECT_FALSE(songs().add(again)) << "number 5 is taken";
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);
  ASSERT_TRUE(write.commit());
  EXPECT_EQ(songs().records(), 7) << "an add refused in a transaction that wrote before: none of it written or counted";
  EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 7);
}

// The file keeps the number of its records that do not fit their fields, whichever program writes them:
// it is what a count holds beyond what a read gives, before any read has met them. A file made before it did
// is given the number at its first count where the station may write.
TEST_F(Stations, TheFileKeepsItsNumberOfRecordsThatDoNotFitTheirFields) {
  for (int id = 1; id <= 4; ++id) {
    SongRec r = songNumber(id);
    ASSERT_TRUE(songs().add(r));
  }
  const QString table = rt::quoted(songs().sqlTable());
  // What the readers give: every record a cursor reads whole.
  const auto readable = [] {
    SongRec r(songs());
    rt::Cursor c(songs(), SongRec::KeyID);
    c.setStart();
    qint64 n = 0;
    while (c.next(r)) ++n;
    return n;
  };
  struct Step {
    const char* what;
    const char* sql;
    qint64 damaged;
  } const steps[] = {
      {"a title longer than its field", "UPDATE %1 SET Title = 'twenty-one characters' WHERE ID = 1", 1},
      {"trailing blanks past the width fit", "UPDATE %1 SET Artist = 'Abba' || replace(hex(zeroblob(15)), '0', ' ') WHERE ID = 2", 1},
      {"a side past a byte", "UPDATE %1 SET Side = 256 WHERE ID = 2", 2},
      {"text in a number", "UPDATE %1 SET ID = 'x' WHERE ID = 3", 3},
      {"a whole number stored as a REAL", "UPDATE %1 SET Cat = 1.5 WHERE ID = 4", 4},
      {"a memo stored as bytes, on a damaged record", "UPDATE %1 SET Notes = x'41ff' WHERE ID = 4", 4},
      {"a record put right", "UPDATE %1 SET Side = 1 WHERE ID = 2", 3},
      {"a damaged record added", "INSERT INTO %1(ID, Side) VALUES(9, -1)", 4},
      {"a damaged record removed", "DELETE FROM %1 WHERE ID = 9", 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    otherProgram(QString::fromLatin1(step.sql).arg(table));
    EXPECT_EQ(songs().damagedRecords(), step.damaged);
    EXPECT_EQ(readable(), songs().records() - step.damaged);
  }

  songs().close();
  other.close();
  for (const char* event : {"insert", "delete", "update"})
    otherProgram(QStringLiteral("DROP TRIGGER %1").arg(rt::quoted(songs().sqlTable() + "_damaged_" + event)));
  otherProgram(QStringLiteral("ALTER TABLE _tables DROP COLUMN damaged"));
  ASSERT_TRUE(songs().open());
  EXPECT_EQ(songs().damagedRecords(), 3) << "a file made before, at its first count";
  otherProgram(QStringLiteral("UPDATE %1 SET Title = '1' WHERE ID = 1").arg(table));
  EXPECT_EQ(songs().damagedRecords(), 2);

  {
    rt::WriteTransaction write({&songs()});
    ASSERT_TRUE(write.begun());
    SongRec fine = songNumber(10);
    ASSERT_TRUE(songs().add(fine));
    EXPECT_EQ(songs().damagedRecords(), 2) << "inside a transaction";
    write.rollback();
  }
  EXPECT_EQ(readable(), songs().records() - 2);
}

// The kept numbers stay true whatever another program writes with REPLACE, in each of its forms, which
// removes records without firing their delete triggers: a replace of one record or of two at once, by
// number, by row id and by a unique text key, a damaged record replaced or replacing, a change of key that
// replaces nothing, writes that replace nothing after one noted what it would have replaced, plain deletes,
// inserts and changes after a replace, many rows at once, an empty table, and a writer for which the deletes do fire their triggers.
// A record at row id -1 is one an insert without a row id may replace or not (such an insert has -1 there as
// its triggers see it): it stays beside inserts, and goes when a REPLACE names its row id or its key.
TEST_F(Stations, TheKeptNumbersStayTrueWhenAnotherProgramWritesWithReplace) {
  const QString table = rt::quoted(songs().sqlTable());
  struct Case {
    const char* what;
    const char* sql;
    qint64 records, damaged;
  } const cases[] = {
      {"INSERT OR REPLACE of a taken number", "INSERT OR REPLACE INTO %1(ID, Title, _f_Title) VALUES(2, 'b', 'B')", 4, 1},
      {"REPLACE INTO by row id", "REPLACE INTO %1(_id, ID, Title, _f_Title) VALUES(1, 10, 'c', 'C')", 4, 1},
      {"a replace removing two records", "INSERT OR REPLACE INTO %1(ID, Title, _f_Title) VALUES(1, '2', '2')", 3, 1},
      {"UPDATE OR REPLACE onto another number", "UPDATE OR REPLACE %1 SET ID = 1 WHERE ID = 2", 3, 1},
      {"UPDATE OR REPLACE onto another row id", "UPDATE OR REPLACE %1 SET _id = 1 WHERE _id = 2", 3, 1},
      {"UPDATE OR REPLACE onto another title", "UPDATE OR REPLACE %1 SET Title = '1', _f_Title = '1' WHERE ID = 3", 3, 1},
      {"a damaged record replaced", "INSERT OR REPLACE INTO %1(ID, Title, _f_Title) VALUES(4, 'd', 'D')", 4, 0},
      {"a damaged record replacing", "INSERT OR REPLACE INTO %1(ID, Side) VALUES(1, 300)", 4, 2},
      {"a damaged record's key changed onto another", "UPDATE OR REPLACE %1 SET ID = 1 WHERE ID = 4", 3, 1},
      {"a replace that changes the key only", "UPDATE OR REPLACE %1 SET ID = 40 WHERE ID = 1", 4, 1},
      {"writes that replace nothing, then an insert",
       "INSERT OR IGNORE INTO %1(ID) VALUES(1); INSERT INTO %1(ID) VALUES(2) ON CONFLICT DO NOTHING; "
       "INSERT INTO %1(ID) VALUES(50)",
       5, 1},
      {"a replace, then a plain delete and a plain insert",
       "INSERT OR REPLACE INTO %1(ID, Title, _f_Title) VALUES(2, 'b', 'B'); DELETE FROM %1 WHERE ID = 1; "
       "INSERT INTO %1(ID) VALUES(60); UPDATE %1 SET ID = 61 WHERE ID = 60; DELETE FROM %1 WHERE ID = 4",
       3, 0},
      {"many rows at once", "INSERT OR REPLACE INTO %1(ID, Title, _f_Title) SELECT ID, Title || 'x', _f_Title || 'X' FROM %1", 4, 0},
      {"an empty table", "DELETE FROM %1; INSERT OR REPLACE INTO %1(ID) VALUES(1); REPLACE INTO %1(ID) VALUES(1)", 1, 0},
      {"a writer that turned recursive triggers on",
       "PRAGMA recursive_triggers = ON; INSERT OR REPLACE INTO %1(ID, Title, _f_Title) VALUES(1, '4', '4'); "
       "UPDATE OR REPLACE %1 SET ID = 2 WHERE ID = 3",
       2, 0},
      {"the record of the highest row id replaced", "REPLACE INTO %1(_id, ID) SELECT max(_id), 80 FROM %1", 4, 0},
      {"an insert at row id -1, then a REPLACE there",
       "INSERT INTO %1(_id, ID) VALUES(-1, 70); REPLACE INTO %1(_id, ID) VALUES(-1, 71)", 5, 1},
      {"inserts without a row id beside the record at -1",
       "INSERT INTO %1(_id, ID) VALUES(-1, 70); INSERT INTO %1(ID) VALUES(72); INSERT OR REPLACE INTO %1(ID) VALUES(73)",
       7, 1},
      {"a REPLACE onto the key of the record at -1",
       "INSERT INTO %1(_id, ID) VALUES(-1, 70); INSERT OR REPLACE INTO %1(ID) VALUES(70)", 5, 1},
      {"a key changed onto that of the record at -1, and a row id onto its",
       "INSERT INTO %1(_id, ID) VALUES(-1, 70); UPDATE OR REPLACE %1 SET ID = 70 WHERE ID = 1; "
       "INSERT INTO %1(_id, ID) VALUES(-1, 75); UPDATE OR REPLACE %1 SET _id = -1 WHERE ID = 2",
       4, 1},
      {"a damaged record at -1 beside an insert, then replaced there",
       "INSERT INTO %1(_id, ID, Side) VALUES(-1, 70, 300); INSERT INTO %1(ID) VALUES(72); "
       "REPLACE INTO %1(_id, ID) VALUES(-1, 71)",
       6, 1},
      {"the record at -1 replaced by a writer that turned recursive triggers on",
       "PRAGMA recursive_triggers = ON; INSERT INTO %1(_id, ID, Side) VALUES(-1, 70, 300); "
       "REPLACE INTO %1(_id, ID) VALUES(-1, 71); INSERT INTO %1(ID) VALUES(72)",
       6, 1},
  };
  const auto reset = [&] {
    otherProgram(QStringLiteral("DELETE FROM %1").arg(table));
    rt::WriteTransaction write({&songs()});
    for (int id = 1; id <= 4; ++id) {
      SongRec r = songNumber(id);
      ASSERT_TRUE(songs().add(r));
    }
    ASSERT_TRUE(write.commit());
    otherProgram(QStringLiteral("UPDATE %1 SET Side = 256 WHERE ID = 4").arg(table));
  };
  for (const SqlWriter writer : {SqlWriter::Shell, SqlWriter::Python})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer == SqlWriter::Shell ? "sqlite3: " : "python3: ") + c.what);
      reset();
      ASSERT_EQ(songs().records(), 4);
      ASSERT_EQ(songs().damagedRecords(), 1);
      ASSERT_TRUE(writeAsAnotherProgram(writer, QString::fromLatin1(c.sql).arg(table)));
      EXPECT_EQ(otherProgram(QStringLiteral("SELECT count(*) FROM %1").arg(table)), c.records) << "what the file holds";
      EXPECT_EQ(songs().records(), c.records);
      EXPECT_EQ(songs().damagedRecords(), c.damaged);
    }

  // A file made before keeps only the count's two triggers of then, and drifts under REPLACE: it is counted
  // where the station may not write, and mended at its first count where it may.
  reset();
  songs().close();
  other.close();
  for (const char* trigger : {"_replacing", "_replacing_change", "_replaced", "_added"})
    otherProgram(QStringLiteral("DROP TRIGGER %1").arg(rt::quoted(songs().sqlTable() + trigger)));
  otherProgram(QStringLiteral("ALTER TABLE _tables DROP COLUMN replaced"));
  otherProgram(QStringLiteral("ALTER TABLE _tables DROP COLUMN replaced_damaged"));
  otherProgram(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN UPDATE _tables SET row_count = row_count + 1 "
                              "WHERE name = '%3'; END")
                   .arg(rt::quoted(songs().sqlTable() + "_added"), table, songs().sqlTable()));
  ASSERT_TRUE(writeAsAnotherProgram(SqlWriter::Shell, QStringLiteral("INSERT OR REPLACE INTO %1(ID) VALUES(1); "
                                                                  "INSERT OR REPLACE INTO %1(ID) VALUES(2)")
                                                       .arg(table)));
  const QString kept = QStringLiteral("SELECT row_count FROM _tables WHERE name = '%1'").arg(songs().sqlTable());
  ASSERT_EQ(otherProgram(kept), 6) << "kept 6, real 4";
  ASSERT_TRUE(songs().open(rt::ReadOnlyShared));
  EXPECT_EQ(songs().records(), 4) << "read only: counted";
  songs().close();
  ASSERT_TRUE(songs().open());
  EXPECT_EQ(songs().records(), 4) << "at the first count";
  EXPECT_EQ(otherProgram(kept), 4);
  ASSERT_TRUE(writeAsAnotherProgram(SqlWriter::Python, QStringLiteral("INSERT OR REPLACE INTO %1(ID) VALUES(3)").arg(table)));
  EXPECT_EQ(songs().records(), 4) << "mended";
  EXPECT_EQ(otherProgram(kept), 4);
}

// A file made with the count's triggers of an earlier version (the same names): they still count the record at
// -1 that a REPLACE there removes, and they build temporary trees for every other writer's insert. Where the
// station may not write the file is counted; at its first count where it may, it gets the present triggers and
// its numbers counted afresh, and they stay true.
TEST_F(Stations, AFileWithTheCountsTriggersOfAnEarlierVersionIsCountedAndGivenThePresentOnes) {
  for (int id = 1; id <= 4; ++id) {
    SongRec r = songNumber(id);
    ASSERT_TRUE(songs().add(r));
  }
  songs().close();
  other.close();
  const QString name = songs().sqlTable(), table = rt::quoted(name);
  otherProgram(QStringLiteral("DROP TRIGGER %1").arg(rt::quoted(name + "_replacing")));
  otherProgram(QStringLiteral("DROP TRIGGER %1").arg(rt::quoted(name + "_added")));
  otherProgram(QStringLiteral(
      "CREATE TRIGGER \"%1_replacing\" BEFORE INSERT ON %2 BEGIN UPDATE _tables SET (replaced, replaced_damaged) = "
      "(SELECT count(*), 0 FROM %2 WHERE \"_id\" IN (SELECT \"_id\" FROM %2 WHERE \"_id\" = NEW.\"_id\" AND "
      "NEW.\"_id\" <> -1 UNION SELECT \"_id\" FROM %2 WHERE \"ID\" = coalesce(NEW.\"ID\", 0) AND (NEW.\"ID\" <> 0) AND "
      "(\"ID\" <> 0) UNION SELECT \"_id\" FROM %2 WHERE \"_f_Title\" = coalesce(NEW.\"_f_Title\", '') AND "
      "(NEW.\"_f_Title\" <> '') AND (\"_f_Title\" <> ''))) WHERE name = '%1'; END")
                   .arg(name, table));
  otherProgram(QStringLiteral("CREATE TRIGGER \"%1_added\" AFTER INSERT ON %2 BEGIN UPDATE _tables SET row_count = "
                              "row_count + 1 - replaced, damaged = damaged - replaced_damaged WHERE name = '%1'; END")
                   .arg(name, table));
  ASSERT_TRUE(writeAsAnotherProgram(SqlWriter::Shell, QStringLiteral("INSERT INTO %1(_id, ID) VALUES(-1, 70); "
                                                                  "REPLACE INTO %1(_id, ID) VALUES(-1, 71)")
                                                       .arg(table)));
  const QString kept = QStringLiteral("SELECT row_count FROM _tables WHERE name = '%1'").arg(name);
  ASSERT_EQ(otherProgram(kept), 6) << "kept 6, real 5";

  ASSERT_TRUE(songs().open(rt::ReadOnlyShared));
  EXPECT_EQ(songs().records(), 5) << "read only: counted";
  songs().close();
  ASSERT_TRUE(songs().open());
  EXPECT_EQ(songs().records(), 5) << "at the first count";
  EXPECT_EQ(otherProgram(kept), 5);
  EXPECT_EQ(otherProgram(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%UNION%'")), 0);
  ASSERT_TRUE(writeAsAnotherProgram(SqlWriter::Shell, QStringLiteral("REPLACE INTO %1(_id, ID) VALUES(-1, 72); "
                                                                  "INSERT INTO %1(ID) VALUES(73)")
                                                       .arg(table)));
  EXPECT_EQ(songs().records(), 6);
  EXPECT_EQ(otherProgram(kept), 6);
  EXPECT_EQ(songs().damagedRecords(), 0);
}
