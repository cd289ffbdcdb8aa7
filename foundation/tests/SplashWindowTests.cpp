/*
 * Runs the frame window with its splash registered and checks what follows when the splash goes:
 * which procedures run, in what order, how they were invoked and on which thread. The settings a
 * test needs are written before its frame is constructed. The frame is then opened, the recorded
 * runs are cleared, and the test waits for a condition on the new runs before it compares the list
 * from ran(). The splash goes by its own timer, by a click or by a frame command, and the tests
 * stop the timer where one of the latter two has to be the cause.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "foundation/Main.h"
#include "foundation/Settings.h"
#include "foundation/SetupWizard.h"
#include "foundation/SplashWindow.h"
#include "foundation/tests/FrameTestSupport.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"

namespace {

using frametest::ran;
using frametest::runs;
using rt::test::click;
using rt::test::waitUntil;

// The splash is registered for these tests only: other frame tests in this program run without one.
bool splashWanted = false;

// Searches afresh on each call, so a splash that was closed or hidden gives null. The QPointer
// turns null by itself if the widget is deleted, so a test may keep it while events run.
QPointer<QWidget> splash() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("SplashWindow") && w->isVisible()) return w;
  return nullptr;
}

void put(const char* key, const char* value) {
  rt::Ini::put(tvp::SettingsSection, QString::fromLatin1(key), QString::fromLatin1(value), tvp::MainIniName);
}

struct SplashTest : frametest::FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    // Nothing here takes the registration back, so the flag is read at each call: once TearDown
    // has cleared it, a later call of the procedure returns at once.
    rt::Procedures::add(QStringLiteral("SplashWindow"), [](rt::Invocation how) {
      if (splashWanted) tvp::SplashWindow(how);
    });
    splashWanted = true;
    frametest::fake({"CreateArtistDatabase", "BrowseSongs", "BrowseAlbums", "BrowseLabels", "BrowsePlayLists",
                     "BrowseCategories", "UpdateTVPTips", "BrowseTips"});
  }
  void TearDown() override {
    splashWanted = false;
    FrameTest::TearDown();
  }

  // Lets the splash come up and keeps it up until something other than its timer closes it.
  QPointer<QWidget> splashHeldOpen() {
    EXPECT_TRUE(waitUntil([] { return !splash().isNull(); }));
    QPointer<QWidget> w = splash();
    // The timer exists only once the window does, hence the wait first. If no splash came up the
    // result is null, which callers assert on before they use it.
    if (w) w->findChild<QTimer*>()->stop();
    return w;
  }

  // Turns off the wizard and the tips together, so that the SU_ settings alone decide what is
  // recorded.
  void completeSetup() {
    put("SetupWizardComplete", "1");
    put("ShowTips", "0");
  }
};

TEST_F(SplashTest, StartUpWindowsAreOpenedThroughTheFrameInTheirOrder) {
  completeSetup();
  put("SU_Songs", "1");
  put("SU_Labels", "1");
  tvp::Frame frame;
  frame.open();
  // Drops whatever was recorded while the frame opened, so that the count below starts from zero.
  runs().clear();
  ASSERT_TRUE(waitUntil([] { return runs().size() >= 2; }));
  EXPECT_TRUE(splash().isNull()) << "the timer closed the splash";
  EXPECT_EQ(ran(), (QStringList{"BrowseSongs", "BrowseLabels"}));
  for (const frametest::Run& r : runs()) {
    EXPECT_EQ(r.how, rt::Invocation::Started);
    EXPECT_NE(r.thread, tvp::FrameThread);
  }
}

TEST_F(SplashTest, AFirstStartRunsTheSetupWizardAndThenTheTipOfTheDay) {
  // Has to be in place before the frame opens: no SetupWizardComplete is written, so the wizard
  // comes up, and a modal dialog can only be driven from inside its own event loop.
  rt::test::onNextModal([](QDialog* d) {
    auto* wizard = static_cast<tvp::SetupWizardWindow*>(d);
    click(wizard, "Next");
    click(wizard, "Next");
    click(wizard, "Next");
    click(wizard, "SU_Albums");
    click(wizard, "Next");
    click(wizard, "Finish");
  }, QStringLiteral("SetupWizard"));
  tvp::Frame frame;
  frame.open();
  runs().clear();
  QPointer<QWidget> w = splashHeldOpen();
  ASSERT_TRUE(w);
  rt::test::clickOn(w);
  ASSERT_TRUE(waitUntil([] { return runs().size() >= 2; }));
  EXPECT_EQ(ran(), (QStringList{"UpdateTVPTips", "BrowseAlbums"})) << "the wizard chose the album list";
  EXPECT_EQ(runs()[0].request, rt::RequestChange);
  // The tip is called on the thread of the splash, whereas start-up windows are started.
  EXPECT_EQ(runs()[0].how, rt::Invocation::Called);
  EXPECT_NE(runs()[0].thread, tvp::FrameThread) << "on the splash's thread";
  EXPECT_EQ(tvp::AppSettings.SetupWizardComplete, 1);
}

TEST_F(SplashTest, AFrameCommandClosesTheSplashAndItsDutiesStillRun) {
  put("SetupWizardComplete", "1");
  put("ShowTips", "1");
  tvp::Frame frame;
  frame.open();
  runs().clear();
  ASSERT_TRUE(splashHeldOpen());
  // The timer is already stopped, so this command is what closes the splash.
  ASSERT_TRUE(rt::postAccepted(tvp::FrameThread, -43));
  ASSERT_TRUE(waitUntil([] { return runs().size() >= 2; }));
  EXPECT_TRUE(splash().isNull());
  EXPECT_EQ(ran(), (QStringList{"BrowseCategories", "UpdateTVPTips"}));
}

TEST_F(SplashTest, TheTipsListReplacesTheTipInDebugModeAndNothingShowsWithTipsOff) {
  struct Case {
    const char* showTips;
    const char* dbgMode;
    QStringList shown;
    QStringList ran;
  } const cases[] = {
      {"1", "1", {"Introduction"}, {"BrowseTips", "BrowseSongs"}},
      {"0", "1", {}, {"BrowseSongs"}},
      {"0", "0", {}, {"BrowseSongs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ShowTips ") + c.showTips + ", DbgMode " + c.dbgMode);
    // A fresh sandbox for each case keeps the settings of one case from reaching the next.
    rt::test::Sandbox catalogue;
    put("SetupWizardComplete", "1");
    put("SU_Songs", "1");
    put("ShowTips", c.showTips);
    put("DbgMode", c.dbgMode);
    rt::test::ScriptedPrompts script;
    // An answer is scripted only where a prompt is due, which is the first case alone.
    if (!c.shown.isEmpty()) script.answer(rt::ButtonOk);
    {
      tvp::Frame frame;
      frame.open();
      runs().clear();
      // The number of runs differs between cases, but BrowseSongs ends each expected list, so its
      // arrival marks the end: for tips and debug mode both on, BrowseTips has been recorded by
      // then.
      ASSERT_TRUE(waitUntil([] { return ran().contains("BrowseSongs"); }));
    }
    EXPECT_EQ(script.captions(), c.shown);
    if (!c.shown.isEmpty()) EXPECT_EQ(script.shown()[0].text, "Add Tips");
    EXPECT_EQ(ran(), c.ran);
    // Closed while the sandbox of this case still exists, so the next case opens the table in its
    // own directory.
    tvp::Configuration.close();
  }
}

}  // namespace
