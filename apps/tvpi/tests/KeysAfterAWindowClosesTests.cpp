// The frame's command keys typed once a window has closed, however it was closed: they act as they do before
// any window opened, the first time they are pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "apps/tvpi/tests/FrameFixture.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/UserInput.h"

namespace {

struct KeysAfterAWindowCloses : tvpitest::FrameTest {
  // The user starts from the frame: a click on it makes it the active window.
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(rt::test::activate(frame.window()));
  }

  // The visible window of that name, once it shows; null when it does not come.
  static rt::Window* shown(const char* name) {
    rt::Window* found = nullptr;
    rt::test::waitUntil([&] {
      for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) found = qobject_cast<rt::Window*>(w);
      return found != nullptr;
    });
    return found;
  }

  static QStringList albums() {
    QStringList out;
    rt::Cursor all(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
    tvp::AlbumRecord a;
    all.set(a);
    while (all.next(a)) out << a.Album.text().trimmed();
    return out;
  }

  // F4, a compilation's name and the key that OKs it, typed as a user types them once the window before has gone
  // and the list or frame has the keys again.
  void addCompilation(const QString& name, int okKey, Qt::KeyboardModifiers modifiers) {
    rt::test::press(frame.window(), Qt::Key_F4);
    QPointer<rt::Window> wizard = shown("AddCompilation");
    ASSERT_TRUE(wizard) << "F4 opened no compilation before " << name.toStdString();
    rt::test::typeKeys(wizard, name);
    rt::test::press(wizard, okKey, modifiers);
    ASSERT_TRUE(rt::test::waitUntil([&] { return !wizard || !wizard->isVisible(); }));
    QTest::qWait(200);
  }
};

}  // namespace

// Three compilations one after another, each OKed by its Alt+O or by Enter: each F4 opens the next, each is
// stored with the name typed.
TEST_F(KeysAfterAWindowCloses, EachF4AfterACompilationOkedByItsKeyOpensTheNext) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  } oks[] = {{"Alt+O", Qt::Key_O, Qt::AltModifier}, {"Enter", Qt::Key_Return, {}}};
  for (const auto& ok : oks) {
    SCOPED_TRACE(ok.what);
    const QString prefix = QString::fromLatin1(ok.what).left(3);
    for (int n = 1; n <= 3; ++n) addCompilation(QStringLiteral("%1 Comp %2").arg(prefix).arg(n), ok.key, ok.modifiers);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(albums().contains(QStringLiteral("%1 Comp %2").arg(prefix).arg(n))) << n;
  }
}

// A window of the frame closed by its own Alt+letter, then F4 once the frame has the keys again: the
// compilation opens at the first press. About is a window inside the frame, Preferences one the frame calls.
TEST_F(KeysAfterAWindowCloses, F4ActsAfterAWindowClosedByItsMnemonic) {
  {
    SCOPED_TRACE("About, Alt+R");
    rt::Procedures::start(QStringLiteral("AboutWindow"));
    QPointer<rt::Window> about = shown("AboutWindow");
    ASSERT_TRUE(about);
    rt::test::press(about, Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(rt::test::waitUntil([&] { return !about || !about->isVisible(); }));
    QTest::qWait(300);
    rt::test::press(frame.window(), Qt::Key_F4);
    QPointer<rt::Window> wizard = shown("AddCompilation");
    ASSERT_TRUE(wizard) << "the first F4 opened nothing";
    closeWindow(wizard);
  }
  {
    SCOPED_TRACE("Preferences, Alt+O");
    bool closed = false;
    rt::test::onNextModal([&](QDialog* preferences) {
      rt::test::press(preferences, Qt::Key_O, Qt::AltModifier);
      closed = true;
    }, QStringLiteral("Preferences"));
    rt::test::press(frame.window(), Qt::Key_F10);
    ASSERT_TRUE(rt::test::waitUntil([&] { return closed && !QApplication::activeModalWidget(); }));
    QTest::qWait(300);
    rt::test::press(frame.window(), Qt::Key_F4);
    QPointer<rt::Window> wizard = shown("AddCompilation");
    ASSERT_TRUE(wizard) << "the first F4 opened nothing";
    closeWindow(wizard);
  }
}
