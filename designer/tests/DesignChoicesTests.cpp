// Choosing, naming and defaulting designs: what the open/save dialog and the new-design picker decide.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "designer/Bandlay.h"
#include "designer/DesignChoices.h"
#include "designer/DesignerTables.h"
#include "designer/tests/DesignerBuilder.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"

using namespace bandlay;
using namespace bandlay::test;

namespace {

// Starts each test with the report types Songs (1) and Albums (2) and no designs, so the design
// numbers in the tests come from what each one adds.
class Choices : public ::testing::Test {
 protected:
  void SetUp() override {
    setRptDes1Name(QStringLiteral("rptdes1.tps"));
    setLayoutfileName(QStringLiteral("r_layout.tps"));
    SETRPTDESFILENAMES();
    for (rt::Table* t : {&R_Types, &R_Design, &R_StdDes}) UseDesignerTable(*t);
    addReportType(1, "Songs");
    addReportType(2, "Albums");
  }
  void TearDown() override {
    for (rt::Table* t : {&R_Types, &R_Design, &R_StdDes}) {
      ReleaseDesignerTable(*t);
      t->close();
    }
  }
  rt::test::Sandbox sandbox;
};

}  // namespace

TEST_F(Choices, NewDesignsAreNumberedAfterEveryType) {
  EXPECT_EQ(AddDesign(1, QStringLiteral("First"))->number, 1) << "an empty table starts at 1";
  addDesign(2, 2, "Other");
  addDesign(7, 2, "Seventh");
  // Type 1 has just design 1, but 2 and 7 under type 2 count as well: the highest is 7, so the
  // next is 8. Numbers are not reused from one type to another.
  const auto added = AddDesign(1, QStringLiteral("Chart"));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->number, 8);
  EXPECT_FALSE(AddDesign(1, QStringLiteral("CHART"))) << "the name is taken for this type, whatever its case";
  EXPECT_TRUE(AddDesign(2, QStringLiteral("Chart"))) << "the same name under another type is another design";
}

TEST_F(Choices, DesignsAreFoundByTypeAndNameWithoutRegardToCase) {
  addDesign(3, 1, "Chart");
  addDesign(4, 2, "Chart");
  // Trailing blanks and case do not matter, but the whole name must match: Chartx is not found
  // through Chart.
  EXPECT_EQ(FindDesign(1, QStringLiteral("chart  "))->number, 3);
  EXPECT_EQ(FindDesign(2, QStringLiteral("CHART"))->number, 4);
  EXPECT_FALSE(FindDesign(1, QStringLiteral("Chartx")));
  EXPECT_EQ(DesignsOfType(2).size(), 1u);
}

TEST_F(Choices, TheCheckBoxMakesAndUnmakesTheDefault) {
  addDesign(3, 1, "Chart");
  addDesign(5, 1, "Weekly");
  EXPECT_EQ(DefaultDesignText(1), QStringLiteral("(None)"));
  ASSERT_TRUE(ToggleDefaultDesign(1, 3));
  EXPECT_EQ(DefaultDesign(1), 3);
  EXPECT_EQ(DefaultDesignText(1), QStringLiteral("Chart"));
  // Design 3 is not unmarked first: a report type has one default, and marking 5 takes it from 3.
  // Toggling 5 again leaves 0, the value for no default.
  ASSERT_TRUE(ToggleDefaultDesign(1, 5));
  EXPECT_EQ(DefaultDesign(1), 5) << "another design takes the mark over";
  ASSERT_TRUE(ToggleDefaultDesign(1, 5));
  EXPECT_EQ(DefaultDesign(1), 0) << "clicked twice: no default";
}

TEST_F(Choices, SaveAsOverAnExistingNameAsksAndReturnsThatDesign) {
  addDesign(3, 1, "Chart");
  addDesign(4, 1, "Weekly");
  rt::test::ScriptedPrompts prompts;
  // Answers are used in order: No for the first OK, which keeps the dialog open, and Yes for the
  // second.
  prompts.answer(rt::ButtonNo).answer(rt::ButtonYes);
  rt::test::onNextModal([](QDialog* d) {
    // The highlight is on design 4 while the typed name belongs to design 3, so the result shows
    // that the name decides.
    d->findChild<QListWidget*>(QStringLiteral("Designs"))->setCurrentRow(1);  // "Weekly" highlighted
    rt::test::type(d, QStringLiteral("DesignName"), QStringLiteral("chart"));
    rt::test::click(d, QStringLiteral("OK"));  // No: stays
    EXPECT_TRUE(d->isVisible());
    rt::test::click(d, QStringLiteral("OK"));  // Yes
  });
  DesignChoice c;
  c.type = 1, c.typeName = QStringLiteral("Songs");
  ASSERT_TRUE(RunSaveOpenDesignDialog(true, c));
  // The number and the spelling come from the stored design, not from the typed chart; the count
  // of two below shows that saving over it added no design.
  EXPECT_EQ(c.design, 3);
  EXPECT_EQ(c.designName, QStringLiteral("Chart"));
  EXPECT_EQ(prompts.shown().at(0).caption, QStringLiteral("WARNING: Overwriting Existing Design"));
  EXPECT_EQ(DesignsOfType(1).size(), 2u);
}

TEST_F(Choices, OpenWithoutDesignsSaysSoAndTheDefaultBoxWrites) {
  addDesign(3, 2, "Album list");
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  rt::test::onNextModal([](QDialog* d) {
    auto* types = d->findChild<QListWidget*>(QStringLiteral("ReportTypes"));
    types->setCurrentRow(0);  // "Songs", no designs
    // Songs has no design, so this OK brings the message and the dialog stays open for the steps
    // that follow.
    rt::test::click(d, QStringLiteral("OK"));
    // Choosing Albums is enough to select its single design: no row is clicked in the design list
    // before the default is toggled and OK returns 3.
    types->setCurrentRow(1);
    rt::test::click(d, "DefaultDesign");
    rt::test::click(d, QStringLiteral("OK"));
  });
  DesignChoice c;
  ASSERT_TRUE(RunSaveOpenDesignDialog(false, c));
  EXPECT_EQ(prompts.shown().at(0).text,
            QStringLiteral("\nThis design does not exist.  Please select an existing design"));
  EXPECT_EQ(c.design, 3);
  EXPECT_EQ(c.typeName, QStringLiteral("Albums"));
  EXPECT_EQ(DefaultDesign(2), 3);
}

// In the new-design picker Enter presses Select, shown as the default button, wherever it does: in the list,
// not in the locator, where Enter only locates and Select is not shown as the default while the keys are
// there. Select has no Alt key: Alt+S presses nothing and types nothing.
TEST_F(Choices, EnterInTheNewDesignPickersLocatorOnlyLocatesAndSelectShowsWhereEnterSelects) {
  addReportType(3, "Playlist");
  addReportType(4, "Categories");
  addReportType(5, "Pop");
  rt::test::onNextModal([](QDialog* d) {
    auto* list = d->findChild<QListWidget*>(QStringLiteral("ReportTypes"));
    auto* locator = d->findChild<QLineEdit*>(QStringLiteral("Locator"));
    auto* select = d->findChild<QPushButton*>(QStringLiteral("Select"));
    // The click puts the keyboard in the list, where Select is the default button.
    rt::test::clickOn(list->viewport(), list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(select->isDefault());
    EXPECT_FALSE(select->text().contains(QLatin1Char('&')));
    rt::test::press(d, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(d->isVisible()) << "Alt+S pressed a button";
    EXPECT_EQ(d->focusWidget(), list);
    EXPECT_TRUE(locator->text().isEmpty()) << "Alt+S typed its letter";
    // A letter typed in the list moves the focus to the locator and becomes its first character,
    // so the l that follows makes pl.
    rt::test::typeKeys(d, QStringLiteral("p"));  // typed in the list: starts the locator
    ASSERT_EQ(d->focusWidget(), locator);
    EXPECT_FALSE(select->isDefault()) << "Enter does not press Select here";
    rt::test::typeKeys(d, QStringLiteral("l"));
    // Enter locates Playlist, since Albums and Categories sort before PL and Pop comes after
    // Playlist; it then empties the locator and returns the focus to the list, so the next Enter
    // selects.
    rt::test::press(d, Qt::Key_Return);
    ASSERT_TRUE(d->isVisible()) << "Enter in the locator pressed Select";
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Playlist")) << "the first name at least PL";
    EXPECT_EQ(d->focusWidget(), list);
    EXPECT_TRUE(locator->text().isEmpty());
    EXPECT_TRUE(select->isDefault());
    rt::test::press(d, Qt::Key_Return);
  });
  DesignChoice c;
  ASSERT_TRUE(RunSelectReportForNewDesign(c));
  EXPECT_EQ(c.type, 3);
  EXPECT_EQ(c.typeName, QStringLiteral("Playlist"));
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}
