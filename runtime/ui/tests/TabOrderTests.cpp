/*
 * Builds a window with a tab sheet, a group box and buttons, lets rt::setReadingTabOrder arrange
 * it, then presses Tab through it and compares the names visited with the reading order. It also
 * checks the focus policies, which show the buttons taken out of the walk.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "runtime/ui/TabOrder.h"
#include "runtime/ui/Window.h"

namespace {

// The controls the Tab key visits from the first one, as many as asked for.
QStringList tabWalk(QWidget* first, int count) {
  // Each name is noted before Tab is pressed, so the list starts with first itself.
  first->setFocus();
  QStringList names;
  for (int i = 0; i < count; ++i) {
    names << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return names;
}

template <class W>
W* make(rt::Window& window, QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  window.place(w, x, y, width, height);
  return w;
}

TEST(TabOrder, WalksEntriesInReadingOrderAndLeavesSmallButtonsBesideEntriesToTheMouse) {
  rt::Window window(QStringLiteral("UpdateThing"));
  window.setDesignSize(300, 160);
  // Made in an order unlike the reading order, as forms are built.
  auto* pages = make<QTabWidget>(window, &window, "Sheet", 4, 4, 200, 110);
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("General"));
  pages->addTab(general, QStringLiteral("General"));
  make<QPushButton>(window, &window, "OK", 210, 140, 40, 14);
  make<QLineEdit>(window, general, "Title", 50, 22, 100, 12);
  // Swap and Browse are 14 wide and sit 4 to the right of an entry, so they take focus by click
  // alone. Lookup has the same gap but is 40 wide and stays in the walk.
  auto* swap = make<QPushButton>(window, general, "Swap", 154, 5, 14, 14);
  make<QLineEdit>(window, general, "Artist", 50, 6, 100, 12);
  auto* group = make<QGroupBox>(window, general, "Times", 4, 40, 180, 40);
  make<QLineEdit>(window, group, "End", 90, 12, 40, 12);
  make<QLineEdit>(window, group, "Start", 30, 12, 40, 12);
  make<QLineEdit>(window, general, "Year", 50, 84, 40, 12);
  auto* browse = make<QPushButton>(window, general, "Browse", 94, 84, 14, 12);
  make<QPushButton>(window, &window, "Cancel", 254, 140, 40, 14);
  auto* wide = make<QPushButton>(window, general, "Lookup", 154, 20, 40, 14);
  // A small button with no entry beside it stays in the walk.
  auto* help = make<QPushButton>(window, &window, "Help", 210, 4, 14, 14);

  rt::setReadingTabOrder(&window);
  window.show();

  // Key focus needs an active window, so the walk waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Ten stops and an eleventh that shows the walk wrapping round. The group's Start and End come
  // before Year, which lies below the group.
  EXPECT_EQ(tabWalk(pages->findChild<QWidget*>(QStringLiteral("qt_tabwidget_tabbar")), 11),
            (QStringList{"qt_tabwidget_tabbar", "Artist", "Title", "Lookup", "Start", "End", "Year", "Help", "OK",
                         "Cancel", "qt_tabwidget_tabbar"}));
  EXPECT_EQ(swap->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(browse->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(wide->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(help->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
