/*
 * Writes lines to the event log in a sandbox folder and reads the file back to check column
 * widths, cutting, the periodic close and the switch that turns logging off. The log and
 * AppSettings outlive a single test, so the fixture sets UseLog first and afterwards closes the
 * log and clears the switch. Tests that read the file close the log before they do.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/LineFiles.h"
#include "foundation/Settings.h"
#include "foundation/WriteEventLog.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace {

struct EventLogTest : ::testing::Test {
  void SetUp() override { tvp::AppSettings.UseLog = 1; }
  void TearDown() override {
    tvp::EventLog().close();
    tvp::AppSettings.UseLog = 0;
  }
  // The line break after the last line leaves an empty entry behind the split; it is dropped so
  // that the count equals the lines written.
  QStringList lines() const {
    const QString text = QString::fromUtf8(box.readFile(QStringLiteral("TVPEvent.LOG")));
    QStringList l = text.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  rt::test::Sandbox box;
};

TEST_F(EventLogTest, ALineIsDateTimeLabelAndDataInFixedColumns) {
  // The clock may move on during the write, so the time column may match the reading taken before
  // or after it.
  const QString timeBefore = rt::formatPicture(rt::Value(qint64(rt::now())), QStringLiteral("@t7"));
  tvp::WriteEventLog(QStringLiteral("CDPlayerError"), QStringLiteral("open cdaudio:  263"));
  tvp::WriteEventLog(QString(40, QLatin1Char('L')), QString(60, QLatin1Char('D')));
  const QString timeAfter = rt::formatPicture(rt::Value(qint64(rt::now())), QStringLiteral("@t7"));
  tvp::EventLog().close();

  const QStringList l = lines();
  ASSERT_EQ(l.size(), 2);
  // 12 for the date, 10 for the time, 30 for the label and 50 for the data make 102.
  EXPECT_EQ(l[0].size(), 102);
  EXPECT_EQ(l[0].left(12), rt::pad(rt::formatPicture(rt::Value(qint64(rt::today())), QStringLiteral("@d3")), 12));
  EXPECT_TRUE(l[0].mid(12, 10) == rt::pad(timeBefore, 10) || l[0].mid(12, 10) == rt::pad(timeAfter, 10)) << l[0].toStdString();
  EXPECT_EQ(l[0].mid(22), rt::pad(QStringLiteral("CDPlayerError"), 30) + rt::pad(QStringLiteral("open cdaudio:  263"), 50));
  EXPECT_EQ(l[1].mid(22), QString(30, QLatin1Char('L')) + QString(50, QLatin1Char('D'))) << "label and data are cut";
}

TEST_F(EventLogTest, TheLogClosesAfterItsHundredAndFirstLineAndReopensAtItsEnd) {
  for (int i = 1; i <= 100; ++i) tvp::WriteEventLog(QStringLiteral("Line"), QString::number(i));
  EXPECT_TRUE(tvp::EventLog().isOpen());
  tvp::WriteEventLog(QStringLiteral("Line"), QStringLiteral("101"));
  EXPECT_FALSE(tvp::EventLog().isOpen());
  tvp::WriteEventLog(QStringLiteral("Line"), QStringLiteral("102"));
  EXPECT_TRUE(tvp::EventLog().isOpen());
  tvp::EventLog().close();

  const QStringList l = lines();
  ASSERT_EQ(l.size(), 102);
  // The data column begins at 12 + 10 + 30 = 52. Finding 102 behind 101 shows that reopening
  // appends.
  EXPECT_EQ(rt::clip(l[100].mid(52)), "101");
  EXPECT_EQ(rt::clip(l[101].mid(52)), "102");
}

TEST_F(EventLogTest, NothingIsWrittenOrOpenedWhenLoggingIsOff) {
  tvp::AppSettings.UseLog = 0;
  tvp::WriteEventLog(QStringLiteral("CDPlayer"), QStringLiteral("open"));
  EXPECT_FALSE(tvp::EventLog().isOpen());
  EXPECT_FALSE(QFile::exists(box.path(QStringLiteral("TVPEvent.LOG"))));
}

}  // namespace
