/*
 * Drives the tip of the day against a table of numbered tips and a settings file in a sandbox
 * folder. Opening reads the stored Tip number and moves on to its successor; back and next then
 * walk the tips in a ring, and the viewer writes the number on screen back on Close. The fixture
 * registers the tables before a test adds tips, and a test stores its Tip number before the tips
 * are opened.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>

#include "foundation/OpenDataFile.h"
#include "foundation/ProgramStart.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/UpdateTVPTips.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace {

using rt::test::click;

QString tipText(qint32 id) { return QStringLiteral("Tip number %1").arg(id); }

QString setting(const char* key) {
  return rt::Ini::get(tvp::SettingsSection, QString::fromLatin1(key), QStringLiteral("<none>"), tvp::MainIniName);
}

struct TipsTest : ::testing::Test {
  void SetUp() override {
    tvp::RegisterTables();
    tvp::LoadSettings();
  }

  // Tips 1 to n, leaving out the numbers in `without` (deleted ones keep the others' numbers).
  static void addTips(int n, std::initializer_list<int> without = {}) {
    tvp::TableUse use{&tvp::TVPTips};
    for (int id = 1; id <= n; ++id)
      if (std::find(without.begin(), without.end(), id) == without.end()) tvp::test::addTip(id, tipText(id));
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;  // a prompt no test scripted fails the test
};

TEST_F(TipsTest, TheTipAfterTheOneShownLastComesFirstAndTheHighestIsFollowedByTheFirst) {
  addTips(20);
  // Without a key the result is 2, the same as a stored 1 would give. 20 and 25 have no successor
  // among twenty tips, so both lead to 1.
  struct Case {
    const char* stored;  // null: no Tip key
    qint32 shown;
  } const cases[] = {{nullptr, 2}, {"7", 8}, {"19", 20}, {"20", 1}, {"25", 1}, {"0", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no key");
    if (c.stored)
      rt::Ini::put(tvp::SettingsSection, QStringLiteral("Tip"), QString::fromLatin1(c.stored), tvp::MainIniName);
    else rt::Ini::remove(tvp::SettingsSection, QStringLiteral("Tip"), tvp::MainIniName);
    tvp::TipOfTheDay tips;
    ASSERT_TRUE(tips.open());
    EXPECT_EQ(tips.tip().ID, c.shown);
    EXPECT_EQ(tips.tip().Tip, tipText(c.shown));
  }
}

TEST_F(TipsTest, BackAndNextWrapAroundAndADeletedTipShortensTheRound) {
  addTips(20);
  {
    tvp::TipOfTheDay tips;
    ASSERT_TRUE(tips.open());  // tip 2
    tips.back();
    EXPECT_EQ(tips.tip().ID, 1);
    tips.back();
    EXPECT_EQ(tips.tip().ID, 20);
    tips.next();
    EXPECT_EQ(tips.tip().ID, 1);
  }
  {
    tvp::TableUse use{&tvp::TVPTips};
    tvp::TVPTipsRecord five;
    five.ID = 5;
    ASSERT_TRUE(tvp::TVPTips.get(five, tvp::TVPTipsRecord::KeyID));
    ASSERT_TRUE(tvp::TVPTips.remove(five));
  }
  rt::Ini::put(tvp::SettingsSection, QStringLiteral("Tip"), QStringLiteral("3"), tvp::MainIniName);
  tvp::TipOfTheDay tips;
  ASSERT_TRUE(tips.open());
  EXPECT_EQ(tips.tip().ID, 4);
  QList<qint32> forwards;
  // With 5 gone the count is 19. From 4 the walk takes fourteen steps, 6 to 19, then wraps to 1
  // and 2; going back from 1 lands on 19 for the same reason.
  for (int i = 0; i < 16; ++i) {
    tips.next();
    forwards << tips.tip().ID;
  }
  EXPECT_EQ(forwards, (QList<qint32>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2}))
      << "nineteen tips counted, so tip 20 is never reached";
  tips.back();
  tips.back();
  EXPECT_EQ(tips.tip().ID, 19);
  // From 19 the five steps are 1, 2, 3, 4 and 6.
  for (int i = 0; i < 5; ++i) tips.next();
  EXPECT_EQ(tips.tip().ID, 6);
  tips.back();
  EXPECT_EQ(tips.tip().ID, 4) << "back from 6 passes over the missing 5";
}

TEST_F(TipsTest, TheViewerEndsAtOnceWithoutATip) {
  rt::RequestCode() = rt::RequestChange;
  // Starts as completed, so the cancelled result below has to come from ShowTipOfTheDay.
  rt::ResponseCode() = rt::ResponseCompleted;
  tvp::ShowTipOfTheDay();  // a window would fail the test: none is expected
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(setting("Tip"), "<none>");
}

TEST_F(TipsTest, CloseStoresTheTipOnScreenAndTheStartUpChoiceWhileTheCloseBoxStoresNothing) {
  addTips(20);
  rt::Ini::put(tvp::SettingsSection, QStringLiteral("Tip"), QStringLiteral("6"), tvp::MainIniName);
  // The action is queued before ShowTipOfTheDay, which runs the window modally and returns after
  // it closes.
  rt::test::onNextModal([](QDialog* w) {
    auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("TIP:Tip"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), tipText(7));
    EXPECT_TRUE(text->isReadOnly());
    click(w, "Next");
    EXPECT_EQ(text->toPlainText(), tipText(8));
    click(w, "ShowTips");
    click(w, "Close");
  }, QStringLiteral("UpdateTVPTips"));
  rt::RequestCode() = rt::RequestChange;
  tvp::ShowTipOfTheDay();
  EXPECT_EQ(setting("Tip"), "8");
  EXPECT_EQ(setting("ShowTips"), "0");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);

  // Tip 8 is stored, so this window opens on 9 and Next shows 10. Leaving by the close box keeps 8
  // and 0 in the file, though the click has already turned ShowTips in memory back to 1.
  rt::test::onNextModal([](QDialog* w) {
    click(w, "ShowTips");
    click(w, "Next");
    w->close();
  }, QStringLiteral("UpdateTVPTips"));
  rt::RequestCode() = rt::RequestChange;
  tvp::ShowTipOfTheDay();
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_EQ(setting("Tip"), "8");
  EXPECT_EQ(setting("ShowTips"), "0");
  EXPECT_EQ(tvp::AppSettings.ShowTips, 1) << "the box changed the setting in memory";
  EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
