// The playlist records, the entries list of the playlist form and the two forms: entries are dropped in,
// added after the selected one, moved and deleted with their places kept 1..n; a song on a playlist cannot
// be deleted; a playlist goes with its entries, and a new one given up takes its entries with it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "foundation/BrowseWindow.h"
#include "catalogue/Register.h"
#include "catalogue/SelectFileNumber.h"
#include "catalogue/tests/SongListSource.h"

#include "foundation/ReferentialIntegrity.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Keys.h"
#include "runtime/values/Date.h"
#include "tools/Register.h"
#include "tools/UpdatePlaylist.h"
#include "tools/UpdatePlaylistDetails.h"
#include "tools/tests/PlaylistFixture.h"

using namespace tvp;
using namespace tvp::test;

namespace {

constexpr qint32 kList = 3;

// Six songs stand ready, song n lasting minutes(n), and two playlists. The other playlist holds
// one entry at place 7, beyond the places the tests fill in kList, so a count or a renumbering
// that strayed into the wrong playlist would show at once. kList itself starts empty.
struct Entries : PlaylistTest {
  void SetUp() override {
    PlaylistTest::SetUp();
    for (qint32 id = 1; id <= 6; ++id) addSong(id, QStringLiteral("Artist %1").arg(id), QStringLiteral("Song %1").arg(id), minutes(id));
    addPlaylist(kList, QStringLiteral("Weekly"));
    addPlaylist(kList + 1, QStringLiteral("Other"));
    addEntry(kList + 1, 7, 6);
    loadPlaylist(kList);
  }
  // Opens the list without a form around it, so windowOpened is called by hand. Twenty visible
  // rows are more than the tests put on a playlist, which keeps all entries on the loaded page,
  // the only rows that select can find.
  std::unique_ptr<PlaylistEntryList> open() {
    auto entries = std::make_unique<PlaylistEntryList>();
    entries->list().setVisibleRows(20);
    entries->list().windowOpened();
    return entries;
  }
  // The entries are read into a vector before the first one is removed, so the file does not
  // change under the reading. A failed ASSERT here leaves only this helper, not the test that
  // called it.
  static void clearPlaylist() {
    std::vector<PlaylistDetailsRecord> entries;
    ASSERT_TRUE(ReadEntries(kList, entries));
    for (PlaylistDetailsRecord& e : entries) ASSERT_TRUE(PlaylistDetails.remove(e));
  }
  // Place p gets song p, so an expected "4:3" reads as song 3 now standing at place 4.
  static void fiveEntries() {
    for (qint64 p = 1; p <= 5; ++p) addEntry(kList, p, p);
  }
  // Finds the row by its place, which is the first column, and not by its position on the page.
  // The list counts its rows from 1 and the vector from 0, hence the added 1.
  static void select(PageLoadedBrowse& list, qint64 place) {
    for (size_t i = 0; i < list.rows().size(); ++i)
      if (list.rows()[i].values[0].toInt() == place) return list.select(int(i) + 1);
    FAIL() << "place " << place << " is not on the page";
  }
  // Gives 0 when nothing is selected, which cannot be mistaken for a place, as places start at 1.
  static qint64 selectedPlace(const PageLoadedBrowse& list) {
    return list.selected() ? list.rows()[size_t(list.selected() - 1)].values[0].toInt() : 0;
  }
  // The entry form as the list calls it: an insert adds the given song after the last place, a delete
  // removes the entry.
  static void fakeEntryForm(qint64 song) {
    // The song is captured by value because the procedure runs long after this helper has
    // returned.
    rt::Procedures::add(QStringLiteral("UpdatePlaylistDetails"), [song](rt::Invocation) {
      const int request = rt::RequestCode();
      PlaylistDetailsRecord& e = PLA();
      if (request == rt::RequestInsert) {
        // Like the real form, this one knows nothing of the selected entry: with places 1 to 5 the
        // new entry gets 6. Bringing it to the place after the selected one is left to the list,
        // which is what the tests check.
        e.PlaylistSeq = LastPlace(e.PlaylistID) + 1;
        e.ID = song;
        EXPECT_TRUE(PlaylistDetails.add(e));
      } else if (request == rt::RequestDelete) {
        EXPECT_TRUE(PlaylistDetails.remove(e));
      }
      // The response is set last, after the file calls, so that the caller finds this answer and
      // no other.
      rt::ResponseCode() = rt::ResponseCompleted;
    });
  }
};

}  // namespace

TEST_F(Entries, DroppedSongsGoToTheEndEvenWhenAlreadyThere) {
  auto entries = open();
  EXPECT_TRUE(entries->list().rows().empty());
  EXPECT_EQ(entries->list().popupText(), "&Add|~&Change|~&Delete");
  // Song 4 comes twice on purpose: a playlist may hold the same song at several places, and the
  // second drop must add an entry, not find the old one.
  for (qint64 song : {4, 2, 4}) {
    entries->Drop(song);
    // With places kept 1..n the number of entries is also the last place, so after the third drop
    // the selected place must be 3.
    EXPECT_EQ(selectedPlace(entries->list()), places(kList).size()) << "the dropped entry is selected";
  }
  EXPECT_EQ(places(kList), QStringList({"1:4", "2:2", "3:4"}));
  EXPECT_EQ(places(kList + 1), QStringList({"7:6"})) << "another playlist keeps its entries";
  ASSERT_EQ(entries->list().rows().size(), 3u);
  EXPECT_EQ(entries->list().rows()[1].values[1].toText(), "Artist 2") << "the entry shows its song";
  // Song 4 counts twice, once for each of its entries, giving ten minutes.
  EXPECT_EQ(PlaylistTime(kList), minutes(4) + minutes(2) + minutes(4)) << "the stored times add up";
}

// The last place of a playlist counts an entry too damaged to be read, and only the playlist's own entries.
TEST_F(Entries, TheLastPlaceCountsADamagedEntryOfThePlaylistOnly) {
  fiveEntries();
  // The notes are overwritten by plain SQL on the table, past the record classes, to get a row
  // that they then fail to read.
  auto raw = rt::Connection::open(PlaylistDetails.physicalName(), rt::Connection::Mode::ReadWrite);
  ASSERT_TRUE(raw && raw->exec(QStringLiteral("UPDATE %1 SET PlaylistNotes = x'00ff' WHERE PlaylistID = %2 AND PlaylistSeq = 5")
                                  .arg(rt::quoted(PlaylistDetails.sqlTable()))
                                  .arg(kList)));
  // Entry 5 still counts though it cannot be read. The other playlist answers with its own 7, and
  // a playlist without entries with 0, so that its first entry gets place 1.
  EXPECT_EQ(LastPlace(kList), 5);
  EXPECT_EQ(LastPlace(kList + 1), 7);
  EXPECT_EQ(LastPlace(kList + 2), 0);
  // The new song must go to place 6. Were the damaged entry overlooked, the last place would seem
  // to be 4 and the song would land on place 5, which is taken.
  EXPECT_TRUE(AppendSong(kList, 6));
  // The answer is queued before places reads the entries, because that reading is what meets the
  // damaged record and brings up the message.
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(places(kList), QStringList({"1:1", "2:2", "3:3", "4:4", "6:6"})) << "the damaged entry is left out";
  EXPECT_TRUE(rt::test::waitUntil([&] { return prompts.captions() == QStringList({"Damaged Record"}); }));
}

TEST_F(Entries, MovesKeepThePlacesOneToN) {
  // Each `after` lists place:song for the whole playlist, so a case also shows what happened to
  // the entries passed over. Moving place 4 to the top gives "1:4", pushes songs 1 to 3 down by
  // one and leaves song 5 where it was.
  const struct {
    const char* name;
    qint64 place;
    const char* button;
    QStringList after;
    qint64 selectedAfter;
  } cases[] = {
      {"to the top from 4 of 5", 4, "MoveTop", {"1:4", "2:1", "3:2", "4:3", "5:5"}, 1},
      {"to the bottom from 2", 2, "MoveBottom", {"1:1", "2:3", "3:4", "4:5", "5:2"}, 5},
      {"up one", 3, "MoveUp", {"1:1", "2:3", "3:2", "4:4", "5:5"}, 2},
      {"down one", 3, "MoveDown", {"1:1", "2:2", "3:4", "4:3", "5:5"}, 4},
      {"up one on the first", 1, "MoveUp", {"1:1", "2:2", "3:3", "4:4", "5:5"}, 1},
      {"down one on the last", 5, "MoveDown", {"1:1", "2:2", "3:3", "4:4", "5:5"}, 5},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh 1 to 5 and a newly opened list; otherwise the moves of one
    // case would become the starting order of the next.
    clearPlaylist();
    fiveEntries();
    auto entries = open();
    select(entries->list(), c.place);
    entries->list().press(QString::fromLatin1(c.button));
    EXPECT_EQ(places(kList), c.after) << c.name;
    EXPECT_EQ(selectedPlace(entries->list()), c.selectedAfter) << c.name << ": the moved entry stays selected";
  }
  EXPECT_TRUE(prompts.shown().empty()) << "a move with nothing to pass says nothing";
}

TEST_F(Entries, AddPutsTheNewEntryAfterTheSelectedOneAndDeleteClosesTheGap) {
  auto entries = open();
  fakeEntryForm(6);
  // Nothing can be selected in an empty list, so there is no place to insert after and the entry
  // stays at place 1, where the form stored it.
  entries->list().key(rt::key::Insert);
  EXPECT_EQ(places(kList), QStringList({"1:6"})) << "the first entry of an empty playlist";

  clearPlaylist();
  fiveEntries();
  // The entries were replaced behind the list's back; without the reread its rows would still show
  // the single entry of song 6.
  entries->Reread();
  ASSERT_EQ(places(kList), QStringList({"1:1", "2:2", "3:3", "4:4", "5:5"}));

  entries->list().key('4', QStringLiteral("4"));
  EXPECT_EQ(selectedPlace(entries->list()), 4) << "a typed digit finds the place";
  select(entries->list(), 2);
  // The form stores song 6 at place 6, then the list brings it to place 3, after the selected 2.
  // Songs 3, 4 and 5 move on to places 4, 5 and 6.
  entries->list().press(PageLoadedBrowse::ButtonInsert);
  EXPECT_EQ(places(kList), QStringList({"1:1", "2:2", "3:6", "4:3", "5:4", "6:5"}));
  EXPECT_EQ(selectedPlace(entries->list()), 3);

  select(entries->list(), 6);
  entries->list().press(PageLoadedBrowse::ButtonInsert);
  EXPECT_EQ(places(kList), QStringList({"1:1", "2:2", "3:6", "4:3", "5:4", "6:5", "7:6"})) << "after the last: no move";

  select(entries->list(), 3);
  // Place 3 holds the inserted song 6. Once it is gone, places 4 to 7 become 3 to 6, and the song
  // 6 added last remains.
  entries->list().press(PageLoadedBrowse::ButtonDelete);
  EXPECT_EQ(places(kList), QStringList({"1:1", "2:2", "3:3", "4:4", "5:5", "6:6"}));
  ASSERT_EQ(entries->list().rows().size(), 6u);
  EXPECT_EQ(entries->list().rows()[2].values[0].toInt(), 3) << "the list shows the new places";
}

TEST_F(Entries, ASongOnAPlaylistIsNotDeletedAndAPlaylistGoesWithItsEntries) {
  fiveEntries();
  prompts.answer(rt::ButtonOk);
  // Song 2 stands on kList alone, while the other playlist names song 6. That is why the same song
  // can be deleted at the end, when only kList has gone.
  TUN().ID = 2;
  Tunavist.watch();
  ASSERT_TRUE(Tunavist.get(TUN(), TunavistRecord::KeyID));
  EXPECT_NE(RIDeleteTunavist(), RIDone);
  EXPECT_EQ(prompts.shown().back().caption, "Referential Integrity Delete Error");
  EXPECT_EQ(count(Tunavist), 6);

  prompts.answer(rt::ButtonOk);  // Confirm Delete
  rt::RequestCode() = rt::RequestDelete;
  // The form deletes the playlist held in PLD(), which SetUp loaded. The request code has to be
  // set before the call, as it tells the form what to do.
  UpdatePlaylist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(prompts.shown().back().caption, "Confirm Delete");
  EXPECT_TRUE(places(kList).isEmpty());
  EXPECT_EQ(places(kList + 1), QStringList({"7:6"}));
  // Only the playlist called Other is left.
  EXPECT_EQ(count(PlaylistMaster), 1);

  TUN().ID = 2;
  Tunavist.watch();
  ASSERT_TRUE(Tunavist.get(TUN(), TunavistRecord::KeyID));
  EXPECT_EQ(RIDeleteTunavist(), RIDone) << "no playlist names it any more";
}

// ------------------------------------------------------------------------------------------ the forms

namespace {

// These tests call the registered procedures of the tools, so real forms open, where the tests
// above it use the list alone or a fake entry form.
struct Forms : Entries {
  void SetUp() override {
    Entries::SetUp();
    registerToolsProcedures();
  }
};

}  // namespace

namespace {

// How the user chooses a row in the song picker.
enum class Choice { DoubleClick, SelectButton, PopupSelect, EnterKey };

// Chooses the row of the song picker the next call opens, with real mouse and key events; with
// `activateEntry`, the entry window is activated as the picker closes, before the call has returned, as a
// busy window system may deliver it.
void pickRow(int row, Choice how, QDialog* entry, bool activateEntry) {
  // The handler must be in place before the picker opens, since the opening call does not return
  // until the picker closes. It captures by value because pickRow has returned by the time it
  // runs.
  rt::test::onNextModal(
      [=](QDialog* d) {
        auto* picker = static_cast<BrowseWindow*>(d);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
        // The signal is sent while the picker is closing, which puts the activation of the entry
        // window ahead of the return of the picker's call.
        if (activateEntry) QObject::connect(picker, &QDialog::finished, entry, [entry] { QApplication::setActiveWindow(entry); });
        QTableView* table = picker->table();
        ASSERT_GT(table->model()->rowCount(), row);
        // The mouse events go to the window of the picker, so the centre of the cell is converted
        // from viewport coordinates to those of the picker.
        const QPoint at = table->viewport()->mapTo(picker, table->visualRect(table->model()->index(row, 0)).center());
        switch (how) {
          case Choice::DoubleClick: QTest::mouseDClick(picker->windowHandle(), Qt::LeftButton, {}, at); break;
          case Choice::SelectButton:
            QTest::mouseClick(picker->windowHandle(), Qt::LeftButton, {}, at);
            rt::test::click(picker, QStringLiteral("Select"));
            break;
          case Choice::PopupSelect:
            // As with the dialog, the answer to the popup is arranged before the right click that
            // opens it.
            rt::test::onNextPopup(1);
            QTest::mouseClick(picker->windowHandle(), Qt::RightButton, {}, at);
            break;
          case Choice::EnterKey:
            QTest::mouseClick(picker->windowHandle(), Qt::LeftButton, {}, at);
            QTest::keyClick(table, Qt::Key_Return);
            break;
        }
        // A choice that chose nothing would leave the picker waiting for the user.
        QTimer::singleShot(5000, picker, [picker] {
          // Rejecting the picker lets the blocked call return, so the test fails instead of
          // hanging. The picker is the timer's context object, so a picker destroyed earlier takes
          // the timer with it.
          ADD_FAILURE() << "the song was not chosen";
          picker->reject();
        });
      },
      QStringLiteral("SelectFileNumber"));
}

}  // namespace

// The song picked in the song picker is the entry's song however it was chosen, and also when the entry
// window is activated again before the picker's call has returned; replacing it works the same way.
TEST_F(Forms, TheSongPickedIsTheEntrysSongWhateverTheOrderOfTheWindowEvents) {
  rt::Procedures::add(QStringLiteral("SelectFileNumber"), [](rt::Invocation how) { SelectFileNumber(how); });
  auto entries = open();
  const struct {
    Choice how;
    bool activateEntry;
  } cases[] = {{Choice::DoubleClick, false}, {Choice::DoubleClick, true}, {Choice::SelectButton, true},
               {Choice::PopupSelect, false},  {Choice::PopupSelect, true},  {Choice::EnterKey, true}};
  for (const auto& c : cases) {
    const std::string name = "choice " + std::to_string(int(c.how)) + (c.activateEntry ? ", activated early" : "");
    clearPlaylist();
    entries->Reread();
    rt::test::onNextModal([&](QDialog* d) {
      for (const char* control : {"PLA:PlaylistNotes", "SelectSong", "TUN:Artist", "TUN:Title"}) {
        QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(control));
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << control << " is shown whole";
      }
      // Rows count from 0 and the picker lists the songs in order, so row 3 is song 4. The click
      // on the next line returns only after the picker has closed, and the fields can be checked
      // straight away.
      pickRow(3, c.how, d, c.activateEntry);
      rt::test::click(d, QStringLiteral("SelectSong"));
      EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Artist")->text(), "Artist 4") << name;
      EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Title")->text(), "Song 4") << name;
      rt::test::click(d, QStringLiteral("OK"));
    });
    // The press blocks until the form is closed, so the handler above runs inside it and may use
    // the loop's variables by reference.
    entries->list().press(PageLoadedBrowse::ButtonInsert);
    EXPECT_EQ(places(kList), QStringList({"1:4"})) << name;
    ASSERT_EQ(entries->list().rows().size(), 1u) << name;
    EXPECT_EQ(entries->list().rows().at(0).values[3].toInt(), minutes(4)) << name << ": the list shows the song's time";

    rt::test::onNextModal([&](QDialog* d) {
      EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Title")->text(), "Song 4") << name;
      // Row 1 is song 2. A different song from the first is needed here, as otherwise a choice
      // that was lost would look the same as one that worked.
      pickRow(1, c.how, d, c.activateEntry);
      rt::test::click(d, QStringLiteral("SelectSong"));
      EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Title")->text(), "Song 2") << name;
      rt::test::click(d, QStringLiteral("OK"));
    });
    entries->list().press(PageLoadedBrowse::ButtonChange);
    EXPECT_EQ(places(kList), QStringList({"1:2"})) << name;
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Forms, ANewPlaylistGivenUpTakesTheEntriesItGotWithIt) {
  // SetUp left the playlist kList in PLD(); a new playlist must not start with its values.
  PLD().clear();
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Adding a Playlist Record");
    EXPECT_EQ(PLD().PlaylistID, kList + 2) << "numbered after the highest";
    PlaylistEntryList* entries = d->findChild<PlaylistEntryList*>();
    ASSERT_NE(entries, nullptr);
    entries->Drop(1);
    entries->Drop(2);
    // Songs 1 and 2 last one and two minutes. The total follows the drops at once, while the form
    // is still open.
    EXPECT_EQ(d->findChild<QLineEdit*>("TotalTime")->text(), "0:03:00");
    rt::test::click(d, "Cancel");
  });
  rt::RequestCode() = rt::RequestInsert;
  UpdatePlaylist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(count(PlaylistMaster), 2);
  // The number is one above the highest stored, so after the cancel the next new playlist gets
  // kList + 2 again and would take over any entries left under it.
  EXPECT_TRUE(places(kList + 2).isEmpty()) << "the next new playlist must not find them";
}

TEST_F(Forms, OkStoresTheDescriptionAndTodayAndADuplicateNameIsRefused) {
  PLD().clear();
  prompts.answer(rt::ButtonOk);
  rt::test::onNextModal([](QDialog* d) {
    // "Weekly" exists from SetUp. The lower case spelling must be refused as well, so the names
    // are compared without regard to case.
    rt::test::type(d, "PLD:PlaylistDescription", "weekly");
    rt::test::click(d, "OK");
    // The refused OK leaves the form open, and the same form is then completed with another name.
    rt::test::type(d, "PLD:PlaylistDescription", "Top Songs");
    rt::test::chooseTab(d, "Notes");
    rt::test::type(d, "PLD:Notes", "for the car");
    rt::test::click(d, "OK");
  });
  rt::RequestCode() = rt::RequestInsert;
  UpdatePlaylist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Duplicate Key Error");
  EXPECT_TRUE(prompts.shown()[0].text.contains("Playlists"));
  // The playlist is loaded again before the checks, so that they concern what was stored and not
  // what the form left in PLD().
  loadPlaylist(kList + 2);
  EXPECT_EQ(PLD().PlaylistDescription.text(), "Top Songs");
  EXPECT_EQ(PLD().Notes.text(), "for the car");
  EXPECT_EQ(PLD().LastEditDate, rt::today());
}

TEST_F(Forms, CancelOnAChangedPlaylistKeepsTheEntryChangesMadeMeanwhile) {
  fiveEntries();
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Changing a Playlist Record");
    // Songs 1 to 5 last 1 + 2 + 3 + 4 + 5 = 15 minutes.
    EXPECT_EQ(d->findChild<QLineEdit*>("TotalTime")->text(), "0:15:00");
    rt::test::type(d, "PLD:PlaylistDescription", "Renamed");
    // The test selects no entry itself: the form opens with the first one selected, so song 1 goes
    // to place 5. The move is stored at once, while the description waits for an OK that never
    // comes.
    rt::test::click(d, "MoveBottom");
    rt::test::click(d, "Cancel");
  });
  rt::RequestCode() = rt::RequestChange;
  UpdatePlaylist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(places(kList), QStringList({"1:2", "2:3", "3:4", "4:5", "5:1"}));
  loadPlaylist(kList);
  EXPECT_EQ(PLD().PlaylistDescription.text(), "Weekly");
}

// The playlist deleted (with its entries) from another window while its form is open: OK says so and
// closes the form, whether or not it was edited, and stores nothing again.
TEST_F(Forms, OkOnAPlaylistDeletedMeanwhileSaysSoAndClosesTheForm) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "not edited");
    // The first round ends with kList deleted, so the second has to add it again.
    if (PlaylistMaster.records() == 1) addPlaylist(kList, QStringLiteral("Weekly"));
    fiveEntries();
    loadPlaylist(kList);
    // OK stamps the playlist with today's date. With that date already stored, the form of the
    // first round has nothing to change, and the unedited case is really unedited.
    PLD().LastEditDate = rt::today();
    ASSERT_TRUE(PlaylistMaster.put(PLD()));
    loadPlaylist(kList);
    prompts.answer(rt::ButtonOk);
    bool closed = false;
    rt::test::onNextModal([&](QDialog* d) {
      if (edited) rt::test::type(d, "PLD:PlaylistDescription", "Renamed");
      {
        // The delete runs under another thread of the runtime, as from a window of its own. The
        // block ends before OK is clicked, so the form's code runs on its own thread again.
        rt::Thread::Scope elsewhere(*rt::Thread::create());
        PLD().PlaylistID = kList;
        ASSERT_TRUE(PlaylistMaster.get(PLD(), PlaylistMasterRecord::KeyPlaylistID));
        ASSERT_EQ(RIDeletePlaylistMaster(), RIDone);
      }
      rt::test::click(d, "OK");
      closed = !d->isVisible();
      // A form that stayed open would block UpdatePlaylist for good; cancelling it lets the test
      // go on and report the failure.
      if (!closed) rt::test::click(d, "Cancel");
    });
    // The prompts of both rounds add up, so each round counts from where it began.
    const size_t before = prompts.shown().size();
    rt::RequestCode() = rt::RequestChange;
    UpdatePlaylist();
    EXPECT_TRUE(closed);
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_EQ(prompts.shown().back().caption, "Record Was Not Updated");
    EXPECT_TRUE(prompts.shown().back().text.startsWith("This record was deleted")) << prompts.shown().back().text.toStdString();
    EXPECT_EQ(PlaylistMaster.records(), 1) << "only the other playlist is left";
    EXPECT_TRUE(places(kList).isEmpty());
  }
}

TEST_F(Forms, TheEntryFormTakesTheChosenSongAndACancelledNewEntryGoes) {
  // Stands in for the picker: it leaves song 5 in TUN() and answers as completed, without opening
  // a window.
  rt::Procedures::add(QStringLiteral("SelectFileNumber"), [](rt::Invocation) {
    EXPECT_EQ(rt::RequestCode(), rt::RequestSelect);
    TUN().ID = 5;
    rt::ResponseCode() = rt::ResponseCompleted;
  });
  auto entries = open();
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Adding a Playlist Detail");
    // The entry exists from the moment the form opens, with song number 0 meaning none, so Cancel
    // has to delete it again.
    EXPECT_EQ(places(kList), QStringList({"1:0"})) << "stored at once, without a song";
    rt::test::click(d, "Cancel");
  });
  entries->list().press(PageLoadedBrowse::ButtonInsert);
  EXPECT_TRUE(places(kList).isEmpty());

  rt::test::onNextModal([](QDialog* d) {
    rt::test::click(d, "SelectSong");
    EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Artist")->text(), "Artist 5");
    rt::test::type(d, "PLA:PlaylistNotes", "great");
    rt::test::click(d, "OK");
  });
  entries->list().press(PageLoadedBrowse::ButtonInsert);
  EXPECT_EQ(places(kList), QStringList({"1:5"}));
  EXPECT_EQ(notes(kList), QStringList({"great"}));

  rt::test::onNextModal([this](QDialog* d) {
    EXPECT_EQ(places(kList), QStringList({"1:5", "2:0"})) << "numbered after the last of its own playlist";
    // No sends the user back to the form, with the focus on the button that chooses a song; Yes
    // accepts the entry as it is. Each OK asks anew, hence two prompts in the end.
    prompts.answer(rt::ButtonNo);
    rt::test::click(d, "OK");
    EXPECT_TRUE(d->isVisible()) << "an entry without a song waits for one";
    EXPECT_EQ(d->focusWidget(), d->findChild<QWidget*>("SelectSong"));
    prompts.answer(rt::ButtonYes);
    rt::test::click(d, "OK");
  });
  entries->list().press(PageLoadedBrowse::ButtonInsert);
  EXPECT_EQ(places(kList), QStringList({"1:5", "2:0"})) << "stored without a song as the user said";
  EXPECT_EQ(prompts.captions(), QStringList({"No Song Selected", "No Song Selected"}));
}

// A song dragged by hand from the song list, started on a thread of its own, onto the entries list of the form
// that another list called: the song list stays usable while the form is open, and the song goes to the end
// of the playlist, also when it is there already. A drag of anything else is refused.
TEST_F(Forms, ASongDraggedFromTheSongListOntoTheEntriesGoesToTheEndOfThePlaylist) {
  // Song 4 is on the playlist already, so dragging it later tests the repeated song.
  addEntry(kList, 1, 4);
  SongListSource songs(QStringLiteral("BrowsePlayLists"), 6);
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    auto* entries = d->findChild<QTableView*>("Entries");
    QMimeData text;
    // The text is the number of an existing song, yet plain text must be refused: what counts is
    // the kind of data dragged, not whether it could be read as a song.
    text.setText(QStringLiteral("2"));
    EXPECT_FALSE(rt::test::dropOn(entries->viewport(), text));
    for (const QString& title : {QStringLiteral("Song 2"), QStringLiteral("Song 4")}) {
      EXPECT_TRUE(rt::test::dropOn(entries->viewport(), songs.drag(title))) << title.toStdString();
      const QModelIndex last = entries->model()->index(entries->model()->rowCount() - 1, 2);
      EXPECT_EQ(last.data().toString().trimmed(), title) << "shown last";
      EXPECT_EQ(entries->currentIndex().row(), last.row()) << "and highlighted";
    }
    // Song 4 twice and song 2 once: 4 + 2 + 4 = 10 minutes.
    EXPECT_EQ(d->findChild<QLineEdit*>("TotalTime")->text(), "0:10:00");
    rt::test::click(d, "Cancel");
  });
  rt::RequestCode() = rt::RequestChange;
  UpdatePlaylist();
  EXPECT_EQ(places(kList), QStringList({"1:4", "2:2", "3:4"})) << "stored at once, whatever the form's answer";
}

// A delete refused in the song list, another window on another thread, is that list's affair: the new playlist
// open meanwhile is stored by its OK as the user left it, with no question about a delete it never asked for.
TEST_F(Forms, ADeleteRefusedInTheSongListLeavesTheOpenPlaylistFormAsItWas) {
  registerCatalogueProcedures();
  PLD().clear();
  SongListSource songs(QStringLiteral("BrowsePlayLists"), 6);
  prompts.answer(rt::ButtonOk);  // Confirm Delete
  prompts.answer(rt::ButtonOk);  // the song is on the playlist
  prompts.answer(rt::ButtonNo);  // try the delete again?
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    // The drop stores the entry at once, though the playlist is still being added. That entry is
    // what makes the delete of song 4 fail on the next line.
    ASSERT_TRUE(rt::test::dropOn(d->findChild<QTableView*>("Entries")->viewport(), songs.drag(QStringLiteral("Song 4"))));
    songs.press(QStringLiteral("Song 4"), QStringLiteral("Delete"));
    rt::test::type(d, "PLD:PlaylistDescription", "Party");
    rt::test::click(d, "OK");
    if (d->isVisible()) rt::test::click(d, "Cancel");
  });
  rt::RequestCode() = rt::RequestInsert;
  UpdatePlaylist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  // All three prompts come from the song list. A fourth one, or another order, would mean that the
  // refused delete had reached the form.
  EXPECT_EQ(prompts.captions(), QStringList({"Confirm Delete", "Referential Integrity Delete Error", "Record Update Error"}));
  loadPlaylist(kList + 2);
  EXPECT_EQ(PLD().PlaylistDescription.text(), "Party");
  EXPECT_EQ(places(kList + 2), QStringList({"1:4"}));
  EXPECT_EQ(count(Tunavist), 6);
}
