#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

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
