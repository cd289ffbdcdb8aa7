// Files damaged, left behind or protected outside the program: damaged keys found at open or by the read
// that meets them, write-protected files, and super-journals a crashed commit left.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/store/Cursor.h"
#include "runtime/store/SuperJournal.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/store/tests/StoreFixture.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/PageDamage.h"
#include "runtime/testsupport/Sandbox.h"

namespace {

constexpr int kSongs = 3000;

class Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    fill();
    rt::Table::setKeyRepair([this](rt::Table& t) {
      ++asked;
      return rebuild && t.rebuildKeys();
    });
  }
  void TearDown() override {
    rt::Table::setKeyRepair({});
    songs().close();
  }
  static void fill() {
    ASSERT_TRUE(songs().create());
    ASSERT_TRUE(songs().open());
    rt::WriteTransaction write({&songs()});
    ASSERT_TRUE(write.begun());
    for (int i = 1; i <= kSongs; ++i) {
      SongRec r;
      r.ID = i;
      r.Artist = QStringLiteral("Artist %1").arg(i, 5, 10, QLatin1Char('0'));
      r.Title = QStringLiteral("Title %1").arg(i);
      r.Cat = i % 7 + 1;
      ASSERT_TRUE(songs().add(r));
    }
    ASSERT_TRUE(write.commit());
    songs().close();
  }
  // Every song in the artist order, each once.
  static void expectWholeArtistOrder() {
    rt::Cursor c(songs(), SongRec::ByArtist);
    c.setStart();
    SongRec r;
    int n = 0;
    while (c.next(r)) {
      ++n;
      ASSERT_EQ(r.ID, n);
    }
    EXPECT_EQ(rt::errorCode(), rt::err::NoRecord) << rt::errorMessage().toStdString();
    EXPECT_EQ(n, kSongs);
  }
  rt::test::Sandbox box;
  int asked = 0;
  bool rebuild = true;
};

TEST_F(Damage, AKeyDamagedAtItsTopIsFoundAtOpenAndRebuilt) {
  ASSERT_GT(rt::test::damagePages(box.path("songs.tps"), "records_ByArtist", rt::test::Pages::Root), 0);
  EXPECT_FALSE(songs().open());
  EXPECT_EQ(rt::errorCode(), rt::err::KeysInvalid);
  ASSERT_TRUE(songs().rebuildKeys()) << rt::errorMessage().toStdString();
  ASSERT_TRUE(songs().open()) << rt::errorMessage().toStdString();
  expectWholeArtistOrder();
  EXPECT_EQ(asked, 0);
}

// Checking every page at each open would cost as much as reading the file; damage inside a key shows when
// a read meets it, and the read goes on once the keys are rebuilt.
TEST_F(Damage, AKeyDamagedInsideIsRebuiltWhenAReadMeetsItAndTheReadGoesOn) {
  ASSERT_GT(rt::test::damagePages(box.path("songs.tps"), "records_ByArtist", rt::test::Pages::Inner), 0);
  ASSERT_TRUE(songs().open());
  expectWholeArtistOrder();
  EXPECT_EQ(asked, 1);

  songs().close();
  ASSERT_GT(rt::test::damagePages(box.path("songs.tps"), "records_ByArtist", rt::test::Pages::Inner), 0);
  ASSERT_TRUE(songs().open());
  SongRec r;
  r.Artist = QStringLiteral("Artist %1").arg(kSongs / 2, 5, 10, QLatin1Char('0'));
  r.Title = QStringLiteral("Title %1").arg(kSongs / 2);
  ASSERT_TRUE(songs().get(r, SongRec::ByArtist)) << rt::errorMessage().toStdString();
  EXPECT_EQ(r.ID, kSongs / 2);
  EXPECT_EQ(asked, 2);

  // after the rebuild the file holds no trace of the damage
  songs().close();
  auto c = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadOnly);
  rt::Statement check(*c, QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
}

TEST_F(Damage, DamagedRecordsOrARefusedRebuildLeaveTheReadFailing) {
  ASSERT_GT(rt::test::damagePages(box.path("songs.tps"), "records", rt::test::Pages::Inner), 0);
  ASSERT_TRUE(songs().open());
  rt::Cursor c(songs(), SongRec::KeyID);
  c.setStart();
  SongRec r;
  while (c.next(r)) {
  }
  EXPECT_EQ(rt::errorCode(), rt::err::InvalidFile);
  EXPECT_EQ(asked, 0) << "the records themselves are damaged: rebuilding the keys would not help";
  songs().close();

  ASSERT_TRUE(QFile::remove(box.path("songs.tps")));
  fill();
  ASSERT_GT(rt::test::damagePages(box.path("songs.tps"), "records_ByArtist", rt::test::Pages::Inner), 0);
  ASSERT_TRUE(songs().open());
  rebuild = false;
  rt::Cursor byArtist(songs(), SongRec::ByArtist);
  byArtist.setStart();
  while (byArtist.next(r)) {
  }
  EXPECT_EQ(rt::errorCode(), rt::err::InvalidFile);
  EXPECT_TRUE(rt::lastError().damaged);
  EXPECT_EQ(asked, 1);
}

// As the owner the test runs as root, whom no file mode stops: the open runs in a child that has given
// up root.
int openAsAnotherUser(const QString& file, int access) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    rt::Table t(QStringLiteral("Songs"), QStringLiteral("SNG"), QStringLiteral("songs"), 2, SongRec::layout());
    t.setFileName(file);
    ::_exit(t.open(access) ? 0 : rt::errorCode());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Damage, AnOpenForWritingOfAWriteProtectedFileFails) {
  const QString file = box.path("songs.tps");
  QFile::setPermissions(QFileInfo(box.dataDir()).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                    QFile::ReadOther | QFile::ExeOther);
  QFile::setPermissions(box.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::WriteOther | QFile::ExeOther);
  const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadOther;
  QFile::setPermissions(file, readable);
  EXPECT_EQ(openAsAnotherUser(file, rt::SharedAccess), rt::err::AccessDenied);
  EXPECT_EQ(openAsAnotherUser(file, rt::ReadOnlyShared), 0);

  // writing also needs the journal beside the file
  QFile::setPermissions(file, readable | QFile::WriteOwner | QFile::WriteOther);
  QFile::setPermissions(box.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::ExeOther);
  EXPECT_EQ(openAsAnotherUser(file, rt::SharedAccess), rt::err::AccessDenied);
  EXPECT_EQ(openAsAnotherUser(file, rt::ReadOnlyShared), 0);
  QFile::setPermissions(box.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A journal ends with the super-journal it belongs to: ... name, its length, its checksum, a magic number.
QByteArray journalNaming(const QString& superJournal) {
  QByteArray j(512, '\0');
  const QByteArray name = superJournal.toUtf8();
  auto be = [&j](quint32 v) {
    for (int i = 3; i >= 0; --i) j.append(char(v >> (8 * i)));
  };
  be(0x40000000 / 4096 + 1);
  j.append(name);
  be(quint32(name.size()));
  quint32 sum = 0;
  for (char ch : name) sum += quint8(ch);
  be(sum);
  j.append(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
  return j;
}

TEST(SuperJournals, OnlyThoseNoJournalNamesAreRemovedOnceNoCommitCanStillBeWritingThem) {
  rt::test::Sandbox box;
  const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
  auto superJournal = [&](const QString& name, const QStringList& children, bool aged = true) {
    QByteArray list;
    for (const QString& c : children) list += box.path(c).toUtf8() + '\0';
    box.writeFile(name, list);
    if (aged) {
      QFile f(box.path(name));
      f.open(QIODevice::ReadWrite);
      f.setFileTime(old, QFileDevice::FileModificationTime);
    }
  };
  superJournal("tvpdata.tps-mj0A1B2C9D3", {"tvpdata.tps-journal", "tvpalbum.tps-journal"});
  box.writeFile("tvpalbum.tps-journal", journalNaming(box.path("tvpdata.tps-mj0A1B2C9D3")));  // hot: it stays
  superJournal("tvpdata.tps-mj1111119AA", {"tvpdata.tps-journal", "tvpmedia.tps-journal"});  // journals gone
  superJournal("tvpdata.tps-mj22222292B", {"TVPCAT.tps-journal"});
  box.writeFile("TVPCAT.tps-journal", journalNaming(box.path("tvpdata.tps-mj999999999")));  // names another one
  superJournal("tvpdata.tps-mj3333339CC", {});  // crashed while it was written
  superJournal("tvpdata.tps-mj4444449DD", {"tvpdata.tps-journal"}, false);  // a commit may be writing it now
  superJournal("notes-mj.txt", {});  // not a super-journal's name

  EXPECT_EQ(rt::removeStaleSuperJournals(box.dataDir()), 3);
  const QStringList left = QDir(box.dataDir()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(left, (QStringList{"TVPCAT.tps-journal", "notes-mj.txt", "tvpalbum.tps-journal", "tvpdata.tps-mj0A1B2C9D3",
                               "tvpdata.tps-mj4444449DD"}));
}

}  // namespace

// Values another program (or damage) put into a file that do not fit their fields: a read along a key
// leaves such a record out and goes on past it, either way, also past a run of them longer than a read's
// batch; each is told once, and a read of the record itself fails naming it. The key rebuild is not
// offered, since the keys are whole.
TEST_F(Damage, ARecordWhoseValuesDoNotFitItsFieldsIsLeftOutAndTheReadGoesOnPastIt) {
  struct Case {
    const char* what;
    const char* set;
    int key;
    int first, last;  // the records damaged
  };
  const Case cases[] = {
      {"a LONG of 9e18", "ID = 9000000000000000000", SongRec::KeyID, 1500, 1500},
      {"a BYTE of 300", "Side = 300", SongRec::KeyID, 1501, 1501},
      {"a REAL in a whole-number field", "Cat = 2.5", SongRec::ByCat, 1502, 1502},
      {"a DECIMAL holding a word", "Cat = 'many'", SongRec::ByCat, 1503, 1503},
      {"a STRING of 100,001 characters", "Title = substr(hex(zeroblob(50001)), 1, 100001)", SongRec::ByTitle, 1504, 1504},
      {"a STRING holding bytes", "Artist = x'00ff', _f_Artist = x'00ff'", SongRec::ByArtist, 1505, 1505},
      {"a run of 150 at the start", "Side = 300", SongRec::ByArtist, 1, 150},
      {"a run of 150 at the end", "Side = 300", SongRec::KeyID, kSongs - 149, kSongs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    songs().close();
    ASSERT_TRUE(QFile::remove(box.path("songs.tps")));
    fill();
    {
      auto other = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
      ASSERT_TRUE(other && other->exec(QStringLiteral("UPDATE records SET %1 WHERE _id BETWEEN %2 AND %3")
                                           .arg(c.set)
                                           .arg(c.first)
                                           .arg(c.last)))
          << rt::errorMessage().toStdString();
    }
    ASSERT_TRUE(songs().open());
    EXPECT_TRUE(rt::test::completesWithin(20, [&] {
      QList<qint64> told;
      rt::Table::setDamageNotice([&](const rt::Table& t, qint64 row) {
        if (&t == &songs()) told << row;
      });
      const int damaged = c.last - c.first + 1;
      bool ok = true;
      for (bool forward : {true, false}) {
        rt::Cursor cursor(songs(), c.key);
        forward ? cursor.setStart() : cursor.setEnd();
        SongRec r;
        QSet<qint64> seen;
        while (forward ? cursor.next(r) : cursor.previous(r)) seen << r.position().row();
        const bool left = rt::errorCode() == rt::err::NoRecord && seen.size() == kSongs - damaged &&
                          !seen.contains(c.first) && !seen.contains(c.last);
        if (!left) std::fprintf(stderr, "%s: %lld records, error %d\n", forward ? "forward" : "backward", qint64(seen.size()), rt::errorCode());
        ok = ok && left;
      }
      const QSet<qint64> toldOnce(told.begin(), told.end());
      if (told.size() != damaged || toldOnce.size() != damaged || !toldOnce.contains(c.first) || !toldOnce.contains(c.last)) {
        std::fprintf(stderr, "told of %lld records\n", qint64(told.size()));
        ok = false;
      }
      SongRec r;
      ok = !songs().get(r, rt::Position(c.first)) && rt::errorCode() == rt::err::InvalidFile && rt::lastError().damaged &&
           rt::lastError().row == c.first && ok;
      return ok && asked == 0;
    }));
  }
}

// A key column another program wrote out of step with its field: the cursor goes on from the key as
// stored, so each record comes once, in the order of the key.
TEST_F(Damage, ACursorMovesOnAlongTheKeyAsStored) {
  {
    auto other = rt::Connection::open(box.path("songs.tps"), rt::Connection::Mode::ReadWrite);
    ASSERT_TRUE(other && other->exec(QStringLiteral("UPDATE records SET _f_Artist = 'ZZZ' WHERE _id = 2")));
  }
  ASSERT_TRUE(songs().open());
  EXPECT_TRUE(rt::test::completesWithin(20, [] {
    rt::Cursor c(songs(), SongRec::ByArtist);
    c.setStart();
    SongRec r;
    QList<qint32> ids;
    while (c.next(r) && ids.size() <= kSongs) ids << r.ID;
    return rt::errorCode() == rt::err::NoRecord && ids.size() == kSongs && ids.front() == 1 && ids.back() == 2;
  }));
}

// Data and exchange files are named by the user too: a pipe would hold the program at its open.
TEST(DataFiles, APipeOrADeviceIsNoDataFileAndIsNeverOpened) {
  rt::test::Sandbox box;
  ASSERT_EQ(::mkfifo(box.path("pipe.tps").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", box.path("zero.tps")));
  for (const char* name : {"pipe", "zero"}) {
    EXPECT_TRUE(rt::test::completesWithin(20, [&] {
      rt::Table t(QStringLiteral("Songs"), QStringLiteral("SNG"), QString::fromLatin1(name), 2, SongRec::layout());
      auto noDataFile = [] { return rt::errorCode() == rt::err::InvalidFile; };
      bool ok = !t.open() && noDataFile();
      ok = !t.open(rt::ReadOnlyShared) && noDataFile() && ok;
      return !t.create() && noDataFile() && ok;
    })) << name;
  }
}

// SQLite opens the files beside a data file itself: a journal it finds inside the first read, a write-ahead
// log and its index when one lies there. A pipe (or a device) under such a name, there at the open or (a
// journal or log) put there afterwards, fails the open, read or write that would open it, naming it,
// instead of holding the program; once it is gone the file reads as before.
TEST(DataFiles, APipeOrADeviceBesideADataFileIsNeverOpened) {
  struct Case {
    const char* beside;
    bool pipe;
    bool readsOpenIt;  // every read looks for it
  };
  const Case cases[] = {{"-journal", true, true}, {"-wal", true, true}, {"-shm", true, false},
                        {"-journal", false, true}, {"-wal", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.beside) + (c.pipe ? " pipe" : " device"));
    rt::test::Sandbox box;
    {
      ASSERT_TRUE(songs().create());
      ASSERT_TRUE(songs().open());
      SongRec r;
      r.ID = 1;
      r.Title = QStringLiteral("One");
      ASSERT_TRUE(songs().add(r));
      songs().close();
    }
    const QString file = box.path(QStringLiteral("songs.tps") + QLatin1String(c.beside));
    auto plant = [&] {
      return c.pipe ? ::mkfifo(file.toLocal8Bit().constData(), 0600) == 0 : QFile::link("/dev/zero", file);
    };
    auto refused = [&] {
      const rt::StoreError& e = rt::lastError();
      return e.code == rt::err::InvalidFile && e.file == file && e.message.contains(QLatin1String("not a regular file"));
    };
    ASSERT_TRUE(plant());
    EXPECT_TRUE(rt::test::completesWithin(20, [&] { return !songs().open() && refused(); }));
    QFile::remove(file);
    if (!c.readsOpenIt) continue;

    ASSERT_TRUE(songs().open());
    ASSERT_TRUE(plant());
    EXPECT_TRUE(rt::test::completesWithin(20, [&] {
      SongRec r;
      r.ID = 1;
      bool ok = !songs().get(r, SongRec::KeyID) && refused();
      r.ID = 2;
      return !songs().add(r) && refused() && ok;
    }));
    QFile::remove(file);
    SongRec r;
    r.ID = 1;
    EXPECT_TRUE(songs().get(r, SongRec::KeyID)) << rt::errorMessage().toStdString();
    EXPECT_EQ(r.Title, "One");
    songs().close();
  }
}
