// The add wizards' track forms: the numbering of a new track within its instance, what a cancelled add,
// an unchanged change and a delete leave behind, and the "Tracks" window with its recall key.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include "disc/UpdateAddWizard.h"
#include "disc/tests/AddWizardFixture.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace {

using disctest::minutes;
using tvp::AddWizardTrackForm;

constexpr qint64 kInstance = 4;

class AddWizardTrackForms : public disctest::AddWizardFixture {
 protected:
  void SetUp() override {
    AddWizardFixture::SetUp();
    tvp::ThreadInstance() = kInstance;
  }
  // Reads a row into the buffer as the wizard's list does before it calls the form.
  static void load(qint64 track) {
    tvp::AddWizardRecord& aw = tvp::AW();
    aw.clear();
    aw.Instance = kInstance;
    aw.Side = 1;
    aw.Track = track;
    tvp::AddWizard.watch();
    ASSERT_TRUE(tvp::AddWizard.get(aw, tvp::AddWizardRecord::KeyInstance));
  }
};

TEST_F(AddWizardTrackForms, ANewTrackIsTheNextOfItsInstanceOnSideOneAndACancelledOneIsRemoved) {
  const struct {
    const char* name;
    std::vector<std::pair<quint8, qint64>> rows;  // side, track of this instance
    qint64 other;                                  // a track of another instance; 0 none
    qint64 expected;
  } cases[] = {
      {"the first track", {}, 9, 1},
      {"after 1, 2 and 5", {{1, 1}, {1, 2}, {1, 5}}, 0, 6},
      {"side 2 does not count", {{1, 1}, {2, 8}}, 0, 2},
      {"another instance does not count", {{1, 3}}, 12, 4},
  };
  for (const auto& c : cases) {
    for (const auto& [side, track] : c.rows) addRow(kInstance, side, track, "x");
    if (c.other) addRow(kInstance + 1, 1, c.other, "other");
    const qint64 before = tvp::AddWizard.records();
    tvp::AW().clear();
    AddWizardTrackForm form(AddWizardTrackForm::WithArtist, rt::RequestInsert);
    ASSERT_TRUE(form.open()) << c.name;
    EXPECT_EQ(tvp::AW().Instance, kInstance) << c.name;
    EXPECT_EQ(tvp::AW().Side, 1) << c.name;
    EXPECT_EQ(tvp::AW().Track, c.expected) << c.name;
    EXPECT_EQ(tvp::AddWizard.records(), before + 1) << c.name << ": added as the form opens";
    form.cancel();
    form.close();
    EXPECT_EQ(form.response(), rt::ResponseCancelled) << c.name;
    EXPECT_EQ(tvp::SongFormResult(), "Cancel") << c.name;
    EXPECT_EQ(tvp::AddWizard.records(), before) << c.name << ": gone again";
    tvp::AddWizardRecord r;
    rt::Cursor all(tvp::AddWizard, tvp::AddWizardRecord::KeyInstance);
    all.setStart();
    while (all.next(r)) tvp::AddWizard.remove(r);
  }
}

TEST_F(AddWizardTrackForms, ChangeWritesOnlyWhatDiffersAndDeleteAsksFirst) {
  addRow(kInstance, 1, 12, "Twelve", minutes(2, 0));
  load(12);
  {
    AddWizardTrackForm form(AddWizardTrackForm::NoArtist, rt::RequestChange);
    EXPECT_EQ(form.caption(), "Track Will Be Changed  (12)");
    ASSERT_TRUE(form.open());
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted) << "unchanged, and completed";
    EXPECT_EQ(tvp::SongFormResult(), "OK");
  }
  load(12);
  {
    AddWizardTrackForm form(AddWizardTrackForm::NoArtist, rt::RequestChange);
    ASSERT_TRUE(form.open());
    tvp::AW().Title = "Twelve (edit)";
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
  }
  EXPECT_EQ(rowsOf(kInstance), QStringList({"1/12 Twelve (edit)"}));

  for (const int answer : {int(rt::ButtonCancel), int(rt::ButtonOk)}) {
    prompts.answer(answer);
    load(12);
    AddWizardTrackForm form(AddWizardTrackForm::NoArtist, rt::RequestDelete);
    EXPECT_FALSE(form.open()) << "no window";
    EXPECT_EQ(prompts.shown().back().caption, "Confirm Delete");
    EXPECT_EQ(form.response(), answer == rt::ButtonOk ? rt::ResponseCompleted : rt::ResponseCancelled);
    EXPECT_EQ(rowsOf(kInstance).size(), answer == rt::ButtonOk ? 0 : 1);
  }
}

TEST_F(AddWizardTrackForms, TheTracksWindowAddsWithItsEntriesAndRecallsTheLastTrackAccepted) {
  addRow(kInstance, 1, 1, "One", minutes(3, 5), "Somebody");
  tvp::AW().clear();
  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Track Will Be Added  (New)");
    EXPECT_EQ(d->findChild<QLabel*>("AW:Track")->text(), "  2");
    EXPECT_TRUE(d->findChild<QLineEdit*>("AW:Time")->text().trimmed().isEmpty()) << "no time yet";
    d->findChild<QLineEdit*>("AW:Artist")->setText("Somebody Else");
    d->findChild<QLineEdit*>("AW:Title")->setText("Two");
    d->findChild<QLineEdit*>("AW:Time")->setText("0:04:10");
    rt::test::click(d, "OK");
  });
  ASSERT_TRUE(rt::Procedures::call("UpdateAddWizard"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(rowsOf(kInstance), QStringList({"1/1 One", "1/2 Two"}));
  EXPECT_EQ(tvp::AW().Time, minutes(4, 10));
  EXPECT_EQ(tvp::AW().Artist.text(), "Somebody Else");

  // The next track recalls the time of the one accepted last, in its own entry only.
  tvp::AW().clear();
  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) {
    auto* time = d->findChild<QLineEdit*>("AW:Time");
    time->setFocus();
    QTest::keyClick(time, Qt::Key_QuoteLeft, Qt::ControlModifier);
    EXPECT_EQ(tvp::AW().Time, minutes(4, 10));
    EXPECT_TRUE(tvp::AW().Title.isBlank());
    rt::test::click(d, "Cancel");
  });
  ASSERT_TRUE(rt::Procedures::call("UpdateAddWizard"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(rowsOf(kInstance), QStringList({"1/1 One", "1/2 Two"}));
}

}  // namespace
