#include <gtest/gtest.h>

#include <QKeyEvent>

#include "runtime/ui/Keys.h"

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
