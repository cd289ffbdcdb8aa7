#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "runtime/values/StationLock.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/OtherAccount.h"
#include "runtime/testsupport/Sandbox.h"

namespace {

using Outcome = rt::StationLock::Outcome;

// A process of its own holding the lock until it is killed; returns once it holds it.
pid_t holderProcess(const QString& path) {
  const pid_t holder = rt::test::holdingProcess([&] { return (new rt::StationLock(path))->take() == Outcome::Taken; });
  EXPECT_GT(holder, 0) << "the holder could not take the lock";
  return holder;
}

using rt::test::killProcess;

void writeFile(const QString& path, const QByteArray& bytes, int secondsAgo) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  const time_t then = std::time(nullptr) - secondsAgo;
  const utimbuf times{then, then};
  ::utime(QFile::encodeName(path).constData(), &times);
}

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kLongAgo = 3600;

// Whoever made a lock and whatever its mode, it is taken over once its holder is gone, and never while a
// holder lives: at this host the system's lock on it shows that, for another host's lock also its age
// (a file system that shares the system's locks between hosts shows a live holder there as here). The
// taker acts as a plain account would, the lock being another account's where the test can make it so.
TEST(StationLock, ALockIsTakenOverOnceItsHolderIsGoneWhoeverMadeItAndNeverWhileItLives) {
  enum class Made { KilledHere, LiveHere, ThisProcess, Elsewhere, ElsewhereHeldThere, WithoutName };
  const struct {
    const char* name;
    Made made;
    int age;
    Outcome outcome;
  } cases[] = {
      {"a killed holder's, here", Made::KilledHere, 0, Outcome::Taken},
      {"a live holder's, here", Made::LiveHere, 0, Outcome::Held},
      {"this process's own", Made::ThisProcess, 0, Outcome::Held},
      {"made at another host a moment ago", Made::Elsewhere, 0, Outcome::Held},
      {"made at another host long ago and free", Made::Elsewhere, kLongAgo, Outcome::Taken},
      {"made at another host long ago and held there", Made::ElsewhereHeldThere, kLongAgo, Outcome::Held},
      {"one being made, not named yet", Made::WithoutName, 0, Outcome::Held},
      {"one its maker left unnamed long ago", Made::WithoutName, kLongAgo, Outcome::Taken},
  };
  const mode_t mask = ::umask(077);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    const QString path = box.path("songs.tps.import");
    pid_t holder = -1;
    rt::StationLock mine(path);
    int heldThere = -1;
    switch (c.made) {
      case Made::KilledHere:
        killProcess(holderProcess(path));
        break;
      case Made::LiveHere:
        holder = holderProcess(path);
        break;
      case Made::ThisProcess:
        ASSERT_EQ(mine.take(), Outcome::Taken);
        break;
      case Made::Elsewhere:
      case Made::ElsewhereHeldThere:
        writeFile(path, "4242\ntvpi\nstation-elsewhere.example\n", c.age);
        break;
      case Made::WithoutName:
        writeFile(path, QByteArray(), c.age);
        break;
    }
    if (c.made == Made::ElsewhereHeldThere) {
      heldThere = ::open(QFile::encodeName(path).constData(), O_RDONLY);
      ASSERT_EQ(::flock(heldThere, LOCK_EX | LOCK_NB), 0);
    }
    const QString whose = c.made == Made::ThisProcess ? QStringLiteral("this process's") : rt::test::giveToAnotherAccount(path);
    SCOPED_TRACE(whose.toStdString());
    const QByteArray before = contents(path);
    {
      rt::test::WithoutOverride plain;
      rt::StationLock lock(path);
      EXPECT_EQ(lock.take(), c.outcome);
      if (c.outcome == Outcome::Taken) {
        EXPECT_TRUE(contents(path).startsWith(QByteArray::number(qint64(::getpid())) + "\n"));
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFile::ReadOther | QFile::ReadGroup)
            << "every account reads who holds it";
        lock.release();
        EXPECT_FALSE(QFileInfo::exists(path)) << "the lock is let go";
      } else {
        EXPECT_EQ(contents(path), before) << "a held lock stays as it was";
      }
    }
    if (holder > 0) killProcess(holder);
    if (heldThere >= 0) ::close(heldThere);
  }
  ::umask(mask);
}

// A holder may leave a note for whoever takes the lock over once it is gone. Killed, or released with its note,
// it leaves the lock where it stands; the next holder finds the note, whatever account made the lock, and carries
// it on in the lock it takes until it takes the note away, after which its release removes the lock. A station
// refused while a holder lives sees that holder's note.
TEST(StationLock, ANoteLeftInTheLockGoesToWhoeverTakesItOverAndStaysUntilTakenAway) {
  const struct {
    const char* name;
    bool killed;
    bool anotherAccount;
  } cases[] = {
      {"the note of a holder killed", true, false},
      {"a note released with the lock", false, false},
      {"the note of a holder killed, the lock another account's", true, true},
  };
  const QByteArray note = "2-1001,1203-1450\t2,3\tsongs.csv";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    const QString path = box.path("songs.tps.import");
    if (c.killed) {
      const pid_t holder = rt::test::holdingProcess([&] {
        auto* lock = new rt::StationLock(path);
        return lock->take() == Outcome::Taken && lock->leaveNote(note);
      });
      ASSERT_GT(holder, 0);
      rt::StationLock refused(path);
      EXPECT_EQ(refused.take(), Outcome::Held);
      EXPECT_EQ(refused.noteFound(), note) << "the live holder's";
      killProcess(holder);
    } else {
      rt::StationLock first(path);
      ASSERT_EQ(first.take(), Outcome::Taken);
      EXPECT_TRUE(first.noteFound().isEmpty());
      ASSERT_TRUE(first.leaveNote(note));
      first.release();
    }
    EXPECT_TRUE(QFileInfo::exists(path)) << "the lock stays with its note";
    const std::string whose = c.anotherAccount ? rt::test::giveToAnotherAccount(path).toStdString() : "";
    SCOPED_TRACE(whose);
    rt::test::WithoutOverride plain;
    {
      rt::StationLock next(path);
      ASSERT_EQ(next.take(), Outcome::Taken);
      EXPECT_EQ(next.noteFound(), note);
      EXPECT_TRUE(contents(path).endsWith("\n" + note)) << "carried on in the lock taken";
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    rt::StationLock last(path);
    ASSERT_EQ(last.take(), Outcome::Taken);
    EXPECT_EQ(last.noteFound(), note);
    ASSERT_TRUE(last.leaveNote({}));
    last.release();
    EXPECT_FALSE(QFileInfo::exists(path)) << "without its note the lock goes";
  }
}

// Something else in the lock's place is no lock and stays as it is; the lock then cannot be made, as in a
// folder that takes no new files.
TEST(StationLock, WhatStandsInTheLocksPlaceOrAFolderThatRefusesItMeansTheLockCannotBeMade) {
  enum class Place { Directory, Link, DanglingLink, ReadOnlyFolder };
  const struct {
    const char* name;
    Place place;
    const char* why;  // as the system says it
  } cases[] = {
      {"a directory", Place::Directory, "File exists"},
      {"a link to a file elsewhere", Place::Link, "File exists"},
      {"a link to nothing", Place::DanglingLink, "File exists"},
      {"a folder that takes no new files", Place::ReadOnlyFolder, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    const QString folder = box.path("shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/songs.tps.import", elsewhere = box.path("other.txt");
    writeFile(elsewhere, "kept", 0);
    const QByteArray dir = QFile::encodeName(folder);
    switch (c.place) {
      case Place::Directory:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
      case Place::Link:
        ASSERT_TRUE(QFile::link(elsewhere, path));
        break;
      case Place::DanglingLink:
        ASSERT_TRUE(QFile::link(box.path("nothing"), path));
        break;
      case Place::ReadOnlyFolder:
        ::chmod(dir.constData(), 0555);
        break;
    }
    {
      rt::test::WithoutOverride plain;
      rt::StationLock lock(path);
      EXPECT_EQ(lock.take(), Outcome::CannotMake);
      EXPECT_FALSE(lock.held());
      EXPECT_EQ(lock.whyNotMade().toStdString(), c.why);
    }
    ::chmod(dir.constData(), 0755);
    EXPECT_EQ(QFileInfo(path).isDir(), c.place == Place::Directory);
    EXPECT_EQ(QFileInfo(path).isSymLink(), c.place == Place::Link || c.place == Place::DanglingLink);
    EXPECT_EQ(contents(elsewhere), "kept");
    EXPECT_FALSE(QFileInfo::exists(box.path("nothing")));
  }
}

// A shared folder where only a file's owner may remove it: the abandoned lock of another account made at
// this host is held where it stands, as a lock, and again after each release; another host's is not, as
// a station there may not share this host's locks.
TEST(StationLock, AnAbandonedLockTheFolderLetsOnlyItsOwnerRemoveIsHeldWhereItStands) {
  if (!rt::test::filesCanBeGivenAway()) GTEST_SKIP() << "without another account's file this process may remove it";
  const struct {
    const char* name;
    bool here;
    Outcome outcome;
  } cases[] = {
      {"a killed holder's, here", true, Outcome::Taken},
      {"made at another host long ago", false, Outcome::CannotMake},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    const QString folder = box.path("shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/POSITION.INI.lck";
    if (c.here)
      killProcess(holderProcess(path));
    else
      writeFile(path, "4242\ntvpi\nstation-elsewhere.example\n", kLongAgo);
    rt::test::giveToAnotherAccount(path);
    rt::test::giveToAnotherAccount(folder);
    const QByteArray dir = QFile::encodeName(folder);
    ::chmod(dir.constData(), 01777);
    const QByteArray before = contents(path);
    {
      rt::test::WithoutOverride plain;
      for (int round = 0; round < 2; ++round) {
        rt::StationLock lock(path), other(path);
        EXPECT_EQ(lock.take(), c.outcome) << "round " << round;
        EXPECT_EQ(other.take(), c.outcome == Outcome::Taken ? Outcome::Held : Outcome::CannotMake)
            << "round " << round;
      }
    }
    EXPECT_EQ(contents(path), before) << "the lock stays the other account's file";
    ::chmod(dir.constData(), 0755);
    if (::chown(dir.constData(), ::geteuid(), ::getegid()) != 0) ADD_FAILURE() << "the folder stays another account's";
  }
}

}  // namespace
