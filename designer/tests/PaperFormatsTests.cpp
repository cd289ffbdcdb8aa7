/*
 * Drives the paper format form through inserting, changing and deleting, and checks both the
 * prompts shown and the records left in R_Pformats. Form and tests share the record buffer R_P():
 * a test fills it, opens the form, edits the buffer as a user would edit the fields, calls ok()
 * and looks at response(). Stored values are then read back from the table, not taken from the
 * buffer. The last test runs the real window and types into its controls.
 */
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/BrowseWindow.h"
#include "designer/DesignerTexts.h"
#include "designer/PaperFormats.h"
#include "designer/tests/DesignerFixture.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace bandlay::test {
namespace {

class PaperFormats : public DesignerFixture {
 protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    UseDesignerTable(R_Pformats);
  }
  void TearDown() override {
    // The buffer is shared between tests, so it is emptied before the base class takes the fixture
    // down.
    R_P().clear();
    DesignerFixture::TearDown();
  }
  // Uses a record of its own, so R_P() is left alone. The height is not set, which is why a later
  // test finds 0 there. A failed ASSERT leaves this helper but not the calling test.
  void add(const char* name, int width) {
    R_PformatsRecord r(R_Pformats);
    r.FormatName = name;
    r.PaperScale = "Milimeter";
    r.PaperOrientation = "Portrait";
    r.PaperWidth = width;
    ASSERT_TRUE(R_Pformats.add(r));
  }
  // Gives each format as name/width in key order, such as "A4/210", so one list comparison covers
  // names, widths and number of records.
  QStringList names() {
    QStringList out;
    R_PformatsRecord r(R_Pformats);
    rt::Cursor c(R_Pformats, R_PformatsRecord::FormatKey);
    c.setStart();
    while (c.next(r)) out << r.FormatName.text() + QLatin1Char('/') + QString::number(r.PaperWidth);
    return out;
  }
  // Puts a stored format into the buffer, read with change detection as the list reads it for the form.
  void current(const char* name) {
    R_P().clear();
    R_P().FormatName = name;
    // Has to come before the get(), since it is this read whose values a later write is checked
    // against.
    R_Pformats.watch();
    ASSERT_TRUE(R_Pformats.get(R_P(), R_PformatsRecord::FormatKey));
  }
};

TEST_F(PaperFormats, ANewFormatStartsInThousandthsOfAnInchAndPortrait) {
  R_P().clear();
  PaperFormatRecordForm form(rt::RequestInsert);
  ASSERT_TRUE(form.open());
  EXPECT_EQ(R_Pformats.records(), 0);  // nothing is added before OK
  R_P().FormatName = "Letter";
  R_P().PaperWidth = 8500;
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  // The lower-case name finds "Letter", because the key ignores letter case. Scale and orientation
  // were not set above, so what is read back are the starting values of a new format.
  current("letter");
  EXPECT_EQ(R_P().PaperScale, "1/1000 inch");
  EXPECT_EQ(R_P().PaperOrientation, "Portrait");
  EXPECT_EQ(R_P().PaperWidth, 8500);
}

TEST_F(PaperFormats, ANameDifferingOnlyInLetterCaseIsADuplicate) {
  add("A4", 210);
  rt::test::ScriptedPrompts script;
  // The answer must be queued before ok() brings up the message.
  script.answer(rt::ButtonOk);
  R_P().clear();
  PaperFormatRecordForm form(rt::RequestInsert);
  ASSERT_TRUE(form.open());
  R_P().FormatName = "a4";
  form.ok();
  EXPECT_NE(form.response(), rt::ResponseCompleted);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Duplicate Key Error");
  EXPECT_TRUE(script.shown()[0].text.contains("Format order"));
  form.cancel();
  form.close();
  // The width 210 shows that the first record was neither joined nor overwritten by the refused
  // one.
  EXPECT_EQ(names(), QStringList{"A4/210"});
}

TEST_F(PaperFormats, ChangesAreWrittenOnlyWhenSomethingChanged) {
  add("A4", 210);
  current("A4");
  {
    PaperFormatRecordForm form(rt::RequestChange);
    ASSERT_TRUE(form.open());
    // Taken after open(), so that the comparison covers just what ok() does.
    const quint64 before = R_Pformats.generation();
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
    EXPECT_EQ(R_Pformats.generation(), before);  // nothing written
  }
  current("A4");
  PaperFormatRecordForm form(rt::RequestChange);
  ASSERT_TRUE(form.open());
  R_P().PaperScale = "1/1000 inch";  // the numbers stay as typed
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  current("A4");
  EXPECT_EQ(R_P().PaperScale, "1/1000 inch");
  EXPECT_EQ(R_P().PaperWidth, 210);
}

TEST_F(PaperFormats, AChangeMeetingAnotherStationsChangeShowsTheirsAndTheNextOkWrites) {
  add("A4", 210);
  // Read before the other station writes, so the buffer holds width 210 while the table moves on
  // to 211. That difference is what the first OK runs into.
  current("A4");
  rt::Table other("R_Pformats", "R_P", R_Pformats.physicalName() + QStringLiteral("\\!PaperFor"), 1, R_PformatsRecord::layout());
  ASSERT_TRUE(other.open());
  R_PformatsRecord theirs(other);
  theirs.FormatName = "A4";
  ASSERT_TRUE(other.get(theirs, R_PformatsRecord::FormatKey));
  theirs.PaperWidth = 211;
  ASSERT_TRUE(other.put(theirs));
  other.close();

  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk);
  PaperFormatRecordForm form(rt::RequestChange);
  ASSERT_TRUE(form.open());
  R_P().PaperHeight = 297;
  form.ok();
  EXPECT_NE(form.response(), rt::ResponseCompleted);
  EXPECT_EQ(script.captions(), QStringList{"Record Was Not Updated"});
  EXPECT_EQ(R_P().PaperWidth, 211);
  // The 297 entered above is gone: the refused OK loaded the other station's record into the
  // buffer, whose height is still 0. The user has to enter the change again.
  EXPECT_EQ(R_P().PaperHeight, 0);
  R_P().PaperHeight = 298;
  form.ok();
  EXPECT_EQ(form.response(), rt::ResponseCompleted);
  current("A4");
  // The second OK builds on the reloaded record, so the other station's 211 is kept next to the
  // new height.
  EXPECT_EQ(R_P().PaperWidth, 211);
  EXPECT_EQ(R_P().PaperHeight, 298);
}

TEST_F(PaperFormats, DeleteAsksFirst) {
  add("A4", 210);
  add("Letter", 8500);
  // Cancel has to come first, as it leaves A4 in place for the second round to delete.
  for (int answer : {rt::ButtonCancel, rt::ButtonOk}) {
    current("A4");
    rt::test::ScriptedPrompts script;
    script.answer(answer);
    PaperFormatRecordForm form(rt::RequestDelete);
    // For a delete, open() asks and acts by itself and returns false with either answer; the
    // outcome is in response().
    EXPECT_FALSE(form.open());
    EXPECT_EQ(script.captions(), QStringList{"Confirm Delete"});
    EXPECT_EQ(form.response(), answer == rt::ButtonOk ? rt::ResponseCompleted : rt::ResponseCancelled);
    form.close();
  }
  EXPECT_EQ(names(), QStringList{"Letter/8500"});
}

TEST_F(PaperFormats, TheWindowsShowTheDesignerTexts) {
  add("A4", 210);
  tvp::BrowseDefinition d = PaperFormatsDefinition();
  EXPECT_EQ(d.title, "Paper formats");
  EXPECT_EQ(d.format, "80L(1)|~Format names~@s40@");
  EXPECT_EQ(d.sorts.at(0).tab, "Format order");

  // PaperFormatForm() takes no arguments: it gets its request from RequestCode() and its record
  // from R_P(), so both are set beforehand.
  rt::RequestCode() = rt::RequestInsert;
  R_P().clear();
  QString caption, scale, orientation;
  // Registered before the call below, which does not return until the window is closed. What the
  // window showed is copied into locals and compared afterwards.
  rt::test::onNextModal([&](QDialog* w) {
    caption = w->windowTitle();
    scale = w->findChild<QComboBox*>("R_P:PaperScale")->currentText();
    orientation = w->findChild<QComboBox*>("R_P:PaperOrientation")->currentText();
    QTest::keyClicks(w->findChild<QLineEdit*>("R_P:FormatName"), "B5");
    QTest::keyClicks(w->findChild<QLineEdit*>("R_P:PaperWidth"), "176");
    rt::test::click(w, "OK");
  });
  EXPECT_EQ(PaperFormatForm(), rt::ResponseCompleted);
  EXPECT_EQ(caption, "New");
  EXPECT_EQ(scale, "1/1000 inch");
  EXPECT_EQ(orientation, "Portrait");
  EXPECT_EQ(names(), (QStringList{"A4/210", "B5/176"}));
}

}  // namespace
}  // namespace bandlay::test
