// The add wizards' track forms: the numbering of a new track within its instance, what a cancelled add,
// an unchanged change and a delete leave behind, and the "Tracks" window with its recall key.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <limits>
#include <string>

#include "disc/AddWizardTracks.h"
#include "disc/UpdateAddWizard.h"
#include "disc/tests/AddWizardFixture.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Help.h"
#include "runtime/values/Date.h"
#include "runtime/ui/Procedure.h"

namespace {

using disctest::minutes;
using tvp::AddWizardTrackForm;

// The instance that plays the wizard under test. The tests use kInstance + 1 (5) for rows of
// another wizard, which the forms and moves must leave alone.
constexpr qint64 kInstance = 4;

// Runs the track forms without opening a wizard: ThreadInstance is set by hand, and the forms take
// from it the instance whose tracks they number and store.
class AddWizardTrackForms : public disctest::AddWizardFixture {
 protected:
  void SetUp() override {
    AddWizardFixture::SetUp();
    tvp::ThreadInstance() = kInstance;
  }
  // Reads a row into the buffer as the wizard's list does before it calls the form.
  static void load(qint64 track) {
    // AW() is the buffer the form itself works on, so what is read here is what a form made
    // afterwards changes or deletes. It is cleared first, then the three values that find the row
    // are set; the row must exist, or the assertion fails.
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
  // The new track is one above the highest on side 1 of the same instance, and gaps are not
  // filled: after 1, 2 and 5 comes 6, not 3. With 1/1 and 2/8 it is 2, since the 8 is on side 2;
  // with track 3 here and 12 in the other instance it is 4, not 13.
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
    // Counted after the case's own rows are in, so the checks below see only the row that the form
    // adds on opening and takes away on cancel.
    const qint64 before = tvp::AddWizard.records();
    // Emptied so that the instance, side and track checked below can only come from the form, not
    // from the case before.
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
    // Empties the file for the next case, the other instance's row included. Were 1, 2 and 5 left
    // behind, the side 2 case would get track 6 instead of 2.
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
    // The number in brackets is the track load(12) put into the buffer, and the caption can be
    // read before the form is opened.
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
    // The edit goes straight into the buffer, as an entry of the window would leave it; ok() then
    // finds it different from the row that was read and writes it.
    tvp::AW().Title = "Twelve (edit)";
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
  }
  EXPECT_EQ(rowsOf(kInstance), QStringList({"1/12 Twelve (edit)"}));

  // Cancel has to come first: it leaves the row for the second pass, whereas after OK the row is
  // gone and load(12) would fail.
  for (const int answer : {int(rt::ButtonCancel), int(rt::ButtonOk)}) {
    prompts.answer(answer);
    load(12);
    AddWizardTrackForm form(AddWizardTrackForm::NoArtist, rt::RequestDelete);
    // A delete is settled inside open(): it asks, removes the row or not, and returns false for
    // either answer. Only response() tells the two apart.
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
  // The action is queued before the call because the call does not return until the window has
  // closed; what the user does has to be waiting for the window.
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Track Will Be Added  (New)");
    // Track 1 is there already, so the new one is 2, shown padded to three places.
    EXPECT_EQ(d->findChild<QLabel*>("AW:Track")->text(), "  2");
    EXPECT_TRUE(d->findChild<QLineEdit*>("AW:Time")->text().trimmed().isEmpty()) << "no time yet";
    rt::test::type(d, "AW:Artist", "Somebody Else");
    rt::test::type(d, "AW:Title", "Two");
    rt::test::type(d, "AW:Time", "0:04:10");
    rt::test::click(d, "OK");
  });
  ASSERT_TRUE(rt::Procedures::call("UpdateAddWizard"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(rowsOf(kInstance), QStringList({"1/1 One", "1/2 Two"}));
  // The buffer keeps the accepted values after the window has closed. 0:04:10 is 250 seconds, so
  // the stored value is 250 * 100 + 1 = 25001.
  EXPECT_EQ(tvp::AW().Time, minutes(4, 10));
  EXPECT_EQ(tvp::AW().Artist.text(), "Somebody Else");

  // The next track recalls the time of the one accepted last, in its own entry only.
  tvp::AW().clear();
  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) {
    auto* time = d->findChild<QLineEdit*>("AW:Time");
    // The recall key fills the entry that has the focus, so the time entry gets it first. The
    // title staying blank shows that the rest of the last track is not brought along.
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

// The time entry reads a track's time as the song form does (h:mm:ss as written, a day and more too; minutes
// and seconds typed as hours and minutes above two hours as such), shows no time blank, and a time shown
// and left as it was changes nothing: the row is not written. One longer than a song holds is refused.
TEST_F(AddWizardTrackForms, TheTimeIsReadAsTheSongFormReadsItAndOneLeftAsShownStaysAsStored) {
  // The largest value the field holds, 2147483647. Less 1 and divided by 100 it is 21474836.46
  // seconds, that is 5965:13:56.46. The entry shows no hundredths, so typing 5965:13:56 over it
  // must not cost the stored value its .46.
  constexpr qint32 longest = std::numeric_limits<qint32>::max();
  struct Case {
    qint32 stored;
    const char* typed;  // null: touched (a blank and Backspace) and put back as it was
    qint32 kept;
    const char* shown;
  } const cases[] = {
      {9060001, nullptr, 9060001, "25:10:00"},
      {longest, nullptr, longest, "5965:13:56"},
      {longest, "5965:13:56", longest, "5965:13:56"},
      {minutes(4, 0), "25:10:00", 9060001, "25:10:00"},
      {minutes(4, 0), "5965:13:56.46", longest, "5965:13:56"},
      {minutes(4, 0), "100:00:00", rt::timeValue(100, 0, 0), "100:00:00"},
      {minutes(4, 0), "4:30", minutes(4, 30), "0:04:30"},
      {minutes(4, 0), "25:10", minutes(25, 10), "0:25:10"},
      {minutes(4, 0), "0:00:00", 0, ""},
      {minutes(4, 0), "", 0, ""},
      {0, nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " \"" + (c.typed ? c.typed : "(touched)") + "\"");
    addRow(kInstance, 1, 3, "Three", c.stored);
    load(3);
    // Taken before the form opens and compared only in the cases whose time stays the same, to
    // show that OK wrote nothing to the row.
    const QStringList before = rt::test::storedRows(tvp::AddWizard);
    rt::RequestCode() = rt::RequestChange;
    rt::test::onNextModal([&](QDialog* d) {
      auto* time = d->findChild<QLineEdit*>("AW:Time");
      if (c.typed) {
        rt::test::type(d, QStringLiteral("AW:Time"), QString::fromLatin1(c.typed));
      } else {
        // End puts the blank behind the text, Backspace takes it away again and Tab leaves the
        // entry, so it is read anew with the same text it had.
        rt::test::clickOn(time);
        rt::test::press(d, Qt::Key_End);
        rt::test::typeKeys(d, QStringLiteral(" "));
        rt::test::press(d, Qt::Key_Backspace);
        rt::test::press(d, Qt::Key_Tab);
      }
      EXPECT_EQ(time->text(), QString::fromLatin1(c.shown));
      rt::test::click(d, "OK");
    });
    ASSERT_TRUE(rt::Procedures::call("UpdateAddWizardNoArtist"));
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
    ASSERT_EQ(tracksOf(kInstance).size(), 1u);
    EXPECT_EQ(tracksOf(kInstance)[0].Time, c.kept);
    if (c.kept == c.stored)
      EXPECT_EQ(rt::test::rowChanges(before, rt::test::storedRows(tvp::AddWizard)), QStringList()) << "not written";
    // Removed so that the next case can add its own track 3 and again find exactly one row.
    // remove() is given a named copy because tracksOf() returns a temporary list.
    tvp::AddWizardRecord r = tracksOf(kInstance)[0];
    ASSERT_TRUE(tvp::AddWizard.remove(r));
  }

  // Longer than a song holds: refused as the picture refuses what it cannot read, and nothing is stored.
  tvp::AW().clear();
  rt::RequestCode() = rt::RequestInsert;
  rt::test::onNextModal([](QDialog* d) {
    auto* time = d->findChild<QLineEdit*>("AW:Time");
    rt::test::type(d, QStringLiteral("AW:Title"), QStringLiteral("Too long"));
    // The count of beeps runs on through the program, so the refusals are measured from here: one
    // for leaving the entry, one more for OK.
    const int beeps = rt::beeps();
    // One second past the last whole second that fits: 21474837 * 100 + 1 = 2147483701, which is
    // 54 above the largest value.
    rt::test::type(d, QStringLiteral("AW:Time"), QStringLiteral("5965:13:57"));
    EXPECT_TRUE(rt::test::waitUntil([&] { return time->hasFocus(); })) << "the keys are back on the entry";
    EXPECT_EQ(time->selectedText(), QStringLiteral("5965:13:57"));
    EXPECT_EQ(rt::beeps(), beeps + 1);
    rt::test::click(d, "OK");
    EXPECT_TRUE(d->isVisible()) << "OK is refused as well";
    EXPECT_EQ(rt::beeps(), beeps + 2);
    // The longest time that fits replaces the refused one. Without an accepted time OK would go on
    // being refused, the window would stay open and the call below would not return.
    rt::test::type(d, QStringLiteral("AW:Time"), QStringLiteral("5965:13:56.46"));
    rt::test::click(d, "OK");
  });
  ASSERT_TRUE(rt::Procedures::call("UpdateAddWizardNoArtist"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  ASSERT_EQ(tracksOf(kInstance).size(), 1u);
  EXPECT_EQ(tracksOf(kInstance)[0].Time, longest);
}

}  // namespace

namespace {

// Five tracks T1 to T5 whose titles match their numbers, so a changed order shows in the titles.
// The other instance's row is also track 1 on side 1, so a move that went by side and track alone
// would touch it.
class AddWizardTrackMoves : public disctest::AddWizardFixture {
 protected:
  void SetUp() override {
    AddWizardFixture::SetUp();
    tvp::ThreadInstance() = kInstance;
    for (int t = 1; t <= 5; ++t) addRow(kInstance, 1, t, QStringLiteral("T%1").arg(t));
    addRow(kInstance + 1, 1, 1, "Other");
  }
};

TEST_F(AddWizardTrackMoves, TheFourMovesRenumberOnlyTheWizardsOwnTracks) {
  // The last two cases have nowhere to go: the first track moved up and the last one moved to the
  // bottom leave the order as it was, and no message appears.
  const struct {
    const char* name;
    int selected;  // 1-based row
    const char* button;
    QStringList after;  // titles in track order
  } cases[] = {
      {"track 3 to the top", 3, "MoveTop", {"T3", "T1", "T2", "T4", "T5"}},
      {"track 3 to the bottom", 3, "MoveBottom", {"T1", "T2", "T4", "T5", "T3"}},
      {"track 3 up one", 3, "MoveUp", {"T1", "T3", "T2", "T4", "T5"}},
      {"track 3 down one", 3, "MoveDown", {"T1", "T2", "T4", "T3", "T5"}},
      {"track 1 up one", 1, "MoveUp", {"T1", "T2", "T3", "T4", "T5"}},
      {"track 5 to the bottom", 5, "MoveBottom", {"T1", "T2", "T3", "T4", "T5"}},
  };
  for (const auto& c : cases) {
    tvp::AddWizardTracks tracks(tvp::AddWizardKind::SingleArtist);
    // No window is shown here, so the list is told by hand that its window has opened, before a
    // row is selected and a button pressed.
    tracks.list().windowOpened();
    tracks.list().select(c.selected);
    tracks.list().press(c.button);
    QStringList expected;
    // The numbers must run from 1 without a gap after the move: T3 to the top gives 1/1 T3, 1/2
    // T1, 1/3 T2, 1/4 T4 and 1/5 T5.
    for (int i = 0; i < c.after.size(); ++i) expected << QStringLiteral("1/%1 %2").arg(i + 1).arg(c.after[i]);
    EXPECT_EQ(rowsOf(kInstance), expected) << c.name;
    EXPECT_EQ(rowsOf(kInstance + 1), QStringList({"1/1 Other"})) << c.name;
    // Back to the order the next case starts from.
    std::vector<tvp::AddWizardRecord> rows;
    // This instance's rows are gathered first and removed once the cursor is done; the other
    // instance's row stays for the next case.
    tvp::AddWizardRecord r;
    rt::Cursor all(tvp::AddWizard, tvp::AddWizardRecord::KeyInstance);
    all.setStart();
    while (all.next(r))
      if (r.Instance == kInstance) rows.push_back(r);
    for (tvp::AddWizardRecord& row : rows) ASSERT_TRUE(tvp::AddWizard.remove(row));
    for (int t = 1; t <= 5; ++t) addRow(kInstance, 1, t, QStringLiteral("T%1").arg(t));
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(AddWizardTrackMoves, EditAllSongsWalksEveryTrackUntilOneIsCancelled) {
  tvp::AddWizardTracks tracks(tvp::AddWizardKind::SingleArtist);
  tracks.list().windowOpened();
  QStringList seen;
  // One action for each of the five windows, queued ahead because the press returns only when the
  // walk has ended. The answer to the closing message is queued ahead for the same reason.
  for (int i = 0; i < 5; ++i)
    rt::test::onNextModal([&](QDialog* d) {
      seen << d->windowTitle();
      rt::test::click(d, "OK");
    });
  prompts.answer(rt::ButtonOk);
  tracks.list().press("EditAll");
  EXPECT_EQ(seen.size(), 5);
  EXPECT_EQ(seen.back(), "Track Will Be Changed  (5)");
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Information");
  EXPECT_EQ(prompts.shown()[0].text, "End of songs on this album.");

  seen.clear();
  // The second walk starts again at track 1, though the first ended at 5. Two actions are enough,
  // as Cancel on track 2 stops it before track 3 opens.
  rt::test::onNextModal([&](QDialog* d) {
    seen << d->windowTitle();
    rt::test::click(d, "OK");
  });
  rt::test::onNextModal([&](QDialog* d) {
    seen << d->windowTitle();
    rt::test::click(d, "Cancel");
  });
  tracks.list().press("EditAll");
  EXPECT_EQ(seen, QStringList({"Track Will Be Changed  (1)", "Track Will Be Changed  (2)"}));
  // The one message counted is still that of the first walk.
  EXPECT_EQ(prompts.shown().size(), 1u) << "no end message after a cancel";
}

}  // namespace
