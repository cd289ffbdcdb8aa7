// The song form: its priming, copy and album contexts, field checks, the album and artist it files a song
// under, its sound-file buttons, driven without its window; then the window itself, headless.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <limits>

#include "catalogue/SongFields.h"
#include "catalogue/SongForm.h"
#include "foundation/SongTexts.h"
#include "catalogue/UpdateSong.h"
#include "catalogue/tests/SongFixture.h"
#include "foundation/CallerContext.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/tests/FileFaults.h"
#include "runtime/devices/ScriptedDesktop.h"
#include "runtime/store/Transaction.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/testsupport/PageDamage.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

using namespace tvp;
using namespace tvp::test;

namespace {

using SongFormTest = SongTest;

// Gives the text of the prompt at position i, counted from 0. When fewer were shown the result is
// an empty string, so a prompt that did not come fails the comparison instead of reading past the
// end.
QString message(const rt::test::ScriptedPrompts& prompts, size_t i = 0) {
  return prompts.shown().size() > i ? prompts.shown()[i].text : QString();
}

// Finds a control by object name and widget type together, so a control of another type under that
// name counts as missing. The failure is recorded, and the null pointer still goes back to the
// caller.
template <class W>
W* control(QDialog* d, const char* name) {
  auto* w = d->findChild<W*>(QString::fromLatin1(name));
  EXPECT_TRUE(w) << name;
  return w;
}

}  // namespace

// A new song is stored as the form opens, so its number and defaults can be read from TUN() before
// OK. The highest number stored is 20, which makes the new one 21. Closing without OK removes the
// record again, and that is why the next case gets 21 as well.
TEST_F(SongFormTest, ANewSongTakesTheNextNumberTheAlbumsFieldsAndTheNextTrackOfItsSide) {
  addAlbum(5, "Abba", "Gold", [](AlbumRecord& a) {
    a.FileNumber = "F5";
    a.ReleaseDate = 1992;
  });
  for (int t = 1; t <= 7; ++t) addSong(t, [t](TunavistRecord& s) {
      s.AlbumID = 5;
      s.Side = 1;
      s.TrackNumber = quint8(t);
    });
  // Track 255 is the largest a quint8 holds: the next track on side 3 is 255 + 1 = 256, which is
  // kept as 0.
  addSong(20, [](TunavistRecord& s) {
    s.AlbumID = 5;
    s.Side = 3;
    s.TrackNumber = 255;
  });
  const int thisYear = rt::yearOf(rt::today());
  struct Case {
    quint8 context, givenSide;
    quint8 side, track;
    int released;
  } const cases[] = {
      {FreeSong, 0, 1, 1, thisYear},   // a free song takes nothing from the album the buffer holds
      {AlbumSong, 2, 2, 1, 1992},      // another side of the album starts again at 1
      {AlbumSong, 3, 3, 0, 1992},      // after track 255 the one-byte track runs over to 0
      {AlbumSong, 0, 1, 8, 1992},      // no side given: side 1
  };
  for (const Case& c : cases) {
    SongAlbumContext() = c.context;
    GLOSide() = c.givenSide;
    // The album buffer is filled in the free song's case too. Its empty artist, title and file
    // number therefore show that the context decides, not what the buffer happens to hold.
    ALB() = album(5);
    TUN().clear();
    SongForm form(rt::RequestInsert, false, TUN().clone());
    ASSERT_TRUE(form.open());
    const bool ofAlbum = c.context != FreeSong;
    EXPECT_EQ(TUN().ID, 21);
    EXPECT_EQ(TUN().Artist, ofAlbum ? "Abba" : "");
    EXPECT_EQ(TUN().Album, ofAlbum ? "Gold" : "");
    EXPECT_EQ(TUN().FileNumber, ofAlbum ? "F5" : "");
    EXPECT_EQ(TUN().AlbumID, ofAlbum ? 5 : 0);
    EXPECT_EQ(TUN().Media, "CD");
    EXPECT_EQ(TUN().Side, c.side) << int(c.context) << "/" << int(c.givenSide);
    EXPECT_EQ(TUN().TrackNumber, c.track) << int(c.context) << "/" << int(c.givenSide);
    EXPECT_EQ(TUN().ReleaseDate, c.released);
    EXPECT_EQ(song(21).ID, 21) << "added at once";
    form.close();
    EXPECT_EQ(song(21).ID, 0) << "a cancelled insert leaves nothing";
  }
}

TEST_F(SongFormTest, ACopyTakesEverythingButTheNumberAndAnAlbumsCopyTakesTheAlbumsDefaults) {
  other->addCategory(2, "Pop");
  other->addCategory(4, "Oldies");
  addAlbum(5, "Various", "Hits", [](AlbumRecord& a) {
    a.Notes = "album notes";
    a.FileNumber = "F9";
    a.ReleaseDate = 1999;
    a.CategoryID = 4;
    a.Media = "LP";
  });
  addSong(3, [](TunavistRecord& s) {
    s.Title = "Yesterday";
    s.Artist = "Beatles";
    s.AlbumID = 5;
    s.Side = 2;
    s.TrackNumber = 4;
    s.Notes = "song notes";
    s.FileNumber = "F1";
    s.ReleaseDate = 1965;
    s.CategoryID = 2;
    s.Composer = "McCartney";
  });

  TUN() = song(3);
  // With no album in the buffer and the context still a free song, the copy has just its source to
  // draw on. It keeps album 5, side 2 and track 4, which a plain new song would have had worked
  // out for it.
  ALB().clear();
  {
    SongForm form(rt::RequestInsert, true, TUN().clone());
    ASSERT_TRUE(form.open() && form.windowOpened());
    // The form has no window here. It asks to be closed through this signal, so the spy's count
    // tells whether OK was accepted.
    QSignalSpy closed(&form, &RecordForm::closeRequested);
    form.ok();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(form.response(), rt::ResponseCompleted);
    EXPECT_TRUE(prompts.shown().empty()) << message(prompts).toStdString();
  }
  TunavistRecord copy = song(4);
  // The copy was stored as number 4. Giving it the source's number in memory lets sameData()
  // compare the remaining fields in one step.
  copy.ID = 3;
  EXPECT_TRUE(copy.sameData(song(3))) << "the copy differs only in its number";

  // With an album context the copy is mixed. Title, composer and track 4 come from song 3. Notes,
  // file number, artist, year, category, title of the album and medium come from album 5. The side
  // is the caller's 3 and not the song's 2.
  SongAlbumContext() = CompilationSong;
  GLOSide() = 3;
  ALB() = album(5);
  TUN() = song(3);
  {
    SongForm form(rt::RequestInsert, true, TUN().clone());
    ASSERT_TRUE(form.open() && form.windowOpened());
    form.ok();
  }
  const TunavistRecord s = song(5);
  EXPECT_EQ(s.Title, "Yesterday");
  EXPECT_EQ(s.Composer, "McCartney");
  EXPECT_EQ(s.TrackNumber, 4);
  EXPECT_EQ(s.Notes, "album notes");
  EXPECT_EQ(s.FileNumber, "F9");
  EXPECT_EQ(s.Artist, "Various");
  EXPECT_EQ(s.ReleaseDate, 1999);
  EXPECT_EQ(s.CategoryID, 4);
  EXPECT_EQ(s.Album, "Hits");
  EXPECT_EQ(s.Media, "LP");
  EXPECT_EQ(s.AlbumID, 5);
  EXPECT_EQ(s.Side, 3);
}

// The time entry reads a song time as the import reads one: h:mm:ss as written, a day and more too, up to
// the longest a song holds; minutes and seconds typed as hours and minutes (above two hours) as such. A time
// the window showed and the user left as it was (not touched, tabbed through, touched and put back, typed
// again) is stored as it was: the song's row is not written at all.
TEST_F(SongFormTest, ATimeIsReadAsTheImportReadsItAndOneShownAndLeftAsItWasStaysAsStored) {
  // The first four actions end with the text the entry showed at the start, by four different
  // routes. Typed replaces the text, and in some cases with the very same one, which must count as
  // no change too.
  enum Action { Untouched, TabbedThrough, Touched, TouchedAndLeft, Typed };
  // A time is stored as hundredths of a second plus 1: 25:10:00 is 90,600 seconds, so 9,060,001.
  // The largest qint32 is then 5965:13:56.46. The entry shows no hundredths, so reading its text
  // back would lose the .46.
  constexpr qint32 longest = std::numeric_limits<qint32>::max();  // 5965:13:56.46
  const qint32 fourMinutes = rt::timeValue(0, 4, 0);
  // Two parts are first read as hours and minutes. 4:30 is above two hours and so becomes 4
  // minutes 30 seconds, while 2:00 is not above and stays two hours. 5965:13 becomes 5,965 minutes
  // 13 seconds, which is 99:25:13. Bare digits are split the same way: 345 is 3:45, then 0:03:45.
  // Three parts are taken as written.
  struct Case {
    qint32 stored;
    Action action;
    const char* typed;  // Typed: the text typed over the entry's
    qint32 kept;        // the song's time after OK
    const char* shown;  // the entry once left
  } const cases[] = {
      {9060001, Untouched, nullptr, 9060001, "25:10:00"},
      {9060001, TabbedThrough, nullptr, 9060001, "25:10:00"},
      {9060001, Touched, nullptr, 9060001, "25:10:00"},
      {9060001, TouchedAndLeft, nullptr, 9060001, "25:10:00"},
      {9060001, Typed, "25:10:00", 9060001, "25:10:00"},
      {longest, Untouched, nullptr, longest, "5965:13:56"},
      {longest, TabbedThrough, nullptr, longest, "5965:13:56"},
      {longest, Touched, nullptr, longest, "5965:13:56"},
      {longest, TouchedAndLeft, nullptr, longest, "5965:13:56"},
      {longest, Typed, "5965:13:56", longest, "5965:13:56"},
      {rt::timeValue(24, 0, 0), Typed, "24:00:00", rt::timeValue(24, 0, 0), "24:00:00"},
      {rt::timeValue(2, 30, 0), TabbedThrough, nullptr, rt::timeValue(2, 30, 0), "2:30:00"},
      {rt::timeValue(0, 3, 45, 50), TouchedAndLeft, nullptr, rt::timeValue(0, 3, 45, 50), "0:03:45"},
      {1, TouchedAndLeft, nullptr, 1, "0:00:00"},
      // Typed over a song of four minutes: h:mm:ss as written, hundredths as well.
      {fourMinutes, Typed, "25:10:00", 9060001, "25:10:00"},
      {fourMinutes, Typed, "23:59:59", rt::timeValue(23, 59, 59), "23:59:59"},
      {fourMinutes, Typed, "24:00:00", rt::timeValue(24, 0, 0), "24:00:00"},
      {fourMinutes, Typed, "99:59:59", rt::timeValue(99, 59, 59), "99:59:59"},
      {fourMinutes, Typed, "100:00:00", rt::timeValue(100, 0, 0), "100:00:00"},
      {fourMinutes, Typed, "5965:13:56", rt::timeValue(5965, 13, 56), "5965:13:56"},
      {fourMinutes, Typed, "5965:13:56.46", longest, "5965:13:56"},
      {fourMinutes, Typed, "0:03:45.5", rt::timeValue(0, 3, 45, 50), "0:03:45"},
      {fourMinutes, Typed, "1:59:59", rt::timeValue(1, 59, 59), "1:59:59"},
      {fourMinutes, Typed, " 2:00:00 ", rt::timeValue(2, 0, 0), "2:00:00"},
      {fourMinutes, Typed, "0:00:00", 0, "0:00:00"},
      {fourMinutes, Typed, "", 0, ""},
      // Minutes and seconds typed as hours and minutes, above two hours; up to two hours as typed.
      {fourMinutes, Typed, "4:30", rt::timeValue(0, 4, 30), "0:04:30"},
      {fourMinutes, Typed, "25:10", rt::timeValue(0, 25, 10), "0:25:10"},
      {fourMinutes, Typed, "5965:13", rt::timeValue(99, 25, 13), "99:25:13"},
      {fourMinutes, Typed, "345", rt::timeValue(0, 3, 45), "0:03:45"},
      {fourMinutes, Typed, "2:01", rt::timeValue(0, 2, 1), "0:02:01"},
      {fourMinutes, Typed, "2:00", rt::timeValue(2, 0, 0), "2:00:00"},
  };
  addSong(1, [](TunavistRecord& s) { s.Title = "Long"; });
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("stored %1, action %2, typed \"%3\"")
                     .arg(c.stored)
                     .arg(int(c.action))
                     .arg(QString::fromLatin1(c.typed ? c.typed : ""))
                     .toStdString());
    // The time is put into the table directly, without the form, so values such as 1 or the
    // longest time are stored exactly before the window reads them.
    TunavistRecord s = song(1);
    s.Time = c.stored;
    ASSERT_TRUE(Tunavist.put(s));
    // The rows are noted after the case's own put, so a difference found later can come from the
    // form alone.
    const QStringList before = rt::test::storedRows(Tunavist);
    TUN().clear();
    TUN().ID = 1;
    load(TUN(), TunavistRecord::KeyID);
    rt::test::onNextModal([&](QDialog* d) {
      auto* e = control<QLineEdit>(d, "TUN:Time");
      switch (c.action) {
        case Untouched: break;
        case TabbedThrough:
          rt::test::clickOn(e);
          rt::test::press(d, Qt::Key_Tab);
          break;
        case Touched:
        case TouchedAndLeft:
          rt::test::clickOn(e);
          // End places the cursor behind the text, so the space and the Backspace cancel out. The
          // entry has been edited, yet its text is what it was. Touched leaves the cursor in the
          // entry, so there OK is what ends the entry; TouchedAndLeft leaves by Tab first.
          rt::test::press(d, Qt::Key_End);
          rt::test::typeKeys(d, QStringLiteral(" "));
          rt::test::press(d, Qt::Key_Backspace);
          if (c.action == TouchedAndLeft) rt::test::press(d, Qt::Key_Tab);
          break;
        case Typed: rt::test::type(d, QStringLiteral("TUN:Time"), QString::fromLatin1(c.typed)); break;
      }
      // For Touched this is read while the entry still has the keys, and for the other edits after
      // it was left, when the text has been put into its shown form: 4:30 typed reads 0:04:30
      // here.
      EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
      rt::test::click(d, "OK");
    });
    rt::RequestCode() = rt::RequestChange;
    EXPECT_EQ(UpdateSong(), rt::ResponseCompleted);
    EXPECT_EQ(song(1).Time, c.kept);
    // Comparing the time alone would miss a row rewritten with the same values. The whole stored
    // row is compared, so an unchanged time must lead to no write of the song.
    if (c.kept == c.stored)
      EXPECT_EQ(rt::test::rowChanges(before, rt::test::storedRows(Tunavist)), QStringList()) << "not written";
  }
}

// A time touched and put back as it was is no change of the song: a time another station stored meanwhile
// stays, and nothing is said of a change by another station.
TEST_F(SongFormTest, ATimeTouchedAndPutBackLeavesWhatAnotherStationStoredMeanwhile) {
  addSong(1, [](TunavistRecord& s) { s.Time = 9060001; });
  TUN().clear();
  TUN().ID = 1;
  load(TUN(), TunavistRecord::KeyID);
  // The other station writes while the window is open, after the form has its copy of the song
  // with 25:10:00. Had the form counted the touched entry as a change, OK would meet a record that
  // differs from that copy.
  rt::test::onNextModal([&](QDialog* d) {
    TunavistRecord theirs(other->songs);
    theirs.ID = 1;
    ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
    theirs.Time = rt::timeValue(0, 3, 45);
    ASSERT_TRUE(other->songs.put(theirs));
    rt::test::clickOn(control<QLineEdit>(d, "TUN:Time"));
    rt::test::press(d, Qt::Key_End);
    rt::test::typeKeys(d, QStringLiteral(" "));
    rt::test::press(d, Qt::Key_Backspace);
    rt::test::press(d, Qt::Key_Tab);
    rt::test::click(d, "OK");
  });
  rt::RequestCode() = rt::RequestChange;
  EXPECT_EQ(UpdateSong(), rt::ResponseCompleted);
  EXPECT_EQ(song(1).Time, rt::timeValue(0, 3, 45));
  EXPECT_EQ(prompts.captions(), QStringList());
}

// Each field is tried with the last value it takes and the first it refuses. There is no case
// below 0, because the fields are unsigned bytes.
TEST_F(SongFormTest, TrackChartAndRatingOutsideTheirRangesAreRefusedNamingTheField) {
  struct Case {
    quint8 TunavistRecord::*field;
    quint8 value;
    bool (SongForm::*check)();
    const char* refusal;
  } const cases[] = {
      {&TunavistRecord::TrackNumber, 99, &SongForm::acceptTrack, nullptr},
      {&TunavistRecord::TrackNumber, 100, &SongForm::acceptTrack, "The value of Track must be between 0 and 99."},
      {&TunavistRecord::ChartNumber, 100, &SongForm::acceptChart, nullptr},
      {&TunavistRecord::ChartNumber, 101, &SongForm::acceptChart, "The value of Chart must be between 0 and 100."},
      {&TunavistRecord::Rating, 10, &SongForm::acceptRating, nullptr},
      {&TunavistRecord::Rating, 11, &SongForm::acceptRating, "The value of Rating must be between 0 and 10."},
  };
  // The form is not opened: the checks work on TUN() alone, so no song has to be stored for them.
  SongForm form(rt::RequestChange, false, TUN().clone());
  for (const Case& c : cases) {
    TUN().*c.field = c.value;
    // Prompts pile up over the cases, so the count before the check is the position of the prompt
    // this case brings up.
    const size_t before = prompts.shown().size();
    if (c.refusal) prompts.answer(rt::ButtonOk);
    EXPECT_EQ((form.*c.check)(), c.refusal == nullptr) << int(c.value);
    if (c.refusal) EXPECT_EQ(message(prompts, before), c.refusal);
  }
}

TEST_F(SongFormTest, MediaMustExistAndATypedCategoryCanBeAddedFromTheForm) {
  other->addCategory(3, "Rock");
  TUN().clear();
  SongForm form(rt::RequestInsert, false, TUN().clone());
  ASSERT_TRUE(form.open() && form.windowOpened());

  // The lookup ignores letter case and then replaces the text with the stored spelling, so songs
  // do not end up with both lp and LP. A medium that is not found is refused outright, whereas an
  // unknown category can be added.
  TUN().Media = "lp";
  EXPECT_TRUE(form.acceptMedia());
  EXPECT_EQ(TUN().Media, "LP") << "the list's spelling";
  TUN().Media = "Vinyl";
  prompts.answer(rt::ButtonOk);
  EXPECT_FALSE(form.acceptMedia());
  EXPECT_EQ(message(prompts), "The value for Media must be found in the Media file.");

  form.setCategoryText("rock");
  EXPECT_TRUE(form.acceptCategory());
  EXPECT_EQ(TUN().CategoryID, 3);
  EXPECT_EQ(form.categoryText(), "Rock");

  // No refuses the entry but leaves the number resolved before, 3 for Rock, in the song. Clearing
  // it here would lose the category of a song whose user just mistyped a name.
  prompts.answer(rt::ButtonNo);
  form.setCategoryText("Blues");
  EXPECT_FALSE(form.acceptCategory());
  EXPECT_EQ(TUN().CategoryID, 3) << "No keeps the song's category";
  EXPECT_EQ(prompts.shown().back().caption, "Category not found");
  EXPECT_EQ(prompts.shown().back().text, "\"Blues\" is not in the category list.\n\nAdd new category?");

  prompts.answer(rt::ButtonYes);
  form.setCategoryText("Jazz");
  EXPECT_TRUE(form.acceptCategory());
  // The new category takes the number after the highest, 3 + 1 = 4. The form writes it itself, and
  // the other connection sees it at once although the song has not been confirmed.
  EXPECT_EQ(TUN().CategoryID, 4);
  EXPECT_EQ(other->categoryNames(), QStringList({"Jazz", "Rock"}));
  EXPECT_EQ(form.categories().size(), 2u) << "the combo's list is read again";

  // An empty text is a valid entry that means no category, stored as 0; it asks nothing.
  form.setCategoryText("");
  EXPECT_TRUE(form.acceptCategory());
  EXPECT_EQ(TUN().CategoryID, 0);
  form.close();
}

// OK runs the field checks first, then files the song under an album and artist, then stores it.
// One form is taken through a refused and an accepted OK to show that the refusal creates neither
// album nor artist and leaves the form usable.
TEST_F(SongFormTest, AnAutomaticAlbumComesOnlyWithASongThatPassedItsChecksAndWasStored) {
  AppSettings.AutoAddToAlbums = "Yes";
  other->addCategory(2, "Pop");
  TUN().clear();
  ALB().clear();
  SongForm form(rt::RequestInsert, false, TUN().clone());
  ASSERT_TRUE(form.open() && form.windowOpened());
  QSignalSpy closed(&form, &RecordForm::closeRequested);
  TUN().Artist = "Abba";
  TUN().Album = "Gold";
  TUN().FileNumber = "F1";
  TUN().Notes = "from the song";
  form.setCategoryText("Pop");
  // Track 100 is one above the range, so OK stops at that check. The album and artist texts are
  // complete by then, which means nothing but the order of steps prevents their records.
  TUN().TrackNumber = 100;
  prompts.answer(rt::ButtonOk);
  form.ok();
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(count(Album), 0) << "no album for a song that did not pass its checks";
  EXPECT_EQ(count(Artists), 0);
  EXPECT_EQ(SongFormResult(), "");

  TUN().TrackNumber = 1;
  form.ok();
  ASSERT_EQ(closed.count(), 1);
  EXPECT_EQ(SongFormResult(), "OK");
  // The album is made from the song's fields. Its category is 2 although the form was given just
  // the text Pop, so the text must be resolved to a number before the album is built.
  const AlbumRecord a = album(1);
  EXPECT_EQ(a.Artist, "Abba");
  EXPECT_EQ(a.Album, "Gold");
  EXPECT_EQ(a.FileNumber, "F1");
  EXPECT_EQ(a.Media, "CD");
  EXPECT_EQ(a.Notes, "from the song");
  EXPECT_EQ(a.CategoryID, 2) << "the category the check resolved";
  EXPECT_EQ(song(1).AlbumID, 1);
  EXPECT_EQ(other->artistNames(), QStringList({"Abba"}));
  form.close();

  // The next song of that artist and title (letter case aside) joins the album.
  TUN().clear();
  ALB().clear();
  SongForm next(rt::RequestInsert, false, TUN().clone());
  ASSERT_TRUE(next.open() && next.windowOpened());
  // Capitals and small letters are swapped against the stored Abba and Gold. An exact comparison
  // would find no match and add a second album, and the counts of one album and one artist rule
  // that out.
  TUN().Artist = "ABBA";
  TUN().Album = "gold";
  next.ok();
  EXPECT_EQ(next.response(), rt::ResponseCompleted);
  EXPECT_EQ(song(2).AlbumID, 1);
  EXPECT_EQ(count(Album), 1);
  EXPECT_EQ(count(Artists), 1) << "an artist already listed is not an error";
  next.close();

  // A changed song of no album is filed the same way, and written once through the integrity rules.
  addSong(7, [](TunavistRecord& s) { s.Artist = "Queen"; });
  Tunavist.watch();
  TUN() = song(7);
  SongForm change(rt::RequestChange, false, TUN().clone());
  ASSERT_TRUE(change.open() && change.windowOpened());
  TUN().Album = "Jazz";
  // The prompts of the earlier forms are still in the list, so an unchanged count means this
  // change raised none.
  const size_t shown = prompts.shown().size();
  change.ok();
  EXPECT_EQ(change.response(), rt::ResponseCompleted);
  EXPECT_EQ(prompts.shown().size(), shown) << message(prompts, shown).toStdString();
  EXPECT_EQ(album(2).Album, "Jazz");
  EXPECT_EQ(song(7).AlbumID, 2);
  EXPECT_EQ(song(7).Album, "Jazz");
  EXPECT_EQ(other->artistNames(), QStringList({"Abba", "Queen"}));
}

// As the song list leaves it: the album of the row it last read is in the album buffer.
TEST_F(SongFormTest, AFreeSongIsFiledUnderItsOwnAlbumTitleAndArtistNeverTheAlbumTheBufferHeld) {
  // Album 1 is the one placed in the buffer for each case, and album 2 holds tracks 1 to 3. A song
  // wrongly filed by the buffer would get number 1, which no case expects.
  addAlbum(1, "Abba", "Gold");
  addAlbum(2, "Cream", "Fresh");
  for (int t = 1; t <= 3; ++t) addSong(t, [t](TunavistRecord& s) {
      s.AlbumID = 2;
      s.Side = 1;
      s.TrackNumber = quint8(t);
    });
  // The cases build on each other. The first adds track 4 to album 2, so the fourth gets 5. Jazz
  // and Arrival become albums 3 and 4. The Blur song has no album and track 1, and the last song,
  // also without one, counts on from it to track 2. Changing the order changes the expected
  // numbers.
  struct Case {
    const char* autoAdd;
    const char* artist;
    const char* album;
    qint32 albumID;  // the album it is filed under
    quint8 track;
  } const cases[] = {
      {"Yes", "Cream", "fresh", 2, 4},   // an existing album, letter case aside: its next track
      {"Yes", "Queen", "Jazz", 3, 1},    // a new album
      {"Yes", "Abba", "Arrival", 4, 1},  // another title of the buffer's artist is another album
      {"", "Cream", "Fresh", 2, 5},      // an existing album whatever the setting
      {"", "Blur", "Parklife", 0, 1},    // no new album: none
      {"Yes", "Abba", "", 0, 2},         // no album title: none (after the song above)
  };
  // Songs 1 to 3 are stored above and each accepted form adds one, so counting up gives the number
  // of the song just stored.
  qint32 id = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.artist) + "/" + c.album);
    AppSettings.AutoAddToAlbums = c.autoAdd;
    ALB() = album(1);
    TUN().clear();
    SongForm form(rt::RequestInsert, false, TUN().clone());
    ASSERT_TRUE(form.open() && form.windowOpened());
    TUN().Artist = c.artist;
    TUN().Album = c.album;
    form.ok();
    ASSERT_EQ(form.response(), rt::ResponseCompleted) << message(prompts).toStdString();
    form.close();
    const TunavistRecord stored = song(++id);
    EXPECT_EQ(stored.AlbumID, c.albumID);
    EXPECT_EQ(stored.TrackNumber, c.track);
    if (c.albumID) EXPECT_EQ(album(c.albumID).Artist, c.artist);
  }
  // Two albums were there and two of the six cases create one; the others join an album or stay
  // without.
  EXPECT_EQ(count(Album), 4);

  // A track the user chose stays as chosen.
  ALB() = album(1);
  TUN().clear();
  SongForm chosen(rt::RequestInsert, false, TUN().clone());
  ASSERT_TRUE(chosen.open() && chosen.windowOpened());
  TUN().Artist = "Cream";
  TUN().Album = "Fresh";
  // Album 2 has tracks 1 to 5 by now, so the form would give 6. A 9 set before OK is taken as the
  // user's choice and is not replaced when the song is filed.
  TUN().TrackNumber = 9;
  chosen.ok();
  chosen.close();
  EXPECT_EQ(song(++id).AlbumID, 2);
  EXPECT_EQ(song(id).TrackNumber, 9);
}

TEST_F(SongFormTest, AChangedFreeSongKeepsItsAlbumUntilItsAlbumTitleChanges) {
  AppSettings.AutoAddToAlbums = "Yes";
  addAlbum(1, "Various", "Hits");
  addAlbum(2, "Abba", "Gold");
  addSong(1, [](TunavistRecord& s) {
    s.Artist = "Abba";  // a compilation's song: its artist is not the album's
    s.Album = "Hits";
    s.AlbumID = 1;
    s.TrackNumber = 4;
  });
  // Runs one change from start to finish on the stored song. Album 2 is put into the buffer each
  // time as a wrong candidate, so the first change would move the song if the form trusted the
  // buffer.
  auto change = [&](const std::function<void(TunavistRecord&)>& edit) {
    ALB() = album(2);
    Tunavist.watch();
    TUN() = song(1);
    SongForm form(rt::RequestChange, false, TUN().clone());
    ASSERT_TRUE(form.open() && form.windowOpened());
    edit(TUN());
    form.ok();
    EXPECT_EQ(form.response(), rt::ResponseCompleted) << message(prompts).toStdString();
    form.close();
  };
  // Only the title of the song changes. Looking up Abba with Hits would find nothing, as album 1
  // belongs to Various, and would create a third album. The lookup must therefore be skipped while
  // the album title is the same.
  change([](TunavistRecord& s) { s.Title = "Waterloo"; });
  EXPECT_EQ(song(1).AlbumID, 1);
  EXPECT_EQ(song(1).TrackNumber, 4);

  // Now the title differs, so the song is looked up again as Abba with Gold and finds album 2.
  // That album has no songs, which makes the next track 1; the old track 4 belonged to the other
  // album.
  change([](TunavistRecord& s) { s.Album = "Gold"; });
  EXPECT_EQ(song(1).AlbumID, 2) << "the album of its new title and its artist";
  EXPECT_EQ(song(1).TrackNumber, 1) << "the next track of that album";
  EXPECT_EQ(count(Album), 2);
}

TEST_F(SongFormTest, ASongThatCannotBeStoredTakesItsAlbumAndArtistWithIt) {
  for (const char* autoAdd : {"Yes", ""}) {
    SCOPED_TRACE(autoAdd);
    AppSettings.AutoAddToAlbums = autoAdd;
    TUN().clear();
    ALB().clear();
    SongForm form(rt::RequestInsert, false, TUN().clone());
    ASSERT_TRUE(form.open() && form.windowOpened());
    TUN().Artist = "Cream";
    TUN().Album = "Fresh";
    // Another station removes the song the form added.
    TunavistRecord gone(other->songs);
    // The form stored its song on opening, so the number is in TUN(). Removing that record through
    // the other connection means OK has no row to write to, which makes the last step fail after
    // the album and artist were dealt with.
    gone.ID = TUN().ID;
    ASSERT_TRUE(other->songs.get(gone, TunavistRecord::KeyID));
    ASSERT_TRUE(other->songs.remove(gone));
    // The second round shares the prompt list with the first, so just the captions added from here
    // on are compared.
    const qsizetype shown = prompts.captions().size();
    prompts.answer(rt::ButtonOk);
    form.ok();
    EXPECT_EQ(prompts.captions().mid(shown), QStringList({"Record Insert Error"}));
    EXPECT_EQ(count(Album), 0);
    EXPECT_EQ(count(Artists), 0);
    EXPECT_EQ(TUN().AlbumID, 0) << "the song names no album that was not stored";
    EXPECT_EQ(SongFormResult(), "");
    form.close();
  }
}

// What the song's own transaction (its new album, its artist and the song) cannot do is told once that
// transaction has ended through its handle: an album that cannot be added leaves the song stored without
// one; the album's next track that cannot be read stores nothing of it.
TEST_F(SongFormTest, WhatTheSongsOwnTransactionCannotDoIsToldOnlyOnceItHasEnded) {
  enum class Fault { AlbumRefused, TracksUnreadable };
  const struct {
    const char* name;
    Fault fault;
    const char* artist;
    QString caption;
    QString error;  // the error of the moment it was met, not of the transaction's end
    bool stored;
  } cases[] = {
      {"the new album is refused", Fault::AlbumRefused, "Cream", "Process PUT Error", "record is protected", true},
      {"the album's tracks cannot be read", Fault::TracksUnreadable, "Queen", "Record Retrieval Error",
       "Invalid Data File", false},
  };
  AppSettings.AutoAddToAlbums = "Yes";
  prompts.whileShown([](const rt::test::ScriptedPrompts::Shown& s) {
    EXPECT_FALSE(rt::inTransaction()) << s.caption.toStdString() << " shown in a transaction";
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on connections of its own, none keeping pages of the files from the case before.
    for (rt::Table* t : {&Album, &Artists, &Tunavist}) {
      // Releasing and using a table again gives it a new connection. Pages kept from the case
      // before could otherwise hide the damage done to the file below.
      ReleaseTable(*t);
      UseTable(*t);
    }
    TUN().clear();
    ALB().clear();
    SongForm form(rt::RequestInsert, false, TUN().clone());
    ASSERT_TRUE(form.open() && form.windowOpened());
    // The song is already stored at this point, before either fault is set up. The faults thus
    // strike the work OK does and not the opening of the form, and the number is kept to look the
    // song up afterwards.
    const qint32 id = TUN().ID;
    TUN().Artist = c.artist;
    TUN().Album = "Fresh";
    QByteArray intact;
    if (c.fault == Fault::AlbumRefused) {
      // Inserts into the album file are refused from here on, while the artist and song files
      // still take writes. That lets the song and its artist be stored without the album.
      protectRecords(Album.physicalName(), "INSERT", "1");
    } else {
      // The copy is taken after the form has added its song, so putting it back keeps that record.
      // The damage hits the root page of the index by album number, which is needed to find the
      // album's next track; reading the song by its own number does not use it.
      intact = sandbox.readFile(QFileInfo(Tunavist.physicalName()).fileName());
      ASSERT_GT(rt::test::damagePages(Tunavist.physicalName(), "records_KeyAlbumID", rt::test::Pages::Root), 0);
    }
    const qsizetype shown = prompts.captions().size();
    prompts.answer(rt::ButtonOk);
    form.ok();
    // The fault is lifted before anything is checked, so the counts and reads below work on usable
    // files and the form can still be closed.
    if (c.fault == Fault::AlbumRefused)
      unprotectRecords(Album.physicalName());
    else
      sandbox.writeFile(QFileInfo(Tunavist.physicalName()).fileName(), intact);
    EXPECT_EQ(prompts.captions().mid(shown), QStringList{c.caption});
    // The check on the size keeps a missing prompt from being indexed; its absence has already
    // been recorded by the comparison above.
    if (prompts.shown().size() > size_t(shown)) {
      const QString told = prompts.shown()[size_t(shown)].text;
      EXPECT_TRUE(told.contains(c.error)) << told.toStdString();
    }
    EXPECT_EQ(count(Album), 0);
    EXPECT_EQ(TUN().AlbumID, 0) << "the song names no album that was not stored";
    // Artists are looked for by name and not counted, because Cream stays stored from the first
    // case while Queen must be absent in the second.
    EXPECT_EQ(other->artistNames().contains(c.artist), c.stored) << "the artist goes with the song";
    if (c.stored) {
      EXPECT_EQ(SongFormResult(), "OK");
      // The typed title is kept although no album record could be made for it; the number 0 is
      // what marks the song as belonging to none.
      EXPECT_EQ(song(id).Album, "Fresh");
      EXPECT_EQ(song(id).AlbumID, 0);
    } else {
      EXPECT_EQ(SongFormResult(), "");
    }
    form.close();
  }
}

TEST_F(SongFormTest, TheNameSwapsTurnTheArtistsNameAndExchangeArtistAndTitle) {
  struct Case {
    const char* name;
    const char* swapped;
  } const cases[] = {
      {"Smith, Anna", "Anna Smith"},
      {"Anna Smith", "Smith, Anna"},
      {"Anna Maria Smith", "Maria Smith, Anna"},
      {"Madonna", "Madonna"},
  };
  // With a comma, the part behind it moves to the front. Without one, the first word moves to the
  // end behind a comma: Anna Maria Smith is cut at its first space into Anna and Maria Smith.
  // Turning that result again gives Maria Smith, Anna back its first form. A single word stays as
  // it is.
  for (const Case& c : cases) EXPECT_EQ(SwapNameOrder(QString::fromLatin1(c.name)), c.swapped) << c.name;

  SongForm form(rt::RequestChange, false, TUN().clone());
  TUN().Artist = "Yesterday";
  TUN().Title = "Beatles";
  form.SwapArtistAndTitle();
  EXPECT_EQ(TUN().Artist, "Beatles");
  EXPECT_EQ(TUN().Title, "Yesterday");
}

TEST_F(SongFormTest, OnlyAnExistingRegularFileThatIsNoProgramIsPlayedOrOpened) {
  // These two stand in for the desktop and the sound device and note what they are given, so no
  // program is started and nothing is heard.
  rt::test::ScriptedDesktop desktop;
  rt::test::ScriptedSound sound;
  // The length is given because the header contains zero bytes: as a plain C string it would end
  // after the fifth byte and not be the start of a WAV file.
  sandbox.writeFile("song.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  sandbox.writeFile("song.mp3", "ID3");
  sandbox.writeFile("run.sh", "#!/bin/sh\n");
  // Execute permission makes run.sh a file the system would really run, which is the case the
  // refusal is meant for.
  QFile::setPermissions(sandbox.path("run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir(sandbox.dataDir()).mkdir("folder");
  SongForm form(rt::RequestChange, false, TUN().clone());

  TUN().AssociatedWAVFile = "song.wav";
  form.PlaySoundFile();
  EXPECT_EQ(sound.played.size(), 1);
  TUN().AssociatedWAVFile = "missing.wav";
  prompts.answer(rt::ButtonOk);
  form.PlaySoundFile();
  EXPECT_EQ(message(prompts), "Could not play missing.wav.");

  struct Case {
    const char* file;
    const char* refusal;  // null: opened
  } const cases[] = {
      {"song.mp3", nullptr}, {"missing.mp3", "does not exist"}, {"folder", "is not a file"}, {"run.sh", "is a program"}};
  for (const Case& c : cases) {
    TUN().AssociatedWAVFile = c.file;
    // Both counts are taken before the call. A refused file must leave the desktop's list as it
    // was, and its message is found at the position the prompts had reached.
    const qsizetype opened = desktop.opened.size();
    const size_t shown = prompts.shown().size();
    if (c.refusal) prompts.answer(rt::ButtonOk);
    form.OpenSoundFile();
    if (c.refusal) {
      EXPECT_EQ(desktop.opened.size(), opened) << c.file;
      EXPECT_TRUE(message(prompts, shown).contains(QString::fromLatin1(c.refusal))) << message(prompts, shown).toStdString();
    } else {
      ASSERT_EQ(desktop.opened.size(), opened + 1) << c.file;
      // The field holds a name without a folder, which is resolved against the data folder. The
      // canonical path is compared because the sandbox may be reached through a symbolic link.
      EXPECT_EQ(desktop.opened.back(), QUrl::fromLocalFile(QDir(sandbox.dataDir()).canonicalPath() + "/song.mp3"));
    }
  }
  // Playing through the external player takes another route than opening the file, so the refusal
  // of programs is checked on it as well.
  TUN().AssociatedWAVFile = "run.sh";
  prompts.answer(rt::ButtonOk);
  form.PlayWithPlayer();
  EXPECT_TRUE(prompts.shown().back().text.contains("is a program"));

  // The play button follows the last accepted entry, not the field. Choosing a file fills the
  // field but leaves the button off; acceptSoundFile() is what looks at the new name and switches
  // it on.
  TUN().AssociatedWAVFile = "";
  form.acceptSoundFile();
  EXPECT_FALSE(form.playEnabled());
  prompts.answerFile(sandbox.path("song.wav"));
  form.ChooseSoundFile();
  EXPECT_EQ(TUN().AssociatedWAVFile, sandbox.path("song.wav"));
  EXPECT_FALSE(form.playEnabled()) << "until the entry is accepted";
  form.acceptSoundFile();
  EXPECT_TRUE(form.playEnabled());
}

TEST_F(SongFormTest, DefaultWithAlbumInformationFillsWhatTheSongLacksFromTheChosenAlbum) {
  addAlbum(7, "Queen", "Jazz", [](AlbumRecord& a) {
    a.FileNumber = "Q7";
    a.ReleaseDate = 1978;
    a.Media = "LP";
    a.Notes = "album notes";
  });
  // Takes the place of the album picker and keeps to its contract: it is called with
  // RequestSelect, leaves the chosen album in the buffer and answers completed.
  fake("SelectAlbum", [] {
    EXPECT_EQ(rt::RequestCode(), rt::RequestSelect);
    ALB().AlbumID = 7;
    Album.get(ALB(), AlbumRecord::KeyAlbumID);
    rt::ResponseCode() = rt::ResponseCompleted;
  });
  addSong(1, [](TunavistRecord& s) {
    s.Artist = "Freddie";
    s.FileNumber = "";
    s.Notes = "mine";
  });
  TUN() = song(1);
  GLOSide() = 0;
  SongForm form(rt::RequestChange, false, TUN().clone());
  form.DefaultWithAlbum();
  // The picker answered completed. The response reads cancelled afterwards, so a caller cannot
  // take the choice of an album for the completion of the song form.
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(TUN().Artist, "Freddie") << "a change keeps what the song has";
  EXPECT_EQ(TUN().Notes, "mine");
  // What the song lacks is filled in: the empty file number becomes Q7 and the missing year 1978.
  // What ties it to the album is replaced whatever it was: the medium goes from CD to LP and the
  // album number to 7. The side becomes 1, as neither the song nor the caller gave one.
  EXPECT_EQ(TUN().FileNumber, "Q7");
  EXPECT_EQ(TUN().ReleaseDate, 1978);
  EXPECT_EQ(TUN().Album, "Jazz");
  EXPECT_EQ(TUN().Media, "LP");
  EXPECT_EQ(TUN().AlbumID, 7);
  EXPECT_EQ(TUN().Side, 1);
}

// The add modes hand a plain add of a free song to an add wizard; everything else is entered in the form.
TEST_F(SongFormTest, TheAddModeSendsAPlainAddOfAFreeSongToItsWizard) {
  // The wizards have no body, so a call leaves nothing behind but its name in calls().
  fake("AddCompilation");
  fake("AddSingleArtist");
  struct Case {
    const char* mode;
    int request;
    quint8 context;
    const char* artist;
    const char* chosen;  // the answer to SelectAddMode; null: not asked
    const char* wizard;  // null: the form opens
  } const cases[] = {
      {"Compilation", rt::RequestInsert, FreeSong, "", nullptr, "AddCompilation"},
      {"Single Artist", rt::RequestInsert, FreeSong, "", nullptr, "AddSingleArtist"},
      {"Ask Each Time", rt::RequestInsert, FreeSong, "", "Single Artist", "AddSingleArtist"},
      {"Ask Each Time", rt::RequestInsert, FreeSong, "", "Normal", nullptr},
      {"Ask Each Time", rt::RequestInsert, FreeSong, "Abba", nullptr, nullptr},
      {"Compilation", rt::RequestInsert, AlbumSong, "", nullptr, nullptr},
      {"Compilation", rt::RequestCopy, FreeSong, "", nullptr, nullptr},
      {"Normal", rt::RequestInsert, FreeSong, "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.artist);
    AppSettings.AddMode = c.mode;
    SongAlbumContext() = c.context;
    // This marker tells the two routes apart. The form clears the result on opening and sets
    // Cancel on leaving; the route through a wizard does not touch it, so the marker is still
    // there.
    SongFormResult() = "before";
    // The list is static and lives on between cases and tests, so it is emptied before the names
    // are compared.
    calls().clear();
    TUN().clear();
    TUN().Artist = c.artist;
    ALB().clear();
    // The handler is bound to the window's name. When the user answers Normal, two windows follow
    // one another, and each handler must get its own.
    if (c.chosen)
      rt::test::onNextModal(
          [&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Select Add Mode");
            EXPECT_TRUE(control<QRadioButton>(d, "Compilation")->isChecked());
            rt::test::tick(d, c.chosen);
            rt::test::click(d, "Ok");
          },
          "SelectAddMode");
    // Without a wizard the song form opens and is cancelled here, which removes the song it added;
    // the count of 0 at the end holds on both routes.
    if (!c.wizard) rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Cancel"); }, "UpdateSong");
    rt::RequestCode() = c.request;
    EXPECT_EQ(UpdateSong(), rt::ResponseCancelled);
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    EXPECT_EQ(calls(), c.wizard ? QStringList{c.wizard} : QStringList());
    EXPECT_EQ(SongFormResult(), c.wizard ? "before" : "Cancel");
    EXPECT_EQ(count(Tunavist), 0);
  }
}

// The three contexts lock step by step more: a free song nothing, a song of an album its title and
// medium, a song of a single artist the artist too. The button that takes over an album is hidden
// as soon as the album is fixed.
TEST_F(SongFormTest, TheWindowFollowsTheCallersAlbumContextAndEscapeLeavesNoSong) {
  AppSettings.UDKPrompt = "Mood";
  addAlbum(2, "Queen", "Jazz");
  struct Case {
    quint8 context;
    bool albumFixed, artistFixed;
  } const cases[] = {{FreeSong, false, false}, {AlbumSong, true, false}, {SingleArtistSong, true, true}};
  for (const Case& c : cases) {
    SongAlbumContext() = c.context;
    GLOSide() = 1;
    ALB() = album(2);
    TUN().clear();
    TUN().Artist = "Someone";
    // A result left by an earlier form is planted here. If the window did not clear it on opening,
    // a caller could read this OK as the outcome of a form that was cancelled.
    SongFormResult() = "OK";
    rt::test::onNextModal([&](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "Adding Information");
      EXPECT_EQ(SongFormResult(), "") << "cleared as the window opens";
      EXPECT_EQ(control<QLineEdit>(d, "TUN:Album")->isEnabled(), !c.albumFixed);
      EXPECT_EQ(control<QComboBox>(d, "TUN:Media")->isEnabled(), !c.albumFixed);
      EXPECT_EQ(control<QPushButton>(d, "DefaultWithAlbum")->isHidden(), c.albumFixed);
      EXPECT_EQ(control<QLineEdit>(d, "TUN:Artist")->isEnabled(), !c.artistFixed);
      // A song of an album starts as the album's; a free song keeps what its caller gave it.
      EXPECT_EQ(control<QLineEdit>(d, "TUN:Artist")->text(), c.albumFixed ? "Queen" : "Someone");
      // The label is looked for by its text, the setting's word with a colon added. One match
      // among the labels is enough.
      bool labelled = false;
      for (QLabel* l : d->findChildren<QLabel*>()) labelled |= l->text() == "Mood:";
      EXPECT_TRUE(labelled);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    rt::RequestCode() = rt::RequestInsert;
    EXPECT_EQ(UpdateSong(), rt::ResponseCancelled);
    EXPECT_EQ(SongFormResult(), "Cancel");
    EXPECT_EQ(count(Tunavist), 0);
  }
}

TEST_F(SongFormTest, WhatIsTypedInTheWindowIsStoredWithTheCategoryItAdds) {
  AppSettings.AutoComplete = 1;
  other->addArtist("Abba");
  other->addCategory(1, "Rock");
  ALB().clear();
  TUN().clear();
  rt::test::onNextModal([this](QDialog* d) {
    ASSERT_TRUE(rt::test::activate(d));
    QLineEdit* artist = control<QLineEdit>(d, "TUN:Artist");
    EXPECT_TRUE(artist->hasFocus());
    // Two letters are enough for the completion to write the rest, since Abba is the one artist
    // stored.
    QTest::keyClicks(artist, "Ab");
    EXPECT_EQ(artist->text(), "Abba") << "completed from the artist list";
    QTest::keyClicks(control<QLineEdit>(d, "TUN:Title"), "Waterloo");
    QLineEdit* time = control<QLineEdit>(d, "TUN:Time");
    // The time is read when the entry loses the focus, so the test moves to the title before
    // looking. 2:45 as hours and minutes is above two hours and therefore turns into 0:02:45.
    time->setFocus();
    time->clear();
    QTest::keyClicks(time, "2:45");
    control<QLineEdit>(d, "TUN:Title")->setFocus();
    EXPECT_EQ(time->text(), "0:02:45") << "minutes and seconds";
    // The answer has to be queued first: Disco is not in the list, and leaving the category entry
    // asks at once whether to add it.
    prompts.answer(rt::ButtonYes);
    rt::test::type(d, "CAT:Category", "Disco");
    // The page is brought to the front before its controls are used, as typing and clicking need
    // them visible.
    rt::test::chooseTab(d, "DJ");
    rt::test::type(d, "TUN:Rating", "8");
    rt::test::tick(d, "TUN:Live");
    rt::test::click(d, "Fast");
    rt::test::click(d, "OK");
  });
  rt::RequestCode() = rt::RequestInsert;
  EXPECT_EQ(UpdateSong(), rt::ResponseCompleted);
  EXPECT_EQ(SongFormResult(), "OK");
  const TunavistRecord s = song(1);
  EXPECT_EQ(s.Artist, "Abba");
  EXPECT_EQ(s.Title, "Waterloo");
  EXPECT_EQ(s.Time, rt::timeValue(0, 2, 45));
  EXPECT_EQ(s.Rating, 8);
  EXPECT_EQ(s.Live, 1);
  EXPECT_EQ(s.EndType, "Fast");
  // Rock has number 1, so the category added from the entry got 2, and the song refers to it.
  EXPECT_EQ(s.CategoryID, 2);
  EXPECT_EQ(other->categoryNames(), QStringList({"Disco", "Rock"}));
  EXPECT_EQ(TUN().ID, 1) << "the buffer holds the song as stored";
}

// At the top of the numbers (a song, an album and a category numbered 2,147,483,647), what is typed in the
// window is stored under free numbers below: the song's, its new album's and its new category's, each one
// the field holds, never twice.
TEST_F(SongFormTest, AtTheTopOfTheNumbersWhatIsTypedIsStoredUnderFreeNumbersBelow) {
  constexpr qint32 top = std::numeric_limits<qint32>::max();
  AppSettings.AutoAddToAlbums = "Yes";
  // Highest number plus 1 would overflow a qint32 here. The songs stored leave 3 as the first free
  // number, while for albums and categories it is 1. The two rounds therefore give songs 3 and 4,
  // albums 1 and 2, categories 1 and 2.
  for (qint32 id : {1, 2, top}) addSong(id);
  addAlbum(top, "Queen", "Jazz");
  other->addCategory(top, "Rock");
  // The second round finds the numbers of the first taken. A search that handed out the same free
  // number again would fail to store or would overwrite, and the list of numbers below would show
  // it.
  for (int n = 1; n <= 2; ++n) {
    ALB().clear();
    TUN().clear();
    rt::test::onNextModal([this, n](QDialog* d) {
      ASSERT_TRUE(rt::test::activate(d));
      rt::test::type(d, "TUN:Artist", "Abba");
      rt::test::type(d, "TUN:Title", QStringLiteral("Song %1").arg(n));
      rt::test::type(d, "TUN:Album", QStringLiteral("Gold %1").arg(n));
      prompts.answer(rt::ButtonYes);
      rt::test::type(d, "CAT:Category", QStringLiteral("Disco %1").arg(n));
      rt::test::click(d, "OK");
    });
    rt::RequestCode() = rt::RequestInsert;
    EXPECT_EQ(UpdateSong(), rt::ResponseCompleted) << n;
  }
  EXPECT_EQ(songIds(), (std::vector<qint32>{1, 2, 3, 4, top}));
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    // Round n stored song 2 + n, with its album and category both numbered n, so the links between
    // the three records can be checked by arithmetic.
    const TunavistRecord s = song(2 + n);
    EXPECT_EQ(s.Title, QStringLiteral("Song %1").arg(n));
    EXPECT_EQ(s.AlbumID, n);
    EXPECT_EQ(album(n).Album, QStringLiteral("Gold %1").arg(n));
    EXPECT_EQ(s.CategoryID, n);
  }
  EXPECT_EQ(other->categoryNames(), QStringList({"Disco 1", "Disco 2", "Rock"}));
}

TEST_F(SongFormTest, AChangeByAnotherStationMeanwhileIsReportedAndTheStoredSongShown) {
  addSong(1, [](TunavistRecord& s) { s.Artist = "Abba"; });
  Tunavist.watch();
  // The song is read before the other station writes, so the buffer holds the old title when the
  // form is built on it. Reading it later would give the form the new title and leave nothing to
  // report.
  TUN() = song(1);
  TunavistRecord theirs(other->songs);
  theirs.ID = 1;
  ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
  theirs.Title = "Theirs";
  ASSERT_TRUE(other->songs.put(theirs));

  SongForm form(rt::RequestChange, false, TUN().clone());
  ASSERT_TRUE(form.open() && form.windowOpened());
  QSignalSpy closed(&form, &RecordForm::closeRequested);
  TUN().Title = "Mine";
  prompts.answer(rt::ButtonOk);
  form.ok();
  EXPECT_EQ(prompts.captions(), QStringList({"Update Operation Error"}));
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(TUN().Title, "Theirs") << "the form now shows the stored song";
  EXPECT_EQ(SongFormResult(), "");
  // The first OK replaced the typed title with the stored one and kept the form open. This OK
  // therefore starts from the current record, has no difference left to store, and closes without
  // a second prompt. The user would have to type Mine again to store it.
  form.ok();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(song(1).Title, "Theirs");
}

TEST_F(SongFormTest, AReleaseYearShowsAndIsTypedAsAYearADayThroughTheDateFormat) {
  // One field holds either a plain year or a day number. The same format must treat them
  // differently: with d2 the value 1998 shows as 1998, while this day shows as 10/31/1998.
  const qint32 day = rt::dayNumber(1998, 10, 31);
  struct Case {
    const char* dateFormat;
    qint32 stored;
    const char* shown;
    const char* typed;  // null: the entry is left as shown
    qint32 kept;
  } const cases[] = {
      {"d2", 1998, "1998", "1975", 1975},
      {"d2", day, "10/31/1998", "12/24/1975", rt::dayNumber(1975, 12, 24)},
      {"d2", 1998, "1998", nullptr, 1998},
      {"n4b", day, "1998", nullptr, day},  // shown as its year, yet the day is not lost
      {"n4b", 1998, "1998", "1975", 1975},
  };
  addSong(1);
  for (const Case& c : cases) {
    // The format is set before the window opens, as the entry is shown and read through it.
    AppSettings.DateFormat = QString::fromLatin1(c.dateFormat);
    TunavistRecord s = song(1);
    s.ReleaseDate = c.stored;
    ASSERT_TRUE(Tunavist.put(s));
    TUN().clear();
    TUN().ID = 1;
    load(TUN(), TunavistRecord::KeyID);
    rt::test::onNextModal([&](QDialog* d) {
      QLineEdit* released = control<QLineEdit>(d, "TUN:ReleaseDate");
      EXPECT_EQ(released->text(), c.shown) << c.dateFormat << " " << c.stored;
      // In the cases without a typed text, OK is clicked on the entry as shown. Under n4b the day
      // reads 1998, so storing what the entry says would replace the day number with the bare
      // year.
      if (c.typed) {
        released->selectAll();
        QTest::keyClicks(released, c.typed);
      }
      rt::test::click(d, "OK");
    });
    rt::RequestCode() = rt::RequestChange;
    EXPECT_EQ(UpdateSong(), rt::ResponseCompleted) << c.dateFormat << " " << c.stored;
    EXPECT_EQ(song(1).ReleaseDate, c.kept) << c.dateFormat << " " << c.stored;
  }
}

// A text an entry's picture cannot read is refused as the runtime refuses a rejected entry, whichever way
// the user goes on: Tab beeps and puts the keys back on the entry with its text selected, OK beeps and
// stays; the field keeps what it held and nothing is stored until the text reads. An empty entry is no
// value, and the largest value a picture takes passes.
TEST_F(SongFormTest, ATextThePictureCannotReadIsRefusedOnTabAndOkAndNeverStoredAsZero) {
  AppSettings.DateFormat = QStringLiteral("d2");
  // The limits come from the stored form. 5965:13:57 would be 2,147,483,701, above the largest
  // qint32 of 2,147,483,647, while 5965:13:56 still fits. 3:75:00 and 2:110 have more than 59
  // minutes. The correction 3:25 is above two hours as typed and so is stored as 3 minutes 25
  // seconds.
  struct Case {
    const char* entry;
    const char* typed;
    bool refused;
    qint32 stored;  // what OK stores (for a refused text: after the entry was corrected to `fixed`)
    const char* fixed;
  } const cases[] = {
      {"TUN:Time", "2:110", true, rt::timeValue(0, 3, 25), "3:25"},
      {"TUN:Time", "1994", true, rt::timeValue(0, 3, 25), "3:25"},  // a year, which the date entry reads
      {"TUN:Time", "", false, 0, nullptr},
      {"TUN:Time", "2:00:00", false, rt::timeValue(2, 0, 0), nullptr},  // the longest time kept as typed
      {"TUN:Time", "5965:13:57", true, rt::timeValue(5965, 13, 56), "5965:13:56"},  // longer than a song holds
      {"TUN:Time", "3:75:00", true, rt::timeValue(0, 3, 25), "3:25"},
      {"TUN:ReleaseDate", "Ella Fitzgerald", true, 1994, "1994"},
      {"TUN:ReleaseDate", "23:59", true, 1994, "1994"},  // a time, which the time entry reads
      {"TUN:ReleaseDate", "", false, 0, nullptr},
      {"TUN:ReleaseDate", "12/31/9999", false, rt::dayNumber(9999, 12, 31), nullptr},  // the last day
      {"TUN:ReleaseDate", "1/1/10000", true, 1994, "1994"},
  };
  addSong(1, [](TunavistRecord& s) {
    s.Time = rt::timeValue(0, 4, 0);
    s.ReleaseDate = 1980;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " \"" + c.typed + "\"");
    TUN().clear();
    TUN().ID = 1;
    load(TUN(), TunavistRecord::KeyID);
    const QString entry = QString::fromLatin1(c.entry);
    rt::test::onNextModal([&](QDialog* d) {
      auto* e = control<QLineEdit>(d, c.entry);
      // The beep counter runs on through the cases, so the refusals are counted from its value
      // here: one for leaving the entry, one more for OK.
      const int beeps = rt::beeps();
      rt::test::type(d, entry, QString::fromLatin1(c.typed));
      if (c.refused) {
        // The keys may return after the event that took them away, so the test waits. The rejected
        // text stays and is selected, which lets the next typing replace it.
        EXPECT_TRUE(rt::test::waitUntil([&] { return e->hasFocus(); })) << "the keys are back on the entry";
        EXPECT_EQ(e->text(), c.typed);
        EXPECT_EQ(e->selectedText(), c.typed);
        EXPECT_EQ(rt::beeps(), beeps + 1);
        rt::test::click(d, "OK");
        EXPECT_TRUE(d->isVisible()) << "OK is refused as well";
        EXPECT_TRUE(e->hasFocus());
        EXPECT_EQ(e->selectedText(), c.typed);
        EXPECT_EQ(rt::beeps(), beeps + 2);
        // The song is read from the table and not from the form's buffer. Both fields are
        // compared, since a refused text stored as 0 would lose the four minutes or the year 1980.
        const TunavistRecord kept = song(1);
        EXPECT_EQ(kept.Time, rt::timeValue(0, 4, 0));
        EXPECT_EQ(kept.ReleaseDate, 1980);
        rt::test::type(d, entry, QString::fromLatin1(c.fixed));
      } else {
        EXPECT_FALSE(e->hasFocus());
        EXPECT_EQ(rt::beeps(), beeps);
      }
      rt::test::click(d, "OK");
    });
    rt::RequestCode() = rt::RequestChange;
    EXPECT_EQ(UpdateSong(), rt::ResponseCompleted);
    const TunavistRecord s = song(1);
    // The entry's name decides which of the two fields the expected value belongs to.
    EXPECT_EQ(entry == "TUN:Time" ? s.Time : s.ReleaseDate, c.stored);
    // Puts both fields back to their starting values, because the next case compares the stored
    // song with four minutes and 1980 again after its refusal.
    TunavistRecord back = s;
    back.Time = rt::timeValue(0, 4, 0);
    back.ReleaseDate = 1980;
    ASSERT_TRUE(Tunavist.put(back));
  }
}
