/*
 * Exercises the column editor and its window against a fake list that records what it is told. Two
 * views of the columns have to stay in step: shown_, which the editor changes, and the format text
 * it hands to list_. The first tests call XploreFormatEditor directly; the later ones run
 * XploreFormatBrowseBox modally, with an action queued beforehand that clicks, types and presses
 * keys. Both work on the fixture's own list and column tables, so the edits can be checked there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "foundation/XploreFormatBrowseBox.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Help.h"

using namespace tvp;

namespace {

// clang-format off
const std::vector<XploreColumnDesign> kColumns = {
  {"TUN:Artist", "Artist", 200, "Artist", "@s50", 'L', true, false, false, 1, 1},
  {"TUN:Title", "Title", 200, "Title", "@s50", 'L', true, false, false, 1, 1},
  {"TUN:Time", "Time", 32, "Time", "@t4b", 'L', true, false, false, 1, 1},
  {"TUN:Mix", "Mix or Version Specific Information", 120, "Mix", "@s30", 'L', false, false, false, 1, 1},
};
// clang-format on

const QString kDesign = QStringLiteral("75L(2)|M~Artist~@s50@75L(2)|M~Title~@s50@23R(2)|M~Time~C(0)@t4b@");

// The calling list, as the window sees it.
struct FakeList : XploreListControl {
  XploreLayout attributes;
  // The editor highlights column 1 when it starts, so a 3 afterwards shows that the list's former
  // highlight came back.
  int highlighted = 3;
  int defaults = 0;
  XploreLayout listAttributes() const override { return attributes; }
  void setListAttributes(const XploreLayout& l) override { attributes = l; }
  int highlightedColumn() const override { return highlighted; }
  void setHighlightedColumn(int position) override { highlighted = position; }
  void defaultApplied() override { ++defaults; }
  void focusList() override {}
};

class XploreFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fills all_ with the four columns and shown_ with the three marked as shown at design, at the
    // widths of the description, such as 200 for Artist.
    XploreParseColumns(shown_, all_, XplorePackColumns(kColumns), int(kColumns.size()));
    defaults_.format = kDesign;
    defaults_.height = 100;
    defaults_.width = 200;
    defaults_.lineHeight = 9;
    defaults_.typeface = QStringLiteral("Liberation Sans");
    defaults_.fontSize = 8;
    defaults_.fontStyle = 400;
    defaults_.restorePosition = true;
    list_.attributes = defaults_;
    // Runs after the parse because it changes columns already in shown_: Artist goes from 200 to
    // the 75 of the design text. Mix is not in that text and keeps its 120 in all_.
    XploreReadColumns(kDesign, shown_);
  }

  QStringList headers() const {
    QStringList out;
    // XploreColumnHeader gives an empty text past the last column, which ends the loop. A column
    // with an empty header would end it too, so the tests give their columns non-empty ones.
    for (int i = 1; XploreColumnHeader(list_.attributes.format, i) != QString(); ++i)
      out << XploreColumnHeader(list_.attributes.format, i);
    return out;
  }

  // The displayed columns with everything the column controls edit, one line each.
  QStringList columns() const {
    QStringList out;
    // Reads shown_ and not the list, so together with headers() it tells whether both were
    // changed.
    for (const XploreColumn& c : shown_)
      out << QStringLiteral("%1 w%2 %3%4 o%5/%6 %7%8%9%10")
                 .arg(c.header)
                 .arg(c.width)
                 .arg(c.headerJustification)
                 .arg(c.fieldJustification)
                 .arg(c.headerOffset)
                 .arg(c.fieldOffset)
                 .arg(int(c.fixed))
                 .arg(int(c.underline))
                 .arg(int(c.rightBorder))
                 .arg(int(c.resize));
    return out;
  }

  rt::test::Sandbox sandbox_;
  rt::test::ScriptedPrompts prompts_;
  XploreColumnList all_;
  XploreDisplayColumns shown_;
  XploreLayout defaults_;
  FakeList list_;
};

}  // namespace

TEST_F(XploreFormatTest, AddHideAndMoveRebuildTheListsFormat) {
  {
    // The editor has a block of its own because the list's former highlight comes back when it is
    // destroyed.
    XploreFormatEditor e(list_, shown_, all_, defaults_);
    EXPECT_EQ(list_.highlighted, 1);  // the current column is highlighted in the list

    // Mix, hidden at design, comes in at the right with the table's width and picture.
    e.selectAll(4);
    EXPECT_TRUE(e.add());
    // The columns now carry their field numbers between # marks. The first three keep the
    // modifiers of the design text, while Mix has neither border nor resize mark. The header
    // offset 0 of Time is left out.
    EXPECT_EQ(list_.attributes.format,
              "75L(2)M|~Artist~L@s50@#1#75L(2)M|~Title~L@s50@#2#23R(2)M|~Time~C@t4b@#3#120L~Mix~L@s30@#4#");
    EXPECT_EQ(all_[3].shownIcon, 1);
    EXPECT_EQ(e.currentShown(), 4);
    EXPECT_EQ(list_.highlighted, 4);

    // An added column that is shown already is only selected, with a beep.
    const int beeps = rt::beeps();
    e.selectAll(2);
    EXPECT_FALSE(e.add());
    EXPECT_EQ(e.currentShown(), 2);
    EXPECT_EQ(rt::beeps(), beeps + 1);

    EXPECT_TRUE(e.moveDown());
    EXPECT_EQ(headers(), QStringList({"Artist", "Time", "Title", "Mix"}));
    EXPECT_EQ(e.currentShown(), 3);
    e.selectShown(1);
    EXPECT_FALSE(e.moveUp());
    e.selectShown(4);
    EXPECT_FALSE(e.moveDown());
    // One beep came from the repeated add and one each from the refused moves at the top and the
    // bottom; the move that worked was silent.
    EXPECT_EQ(rt::beeps(), beeps + 3);

    // Hiding every column empties the list's format; Default brings the design back.
    while (e.column()) e.hide();
    EXPECT_EQ(list_.attributes.format, "");
    EXPECT_EQ(list_.highlighted, 0);
    EXPECT_FALSE(e.hide());
    // These changes go straight to the list, past the editor, so the checks below show that
    // applyDefault resets height and typeface as well as the columns.
    list_.attributes.height = 40;
    list_.attributes.typeface = QStringLiteral("DejaVu Sans");
    e.applyDefault();
    EXPECT_EQ(list_.attributes.format, kDesign);
    EXPECT_EQ(list_.attributes.height, 100);
    EXPECT_EQ(list_.attributes.typeface, "Liberation Sans");
    EXPECT_EQ(list_.defaults, 1);
    EXPECT_EQ(shown_.size(), 3u);
    EXPECT_EQ(all_[3].shownIcon, 0);
    EXPECT_EQ(e.working().typeface, "Liberation Sans");
  }
  EXPECT_EQ(list_.highlighted, 3);  // the list's own setting back
}

TEST_F(XploreFormatTest, ColumnAndListEditsGoToTheListAtOnce) {
  XploreFormatEditor e(list_, shown_, all_, defaults_);
  e.selectShown(3);
  e.setHeader(QStringLiteral("Length"));
  e.setWidth(40);
  e.setHeaderOffset(3);
  e.setFieldJustification(QLatin1Char('L'));
  e.setFieldOffset(1);
  e.setFlag(XploreFormatEditor::Flag::Border, false);
  e.setFlag(XploreFormatEditor::Flag::Fixed, true);
  // Width 40, L(1) for the field, F for fixed, M still there for resizing and no | since the
  // border is off, then the header with C(3).
  EXPECT_TRUE(list_.attributes.format.endsWith("40L(1)FM~Length~C(3)@t4b@")) << list_.attributes.format.toStdString();
  EXPECT_EQ(shown_[2].header, "Length");
  EXPECT_TRUE(shown_[2].fixed);

  e.setGeometry(5, 6, 150, 80);
  e.setLineHeight(12);
  e.setScrollBars(false, true);
  EXPECT_EQ(list_.attributes.x, 5);
  EXPECT_EQ(list_.attributes.height, 80);
  EXPECT_EQ(list_.attributes.lineHeight, 12);
  EXPECT_FALSE(list_.attributes.vscroll);
  EXPECT_TRUE(list_.attributes.hscroll);
  EXPECT_EQ(e.working().width, 150);

  QFont bold(QStringLiteral("DejaVu Sans"), 11);
  bold.setBold(true);
  prompts_.answerFont(bold, QColor(0, 0, 255));
  EXPECT_TRUE(e.chooseFont());
  EXPECT_EQ(list_.attributes.typeface, "DejaVu Sans");
  EXPECT_EQ(list_.attributes.fontSize, 11);
  EXPECT_EQ(list_.attributes.fontStyle, 700);
  // Blue sits in the high byte and red in the low one, so pure blue, 0, 0, 255, becomes 0xFF0000.
  EXPECT_EQ(list_.attributes.fontColour, 0xFF0000);
  prompts_.allowUnexpected();  // the next dialog is cancelled
  EXPECT_FALSE(e.chooseFont());
  EXPECT_EQ(list_.attributes.typeface, "DejaVu Sans");

  // Nothing to edit with no displayed column.
  while (e.column()) e.hide();
  const QString empty = list_.attributes.format;
  e.setWidth(99);
  EXPECT_EQ(list_.attributes.format, empty);
}

TEST_F(XploreFormatTest, WindowEditsTheListAndKeepsItsPosition) {
  // Without restorePosition the window hides its position field but still offers the line height.
  defaults_.restorePosition = false;
  rt::test::onNextModal([this](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Format Listbox...");
    EXPECT_TRUE(d->findChild<QSpinBox*>("XPos")->isHidden());
    EXPECT_FALSE(d->findChild<QSpinBox*>("LineHeight")->isHidden());
    auto* shownList = d->findChild<QListWidget*>("ShownColumns");
    auto* allList = d->findChild<QListWidget*>("AllColumns");
    EXPECT_EQ(allList->item(3)->checkState(), Qt::Unchecked);

    // a right click on Mix in the all-columns list shows it
    const QRect mix = allList->visualItemRect(allList->item(3));
    QTest::mouseClick(allList->viewport(), Qt::RightButton, {}, mix.center());
    EXPECT_EQ(shownList->count(), 4);
    EXPECT_EQ(allList->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(headers().last(), "Mix");

    // Row 2 is the third column, Time. MoveUp keeps it current, which is why Alt+Left below hides
    // Time and not Title.
    shownList->setCurrentRow(2);
    rt::test::click(d, "HeaderRight");
    EXPECT_TRUE(list_.attributes.format.contains("~Time~R@t4b@")) << list_.attributes.format.toStdString();
    rt::test::click(d, "MoveUp");
    EXPECT_EQ(headers(), QStringList({"Artist", "Time", "Title", "Mix"}));
    QTest::keyClick(d, Qt::Key_Left, Qt::AltModifier);  // hide Time
    EXPECT_EQ(headers(), QStringList({"Artist", "Title", "Mix"}));
    rt::test::click(d, "Default");
    EXPECT_EQ(list_.attributes.format, kDesign);
    EXPECT_EQ(shownList->count(), 3);
    rt::test::tick(d, "HorizontalScroll");
    EXPECT_TRUE(list_.attributes.hscroll);
    rt::test::click(d, "Close");
  });
  // Returns once the queued action has closed the window. By then the highlight is back at 3 and
  // the window has stored its own width.
  XploreFormatBrowseBox(list_, shown_, all_, defaults_);
  EXPECT_EQ(list_.highlighted, 3);
  EXPECT_TRUE(rt::Ini::contains("XploreFormatBrowseBox", "Width", ".\\POSITION.INI"));
}

// Alt+Down, Alt+Up, Alt+Left, Alt+Right and Alt+F12 act on the columns whichever control has the keys; no
// list takes them as a move of its highlight, no spin box as a step, no radio button as a move to the next.
TEST_F(XploreFormatTest, WindowKeysActWhicheverControlHasTheKeys) {
  rt::test::onNextModal([this](QDialog* d) {
    auto* shownList = d->findChild<QListWidget*>("ShownColumns");
    auto* allList = d->findChild<QListWidget*>("AllColumns");
    std::vector<QWidget*> controls;
    // A widget with a focus proxy hands the focus to another one and would fail the focus check in
    // the loop; hidden and disabled widgets cannot take the keys either.
    for (QWidget* w : d->findChildren<QWidget*>())
      if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(d) && w->isEnabled()) controls.push_back(w);
    // Guards against a filter that finds few controls, with which the loop would pass without
    // testing much.
    ASSERT_GE(controls.size(), 25u);
    ASSERT_TRUE(rt::test::activate(d));
    const QStringList design = columns();
    QStringList down = design;
    down.swapItemsAt(1, 2);
    for (QWidget* control : controls) {
      SCOPED_TRACE(control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className()).toStdString()
                                                   : control->objectName().toStdString());
      shownList->setCurrentRow(1);  // Title
      control->setFocus(Qt::OtherFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), control);

      rt::test::press(d, Qt::Key_Down, Qt::AltModifier);
      EXPECT_EQ(columns(), down);
      EXPECT_EQ(shownList->currentRow(), 2) << "the highlight follows the moved column";
      rt::test::press(d, Qt::Key_Up, Qt::AltModifier);
      EXPECT_EQ(columns(), design);
      EXPECT_EQ(shownList->currentRow(), 1);
      // A spin box that received the arrow key would step, and the list's position, width or line
      // height would change with it.
      EXPECT_EQ(list_.attributes.x, defaults_.x);
      EXPECT_EQ(list_.attributes.width, defaults_.width);
      EXPECT_EQ(list_.attributes.lineHeight, defaults_.lineHeight);

      rt::test::press(d, Qt::Key_Left, Qt::AltModifier);
      EXPECT_EQ(headers(), QStringList({"Artist", "Time"}));
      EXPECT_EQ(allList->item(1)->checkState(), Qt::Unchecked);
      // Selecting the row leaves the focus on the control. Title comes back at the right end,
      // behind Time, so the order differs from the design until Alt+F12 restores it for the next
      // pass.
      allList->setCurrentRow(1);
      rt::test::press(d, Qt::Key_Right, Qt::AltModifier);
      EXPECT_EQ(headers(), QStringList({"Artist", "Time", "Title"}));
      EXPECT_EQ(allList->item(1)->checkState(), Qt::Checked);

      rt::test::press(d, Qt::Key_F12, Qt::AltModifier);
      EXPECT_EQ(columns(), design);
      EXPECT_EQ(list_.attributes.format, kDesign);
      EXPECT_EQ(QApplication::focusWidget(), control) << "the keys stay where they were";
    }

    // A header typed and not yet accepted goes with its column.
    shownList->setCurrentRow(0);
    // Leave::Stay keeps the focus in the field, so the key press itself has to bring the typed
    // text into the first column before that column moves.
    rt::test::type(d, "Header", "Performer", rt::test::Leave::Stay);
    rt::test::press(d, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(headers(), QStringList({"Title", "Performer", "Time"}));
    EXPECT_EQ(d->findChild<QLineEdit*>("Header")->text(), "Performer");
    rt::test::click(d, "Close");
  });
  XploreFormatBrowseBox(list_, shown_, all_, defaults_);
}
