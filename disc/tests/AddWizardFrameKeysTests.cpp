// The add wizards started by the frame's keys, with the keys typed at once behind them.
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>

#include "catalogue/Register.h"
#include "disc/Register.h"
#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/tests/FrameTestSupport.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"

namespace {

struct AddWizardFrameKeys : frametest::FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    tvp::registerCatalogueProcedures();
    tvp::registerDiscProcedures();
    frametest::fake({"UpdateTVPTips", "IntegratedCDPlayer"});
    tvp::test::addArtist(QStringLiteral("Ann Artist"));
    frame.open();
  }
  void TearDown() override {
    frame.close();
    FrameTest::TearDown();
  }

  tvp::Frame frame;
};

}  // namespace

// F6 and what fills the wizard typed before the program has a turn, as on a busy machine, with Alt held down
// for Alt+L as a user holds it: the keys wait for the wizard and go on in their order, Alt with the key it
// was held for. Alt never goes on alone, which would take the keys into the frame's menu bar (the artist's
// entry, which completes the name, checks each key for shortcuts once more).
TEST_F(AddWizardFrameKeys, KeysTypedBeforeTheWizardIsUpReachItsEntriesAndNoneTheFramesMenus) {
  rt::test::pressAhead(frame.window(), Qt::Key_F6);
  rt::test::typeAhead(frame.window(), QStringLiteral("Ann Artist"));
  rt::test::pressAhead(frame.window(), Qt::Key_Alt);
  rt::test::pressAhead(frame.window(), Qt::Key_L, Qt::AltModifier);
  rt::test::typeAhead(frame.window(), QStringLiteral("album"));
  QPointer<QDialog> wizard;
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == QLatin1String("AddSingleArtist") && w->isVisible()) wizard = qobject_cast<QDialog*>(w);
    return wizard != nullptr;
  }));
  auto* album = wizard->findChild<QLineEdit*>(QStringLiteral("TUN:Album"));
  ASSERT_TRUE(album);
  EXPECT_TRUE(rt::test::waitUntil([&] { return album->text() == "album"; })) << qPrintable(album->text());
  EXPECT_EQ(wizard->findChild<QLineEdit*>(QStringLiteral("TUN:Artist"))->text(), "Ann Artist");
  EXPECT_EQ(QApplication::focusWidget(), album);
  EXPECT_FALSE(frame.window()->menuBar()->hasFocus()) << "the frame's menu bar took the keys";
  prompts.answer(rt::ButtonYes);
  rt::test::click(wizard, QStringLiteral("Cancel"));
  ASSERT_TRUE(rt::test::waitUntil([&] { return !wizard; }));
}
