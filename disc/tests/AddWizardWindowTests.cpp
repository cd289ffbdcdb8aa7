// The add wizard windows as the user meets them: called by the song form's add modes, tracks entered one
// after another and finished into an album, two wizards open at once, and the tracks read from the disc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "catalogue/Register.h"
#include "catalogue/UpdateSong.h"
#include "catalogue/XploreAlbums.h"
#include "catalogue/XploreBrowse.h"
#include "disc/AddWizard.h"
#include "disc/tests/AddWizardFixture.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

using disctest::minutes;

// Drives real wizard windows from the test. An action for a dialog is queued with onNextModal
// before the click, key or call that opens it, because that call can run the dialog's whole life
// before it returns. Queued actions are used up in the order they were queued, so their number and
// order must match the dialogs a test brings up.
class AddWizardWindows : public disctest::AddWizardFixture {
 protected:
  void SetUp() override {
    AddWizardFixture::SetUp();
    tvp::registerCatalogueProcedures();
    tvp::ArtistsRecord a;
    a.Artist = "The Band";
    ASSERT_TRUE(tvp::Artists.add(a));
  }
  // The track form's entries filled and accepted.
  static std::function<void(QDialog*)> track(const QString& title, const QString& time, const QString& artist = {}) {
    // The strings are captured by value because the action runs later, when the form opens, long
    // after this call has returned.
    return [=](QDialog* d) {
      // The artist is typed only where the form has such an entry, so one list of tracks can serve
      // both wizards. With the single artist wizard an artist such as "Ann" is dropped, and the
      // song is stored as "1 One " with a blank artist.
      if (d->findChild<QLineEdit*>("AW:Artist")) rt::test::type(d, "AW:Artist", artist);
      rt::test::type(d, "AW:Title", title);
      rt::test::type(d, "AW:Time", time);
      rt::test::click(d, "OK");
    };
  }
  static void cancel(QDialog* d) { rt::test::click(d, "Cancel"); }
  // What the user does in a window runs on that window's thread.
  static void in(tvp::AddWizardWindow* w, const std::function<void()>& act) {
    rt::Thread::Scope scope(w->thread());
    act();
  }
  // Songs tab, Add: a track form filled in for each track, then Cancel in the one after.
  static void enterTracks(tvp::AddWizardWindow* w, const std::vector<std::function<void(QDialog*)>>& tracks) {
    // An accepted track form is followed by a fresh one for the next track, so entering n tracks
    // takes n + 1 actions: n forms filled in and one cancelled. Without the last action the extra
    // form would stay open with nothing to answer it.
    for (const auto& t : tracks) rt::test::onNextModal(t);
    rt::test::onNextModal(cancel);
    in(w, [&] {
      rt::test::chooseTab(w, "Songs");
      rt::test::click(w, "Insert");
    });
    // The count reaches zero once the closing Cancel has been taken up. A fatal failure here
    // leaves this helper only; the calling test goes on to its own checks of the rows.
    ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
  }
  static QStringList shownRows(tvp::AddWizardWindow* w) {
    QStringList out;
    for (const tvp::BrowseRow& r : w->tracks().list().rows()) {
      QStringList cells;
      // The last two values of a row are left out. The bound is written as i + 2 < size because
      // size() - 2 would wrap round to a huge number for a row of fewer than two values. A
      // five-value row gives three cells, such as "1|Intro|1:30".
      for (size_t i = 0; i + 2 < r.values.size(); ++i) cells << r.values[i].toText().trimmed();
      out << cells.join('|');
    }
    return out;
  }
  static qint64 songsTitled(const QString& title) {
    qint64 n = 0;
    // Counts the songs whose text contains the title anywhere, so "Old" finds both "Old one" and
    // "Old two".
    for (const QString& s : songTexts()) n += s.contains(title) ? 1 : 0;
    return n;
  }
};

// UpdateSong opens the wizard and comes back only when it has closed, so the checks on the open
// window sit in the queued action and the checks on the stored album follow the call.
TEST_F(AddWizardWindows, TheSongFormsAddModeOpensItsWizardWhichEntersTheAlbumTrackByTrack) {
  addSong(1, 0, 1, 1, "Old one");
  addSong(2, 0, 1, 2, "Old two");
  // The song buffer is cleared below, so the artist, album and file number the wizard shows can
  // only have come from this album buffer.
  tvp::AlbumRecord& alb = tvp::ALB();
  alb.Artist = "The Band";
  alb.Album = "Stage";
  alb.FileNumber = "F7";
  tvp::AppSettings.AddMode = "Single Artist";
  // Blank in memory only. The wizard's box is ticked regardless, and afterwards the setting is not
  // put back to this blank but read from the settings file, which is why "1" is expected at the
  // end.
  tvp::AppSettings.AutoAddToAlbums = "";
  tvp::SongAlbumContext() = tvp::FreeSong;
  tvp::TUN().clear();

  rt::test::onNextModal([this](QDialog* d) {
    auto* w = static_cast<tvp::AddWizardWindow*>(d);
    EXPECT_EQ(d->windowTitle(), "Add Album by Single Artist");
    EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Artist")->text(), "The Band");
    EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Album")->text(), "Stage");
    EXPECT_EQ(d->findChild<QLineEdit*>("TUN:FileNumber")->text(), "F7");
    EXPECT_EQ(d->findChild<QLineEdit*>("TUN:ReleaseDate")->text().trimmed(),
              QString::number(rt::yearOf(rt::today())));
    EXPECT_EQ(d->findChild<QComboBox*>("TUN:Media")->currentText(), "CD");
    EXPECT_TRUE(d->findChild<QCheckBox*>("AddToAlbums")->isChecked()) << "ticked whatever the setting was";
    EXPECT_EQ(songsTitled("Old"), 2);
    EXPECT_EQ(tvp::Tunavist.records(), 3) << "the placeholder song";
    // With no track in the list yet there is nothing for Change to work on.
    EXPECT_FALSE(d->findChild<QPushButton*>("Change")->isEnabled());

    rt::test::onNextModal(track("Intro", "0:01:30"));
    // A track accepted with neither title nor time still takes its place: it is listed as "2||",
    // the next one becomes 3, and it is stored under the title "Track 2".
    rt::test::onNextModal(track("", ""));
    rt::test::onNextModal(track("Outro", "0:02:05"));
    rt::test::onNextModal(cancel);
    rt::test::chooseTab(d, "Songs");
    rt::test::click(d, "Insert");
    ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
    EXPECT_EQ(shownRows(w), QStringList({"1|Intro|1:30", "2||", "3|Outro|2:05"}));
    rt::test::click(d, "OK");
  });
  rt::RequestCode() = rt::RequestInsert;
  // The response is cancelled even though OK stored an album and three songs: the song this insert
  // request primed is not among them, as the placeholder is removed.
  EXPECT_EQ(tvp::UpdateSong(), rt::ResponseCancelled);

  EXPECT_EQ(albumTexts(), QStringList({"1 The Band - Stage"}));
  // Each text reads number, album/track, title, artist and time: "5: 1/2 Track 2" is song 5, the
  // second track of album 1. The old songs hold 1 and 2 and the placeholder held 3 while the
  // wizard stored its own, so those begin at 4.
  EXPECT_EQ(songTexts(), QStringList({"1: 0/1 Old one by  [0 ]", "2: 0/2 Old two by  [0 ]",
                                      "4: 1/1 Intro by The Band [" + QString::number(minutes(1, 30)) + " 01:30]",
                                      "5: 1/2 Track 2 by The Band [0 ]",
                                      "6: 1/3 Outro by The Band [" + QString::number(minutes(2, 5)) + " 02:05]"}))
      << "the placeholder (3) is gone; the first song found its number taken";
  // OK clears the wizard's work file completely, both the typed tracks and the extra row that
  // holds the wizard's number.
  EXPECT_EQ(tvp::AddWizard.records(), 0);
  EXPECT_TRUE(tvp::AppSettings.AutoAddToAlbums == "1") << "read back from the settings file (none: on)";
}

// Runs the four paths through one insert request. In "Ask Each Time" mode the choice dialog comes
// before the wizard, so its action must be queued first.
TEST_F(AddWizardWindows, EachAddModeOpensItsOwnWizardAndCancelLeavesNoSong) {
  const struct {
    const char* mode;
    const char* chosen;  // answered in "Select Add Mode"
    const char* caption;
  } cases[] = {{"Single Artist", nullptr, "Add Album by Single Artist"},
               {"Compilation", nullptr, "Add Compilation"},
               {"Ask Each Time", "Compilation", "Add Compilation"},
               {"Ask Each Time", "Single Artist", "Add Album by Single Artist"}};
  for (const auto& c : cases) {
    tvp::AppSettings.AddMode = c.mode;
    tvp::SongAlbumContext() = tvp::FreeSong;
    tvp::TUN().clear();
    tvp::ALB().clear();
    // The action is tied to the dialog named SelectAddMode. The two modes that name a wizard
    // directly queue nothing here, as no question comes up for them.
    if (c.chosen)
      rt::test::onNextModal(
          [&](QDialog* d) {
            rt::test::tick(d, c.chosen);
            rt::test::click(d, "Ok");
          },
          "SelectAddMode");
    // Filled in by the wizard's action and compared after the call. If no wizard opens it stays
    // empty and the comparison fails, so a window that never appeared cannot go unnoticed.
    QString caption;
    rt::test::onNextModal([&](QDialog* d) {
      caption = d->windowTitle();
      EXPECT_EQ(tvp::Tunavist.records(), 1) << c.mode << ": the insert request primed a placeholder";
      // Only the single artist wizard has an artist entry for the album as a whole; in a
      // compilation the artist belongs to the track.
      EXPECT_EQ(d->findChild<QLineEdit*>("TUN:Artist") != nullptr, QString(c.caption) != "Add Compilation");
      rt::test::click(d, "Cancel");
    });
    rt::RequestCode() = rt::RequestInsert;
    tvp::UpdateSong();
    EXPECT_EQ(caption, c.caption) << c.mode;
    EXPECT_EQ(tvp::Tunavist.records(), 0) << c.mode << ": the placeholder is removed";
  }
}

// Both wizards write their tracks to the same work file, AddWizard, and each must list, store and
// clear only its own. The steps finish one while the other stays open, then follow what happens to
// tracks left behind.
TEST_F(AddWizardWindows, TwoWizardsOpenAtOnceKeepTheirOwnTracks) {
  tvp::AddWizardWindow* single = disctest::startWizard("AddSingleArtist");
  tvp::AddWizardWindow* compilation = disctest::startWizard("AddCompilation");
  ASSERT_TRUE(single && compilation);
  EXPECT_TRUE(single->findChild<QLineEdit*>("TUN:Artist")->text().isEmpty()) << "started with a cleared song";
  EXPECT_EQ(single->findChild<QComboBox*>("TUN:Media")->currentText(), "CD");

  enterTracks(single, {track("Solo one", "0:03:00"), track("Solo two", "0:03:10")});
  enterTracks(compilation, {track("Hit", "0:02:30", "Singer")});
  EXPECT_EQ(shownRows(single), QStringList({"1|Solo one|3:00", "2|Solo two|3:10"}));
  // The compilation's rows have four cells, with the track's artist second; the single artist
  // wizard's rows have three.
  EXPECT_EQ(shownRows(compilation), QStringList({"1|Singer|Hit|2:30"}));

  // A QPointer turns null when its widget is destroyed, which is how the test learns that the
  // window has gone. It has to be set before the click that closes the window.
  QPointer<QWidget> closing = compilation;
  in(compilation, [&] {
    // Entering tracks left the window on its Songs tab, so the General tab is brought back before
    // its album entry is typed into.
    rt::test::chooseTab(compilation, "General");
    rt::test::type(compilation, "TUN:Album", "Hits");
    rt::test::click(compilation, "OK");
  });
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
  EXPECT_EQ(albumTexts(), QStringList({"1 Various - Hits"}));
  EXPECT_EQ(songTexts(), QStringList({"1: 1/1 Hit by Singer [" + QString::number(minutes(2, 30)) + " 02:30]"}));

  // The list is made to read again, so that the check does not rest on rows it has held since
  // before the other wizard's OK cleared its tracks.
  in(single, [&] {
    single->tracks().list().forceRefresh();
    single->tracks().list().refresh();
  });
  EXPECT_EQ(shownRows(single), QStringList({"1|Solo one|3:00", "2|Solo two|3:10"}));
  EXPECT_EQ(tvp::AddWizard.records(), 3) << "the open wizard's two tracks and the row that holds its number";

  // A third wizard started while the first is open lists none of its tracks; closed without any of its own,
  // it leaves nothing.
  tvp::AddWizardWindow* third = disctest::startWizard("AddSingleArtist");
  ASSERT_NE(third, nullptr);
  rt::test::chooseTab(third, "Songs");
  // The first wizard's two tracks are in the file, but they belong to a window that is still open.
  // Once that window is closed without OK, the next wizard started does list them.
  EXPECT_TRUE(shownRows(third).isEmpty());
  closing = third;
  rt::test::click(third, "Cancel");
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
  // Still the first wizard's two tracks and its number row: the third wizard, which had no tracks,
  // took its own number row with it.
  EXPECT_EQ(tvp::AddWizard.records(), 3);
  closing = single;
  rt::test::click(single, "Cancel");
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
  EXPECT_EQ(tvp::AddWizard.records(), 3) << "a wizard closed without OK leaves its tracks";
  tvp::AddWizardWindow* next = disctest::startWizard("AddSingleArtist");
  ASSERT_NE(next, nullptr);
  rt::test::chooseTab(next, "Songs");
  EXPECT_EQ(shownRows(next), QStringList({"1|Solo one|3:00", "2|Solo two|3:10"})) << "the next wizard lists them";
  closing = next;
  rt::test::press(next, Qt::Key_Escape);
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
}

// F6 or F4, three tracks typed on the Songs tab, and the wizard closed without OK (Escape, Cancel, its close
// box): the tracks stay, and the next wizard started lists them, takes the next track after them and stores
// them all with its album.
TEST_F(AddWizardWindows, TheTracksOfAWizardClosedWithoutOKAreListedAndStoredByTheNextOne) {
  // Both wizards are taken through each way of leaving. Each round ends with OK, which empties the
  // work file, so no tracks are carried into the next round.
  const struct {
    const char* procedure;
    const char* how;
  } cases[] = {{"AddSingleArtist", "Escape"}, {"AddSingleArtist", "Cancel"}, {"AddSingleArtist", "close box"},
               {"AddCompilation", "Escape"},  {"AddCompilation", "Cancel"},  {"AddCompilation", "close box"}};
  auto leave = [&](tvp::AddWizardWindow* w, const QString& how) {
    QPointer<QWidget> closing = w;
    in(w, [&] {
      if (how == "Escape") {
        rt::test::press(w, Qt::Key_Escape);
      } else if (how == "close box") {
        // The window manager's close box: a close event on the wizard's window.
        QCloseEvent close;
        // The event goes to the window handle, not to the widget, so it takes the path Qt uses for
        // a close request from the platform.
        QApplication::sendEvent(w->windowHandle(), &close);
      } else {
        rt::test::click(w, how);
      }
    });
    EXPECT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); })) << how.toStdString();
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.procedure) + ", " + c.how);
    const bool compilation = QString(c.procedure) == "AddCompilation";
    tvp::AddWizardWindow* w = disctest::startWizard(c.procedure);
    ASSERT_NE(w, nullptr);
    enterTracks(w, {track("One", "0:03:00", "Ann"), track("Two", "0:03:10", "Bob"), track("Three", "", "Cy")});
    // The third track was typed without a time, so its last cell is empty. The same list is
    // expected again from the next wizard, which shows that the numbers, titles, times and artists
    // were all kept.
    const QStringList typed = compilation ? QStringList({"1|Ann|One|3:00", "2|Bob|Two|3:10", "3|Cy|Three|"})
                                          : QStringList({"1|One|3:00", "2|Two|3:10", "3|Three|"});
    EXPECT_EQ(shownRows(w), typed);
    leave(w, c.how);
    EXPECT_EQ(tvp::AddWizard.records(), 4) << "three tracks and the row that holds their number";

    w = disctest::startWizard(c.procedure);
    ASSERT_NE(w, nullptr);
    rt::test::chooseTab(w, "Songs");
    EXPECT_EQ(shownRows(w), typed);
    // Typed into the second wizard, this track is numbered 4, after the three it took over.
    enterTracks(w, {track("Four", "0:01:00", "Di")});
    // Songs stored in earlier rounds stay in the file, so each round gets its own album name,
    // "Left 1" to "Left 6", and the filter below picks out just that round's songs.
    const QString album = QStringLiteral("Left %1").arg(++n);
    QPointer<QWidget> closing = w;
    in(w, [&] {
      rt::test::chooseTab(w, "General");
      rt::test::type(w, "TUN:Album", album);
      rt::test::click(w, "OK");
    });
    ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
    QStringList stored;
    for (const tvp::TunavistRecord& s : songs())
      if (s.Album.text() == album) stored << QStringLiteral("%1 %2 %3").arg(s.TrackNumber).arg(s.Title.text(), s.Artist.text());
    // No album artist was typed, so the single artist wizard's songs end in a space with a blank
    // artist after it.
    EXPECT_EQ(stored, compilation ? QStringList({"1 One Ann", "2 Two Bob", "3 Three Cy", "4 Four Di"})
                                  : QStringList({"1 One ", "2 Two ", "3 Three ", "4 Four "}));
    EXPECT_EQ(tvp::AddWizard.records(), 0);
  }
}

// A new category gets the number above the highest in use: with Rock at 3, Blues becomes 4 and
// then Jazz 5. The second round depends on the category added by the first.
TEST_F(AddWizardWindows, StartedWithoutARequestOKChecksATypedCategoryAndTheSongsGoOnSideOne) {
  addCategory(3, "Rock");
  const struct {
    const char* procedure;
    const char* category;
    qint32 id;
  } cases[] = {{"AddSingleArtist", "Blues", 4}, {"AddCompilation", "Jazz", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.procedure);
    // Without an insert request no placeholder song is primed, so the count must still be the same
    // while the wizard is open and after No has been answered.
    const qint64 songsBefore = tvp::Tunavist.records();
    rt::test::onNextModal([&](QDialog* d) {
      ASSERT_TRUE(rt::test::activate(d));
      rt::test::onNextModal(track("One", "0:03:25", "Singer"));
      rt::test::onNextModal(cancel);
      rt::test::chooseTab(d, "Songs");
      rt::test::click(d, "Insert");
      ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
      rt::test::chooseTab(d, "General");
      rt::test::type(d, "TUN:Album", c.category + QStringLiteral(" Hits"));
      // Leave::Stay keeps the focus in the entry, so the category has not been checked yet when OK
      // is clicked. If the entry were left here, the question would come before the click and the
      // count of prompts below would not hold.
      rt::test::type(d, "CAT:Category", c.category, rt::test::Leave::Stay);
      auto* ok = d->findChild<QPushButton*>("OK");
      const size_t asked = prompts.shown().size();
      // The answer has to be ready before the click, since the question is asked and answered
      // while the click is being handled.
      prompts.answer(rt::ButtonNo);
      rt::test::clickOn(ok);
      ASSERT_EQ(prompts.shown().size(), asked + 1) << "the typed category is checked";
      EXPECT_EQ(prompts.shown().back().text, "Add new category?");
      ASSERT_TRUE(d->isVisible()) << "No keeps the wizard open";
      EXPECT_EQ(d->findChild<QComboBox*>("CAT:Category")->currentText(), c.category) << "No keeps the typed name";
      EXPECT_EQ(tvp::Tunavist.records(), songsBefore);
      // With Yes the same click adds the category, stores the album and closes the wizard.
      prompts.answer(rt::ButtonYes);
      rt::test::clickOn(ok);
    });
    rt::RequestCode() = 0;
    ASSERT_TRUE(rt::Procedures::call(c.procedure));
    EXPECT_TRUE(prompts.done());

    tvp::AlbumRecord a;
    a.Album = c.category + QStringLiteral(" Hits");
    // The album is looked up by its name and artist together. The single artist wizard was given
    // no artist, so its album is found under a blank one.
    a.Artist = QString(c.procedure) == "AddCompilation" ? "Various" : "";
    ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbum)) << albumTexts().join("; ").toStdString();
    EXPECT_EQ(a.CategoryID, c.id);
    tvp::TunavistRecord s;
    // Walks through the songs by number and picks out those of the new album, so songs from an
    // earlier round are not counted.
    rt::Cursor songs(tvp::Tunavist, tvp::TunavistRecord::KeyID);
    songs.setStart();
    int found = 0;
    while (songs.next(s))
      if (s.AlbumID == a.AlbumID) {
        ++found;
        EXPECT_EQ(s.CategoryID, c.id);
        EXPECT_EQ(s.Side, 1);
      }
    EXPECT_EQ(found, 1);
  }
  tvp::CategoriesRecord blues;
  blues.CategoryID = 4;
  ASSERT_TRUE(tvp::Categories.get(blues, tvp::CategoriesRecord::KeyCategoryID));
  EXPECT_EQ(blues.Category, "Blues");
}

// Follows each typed time through three forms: the entry's text after it is left, the list's
// minutes and seconds, and the stored value. An entry of two parts is not read one way only:
// "3:25" becomes 0:03:25, while "2:00" becomes 2:00:00.
TEST_F(AddWizardWindows, ATrackTimeTypedAsMinutesAndSecondsIsReadSoAndListedWhole) {
  struct Case {
    const char* typed;
    const char* shown;  // in the entry once it is left for the title: what it read, as hours, minutes and seconds
  } const cases[] = {{"3:25", "0:03:25"}, {"0:03:25", "0:03:25"}, {"1:59:59", "1:59:59"}, {"2:00", "2:00:00"}};
  rt::test::onNextModal([&](QDialog* d) {
    auto* w = static_cast<tvp::AddWizardWindow*>(d);
    for (const Case& c : cases)
      rt::test::onNextModal([&c](QDialog* form) {
        QLineEdit* time = form->findChild<QLineEdit*>("AW:Time");
        rt::test::type(form, "AW:Time", c.typed, rt::test::Leave::Stay);
        // Shift+Tab goes back to the title. Leaving the entry is what turns the typed text into a
        // time and shows it in full, so the text is read only after this.
        rt::test::press(form, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(time->text().trimmed(), c.shown) << c.typed;
        rt::test::click(form, QStringLiteral("OK"));
      });
    rt::test::onNextModal(cancel);
    rt::test::chooseTab(d, "Songs");
    rt::test::click(d, "Insert");
    ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
    QStringList listed;
    for (const QString& row : shownRows(w)) listed << row.section('|', -1);
    // Hours are counted into the minutes: 1:59:59 is 60 + 59 = 119 minutes and 59 seconds, and
    // 2:00:00 is listed as 120:00.
    EXPECT_EQ(listed, QStringList({"3:25", "3:25", "119:59", "120:00"}));
    QStringList stored;
    // Read on the wizard's own thread, where ThreadInstance gives the number its tracks are filed
    // under.
    for (const tvp::AddWizardRecord& r : tracksOf(tvp::ThreadInstance())) stored << QString::number(r.Time);
    EXPECT_EQ(stored, QStringList({QString::number(minutes(3, 25)), QString::number(minutes(3, 25)),
                                   QString::number(rt::timeValue(1, 59, 59)), QString::number(rt::timeValue(2, 0, 0))}));
    rt::test::click(d, "Cancel");
  });
  ASSERT_TRUE(rt::Procedures::call("AddSingleArtist"));
}

// Reading the disc makes one row for each track, with a numbered title, the compilation's artist
// and the time from the disc. Editing then replaces the first row, and the others must reach the
// songs as they were read.
TEST_F(AddWizardWindows, TheDiscIsReadIntoTheTracksAndFinishedWithTheirTimes) {
  cd.drive().insert(disctest::discOf(3));
  rt::test::onNextModal([](QDialog* d) {
    auto* w = static_cast<tvp::AddWizardWindow*>(d);
    rt::test::type(d, "TUN:Album", "Live");
    rt::test::chooseTab(d, "Songs");
    rt::test::click(d, "ReadCD");
    EXPECT_EQ(shownRows(w), QStringList({"1|Various|Track 1|3:21", "2|Various|Track 2|3:22", "3|Various|Track 3|3:22"}));
    // Edit All opens the tracks one after another from the first. The first is filled in and the
    // second cancelled, so tracks 2 and 3 keep what the disc gave them.
    rt::test::onNextModal(track("Opening", "0:03:21", "First"));
    rt::test::onNextModal(cancel);
    rt::test::click(d, "EditAll");
    EXPECT_EQ(shownRows(w)[0], "1|First|Opening|3:21");
    rt::test::click(d, "OK");
  });
  ASSERT_TRUE(rt::Procedures::call("AddCompilation"));
  EXPECT_EQ(albumTexts(), QStringList({"1 Various - Live"}));
  const QStringList songs = songTexts();
  ASSERT_EQ(songs.size(), 3);
  EXPECT_TRUE(songs[0].startsWith("1: 1/1 Opening by First [")) << songs[0].toStdString();
  // Only the two ends of the text are compared; the raw time value between them is left open.
  EXPECT_TRUE(songs[2].startsWith("3: 1/3 Track 3 by Various [")) << songs[2].toStdString();
  EXPECT_TRUE(songs[2].endsWith(" 03:22]")) << songs[2].toStdString();
  tvp::AlbumRecord a;
  a.AlbumID = 1;
  ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbumID));
  EXPECT_FALSE(a.CDIdentifier.isBlank()) << "the disc's identity";
  EXPECT_EQ(tvp::AddWizard.records(), 0);
}

// The Explorer's album list calls the add wizards on its own thread, with the album the user highlighted in
// the album buffer. The wizard starts from an empty album all the same, as it does from the frame: the
// tracks read from the disc get the compilation's artist, not the highlighted album's, and so do the songs.
// Every way into the wizard from the Explorer: a button's click, its key, and the list's popup menu.
TEST_F(AddWizardWindows, FromTheExplorerTheDiscsTracksTakeTheWizardsArtistNotTheHighlightedAlbums) {
  // The identifier "HIGHLIGHTED" is a marker: finding it on the new album would show that the
  // highlighted album had leaked into the wizard.
  addAlbum(5, "Highlighted Artist", "Their Album", "HIGHLIGHTED");
  cd.drive().insert(disctest::discOf(2));
  using Ask = std::function<void(tvp::XploreBrowseWindow*)>;
  // Gives the middle of the first row's first cell. Each round removes the album it made, so the
  // highlighted album is the only one in the file and must be that row.
  const auto highlighted = [](tvp::XploreBrowseWindow* list) {
    QTableView* rows = list->table();
    return rows->visualRect(rows->model()->index(0, 0)).center();
  };
  const struct {
    const char* way;
    const char* procedure;
    Ask ask;
  } cases[] = {
      {"button", "AddCompilation", [](tvp::XploreBrowseWindow* list) { rt::test::click(list, "CompilationWizard"); }},
      {"key", "AddSingleArtist", [](tvp::XploreBrowseWindow* list) { rt::test::press(list, Qt::Key_Z, Qt::AltModifier); }},
      {"popup", "AddCompilation", [](tvp::XploreBrowseWindow* list) { list->list().choosePopup(6); }},
      {"popup", "AddSingleArtist", [](tvp::XploreBrowseWindow* list) { list->list().choosePopup(5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    const QString album = QStringLiteral("Live ") + c.way;
    QStringList rowArtists;
    rt::test::onNextModal([&](QDialog* explorer) {
      auto* list = static_cast<tvp::XploreBrowseWindow*>(explorer);
      // visualRect gives positions within the viewport, so the click is sent to the viewport and
      // not to the table around it.
      rt::test::clickOn(list->table()->viewport(), highlighted(list));
      ASSERT_EQ(tvp::ALB().Artist, "Highlighted Artist") << "the Explorer's album is in the buffer";
      // Queued from inside the Explorer's action, after the row is clicked and before the wizard
      // is asked for, so that the wizard is the next dialog to open.
      rt::test::onNextModal([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), c.procedure);
        rt::test::type(d, "TUN:Album", album);
        rt::test::chooseTab(d, "Songs");
        rt::test::click(d, "ReadCD");
        const qint64 instance = tvp::ThreadInstance();
        EXPECT_TRUE(rt::test::waitUntil([instance] { return tracksOf(instance).size() == 2; }));
        for (const tvp::AddWizardRecord& r : tracksOf(instance)) rowArtists << r.Artist.text();
        rt::test::click(d, "OK");
      });
      c.ask(list);
      // The wizard must have been taken up before the Explorer is told to close.
      ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
      rt::test::click(explorer, "Close");
    });
    rt::openWindow<tvp::XploreBrowseWindow>(rt::Invocation::Called, tvp::XploreAlbumsList());
    // Both wizards give the tracks they read the artist "Various", though the single artist
    // wizard's album is stored with a blank artist. An empty list here would mean that the wizard
    // never opened.
    EXPECT_EQ(rowArtists, QStringList({"Various", "Various"}));

    tvp::AlbumRecord a;
    a.Album = album;
    a.Artist = QString(c.procedure) == "AddCompilation" ? "Various" : "";
    ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbum)) << albumTexts().join("; ").toStdString();
    EXPECT_NE(a.CDIdentifier, "HIGHLIGHTED");
    EXPECT_FALSE(a.CDIdentifier.isBlank()) << "the disc's identity";
    // The songs are gathered first and removed after the cursor has finished, so the file is not
    // changed while it is being read through.
    std::vector<tvp::TunavistRecord> made;
    tvp::TunavistRecord s;
    rt::Cursor songs(tvp::Tunavist, tvp::TunavistRecord::KeyID);
    songs.setStart();
    while (songs.next(s))
      if (s.AlbumID == a.AlbumID) made.push_back(s);
    EXPECT_EQ(made.size(), 2u);
    if (QString(c.procedure) == "AddCompilation")
      for (const tvp::TunavistRecord& song : made)
        EXPECT_EQ(song.Artist.text(), "Various") << song.Title.text().toStdString();
    // The next case reads the same disc into another album, which may take this one's number.
    for (tvp::TunavistRecord& song : made) ASSERT_TRUE(tvp::Tunavist.remove(song));
    tvp::Album.remove(a);
  }
}

}  // namespace

namespace {

// Adds nothing to the shared fixture: these tests check the opening and closing rules by calling
// the wizard's procedure and form directly, without typing into a window.
class AddWizardOpening : public disctest::AddWizardFixture {};

TEST_F(AddWizardOpening, ChangeAndDeleteRequestsAreRefusedWithoutAWindow) {
  // A refusal shows a message, which needs its answer queued beforehand, and sets the response to
  // cancelled. The empty song file at the end shows that no placeholder was primed on the way.
  for (const int request : {int(rt::RequestChange), int(rt::RequestDelete)}) {
    prompts.answer(rt::ButtonOk);
    rt::RequestCode() = request;
    tvp::AddSingleArtist(rt::Invocation::Called);
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    EXPECT_EQ(prompts.shown().back().caption, "Invalid Request") << request;
  }
  EXPECT_EQ(tvp::Tunavist.records(), 0);
}

// Calls the form's steps in the order a window goes through them: start, windowOpened, the
// entries, mayClose, close and ended. The placeholder exists from windowOpened until the wizard
// has ended.
TEST_F(AddWizardOpening, ANewCategoryIsAddedAboveTheHighestAndAChangedEntryIsConfirmedBeforeClosing) {
  addCategory(3, "Rock");
  // The blank setting is written to the file before the wizard starts, because the value is read
  // back from there at the end. The form turns it on for itself in between.
  rt::Ini::put(tvp::SettingsSection, "AutoAddToAlbums", "", tvp::MainIniName);
  tvp::AddWizardForm wizard(tvp::AddWizardKind::Compilation, rt::RequestInsert);
  ASSERT_TRUE(wizard.start());
  EXPECT_TRUE(wizard.addToAlbums()) << "on while the wizard is open";
  ASSERT_TRUE(wizard.windowOpened());
  EXPECT_EQ(tvp::Tunavist.records(), 1) << "the placeholder";

  prompts.answer(rt::ButtonYes);
  wizard.setCategoryText("Blues");
  EXPECT_TRUE(wizard.acceptCategory());
  EXPECT_EQ(prompts.shown().back().caption, "Category not found");
  EXPECT_EQ(prompts.shown().back().text, "Add new category?");
  // Rock holds 3, the highest number so far, so the new category gets 4 and the song buffer takes
  // that number at once.
  EXPECT_EQ(tvp::TUN().CategoryID, 4);

  // One answer for each call of mayClose: the first refuses, the second agrees. The question is
  // asked because the category was changed after the wizard opened.
  prompts.answer(rt::ButtonNo).answer(rt::ButtonYes);
  EXPECT_FALSE(wizard.mayClose()) << "No keeps the wizard";
  EXPECT_EQ(prompts.shown().back().caption, "Update Cancelled");
  EXPECT_TRUE(wizard.mayClose());
  wizard.close();
  wizard.ended();
  EXPECT_EQ(tvp::Tunavist.records(), 0) << "the placeholder is removed";
  EXPECT_EQ(tvp::AppSettings.AutoAddToAlbums, "") << "the stored setting again";
  EXPECT_TRUE(prompts.done());
}

}  // namespace

// The tracks list on the Songs tab, shown only after the window opened on its General tab: in the
// compilation wizard its columns (the artist's among them) are wider than the list, and it holds exactly
// the rows the table shows whole, none under the horizontal scroll bar, after every change of the
// window's size; the window brought back to the front reads it again.
TEST_F(AddWizardWindows, TheTracksListHoldsTheRowsItShowsWholeAndFollowsTheWindow) {
  tvp::AddWizardWindow* w = disctest::startWizard("AddCompilation");
  ASSERT_NE(w, nullptr);
  // The whole test works on the wizard's thread, so ThreadInstance below is the wizard's number
  // and the rows added are its own.
  rt::Thread::Scope scope(w->thread());
  const qint64 instance = tvp::ThreadInstance();
  // The tracks are written straight to the file, so the list does not know of them yet. There must
  // be at least as many as the table can show at its larger size, or the row count could never
  // equal the room.
  for (int t = 1; t <= 30; ++t) addRow(instance, 1, t, QStringLiteral("Track %1").arg(t), 0, "Singer");
  rt::test::chooseTab(w, "Songs");
  QTableView* table = w->findChild<QTableView*>("Tracks");
  ASSERT_NE(table, nullptr);
  const auto showsWhole = [&] {
    // Whole rows only: a viewport 170 pixels high with rows of 20 has room for 8, and the 10 left
    // over do not count. The viewport's height already excludes the horizontal scroll bar.
    const int room = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    const int rows = table->model()->rowCount();
    const QRect last = rows > 0 ? table->visualRect(table->model()->index(rows - 1, 0)) : QRect();
    // QRect::bottom() is the last pixel inside the row, so a row that ends exactly at the
    // viewport's edge still counts as whole.
    return rows == room && int(w->tracks().list().rows().size()) == room && last.bottom() < table->viewport()->height();
  };
  const auto describe = [&] {
    return std::to_string(table->model()->rowCount()) + " rows, room for " +
           std::to_string(table->viewport()->height() / table->verticalHeader()->defaultSectionSize());
  };
  // Another window takes the front for a moment, since it is the wizard's return to the front that
  // makes it read the tracks again.
  QWidget elsewhere;
  elsewhere.show();
  ASSERT_TRUE(rt::test::activate(&elsewhere));
  ASSERT_TRUE(rt::test::activate(w));
  EXPECT_TRUE(rt::test::waitUntil([&] { return table->model()->rowCount() > 0; })) << "the rows added meanwhile";
  EXPECT_TRUE(table->horizontalScrollBar()->isVisible()) << "the columns are wider than the list";
  EXPECT_TRUE(rt::test::waitUntil(showsWhole)) << describe();
  const QSize designed = w->size();
  // Larger first, then back to the first size: the list has to take in more rows when it grows and
  // give them up when it shrinks.
  for (const QSize size : {designed + QSize(120, 160), designed}) {
    w->resize(size);
    EXPECT_TRUE(rt::test::waitUntil(showsWhole)) << size.width() << "x" << size.height() << ": " << describe();
  }
  QPointer<QWidget> closing = w;
  rt::test::click(w, "Cancel");
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
}

// Two wizards open at once, one track added in each through the keys, the second finished with OK: Alt+G in
// the first (the General tab's letter, and the Edit All Songs button's on the Songs tab) shows its General tab
// whatever was pressed in the second, so that Alt+A then goes to its Artist entry and the artist typed is the
// album's, not a track's. Each wizard's letters act in that wizard.
TEST_F(AddWizardWindows, EachWizardsLettersActInItWhateverWasPressedInAnother) {
  tvp::AddWizardWindow* first = disctest::startWizard("AddSingleArtist");
  ASSERT_TRUE(first);
  tvp::AddWizardWindow* second = nullptr;
  // Started directly and then looked for among the top-level windows: both wizards have the same
  // object name, so the second is the visible one that is not the first.
  rt::Procedures::start("AddSingleArtist");
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != first && w->objectName() == "AddSingleArtist" && w->isVisible()) second = static_cast<tvp::AddWizardWindow*>(w);
    return second != nullptr;
  }));
  auto in = [](tvp::AddWizardWindow* w, const std::function<void()>& act) {
    rt::Thread::Scope scope(w->thread());
    act();
  };
  auto sheet = [](tvp::AddWizardWindow* w) { return w->findChild<QTabWidget*>("Sheet"); };
  for (tvp::AddWizardWindow* w : {first, second}) {
    rt::test::onNextModal(track(w == first ? "One" : "Two", "0:03:00"));
    rt::test::onNextModal(cancel);
    in(w, [&] {
      // Alt+S brings up the Songs tab, where Alt+A is the Add button and opens the track form. On
      // the General tab the same letter goes to the Artist entry, so what Alt+A does depends on
      // the tab in front.
      rt::test::press(w, Qt::Key_S, Qt::AltModifier);
      rt::test::press(w, Qt::Key_A, Qt::AltModifier);
    });
    ASSERT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
  }
  QPointer<QWidget> closing = second;
  in(second, [&] {
    rt::test::press(second, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(sheet(second)->currentIndex(), 0);
    rt::test::type(second, "TUN:Album", "Second Album");
    // Alt+O is the second wizard's OK; it closes that window while the first is still on its Songs
    // tab.
    rt::test::press(second, Qt::Key_O, Qt::AltModifier);
  });
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));

  in(first, [&] {
    rt::test::press(first, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(sheet(first)->currentIndex(), 0) << "the Songs tab stayed";
    rt::test::press(first, Qt::Key_A, Qt::AltModifier);
    // The keys go to whatever has the focus, not to a named entry, so the text arrives in the
    // album's artist only if both letters before it acted in this window.
    rt::test::typeKeys(first, "The Band");
  });
  EXPECT_EQ(first->findChild<QLineEdit*>("TUN:Artist")->text(), "The Band");
  EXPECT_EQ(rt::test::pendingModalActions(), 0) << "no track form opened";
  closing = first;
  // The typed artist is a changed entry, so Escape asks before closing. Tracks alone do not raise
  // the question: the wizards left with only tracks typed close without a prompt.
  prompts.answer(rt::ButtonYes);  // the entry changed: close all the same
  in(first, [&] { rt::test::press(first, Qt::Key_Escape); });
  ASSERT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); }));
}
