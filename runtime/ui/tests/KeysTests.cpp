#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <tuple>

#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"

namespace {

TEST(Keys, QtKeyEventsGiveTheWindowsKeyCodes) {
  struct Case {
    int qt;
    Qt::KeyboardModifiers modifiers;
    int code;
  } const cases[] = {
      {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_Right, Qt::NoModifier, 39},
      {Qt::Key_Left, Qt::ShiftModifier, 293},
      {Qt::Key_Right, Qt::ShiftModifier, 295},
      {Qt::Key_End, Qt::NoModifier, 35},
      {Qt::Key_Left, Qt::ControlModifier, 549},
      {Qt::Key_Right, Qt::ControlModifier, 551},
      {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_Apostrophe, Qt::ControlModifier, 734},
      {Qt::Key_QuoteLeft, Qt::ControlModifier, 704},
      {Qt::Key_F12, Qt::AltModifier, 1147},
      {Qt::Key_Return, Qt::ControlModifier, 525},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Backtab, Qt::ShiftModifier, 265},
      {Qt::Key_Down, Qt::AltModifier, 1064},
      {Qt::Key_1, Qt::AltModifier, 1073},
      {Qt::Key_R, Qt::AltModifier, 1106},
      {Qt::Key_A, Qt::NoModifier, 65},
      {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_QuoteDbl, Qt::ShiftModifier, 0xDE + 0x100},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1' + 0x100},
      {Qt::Key_PageDown, Qt::NoModifier, 34},
      {Qt::Key_Insert, Qt::NoModifier, 45},
      {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_MediaPlay, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::keyCode(c.qt, c.modifiers), c.code) << c.qt;

  const QKeyEvent event(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(rt::keyCode(event), rt::key::ShiftLeft);
}

}  // namespace

namespace {

// A window with its own Alt key, as the list-format window has.
struct AltKeyWindow : rt::Window {
  AltKeyWindow() : rt::Window(QStringLiteral("AltKeys")) {}
  int ownKeys = 0;
  void keyPressEvent(QKeyEvent* event) override {
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_1) {
      ++ownKeys;
      return;
    }
    rt::Window::keyPressEvent(event);
  }
};

}  // namespace

// An Alt+letter goes to the prompt that carries it; one that nothing carries types nothing anywhere, and a
// window's own Alt keys still reach it from inside its controls.
TEST(Keys, AnAltLetterThatMatchesNothingChangesNoText) {
  AltKeyWindow w;
  w.setDesignSize(200, 100);
  auto* name = new QLineEdit(QStringLiteral("Yon Trio"), &w);
  w.place(name, 50, 4, 100, 12);
  auto* prompt = new QLabel(QStringLiteral("&Name:"), &w);
  prompt->setBuddy(name);
  w.place(prompt, 4, 6, 0, 10);
  auto* notes = new QPlainTextEdit(QStringLiteral("notes"), &w);
  w.place(notes, 50, 20, 100, 20);
  auto* spin = new QSpinBox(&w);
  spin->setRange(0, 99);
  spin->setValue(7);
  w.place(spin, 50, 44, 30, 12);
  auto* combo = new QComboBox(&w);
  combo->setEditable(true);
  combo->addItems({QStringLiteral("Rock"), QStringLiteral("Jazz")});
  combo->setEditText(QStringLiteral("Blues"));
  w.place(combo, 50, 60, 80, 12);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  auto text = [&] {
    return QStringList{name->text(), notes->toPlainText(), spin->text(), combo->currentText()}.join(QLatin1Char('|'));
  };
  const QString before = text();
  for (QWidget* control : std::initializer_list<QWidget*>{notes, spin, combo, name}) {
    control->setFocus();
    for (Qt::Key letter : {Qt::Key_W, Qt::Key_5})
      QTest::keyClick(w.windowHandle(), letter, Qt::AltModifier);
    QTest::keyClick(w.windowHandle(), Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), before) << control->metaObject()->className();
    QTest::keyClick(w.windowHandle(), Qt::Key_1, Qt::AltModifier);
  }
  EXPECT_EQ(w.ownKeys, 4) << "the window's own Alt key, from every control";
  notes->setFocus();
  QTest::keyClick(w.windowHandle(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(name->hasFocus()) << "the prompt's letter still moves to its entry";
  name->end(false);
  QTest::keyClick(w.windowHandle(), Qt::Key_S);
  EXPECT_EQ(name->text(), "Yon Trios") << "a letter without Alt is typed";
}

// An Alt+letter that chooses a tab of a window inside the frame runs what the window does on the change on the
// window's own logical thread, as a click on the tab does, whichever thread was current as the key came.
TEST(Keys, AnAltLetterThatChoosesATabOfAWindowInTheFrameActsOnTheWindowsThread) {
  QMdiArea area;
  auto* window = new QWidget;
  auto* tabs = new QTabWidget(window);
  tabs->addTab(new QLineEdit, QStringLiteral("&General"));
  tabs->addTab(new QWidget, QStringLiteral("&Songs"));
  const std::shared_ptr<rt::Thread> thread = rt::Thread::create();
  thread->attachWindow(window);
  int ranOn = 0;
  QObject::connect(tabs, &QTabWidget::currentChanged, [&] { ranOn = rt::Thread::current().number(); });
  QMdiSubWindow* sub = area.addSubWindow(window);
  area.resize(400, 300);
  area.show();
  sub->show();
  area.activateWindow();
  area.setActiveSubWindow(sub);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
  ASSERT_NE(thread->number(), rt::Thread::current().number());

  tabs->widget(0)->setFocus();
  QTest::keyClick(area.windowHandle(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(ranOn, thread->number()) << "Alt+S";
  ranOn = 0;
  QTest::keyClick(area.windowHandle(), Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(ranOn, thread->number()) << "Alt+G";
  thread->detachWindow(window);
}

namespace {

// A window of the add wizards' kind: a "&General" tab with an "&Artist:" entry, and a "&Songs" tab whose
// "Edit All Son&gs" button shares the General tab's letter and whose "&Add" button shares the Artist's.
struct SheetWindow : rt::Window {
  SheetWindow() : rt::Window(QStringLiteral("SheetWindow")) {
    setDesignSize(200, 110);
    sheet = new QTabWidget(this);
    place(sheet, 4, 4, 192, 100);
    auto* general = new QWidget(sheet);
    sheet->addTab(general, QStringLiteral("&General"));
    artist = new QLineEdit(general);
    artist->setObjectName(QStringLiteral("Artist"));
    place(artist, 50, 6, 100, 12);
    auto* prompt = new QLabel(QStringLiteral("&Artist:"), general);
    prompt->setBuddy(artist);
    place(prompt, 4, 8, 0, 10);
    auto* songs = new QWidget(sheet);
    sheet->addTab(songs, QStringLiteral("&Songs"));
    track = new QLineEdit(songs);
    track->setObjectName(QStringLiteral("Track"));
    place(track, 4, 6, 100, 12);
    for (const auto& [name, caption, x] : {std::tuple{"EditAll", "Edit All Son&gs", 4}, std::tuple{"Add", "&Add", 90}}) {
      auto* b = new QPushButton(QString::fromLatin1(caption), songs);
      b->setObjectName(QString::fromLatin1(name));
      place(b, x, 24, 80, 14);
      QObject::connect(b, &QPushButton::clicked, this, [this, n = QString::fromLatin1(name)] { clicked << n; });
    }
  }
  QTabWidget* sheet;
  QLineEdit* artist;
  QLineEdit* track;
  QStringList clicked;
};

}  // namespace

// Alt+G names both the General tab and, while the Songs tab shows, the Edit All Songs button. Pressed on the
// Songs tab it shows the General tab in whichever window it is pressed, whatever was pressed in another window
// of that kind before, top-level or inside a frame (the toolkit's own turn-taking counts the presses in all
// windows together); pressed again with the keys on the button, it goes on to the next: the tab. Alt+A then
// names the Artist alone and takes the keys there, adding no track.
TEST(Keys, ALetterThatNamesSeveralControlsOfAWindowActsInThatWindowAlone) {
  for (const bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "inside a frame" : "windows of their own");
    QMainWindow frame;
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    frame.resize(1000, 600);
    SheetWindow first, second;
    int x = 0;
    for (SheetWindow* w : {&first, &second}) {
      if (inFrame) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setGeometry(x, 0, 480, 320);
        sub->show();
        x += 490;
      } else {
        w->show();
      }
    }
    if (inFrame) frame.show();
    for (SheetWindow* w : {&second, &first}) {
      SCOPED_TRACE(w == &first ? "the first window" : "the second window");
      rt::test::chooseTab(w, QStringLiteral("Songs"));
      rt::test::clickOn(w->track);
      rt::test::press(w, Qt::Key_G, Qt::AltModifier);
      EXPECT_EQ(w->sheet->currentIndex(), 0) << "the Songs tab stayed, the keys on "
                                             << qPrintable(QApplication::focusWidget()->objectName());
    }
    rt::test::chooseTab(&first, QStringLiteral("Songs"));
    rt::test::clickOn(first.findChild<QWidget*>(QStringLiteral("EditAll")));
    first.clicked.clear();
    rt::test::press(&first, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(first.sheet->currentIndex(), 0) << "from the button to the tab";
    rt::test::press(&first, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), first.artist);
    rt::test::typeKeys(&first, QStringLiteral("Yon"));
    EXPECT_EQ(first.artist->text(), "Yon");
    EXPECT_TRUE(first.clicked.isEmpty()) << qPrintable(first.clicked.join(", "));
  }
}
