/*
 * Checks how a popup text becomes menu entries and what showing the menu returns. The first test
 * sends texts through entriesOf, which flattens the parsed entries into plain records that
 * expectEntries compares one by one. The second shows real menus and has the choice made by an
 * action queued beforehand, so each onNextPopup must come before the popup call it answers.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Popup.h"

namespace {

struct Expected {
  QString text;
  int number;
  bool enabled;
  bool checkable;
  bool checked;
};

// A separator is given the text "-" here whatever its entry holds, so the expected lists can show
// it in its place among the others.
std::vector<Expected> entriesOf(const QString& popupText) {
  std::vector<Expected> out;
  for (const rt::PopupEntry& e : rt::parsePopup(popupText)) {
    if (e.separator)
      out.push_back({QStringLiteral("-"), e.number, e.enabled, e.checkable, e.checked});
    else
      out.push_back({e.text, e.number, e.enabled, e.checkable, e.checked});
  }
  return out;
}

void expectEntries(const QString& text, const std::vector<Expected>& expected) {
  const std::vector<Expected> got = entriesOf(text);
  // A differing count leaves this helper at once, which keeps the loop from reading past the end
  // of the shorter list.
  ASSERT_EQ(got.size(), expected.size()) << text.toStdString();
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(text.toStdString() + " entry " + std::to_string(i));
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_EQ(got[i].number, expected[i].number);
    EXPECT_EQ(got[i].enabled, expected[i].enabled);
    EXPECT_EQ(got[i].checkable, expected[i].checkable);
    EXPECT_EQ(got[i].checked, expected[i].checked);
  }
}

// Separators take the number 0 and use up none, while disabled entries do count: after "~&Delete"
// with 3 and a separator, "&Print" gets 4.
TEST(Popup, TextsGiveNumberedEntriesSeparatorsAndMarks) {
  expectEntries(QStringLiteral("&Add|~&Change|~&Delete|-|&Print|-|~&Query"),
                {{"&Add", 1, true, false, false},
                 {"&Change", 2, false, false, false},
                 {"&Delete", 3, false, false, false},
                 {"-", 0, true, false, false},
                 {"&Print", 4, true, false, false},
                 {"-", 0, true, false, false},
                 {"&Query", 5, false, false, false}});
  // A lone "-" is a separator, but a "-" before text marks an entry that can be checked and is
  // not. A "+" marks one that is checked.
  expectEntries(QStringLiteral("-No Zoom|-|+Page Width|-50%"),
                {{"No Zoom", 1, true, true, false},
                 {"-", 0, true, false, false},
                 {"Page Width", 2, true, true, true},
                 {"50%", 3, true, true, false}});
  expectEntries(QStringLiteral("&Add|&Change|&Delete|-|Cop&y|-|Swap Artist/Titles|Replace Text..."),
                {{"&Add", 1, true, false, false},
                 {"&Change", 2, true, false, false},
                 {"&Delete", 3, true, false, false},
                 {"-", 0, true, false, false},
                 {"Cop&y", 4, true, false, false},
                 {"-", 0, true, false, false},
                 {"Swap Artist/Titles", 5, true, false, false},
                 {"Replace Text...", 6, true, false, false}});
  expectEntries(QStringLiteral("Escape|Key Sequence"),
                {{"Escape", 1, true, false, false}, {"Key Sequence", 2, true, false, false}});
  expectEntries(QString(), {});
}

TEST(Popup, ShownMenuReturnsTheChosenEntrysNumber) {
  QWidget owner;
  const QString text = QStringLiteral("&Add|~&Change|-|&Delete|Cop&y");
  rt::test::onNextPopup(3);
  EXPECT_EQ(rt::popup(text, &owner, QPoint(10, 10)), 3);
  rt::test::onNextPopup(0);
  EXPECT_EQ(rt::popup(text, &owner, QPoint(10, 10)), 0);
  // Entry 2 is "~&Change", which is disabled, so the attempt must end like a menu closed without a
  // choice.
  rt::test::onNextPopup(2);
  EXPECT_EQ(rt::popup(text, &owner, QPoint(10, 10)), 0) << "a disabled entry cannot be chosen";
  EXPECT_EQ(rt::popup(QString(), &owner, QPoint(10, 10)), 0) << "an empty popup is not shown";
  // The empty popup was shown without a queued action, so nothing may be left over here, neither
  // from it nor from the three menus before it.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

}  // namespace
