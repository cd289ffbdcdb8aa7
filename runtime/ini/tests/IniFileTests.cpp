/*
 * Exercises rt::Ini against real files: what a write leaves behind byte for byte, and what later
 * reads make of it. Each test works in a Sandbox of its own, so it starts without another test's
 * settings. Many results are checked by reading the raw file rather than through Ini, so a mistake
 * shared by its reading and writing still shows. The tests about sharing use a second process,
 * made by fork() or lockHolder(), because the lock must be met as another program's. Damaged,
 * oversized and special files check the fall back to defaults.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/FullDisk.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/OtherAccount.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/values/StationLock.h"
#include "runtime/values/Text.h"

using rt::Ini;

namespace {
// The directory part sends this name to the data directory, so box.path("POSITION.INI") names the
// same file; the backslash counts as a separator.
const QString kFile = QStringLiteral(".\\POSITION.INI");
}

TEST(Ini, KeysAndValuesWithSpecialCharactersRoundTrip) {
  rt::test::Sandbox box;
  struct Case { QString section, key, value; };
  // The rows put "?", ":" and ";" into keys and "|", "#" and " ;" into values: a semicolon inside
  // a line starts no comment, and a value is not cut at one.
  const Case cases[] = {
      {"Browse", "SRCF?Browse:1", "80L(2)|M~Artist~L(2)@s50@#1#"},
      {"Global Settings", "GLO:Delimiter", ")"},
      {"XploreSongs", "XploreOrigFormatString-?Browse", "75L(2)M|~Artist~L@s50@#1#|~x~@d2@"},
      {"Settings", "Odd;Key", "value ; not a comment"},
  };
  for (const auto& c : cases) ASSERT_TRUE(Ini::put(c.section, c.key, c.value, kFile));
  // Reading starts only after the last write, so a write that damaged an earlier key would show.
  // The second lookup changes the case of both names and must find the same value.
  for (const auto& c : cases) {
    EXPECT_EQ(Ini::get(c.section, c.key, "none", kFile), c.value) << c.key.toStdString();
    EXPECT_EQ(Ini::get(c.section.toUpper(), c.key.toLower(), "none", kFile), c.value) << c.key.toStdString();
  }
  EXPECT_TRUE(QFile::exists(box.path("POSITION.INI")));
}

TEST(Ini, ValuesAreWrittenAsOneLineOfTextWithoutControlCharacters) {
  rt::test::Sandbox box;
  // The length is given because the text holds a zero byte, where a plain C string would end.
  // Control characters vanish, except that a tab and a line feed each become a space: "\r\n" gives
  // one space, while the lone "\r" gives none and leaves "lineEnd".
  ASSERT_TRUE(Ini::put("CDDB", "Category", QString::fromUtf8("ro\0ck\x01\x7f and r\xc3\xb6ll\r\nnext\tline\rEnd=1", 34),
                       kFile));
  ASSERT_TRUE(Ini::put("CDDB", "After", "kept", kFile));
  EXPECT_EQ(Ini::get("CDDB", "Category", "none", kFile), QString::fromUtf8("rock and r\xc3\xb6ll next lineEnd=1"));
  // Had the line breaks reached the file, "End" would have come back as a key of its own.
  EXPECT_EQ(Ini::keys("CDDB", kFile), (QStringList{"Category", "After"}));
  EXPECT_EQ(box.readFile("POSITION.INI"), "[CDDB]\nCategory=rock and r\xc3\xb6ll next lineEnd=1\nAfter=kept\n");
}

TEST(Ini, MissingKeysGiveDefaultAndNumbersReadFromText) {
  rt::test::Sandbox box;
  box.writeFile("POSITION.INI", "[Main]\nXPosit=120\nBlank=\nWord=abc\n");
  EXPECT_EQ(Ini::get("Main", "Nothing", "dflt", kFile), "dflt");
  EXPECT_EQ(Ini::get("Nothing", "XPosit", "dflt", kFile), "dflt");
  // A key that is present but blank is not missing: get() returns the empty text, while
  // getNumber() below treats blank like missing and returns 7. Text without leading digits counts
  // as 0, not as the default.
  EXPECT_EQ(Ini::get("main", "blank", "dflt", kFile), "");
  EXPECT_EQ(Ini::getNumber("Main", "XPosit", 7, kFile), 120);
  EXPECT_EQ(Ini::getNumber("Main", "Blank", 7, kFile), 7);
  EXPECT_EQ(Ini::getNumber("Main", "Word", 7, kFile), 0);
  EXPECT_EQ(Ini::getNumber("Main", "Missing", 7, kFile), 7);
}

TEST(Ini, ASectionReadAtOnceAgreesWithEachGetAndFollowsTheFile) {
  rt::test::Sandbox box;
  // The section comes twice and a key twice: get() takes the first value, and so does the section read.
  box.writeFile("POSITION.INI",
                "[Main]\nTitle=First\n; Hidden=no\n[Other]\nTitle=Elsewhere\n[MAIN]\ntitle=Second\nExtra = x=y \n");
  const QHash<QString, QString> main = Ini::section("main", kFile);
  // Only Title and Extra count: the commented line is no key, the Title of [Other] belongs
  // elsewhere, and the second "title" folds onto the first.
  EXPECT_EQ(main.size(), 2);
  for (const QString key : {"Title", "EXTRA"})
    EXPECT_EQ(main.value(rt::fold(key), "none"), Ini::get("Main", key, "none", kFile)) << key.toStdString();
  EXPECT_EQ(main.value("TITLE"), "First");
  // The line splits at its first "=", so "Extra = x=y " gives the key "Extra" and the value "x=y",
  // with the outer blanks gone.
  EXPECT_EQ(main.value("EXTRA"), "x=y");
  EXPECT_TRUE(Ini::section("Missing", kFile).isEmpty());

  // Another program rewrites the file: the next read sees its text, not what was read before.
  box.writeFile("POSITION.INI", "[Main]\nTitle=Changed by hand\n");
  EXPECT_EQ(Ini::section("Main", kFile).value("TITLE"), "Changed by hand");
  EXPECT_EQ(Ini::get("Main", "Extra", "none", kFile), "none");
}

TEST(Ini, WritesKeepCommentsOrderOtherSectionsAndEachLinesEnd) {
  rt::test::Sandbox box;
  // Line ends are mixed on purpose, since a rewritten line must keep its own: B=2 ends in a bare
  // line feed, A=1 in a carriage return and line feed.
  box.writeFile("POSITION.INI", "; kept comment\r\n[First]\r\nA=1\r\n\r\n[Second]\nB=2\n; inner comment\r\nC=3\n");
  ASSERT_TRUE(Ini::put("second", "b", "20", kFile));
  // The new key goes straight after A=1, ahead of the blank line that separates the sections, and
  // takes the line end used there.
  ASSERT_TRUE(Ini::put("First", "New", "x", kFile));
  ASSERT_TRUE(Ini::put("Third", "D", "4", kFile));
  ASSERT_TRUE(Ini::remove("Second", "C", kFile));
  // "d" finds the existing D, which is rewritten in place with its old spelling; E is new and
  // follows it.
  ASSERT_TRUE(Ini::put("Third", {{"E", "5"}, {"d", "40"}}, kFile));
  // A key named twice in one call is written once, at its first position with its last value: G=8
  // stands before H.
  ASSERT_TRUE(Ini::put("Fourth", {{"G", "7"}, {"H", "a\tb"}, {"G", "8"}}, kFile));
  EXPECT_EQ(QString::fromUtf8(box.readFile("POSITION.INI")),
            "; kept comment\r\n[First]\r\nA=1\r\nNew=x\r\n\r\n[Second]\nB=20\n; inner comment\r\n\r\n[Third]\r\n"
            "D=40\r\nE=5\r\n\r\n[Fourth]\r\nG=8\r\nH=a b\r\n");
  EXPECT_EQ(Ini::keys("second", kFile), QStringList{"B"});
  EXPECT_EQ(Ini::sections(kFile), (QStringList{"First", "Second", "Third", "Fourth"}));
}

TEST(Ini, BareNamesLiveInTheConfigurationDirectory) {
  rt::test::Sandbox box;
  // No directory part in the name, so the file must appear in the configuration directory and not
  // in the data directory.
  ASSERT_TRUE(Ini::put("Settings", "UseLog", "1", "RAVir98.INI"));
  EXPECT_TRUE(QFile::exists(box.configDir() + "/RAVir98.INI"));
  EXPECT_FALSE(QFile::exists(box.path("RAVir98.INI")));
}

TEST(Ini, TwoProcessesWritingInTurnLoseNeither) {
  rt::test::Sandbox box;
  ASSERT_TRUE(Ini::put("Settings", "Parent1", "a", kFile));
  // With this value already read, the parent's next put() would drop the child's key if it wrote
  // from memory instead of reading the file again.
  EXPECT_EQ(Ini::get("Settings", "Parent1", "", kFile), "a");  // primes this process's cache
  for (int round = 0; round < 3; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      const bool ok = Ini::put("Settings", QStringLiteral("Child%1").arg(round), "c", kFile);
      // _exit() ends the child without running destructors or exit handlers, so it neither removes
      // the sandbox the parent still uses nor goes on with the remaining tests.
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting makes the writes strictly alternate, so this checks stale contents and not
    // simultaneous writing.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The offset of 2 keeps clear of Parent1: rounds 0 to 2 write Parent2 to Parent4.
    ASSERT_TRUE(Ini::put("Settings", QStringLiteral("Parent%1").arg(round + 2), "p", kFile));
  }
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Ini::get("Settings", QStringLiteral("Child%1").arg(round), "", kFile), "c");
    EXPECT_EQ(Ini::get("Settings", QStringLiteral("Parent%1").arg(round + 2), "", kFile), "p");
  }
}

namespace {

// Picks the class that makes the lock: QLockFile for EarlierVersion, rt::StationLock for
// ThisVersion.
enum class Maker { EarlierVersion, ThisVersion };

// A process of its own holding the INI file's lock until it is killed: as the program's earlier versions
// held it, or as this one does. Returns once it holds it.
pid_t lockHolder(const QString& lockPath, Maker maker) {
  // The lock objects are created with new and not deleted, because a QLockFile gives up its lock
  // when destroyed, which a local one would do as soon as this function returned.
  const pid_t holder = rt::test::holdingProcess([&] {
    if (maker == Maker::EarlierVersion) return (new QLockFile(lockPath))->tryLock(0);
    return (new rt::StationLock(lockPath))->take() == rt::StationLock::Outcome::Taken;
  });
  EXPECT_GT(holder, 0) << "the holder could not take the lock";
  return holder;
}

}  // namespace

// Stations sharing a folder run as different accounts: the lock a killed writer of another account left
// (its mode 0644) is taken over, also where the folder lets only a file's owner remove it, write after
// write; a live writer's lock, or something else in the lock's place, makes the write say it wrote nothing.
TEST(Ini, AWriteTakesOverTheLockOfAWriterThatIsGoneWhoeverMadeItAndOtherwiseSaysItCouldNotWrite) {
  // What stands at the lock's path when the write begins.
  enum class Left { KilledWriter, LiveWriter, Directory };
  const struct {
    const char* name;
    Left left;
    Maker maker;
    // Gives the folder to another account with the sticky bit set, so that an ordinary account can
    // remove only files it owns.
    bool ownersOnly;
    bool written;
  } cases[] = {
      {"a killed writer's lock, made by an earlier version", Left::KilledWriter, Maker::EarlierVersion, false, true},
      {"a killed writer's lock", Left::KilledWriter, Maker::ThisVersion, false, true},
      {"a killed writer's lock in a folder only owners remove from", Left::KilledWriter, Maker::EarlierVersion, true,
       true},
      {"a live writer's lock, made by an earlier version", Left::LiveWriter, Maker::EarlierVersion, false, false},
      {"a directory in the lock's place", Left::Directory, Maker::ThisVersion, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    const QString folder = box.path("shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/POSITION.INI", lock = file + ".lck";
    box.writeFile("shared/POSITION.INI", "[Main]\nXPosit=1\n");
    pid_t live = -1;
    switch (c.left) {
      // A killed process runs no destructors, so its lock file stays behind for the write to find.
      case Left::KilledWriter: rt::test::killProcess(lockHolder(lock, c.maker)); break;
      case Left::LiveWriter: live = lockHolder(lock, c.maker); break;
      case Left::Directory: ASSERT_TRUE(QDir().mkdir(lock)); break;
    }
    const QString whose = c.left == Left::Directory ? QString() : rt::test::giveToAnotherAccount(lock);
    SCOPED_TRACE(whose.toStdString());
    const QByteArray dir = QFile::encodeName(folder);
    if (c.ownersOnly) {
      // Without the right to change owners the folder would stay this account's, and a folder's
      // owner may remove files despite the sticky bit, so the case would prove nothing.
      if (!rt::test::filesCanBeGivenAway()) continue;
      rt::test::giveToAnotherAccount(folder);
      ::chmod(dir.constData(), 01777);
    }
    {
      // The inner braces end this object's life before the result is checked and the folder is
      // handed back.
      rt::test::WithoutOverride plain;
      EXPECT_EQ(Ini::put("Main", "XPosit", "2", file), c.written);
      if (c.written) EXPECT_TRUE(Ini::put("Main", "YPosit", "3", file)) << "the next write takes the lock as well";
    }
    // A refused write leaves the old value, and YPosit is tried only where the first write should
    // succeed.
    EXPECT_EQ(box.readFile("shared/POSITION.INI"),
              c.written ? QByteArray("[Main]\nXPosit=2\nYPosit=3\n") : QByteArray("[Main]\nXPosit=1\n"));
    EXPECT_EQ(QFileInfo(lock).isDir(), c.left == Left::Directory);
    // The live holder goes only after the checks; killed earlier, it would leave a lock that may
    // be taken over.
    if (live > 0) rt::test::killProcess(live);
    ::chmod(dir.constData(), 0755);
    if (::chown(dir.constData(), ::geteuid(), ::getegid()) != 0) ADD_FAILURE() << "the folder stays another account's";
  }
}

// A write the disk takes only a part of (a full file system, a file size limit) fails, and the file keeps
// what it held, with nothing of the write left beside it.
TEST(Ini, AWriteTheDiskCannotTakeWholeFailsAndLeavesTheFileAsItWas) {
  rt::test::Sandbox box;
  rt::test::FullDisk::eachKind(box.path("disk"), [&](rt::test::FullDisk& disk) {
    const QString file = disk.directory() + "/settings.ini";
    ASSERT_TRUE(Ini::put("Settings", "Kept", "as it was", file));
    // Reads the raw bytes, so the comparison does not depend on how Ini parses them.
    const auto bytes = [&file] {
      QFile f(file);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // Room for the lock, not for the file written again.
    disk.fill(8 * 1024);
    // The value alone is 10000 bytes, more than the 8192 that fill() is given.
    EXPECT_FALSE(Ini::put("Settings", "Added", QString(10000, QLatin1Char('x')), file));
    disk.makeRoom();
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(Ini::get("Settings", "Added", "none", file), "none");
    EXPECT_EQ(Ini::get("Settings", "Kept", "none", file), "as it was");
    // The pattern also matches a leftover lock or temporary file whose name begins with the
    // settings file's, hidden ones included.
    EXPECT_EQ(QDir(disk.directory()).entryList({"settings.ini*"}, QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
  });
}

TEST(Ini, UnreadableOrDamagedFileReadsAsDefaults) {
  rt::test::Sandbox box;
  QDir(box.dataDir()).mkdir("POSITION.INI");  // a directory where the file should be
  EXPECT_EQ(Ini::get("Main", "XPosit", "d", kFile), "d");
  EXPECT_FALSE(Ini::put("Main", "XPosit", "1", kFile));

  box.writeFile("BAD.INI", QByteArray("\xff\xfe[Main\n=\n\x01\x02garbage\n[Ok]\nK=\xe9t\xe9\n"));
  // The damaged header opens no Main section, so the default comes back; the broken lines do not
  // stop [Ok] further down from being read.
  EXPECT_EQ(Ini::get("Main", "", "d", ".\\BAD.INI"), "d");
  // The byte 0xE9 followed by "t" is not valid UTF-8, so the value is read as Latin-1.
  EXPECT_EQ(Ini::get("Ok", "K", "d", ".\\BAD.INI"), QString::fromLatin1("\xe9t\xe9"));
}

// Names that lead to no settings file: each reads as defaults at once, without holding the file's
// content, and is not written over.
TEST(Ini, PipesDevicesAndRunawayFilesReadAsDefaultsAndAreNotWritten) {
  struct Case {
    const char* what;
    std::function<void(const rt::test::Sandbox&)> make;
  };
  const Case cases[] = {
      {"pipe", [](const rt::test::Sandbox& box) { ASSERT_EQ(::mkfifo(box.path("POSITION.INI").toLocal8Bit(), 0600), 0); }},
      {"link to /dev/zero",
       [](const rt::test::Sandbox& box) { ASSERT_TRUE(QFile::link("/dev/zero", box.path("POSITION.INI"))); }},
      {"file of 5 MB on one line",
       [](const rt::test::Sandbox& box) {
         // Five megabytes of digits exceed LargestFile, so even the XPosit at the start of the
         // line must not be read.
         box.writeFile("POSITION.INI", "[Main]\nXPosit=1" + QByteArray(5 * 1024 * 1024, '7') + "\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::test::Sandbox box;
    c.make(box);
    const QFileInfo before(box.path("POSITION.INI"));
    // Opening a pipe that has no writer can block, and /dev/zero has no end, so a wrong read would
    // hang; the time limit turns that into a failure.
    EXPECT_TRUE(rt::test::completesWithin(20, [] {
      return Ini::get("Main", "XPosit", "d", kFile) == "d" && Ini::getNumber("Main", "XPosit", 5, kFile) == 5 &&
             Ini::sections(kFile).isEmpty() && !Ini::put("Main", "XPosit", "1", kFile);
    }));
    // A second QFileInfo is needed because the first may answer from cached details. Comparing
    // link, kind and size shows whether the write replaced the pipe or link with a regular file.
    const QFileInfo after(box.path("POSITION.INI"));
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(after.size(), before.size());
  }
}

TEST(Ini, LongLinesReadToTheirFirstCharactersAndWritesKeepThemWhole) {
  rt::test::Sandbox box;
  const QByteArray longValue(20000, 'v');
  const QByteArray latin1 = "Name=Bj\xf6rk";
  box.writeFile("POSITION.INI", "[Main]\r\nLong=" + longValue + "\r\n" + latin1 + "\r\nXPosit=12\r\n");
  EXPECT_EQ(Ini::getNumber("Main", "XPosit", 0, kFile), 12);
  // The limit of 4096 covers the whole line: "Long=" takes 5 characters, which leaves 4091 of the
  // value.
  EXPECT_EQ(Ini::get("Main", "Long", "", kFile), QString(4096 - 5, 'v'));
  EXPECT_EQ(Ini::get("Main", "Name", "", kFile), QString::fromLatin1("Bj\xf6rk"));

  ASSERT_TRUE(Ini::put("Main", "XPosit", "30", kFile));
  ASSERT_TRUE(Ini::put("Main", "YPosit", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), kFile));
  // The shortened reading must not reach the file: all 20000 characters survive, and the Latin-1
  // line keeps its byte although the new line is UTF-8.
  EXPECT_EQ(box.readFile("POSITION.INI"),
            "[Main]\r\nLong=" + longValue + "\r\n" + latin1 + "\r\nXPosit=30\r\nYPosit=\xc3\xa9t\xc3\xa9\r\n");
  // Both encodings now stand in one file and each value still reads correctly, so one line's
  // encoding must not decide another's.
  EXPECT_EQ(Ini::get("Main", "Name", "", kFile), QString::fromLatin1("Bj\xf6rk"));
  EXPECT_EQ(Ini::get("Main", "YPosit", "", kFile), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
}
