/*
 * Operates the design picker, the playlist picker and the About window as a user would, with
 * clicks, typed names and double clicks. A picker call blocks until its window closes, so the
 * action is queued before the call and runs inside it. Input and result travel through the shared
 * record buffers and the request and response codes, which the tests fill before the call and read
 * after it. The About windows are started without blocking, so their test waits until they appear.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "reportprint/About.h"
#include "reportprint/PickerList.h"
#include "reportprint/SelectDesign.h"
#include "reportprint/SelectPlaylistMaster.h"
#include "reportprint/WindowPlaces.h"
#include "reportprint/tests/ReportTestSupport.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"

namespace {

using rptest::ReportTest;

// Returns the first column from top to bottom, so that a comparison checks the sort order as well
// as the contents.
QStringList rows(QDialog* d) {
  QStringList names;
  auto* list = d->findChild<QTreeWidget*>("List");
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

void typeName(QDialog* d, const QString& name) { rt::test::type(d, QStringLiteral("R_D:DesignName"), name); }

// The row is made current before the signal is sent by hand, as the first click of a real double
// click would do. The row must exist.
void doubleClickRow(QDialog* d, int row) {
  auto* list = d->findChild<QTreeWidget*>("List");
  list->setCurrentItem(list->topLevelItem(row));
  emit list->itemDoubleClicked(list->topLevelItem(row), 0);
}

struct DesignPickerTest : ReportTest {
  void SetUp() override {
    ReportTest::SetUp();
    // addDesign numbers designs in the order they are added: "Zebra list" is 1, "Album sheet" 2,
    // "big print" 3 and "Artists" 4. The names are deliberately out of order, so a sorted list
    // cannot come from the numbers.
    rptest::addDesign(1, "Songs", "Zebra list");
    rptest::addDesign(2, "Albums", "Album sheet");
    rptest::addDesign(1, "Songs", "big print");
    rptest::addDesign(1, "Songs", "Artists");
  }
  // What a report does before it calls the picker.
  void callPicker(qint32 type, const char* name = "kept") {
    // The picker learns the type from these buffers. The name given here marks the design buffer,
    // so a test can tell whether a cancelled picker has put it back.
    rp::R_T().TypeNumber = type;
    rp::R_D().clear();
    rp::R_D().TypeNumber = type;
    rp::R_D().DesignName = name;
    rt::RequestCode() = rt::RequestSelect;
    rp::SelectDesign();
  }
};

TEST_F(DesignPickerTest, ListsTheDesignsOfTheTypeAndRefusesANameThatIsNone) {
  QStringList listed;
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Select design to print");
    listed = rows(d);
    // The trailing blanks are missing from the expected message, which shows that the name is
    // trimmed before it is used.
    typeName(d, "Missing one  ");
    rt::test::click(d, "OK");
    EXPECT_TRUE(d->isVisible());
    // A refused name is cleared only when the picker becomes active again. The event is sent
    // directly, so the check need not wait for the window system.
    QEvent activation(QEvent::ActivationChange);
    d->activateWindow();
    QApplication::sendEvent(d, &activation);
    EXPECT_EQ(d->findChild<QLineEdit*>("R_D:DesignName")->text(), "") << "the name is blanked";
    // The name is found whatever its case, and the buffer afterwards holds the stored spelling
    // "big print", not the typed one.
    typeName(d, "BIG PRINT");
    rt::test::click(d, "OK");
  });
  prompts.answer(rt::ButtonOk);
  callPicker(1);
  // The order ignores case, otherwise "big print" would come last. "Album sheet" is missing
  // because it belongs to type 2.
  EXPECT_EQ(listed, (QStringList{"Artists", "big print", "Zebra list"}));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Open Existing Design");
  EXPECT_EQ(prompts.shown()[0].text, "Missing one\nThis design does not exist.  Please select an existing design");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(rp::R_D().DesignName.text(), "big print");
  EXPECT_EQ(rp::R_D().DesignNumber, 3);
  EXPECT_EQ(rp::R_D().TypeNumber, 1);
  EXPECT_FALSE(rp::R_Design.isOpen()) << "the picker closes what it opened";
}

TEST_F(DesignPickerTest, ADesignOfAnotherTypeIsNoChoiceAndCancelPutsTheBufferBack) {
  rt::test::onNextModal([&](QDialog* d) {
    // This design does exist, but under type 2, and the picker was opened for type 1. The refusal
    // leaves the window open, so Cancel can follow.
    typeName(d, "Album sheet");
    rt::test::click(d, "OK");
    rt::test::click(d, "Cancel");
  });
  prompts.answer(rt::ButtonOk);
  callPicker(1);
  EXPECT_EQ(prompts.shown().at(0).text, "Album sheet\nThis design does not exist.  Please select an existing design");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(rp::R_D().DesignName.text(), "kept");
}

TEST_F(DesignPickerTest, ATypeWithoutDesignsAsksForOneAndTheDesignerCanBeStartedFromIt) {
  std::vector<int> designerThreads;
  rt::Procedures::add("THEREPORTDESIGNER", [&](rt::Invocation) { designerThreads.push_back(rt::Thread::current().number()); });
  int pickerThread = 0;
  rt::test::onNextModal([&](QDialog* d) {
    pickerThread = rt::Thread::current().number();
    EXPECT_TRUE(rows(d).isEmpty());
    // With no design and an empty name the message has no first line naming a design, only the
    // request to select one.
    rt::test::click(d, "OK");
    rt::test::click(d, "Designer");
    // The designer starts on a thread of its own, so the click returns before the procedure has
    // necessarily run.
    EXPECT_TRUE(rt::test::waitUntil([&] { return designerThreads.size() == 1; }));
    EXPECT_TRUE(d->isVisible()) << "the picker stays open";
    EXPECT_FALSE(d->isModal()) << "and no longer holds the designer and the frame";
    // A design made in the designer shows once the picker is active again.
    rptest::addDesign(3, "Media", "New one");
    // Another window has to be active first, because the picker reads its list again only when it
    // becomes active. Without this step the new design would not be there to double-click.
    QWidget designer;
    designer.show();
    EXPECT_TRUE(rt::test::activate(&designer));
    EXPECT_TRUE(rt::test::activate(d));
    doubleClickRow(d, 0);
  });
  prompts.answer(rt::ButtonOk);
  callPicker(3, "");
  EXPECT_EQ(rptest::messages(prompts), QStringList{"Open Existing Design"});
  EXPECT_EQ(prompts.shown().at(0).text, "Please select an existing design");
  ASSERT_EQ(designerThreads.size(), 1u);
  EXPECT_NE(designerThreads[0], pickerThread);
  EXPECT_EQ(rp::R_D().DesignName.text(), "New one");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
}

TEST_F(DesignPickerTest, ATypedCharacterMovesToTheFirstDesignAtOrAfterIt) {
  rt::test::onNextModal([&](QDialog* d) {
    auto* list = d->findChild<QTreeWidget*>("List");
    list->setFocus();
    // The rows are "Artists", "big print" and "Zebra list". The letter b finds "big print"
    // directly. No name begins with C, so the next one after it, "Zebra list", is taken. Case does
    // not matter for the key or the names.
    QTest::keyClick(list, 'b');
    EXPECT_EQ(d->findChild<QLineEdit*>("R_D:DesignName")->text(), "big print");
    QTest::keyClick(list, 'C');
    EXPECT_EQ(d->findChild<QLineEdit*>("R_D:DesignName")->text(), "Zebra list");
    rt::test::click(d, "OK");
  });
  callPicker(1);
  EXPECT_EQ(rp::R_D().DesignNumber, 1);
}

TEST_F(ReportTest, ThePlaylistPickerReturnsTheChosenPlaylistAndLeavesItsNotes) {
  {
    tvp::TableUse use{&tvp::PlaylistMaster};
    for (auto [id, name, date] : {std::tuple{1, "Summer", 80000}, {2, "autumn", 80100}, {3, "Winter", 80200}}) {
      tvp::PlaylistMasterRecord p;
      p.PlaylistID = id;
      p.PlaylistDescription = name;
      p.LastEditDate = date;
      p.Notes = "stored notes";
      ASSERT_TRUE(tvp::PlaylistMaster.add(p));
    }
  }
  // The notes are given a value of the caller's own, to show that the picker copies the number,
  // description and date of the chosen playlist but not its memo.
  tvp::PLD().clear();
  tvp::PLD().Notes = "the caller's notes";
  QStringList listed;
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Select a Playlist");
    listed = rows(d);
    EXPECT_TRUE(d->findChild<QPushButton*>("Select")->isDefault());
    // Sorted without regard to case, the rows are "autumn", "Summer" and "Winter", so row 1 is
    // "Summer", whose playlist number is also 1.
    doubleClickRow(d, 1);
  });
  rt::RequestCode() = rt::RequestSelect;
  rp::SelectPlaylistMaster();
  EXPECT_EQ(listed, (QStringList{"autumn", "Summer", "Winter"}));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(tvp::PLD().PlaylistID, 1);
  EXPECT_EQ(tvp::PLD().PlaylistDescription.text(), "Summer");
  EXPECT_EQ(tvp::PLD().LastEditDate, 80000);
  EXPECT_EQ(tvp::PLD().Notes.text(), "the caller's notes");
  EXPECT_FALSE(tvp::PlaylistMaster.isOpen());
}

TEST_F(ReportTest, WithoutPlaylistsThePickerCanOnlyBeCancelled) {
  tvp::PLD().clear();
  tvp::PLD().PlaylistID = 9;
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_FALSE(d->findChild<QPushButton*>("Select")->isEnabled());
    // Closing the window by its frame counts as a cancel and leaves the caller's record as it was.
    d->close();
  });
  rp::SelectPlaylistMaster();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(tvp::PLD().PlaylistID, 9);
}

TEST_F(ReportTest, TwoAboutWindowsOpenAndEachKeepsItsPlace) {
  rp::About(rt::Invocation::Started);
  rp::About(rt::Invocation::Started);
  QList<rp::AboutWindow*> windows;
  ASSERT_TRUE(rt::test::waitUntil([&] {
    // The condition is tried again and again, so the list is emptied each time; otherwise the same
    // window would be counted twice.
    windows.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* a = qobject_cast<rp::AboutWindow*>(w); a && a->isVisible()) windows << a;
    return windows.size() == 2;
  }));
  EXPECT_EQ(windows[0]->windowTitle(), "About");
  windows[0]->move(120, 90);
  // The position is read back instead of assumed to be 120, because move places the window frame
  // while geometry leaves the frame out. It is read before the window closes.
  const int first = windows[0]->geometry().x();
  rt::test::click(windows[0], "Close");
  EXPECT_EQ(rt::Ini::getNumber("About", "XPos", 0, rp::PositionFile), first);
  windows[1]->move(200, 150);
  const int last = windows[1]->geometry().x();
  windows[1]->close();
  EXPECT_EQ(rt::Ini::getNumber("About", "XPos", 0, rp::PositionFile), last) << "the last one closed wins";
  // With equal positions the check on the last one closed would pass whichever window had written
  // the entry.
  EXPECT_NE(first, last);
}

}  // namespace
