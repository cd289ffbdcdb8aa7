#include <gtest/gtest.h>

#include "runtime/store/Error.h"
#include "runtime/store/LineFile.h"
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
