#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "runtime/store/Error.h"
#include "runtime/store/LineFile.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/Sandbox.h"

TEST(LineFile, OneRecordALineWithEndsOfEitherKind) {
  rt::test::Sandbox box;
  rt::LineFile f("sub\\..\\lines.txt", 8);
  EXPECT_FALSE(f.open());
  EXPECT_EQ(rt::errorCode(), rt::err::NotFound);
  ASSERT_TRUE(f.create());
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.append("first"));
  ASSERT_TRUE(f.append("longer than eight"));
  f.close();
  EXPECT_EQ(box.readFile("lines.txt"), QByteArray("first\r\nlonger t\r\n"));

  box.writeFile("lines.txt", "unix\nwindows\r\nnot ended but too long");
  ASSERT_TRUE(f.open());
  QString line;
  QStringList read;
  while (f.next(line)) read << line;
  EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
  EXPECT_EQ(read, QStringList({"unix", "windows", "not ende"}));
  f.setStart();
  ASSERT_TRUE(f.next(line));
  EXPECT_EQ(line, "unix");
  ASSERT_TRUE(f.remove());
  EXPECT_FALSE(f.isOpen());
  EXPECT_TRUE(box.readFile("lines.txt").isEmpty());
}

// Line files are named by the user and by data: a pipe or a device is refused at once, and a line without
// end longer than the memory the reader may take is read past without being held.
TEST(LineFile, OnlyRegularFilesAreOpenedAndALongLineIsNotHeldWhole) {
  constexpr long long kMemory = 64LL << 20;
  rt::test::Sandbox box;
  ASSERT_EQ(::mkfifo(box.path("pipe.txt").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", box.path("zero.txt")));
  {
    QFile big(box.path("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("first\r\n");
    ASSERT_TRUE(big.resize(kMemory + (4LL << 20)));  // the rest reads as one line of NULs
  }
  EXPECT_TRUE(rt::test::completesWithin(60, [] {
    auto refused = [] { return rt::errorCode() == rt::err::InvalidFile; };
    rt::LineFile pipe("pipe.txt", 80), zero("zero.txt", 80), big("big.txt", 80);
    bool ok = !pipe.open(true) && refused() && !pipe.open() && refused() && !pipe.create() && refused();
    ok = !zero.open(true) && refused() && !zero.create() && refused() && ok;
    QString line, ending;
    ok = big.open(true) && big.next(line) && line == "first" && ok;
    ok = big.nextWithEnd(line, ending) && line == QString(81, QChar(0)) && ending.isEmpty() && ok;
    return !big.next(line) && rt::errorCode() == rt::err::NoRecord && ok;
  }, kMemory));
  EXPECT_FALSE(QFileInfo(box.path("pipe.txt")).isFile());
  EXPECT_TRUE(QFileInfo(box.path("zero.txt")).isSymLink());
}
