// Keys typed at once after the key or click that opens a window, before the window is up.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "runtime/testsupport/FrameWithLists.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"

namespace {

// The frame with a list in it: the list's locator has the keys, and its Add button (Alt+A) calls a form whose
// Artist entry has the keys as it opens. The form is modal to the list alone, as a list's form is: the window
// system gives the keys it has not yet given the form to the frame, which takes them.
struct ListWithForm {
  ListWithForm() : frame(std::make_unique<QMainWindow>()), area(new QMdiArea(frame.get())), thread(rt::Thread::create()) {
    frame->setCentralWidget(area);
    frame->resize(800, 600);
    frame->show();
    rt::Window::setFrameArea(area);
    list = rt::test::startOn(*thread, QStringLiteral("List"));
    locator = new QLineEdit(list);
    locator->setObjectName(QStringLiteral("Locator"));
    locator->setGeometry(5, 5, 120, 20);
    add = new QPushButton(QStringLiteral("&Add"), list);
    add->setObjectName(QStringLiteral("Add"));
    add->setGeometry(5, 35, 80, 24);
    for (QWidget* w : {static_cast<QWidget*>(locator), static_cast<QWidget*>(add)}) w->show();
    QObject::connect(add, &QPushButton::clicked, list, [this] { openForm(); });
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    locator->setFocus();
  }
  ~ListWithForm() {
    rt::test::clearModalActions();
    rt::Window::setFrameArea(nullptr);
    if (list) list->reject();
    rt::test::waitUntil([this] { return !list; });
  }

  void openForm() {
    rt::Window form(QStringLiteral("Form"));
    form.setModalToCaller(true);
    form.setDesignSize(150, 60);
    auto* artist = new QLineEdit(&form);
    artist->setObjectName(QStringLiteral("Artist"));
    form.place(artist, 5, 5, 100, 12);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &form);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    form.place(ok, 5, 25, 40, 14);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.accept(); });
    artist->setFocus();
    form.run(rt::Invocation::Called);
    artists << artist->text();
  }

  std::unique_ptr<QMainWindow> frame;
  QMdiArea* area;
  std::shared_ptr<rt::Thread> thread;
  QPointer<rt::Window> list;
  QLineEdit* locator;
  QPushButton* add;
  QStringList artists;  // what each form's Artist held as it closed
};

QLineEdit* artistOf(QDialog* form) { return form->findChild<QLineEdit*>(QStringLiteral("Artist")); }

}  // namespace

// Alt+A presses the list's Add, which the toolkit clicks a moment later, and the form that opens has the keys
// only once the window system has activated it; until then what is typed goes to the frame (to the button,
// then to the list held by the form). Every letter typed at once after the key or the click goes, in order, to
// the form's Artist entry, and the letters typed once the form is up go behind them.
TEST(TypeAhead, KeysTypedBeforeAFormIsUpGoToItsFocusedEntryInOrder) {
  const struct {
    const char* what;
    bool byKey;            // Alt+A, else a click on Add
    QString beforeClick;   // typed at once after Alt+A, before the button is clicked
    QString beforeActive;  // typed while the form shows and the window system has not activated it
  } ways[] = {
      {"Alt+A, all typed before the click comes", true, QStringLiteral("Fa1rtist"), {}},
      {"Alt+A, typed before the click and before the form is activated", true, QStringLiteral("Fa1"),
       QStringLiteral("rtist")},
      {"a click on Add, typed before the form is activated", false, {}, QStringLiteral("Fa1rtist")},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ListWithForm f;
    bool wasActive = true;
    rt::test::onNextModal([&](QDialog* form) {
      wasActive = QApplication::activeWindow() == form;
      rt::test::typeAhead(f.frame.get(), way.beforeActive);
      rt::test::typeKeys(form, QStringLiteral(" Qx"));
      EXPECT_TRUE(rt::test::waitUntil([&] { return artistOf(form)->text() == "Fa1rtist Qx"; }))
          << qPrintable(artistOf(form)->text());
      rt::test::press(form, Qt::Key_Escape);
    });
    if (way.byKey) rt::test::press(f.list, Qt::Key_A, Qt::AltModifier);
    else rt::test::click(f.list, QStringLiteral("Add"));
    rt::test::typeAhead(f.frame.get(), way.beforeClick);
    ASSERT_TRUE(rt::test::waitUntil([&] { return f.artists.size() == 1; }));
    EXPECT_FALSE(wasActive) << "the form was active before the test typed: it types after the window system";
    EXPECT_EQ(f.artists.front(), "Fa1rtist Qx");
    EXPECT_TRUE(f.locator->text().isEmpty()) << qPrintable(f.locator->text());
  }
}

// Keys typed while a window is on its way go where they were going when none comes: a form that closes
// before the window system has activated it, or a procedure started from the list that opens nothing. The
// list's locator, which has the keys again, takes them, and the keys typed after them go behind.
TEST(TypeAhead, KeysTypedWhileAWindowIsOnItsWayGoWhereTheyWereGoingWhenNoneComes) {
  const rt::Procedures::Registry registered = rt::Procedures::registry();
  rt::Procedures::add(QStringLiteral("OpensNothing"), [](rt::Invocation) {});
  const struct {
    const char* what;
    bool startsAProcedure;  // else the form opens and closes at once
  } ways[] = {{"a form closing before it is activated", false}, {"a started procedure that opens no window", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ListWithForm f;
    f.add->setFocusPolicy(Qt::NoFocus);
    if (way.startsAProcedure) {
      // As a list's handler starts it: it runs once the event loop gets to it.
      rt::Procedures::start(QStringLiteral("OpensNothing"));
      rt::test::typeAhead(f.frame.get(), QStringLiteral("Blue"));
    } else {
      rt::test::onNextModal([&](QDialog* form) {
        rt::test::typeAhead(f.frame.get(), QStringLiteral("Blue"));
        form->reject();
      });
      rt::test::click(f.list, QStringLiteral("Add"));
    }
    if (way.startsAProcedure) EXPECT_TRUE(f.locator->text().isEmpty()) << "held while the procedure waits to run";
    EXPECT_TRUE(rt::test::waitUntil([&] { return f.locator->text() == "Blue"; })) << qPrintable(f.locator->text());
    rt::test::typeKeys(f.frame.get(), QStringLiteral(" Train"));
    EXPECT_EQ(f.locator->text(), "Blue Train");
  }
  rt::Procedures::setRegistry(registered);
}

// A command key of the frame typed once a window has closed acts, however that window was closed: by its button's
// Alt+letter (which the toolkit clicks a moment later), by Enter, by Escape. The key is typed after a pause, once
// the list has the keys again, and typed again it acts again.
TEST(TypeAhead, AFrameCommandKeyActsAfterAWindowClosedByItsMnemonic) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  } closes[] = {{"Alt+O", Qt::Key_O, Qt::AltModifier}, {"Enter", Qt::Key_Return, {}}, {"Escape", Qt::Key_Escape, {}}};
  for (const auto& close : closes) {
    SCOPED_TRACE(close.what);
    ListWithForm f;
    f.add->setFocusPolicy(Qt::NoFocus);
    auto* command = new QAction(f.frame.get());
    command->setShortcut(Qt::Key_F4);
    f.frame->addAction(command);
    int acted = 0;
    QObject::connect(command, &QAction::triggered, command, [&acted] { ++acted; });
    rt::test::onNextModal([&](QDialog* form) {
      rt::test::typeKeys(form, QStringLiteral("Walk"));
      rt::test::press(form, close.key, close.modifiers);
    });
    rt::test::press(f.list, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(rt::test::waitUntil([&] { return f.artists.size() == 1; }));
    QTest::qWait(300);
    ASSERT_TRUE(f.locator->hasFocus());
    rt::test::press(f.list, Qt::Key_F4);
    EXPECT_TRUE(rt::test::waitUntil([&] { return acted == 1; })) << "the first F4 did nothing";
    rt::test::press(f.list, Qt::Key_F4);
    EXPECT_TRUE(rt::test::waitUntil([&] { return acted == 2; }));
    EXPECT_TRUE(f.locator->text().isEmpty()) << qPrintable(f.locator->text());
  }
}

// A window called while no window of the program has the keys (at start, with no window manager to give them
// to the frame) has them once it is up; closed by its OK, it gives them to the frame, whose command keys act.
TEST(TypeAhead, AWindowCalledWhileNoneHadTheKeysGivesThemToTheFrameAsItCloses) {
  ListWithForm f;
  f.list->reject();
  ASSERT_TRUE(rt::test::waitUntil([&] { return !f.list; }));
  auto* command = new QAction(f.frame.get());
  command->setShortcut(Qt::Key_F4);
  f.frame->addAction(command);
  int acted = 0;
  QObject::connect(command, &QAction::triggered, command, [&acted] { ++acted; });
  QApplication::setActiveWindow(nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  bool closed = false;
  rt::test::onNextModal([&](QDialog* form) {
    rt::test::typeKeys(form, QStringLiteral("Walk"));
    rt::test::press(form, Qt::Key_O, Qt::AltModifier);
    closed = true;
  });
  QMetaObject::invokeMethod(f.frame.get(), [&f] { f.openForm(); }, Qt::QueuedConnection);
  ASSERT_TRUE(rt::test::waitUntil([&] { return closed && f.artists.size() == 1; }));
  EXPECT_EQ(f.artists.front(), "Walk");
  EXPECT_TRUE(rt::test::waitUntil([&] { return QApplication::activeWindow() == f.frame.get(); }))
      << "the keys went to no window";
  rt::test::press(f.frame.get(), Qt::Key_F4);
  EXPECT_TRUE(rt::test::waitUntil([&] { return acted == 1; }));
}
