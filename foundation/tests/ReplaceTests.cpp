/*
 * Covers replacing text in fixed-width fields and the window that asks for the field, the text to
 * find and its replacement. The replace cases run straight from a table. The window tests queue an
 * action for the next modal dialog, call tvp::GetReplaceCommand() and then compare its return
 * value and the strings it may have filled.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "foundation/GetReplaceCommand.h"
#include "foundation/ReplaceAll.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/ui/Procedure.h"

namespace {

using rt::test::onNextModal;

TEST(ReplaceAll, ReplacesEveryOccurrenceFromTheEndOfTheField) {
  // The field counts as filled with blanks to its width: "a b" in width 5 becomes "a_b__". Going
  // from the end keeps inserted text out of the search, so "aba" with "a" to "aa" gives "aabaa".
  // What no longer fits is cut: "0123456 ab" ends in "AB", not "ABCD".
  struct Case {
    const char* field;
    int width;
    const char* find;
    const char* replacement;
    const char* result;
  } const cases[] = {
      {"Abba ft. Queen ft. Kiss", 50, "ft.", "feat.", "Abba feat. Queen feat. Kiss"},
      {"Livewire Live", 50, "Live ", "Concert ", "Livewire Concert"},  // the blanks filling the field count
      {"Alive at the Live", 20, "Live ", "", "Alive at the"},
      {"a-b-c", 10, "-", "", "abc"},
      {"a b", 5, " ", "_", "a_b__"},
      {"aba", 5, "a", "aa", "aabaa"},
      {"0123456 ab", 10, "ab", "ABCD", "0123456 AB"},
      {"abcdefghij", 10, "j", "JKL", "abcdefghiJ"},
      {"abc", 10, "", "x", "abc"},
      {"abc", 10, "abcd", "x", "abc"},
  };
  for (const Case& c : cases) {
    QString field = QString::fromLatin1(c.field);
    tvp::ReplaceAll(field, c.width, QString::fromLatin1(c.find), QString::fromLatin1(c.replacement));
    EXPECT_EQ(field, rt::pad(QString::fromLatin1(c.result), c.width)) << c.field << " / " << c.find;
  }
  // The text has 13 characters, so the field drops the last "s" at once. After the replacement
  // only "K" is left of "Kiss".
  rt::Str<12> artist("Abba ft. Kiss");
  tvp::ReplaceAll(artist, QStringLiteral("ft."), QStringLiteral("feat."));
  EXPECT_EQ(artist.text(), "Abba feat. K");
}

struct ReplaceWindowTest : ::testing::Test {
  rt::test::Sandbox box;
  // Starting texts unlike any expected result, so a string that was not written shows up.
  QString field = QStringLiteral("old field"), find = QStringLiteral("old find"), replacement = QStringLiteral("old with");
};

TEST_F(ReplaceWindowTest, OkHandsOverTheChoiceAndTheTextsWithTheirEndMarker) {
  struct Case {
    int fieldWidth, findWidth, replacementWidth;
    const char* field;
    const char* find;
    const char* replacement;
  } const cases[] = {
      {10, 50, 50, "Title", "Live |", "|"},
      {40, 40, 40, "Title", "Live |", "|"},
      {3, 4, 1, "Tit", "Live", "|"},
  };
  for (const Case& c : cases) {
    onNextModal([](QDialog* w) {
      EXPECT_EQ(w->windowTitle(), "Replace...");
      auto* within = w->findChild<QComboBox*>("Within");
      EXPECT_EQ(within->currentIndex(), -1) << "nothing is chosen at open";
      EXPECT_EQ(w->focusWidget(), within);
      rt::test::choose(w, "Within", "Title");
      // One character for the user but two QChars, so the text has 19 characters in 20 QChars and
      // the "y" is refused.
      const QString note = QString::fromUcs4(U"\U0001F3B5");
      rt::test::type(w, "Replace", QString(18, 'x') + note + "y");
      EXPECT_EQ(w->findChild<QLineEdit*>("Replace")->text(), QString(18, 'x') + note) << "19 characters as a user counts them";
      rt::test::type(w, "Replace", "Live ");
      rt::test::click(w, "OK");
    });
    rt::RequestCode() = rt::RequestChange;
    EXPECT_EQ(tvp::GetReplaceCommand(c.fieldWidth, field, c.findWidth, find, replacement, c.replacementWidth), 1);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(find, c.find);
    EXPECT_EQ(replacement, c.replacement);
    EXPECT_EQ(rt::RequestCode(), 0);
    // The response stays "cancelled" even after OK, so a caller has to go by the return value.
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  }
}

TEST_F(ReplaceWindowTest, CancelLeavesTheTextsAndTheWindowReopensWhereItWasLeft) {
  QPoint left;
  onNextModal([&](QDialog* w) {
    rt::test::type(w, "Replace", "x");
    w->move(140, 150);
    // Read back instead of using 140 and 150, because move() places the window frame while
    // geometry() leaves the frame out.
    left = w->geometry().topLeft();
    rt::test::click(w, "Cancel");
  });
  EXPECT_EQ(tvp::GetReplaceCommand(10, field, 50, find, replacement, 50), 0);
  EXPECT_EQ(field, "old field");
  EXPECT_EQ(find, "old find");
  EXPECT_EQ(replacement, "old with");
  EXPECT_EQ(rt::Ini::get("GetReplaceCommand", "XPosit", {}, ".\\POSITION.INI"), QString::number(left.x()));

  QPoint reopened;
  onNextModal([&](QDialog* w) {
    // Taken before the window closes; the position must be the one stored when the first window
    // was cancelled.
    reopened = w->geometry().topLeft();
    w->reject();
  });
  EXPECT_EQ(tvp::GetReplaceCommand(10, field, 50, find, replacement, 50), 0);
  EXPECT_EQ(reopened, left);
}

}  // namespace
