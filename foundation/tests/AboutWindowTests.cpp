/*
 * Drives the About box and the compile information window by clicking their controls by object
 * name and reading their entries back as text. The fixture puts fixed compile facts in place
 * before each test, so that expected dates and times can be formatted from the same values, and
 * restores the earlier facts afterwards. Modal windows are worked by actions queued beforehand,
 * because the call that opens one returns only when it closes. Links end in a scripted desktop
 * that records them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "foundation/AboutWindow.h"
#include "foundation/CompileDate.h"
#include "foundation/Main.h"
#include "foundation/Settings.h"
#include "runtime/devices/ScriptedDesktop.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace {

using rt::test::click;

struct AboutTest : ::testing::Test {
  void SetUp() override {
    rt::CompileInfo info;
    info.application = QStringLiteral("tvpi");
    info.creationDate = rt::dayNumber(2024, 2, 29);
    info.creationTime = rt::timeValue(13, 5, 0);
    info.changeDate = rt::dayNumber(2024, 3, 1);
    info.changeTime = rt::timeValue(9, 30, 0);
    // Has to be read before the facts are replaced, or TearDown would put back the test's own.
    previous = rt::compileInfo();
    rt::setCompileInfo(info);
    tvp::VersionText = QStringLiteral("Version 2.08");
  }
  void TearDown() override { rt::setCompileInfo(previous); }

  QString shown(QWidget* w, const char* entry) {
    // A missing entry fails the test by its name and gives an empty text, so the caller goes on
    // without using a null pointer.
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(entry));
    EXPECT_TRUE(e) << entry;
    return e ? e->text() : QString();
  }

  rt::CompileInfo previous;
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  rt::test::ScriptedDesktop desktop;
};

TEST_F(AboutTest, ClickingThePictureShowsTheCompileInformationAndClosingItReturnsToTheAboutBox) {
  bool aboutStillOpen = false;
  // Both actions are queued before the first window opens, since the click on the picture opens
  // the second window from inside the first one's action.
  rt::test::onNextModal([&](QDialog* about) {
    EXPECT_EQ(about->windowTitle(), "About");
    click(about, "PictureRegion");
    // Reached only after the nested window has been closed by its own action.
    aboutStillOpen = about->isVisible();
    click(about, "Return");
  }, QStringLiteral("AboutWindow"));
  rt::test::onNextModal([this](QDialog* info) {
    EXPECT_EQ(info->windowTitle(), "Compile Information");
    EXPECT_EQ(shown(info, "Version"), "Version 2.08");
    EXPECT_EQ(shown(info, "Application"), "tvpi");
    EXPECT_EQ(shown(info, "CreationTime"), rt::formatPicture(rt::timeValue(13, 5, 0), QStringLiteral("@t3")));
    EXPECT_EQ(shown(info, "Flag"), "  1");
    click(info, "Close");
  }, QStringLiteral("CompileDate"));
  tvp::AboutWindow();
  EXPECT_TRUE(aboutStillOpen);
  // Nothing left over means that both actions ran; checks inside an action that never ran would
  // pass unnoticed.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_GT(rt::Ini::getNumber(QStringLiteral("CompileDate"), QStringLiteral("Width"), 0,
                               QStringLiteral(".\\POSITION.INI")),
            0)
      << "the compile information keeps its position";
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(AboutTest, CompileInformationShowsTheSameDatesWhateverTheDateFormat) {
  const QString creation = rt::formatPicture(rt::dayNumber(2024, 2, 29), QStringLiteral("@d17-"));
  ASSERT_FALSE(creation.isEmpty());
  for (const char* format : {"", "n4b", "d2", "d13"}) {
    SCOPED_TRACE(format);
    tvp::AppSettings.DateFormat = QString::fromLatin1(format);
    // Built anew in each pass, so that the window is constructed under the date format just set.
    tvp::CompileDateWindow info;
    EXPECT_EQ(shown(&info, "CreationDate"), creation);
    EXPECT_EQ(shown(&info, "ChangeDate"), rt::formatPicture(rt::dayNumber(2024, 3, 1), QStringLiteral("@d17-")));
  }
}

TEST_F(AboutTest, TheLinksOpenTheMailProgramAndTheBrowserAndAFailedOneChangesNothing) {
  tvp::AboutBox about;
  about.show();
  click(&about, "Email");
  click(&about, "HomePage");
  ASSERT_EQ(desktop.opened.size(), 2);
  EXPECT_EQ(desktop.opened[0].scheme(), "mailto");
  EXPECT_EQ(desktop.opened[0].path(), tvp::MakerEmail);
  EXPECT_EQ(desktop.opened[1], QUrl(tvp::MakerHomePage));

  desktop.opens = false;
  click(&about, "HomePage");
  EXPECT_TRUE(about.isVisible());
  EXPECT_TRUE(prompts.shown().empty()) << "nothing is reported";
}

}  // namespace
