// The album wizard and the CDDB wizard: the album added at open, the steps, the disc read into the songs
// of each side, Finish with its checks and its duplicate keys, and Cancel or close taking the album and
// its songs away again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "catalogue/FileNumberRange.h"
#include "catalogue/Register.h"
#include "disc/AlbumWizard.h"
#include "disc/CDPlayer.h"
#include "disc/Register.h"
#include "disc/tests/LookupFixture.h"
#include "runtime/devices/Clipboard.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Date.h"

namespace {

using disctest::discOf;
using tvp::ALB;
using tvp::AlbumWizardForm;
using tvp::AlbumWizardWindow;

// The song form as the wizards call it: records each call, and answers OK (or Cancel for the song
// `cancelAt`) without changing the song.
struct SongFormCalls {
  QList<qint32> songs;
  QList<quint8> contexts;
  // -1 matches no song, so by default the stub answers OK to each call.
  qint32 cancelAt = -1;
};

// One static record shared by the registered procedure and the tests; SetUp puts a fresh one in
// its place so that calls from one test do not count in the next.
SongFormCalls& songForm() {
  static SongFormCalls calls;
  return calls;
}

void addAlbum(qint32 id, const QString& artist, const QString& title, const QString& identity = {}) {
  tvp::test::addAlbum({.id = id, .artist = artist, .title = title, .cdIdentifier = identity});
}

// Reads into a record of its own and so leaves ALB() alone, which the tests need while a wizard is
// entering its album there. A missing album fails the expectation but does not stop the test.
tvp::AlbumRecord storedAlbum(qint32 id) {
  tvp::AlbumRecord a(tvp::Album);
  a.AlbumID = id;
  EXPECT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbumID)) << id;
  return a;
}

class WizardTest : public disctest::LookupFixture {
 protected:
  void SetUp() override {
    LookupFixture::SetUp();
    for (rt::Table* t : {&tvp::Album, &tvp::Media}) tvp::UseTable(*t);
    tvp::registerDiscProcedures();
    songForm() = SongFormCalls{};
    // Registered after registerDiscProcedures so that the name stands for this stub. It gives its
    // answer through the shared values SongFormResult and ResponseCode, and clears the request
    // code.
    rt::Procedures::add("UpdateSong", [](rt::Invocation) {
      songForm().songs << tvp::TUN().ID;
      songForm().contexts << tvp::SongAlbumContext();
      rt::RequestCode() = 0;
      const bool ok = tvp::TUN().ID != songForm().cancelAt;
      tvp::SongFormResult() = ok ? QStringLiteral("OK") : QStringLiteral("Cancel");
      rt::ResponseCode() = ok ? rt::ResponseCompleted : rt::ResponseCancelled;
    });
    for (const char* name : {"CD", "Cassette"}) {
      tvp::MediaRecord m;
      m.Media = QString::fromLatin1(name);
      ASSERT_TRUE(tvp::Media.add(m));
    }
    addCategory(1, "Rock");
    // Left at 1, this would make the CDDB wizard begin its lookup without waiting for Next.
    tvp::CDPlayerAutoStart() = 0;
  }

  // Runs the wizard on this thread; `act` drives its window, which is still open when it returns.
  static void run(void (*wizard)(rt::Invocation), const std::function<void(AlbumWizardWindow&)>& act) {
    // Without this flag a wizard that returned without opening its window would pass, as the
    // checks in `act` would not have run.
    bool acted = false;
    rt::test::onNextModal([&](QDialog* d) {
      acted = true;
      auto* w = qobject_cast<AlbumWizardWindow*>(d);
      ASSERT_NE(w, nullptr);
      act(*w);
      // The wizard call below returns when its window has closed, so a window `act` left open is
      // closed here.
      if (w->isVisible()) w->close();
    });
    wizard(rt::Invocation::Called);
    EXPECT_TRUE(acted) << "the wizard window opened";
  }
  static void type(AlbumWizardWindow& w, const char* field, const QString& text) {
    rt::test::type(&w, QString::fromLatin1(field), text);
  }
  // "step n: back next finish" with each button's state: "+" enabled, "-" disabled, "*" the default,
  // and "hidden" for Finish when it is not shown.
  static QString buttons(AlbumWizardWindow& w) {
    // isVisibleTo asks about the button in relation to the window, whether or not the window
    // itself is showing. On step 3 the whole reads "step 3: + - +*": Back on, Next off, Finish on
    // and the default.
    auto state = [&w](const char* name) {
      auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
      if (!b->isVisibleTo(&w)) return QStringLiteral("hidden");
      return QString(b->isEnabled() ? "+" : "-") + (b->isDefault() ? "*" : "");
    };
    auto* sheet = w.findChild<QStackedWidget*>("Sheet");
    return QStringLiteral("step %1: %2 %3 %4")
        .arg(sheet->currentIndex() + 1)
        .arg(state("Back"), state("Next"), state("Finish"));
  }
  // The search starts from the page shown and not from the window, as the other pages can have a
  // label of the same name.
  static QString title(AlbumWizardWindow& w) {
    auto* sheet = w.findChild<QStackedWidget*>("Sheet");
    return sheet->currentWidget()->findChild<QLabel*>("Title")->text();
  }
  static void choose(AlbumWizardWindow& w, const char* radio) { rt::test::click(&w, QString::fromLatin1(radio)); }
};

}  // namespace

// ------------------------------------------------------------------------------------------ album wizard

TEST_F(WizardTest, ATwoDiscAlbumIsReadDiscByDiscAndStoredWithEverySongOnItsSide) {
  cd.drive().insert(discOf(3));
  qint32 added = 0;
  run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
    // The album is added as the wizard opens, so its number can be read from the buffer before
    // anything is entered; it is kept for the checks after the window has closed.
    added = ALB().AlbumID;
    EXPECT_EQ(w.windowTitle(), "Album Wizard");
    EXPECT_EQ(buttons(w), "step 1: - +* hidden");
    EXPECT_EQ(title(w), "Step 1:  Select the kind of album you are adding.");
    choose(w, "MultiDisc");
    rt::test::click(&w, "Next");
    EXPECT_EQ(buttons(w), "step 2: + +* hidden");
    EXPECT_FALSE(w.findChild<QWidget*>("GLO:Side")->isHidden());
    type(w, "ALB:Artist", "The Night Owls");
    type(w, "ALB:Album", "Two Nights");
    rt::test::click(&w, "Next");
    EXPECT_EQ(buttons(w), "step 3: + - +*");
    EXPECT_EQ(titles(added), QStringList({"1/1 Track 1 by The Night Owls", "1/2 Track 2 by The Night Owls",
                                          "1/3 Track 3 by The Night Owls"}))
        << "the CD medium reads the disc on the way to the songs";
    EXPECT_EQ(w.wizard().songs().list().rows().size(), 3u);

    // The second disc has to be in the drive before the click, which moves on to side 2 and reads
    // it at once. Its two tracks begin again at 1.
    cd.drive().insert(discOf(2));
    rt::test::click(&w, "NextDisc");
    EXPECT_EQ(tvp::GLOSide(), 2);
    EXPECT_EQ(w.wizard().songs().list().rows().size(), 2u) << "the list shows the new side";
    rt::test::click(&w, "Finish");
    EXPECT_FALSE(w.isVisible()) << "a stored album closes the wizard";
  });
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  ASSERT_NE(added, 0);
  const tvp::AlbumRecord stored = storedAlbum(added);
  EXPECT_EQ(stored.Artist.text(), "The Night Owls");
  EXPECT_EQ(stored.Album.text(), "Two Nights");
  EXPECT_EQ(stored.Media.text(), "CD");
  EXPECT_EQ(stored.ReleaseDate, rt::yearOf(rt::today()));
  EXPECT_FALSE(stored.CDIdentifier.isBlank()) << "the identity of the disc read";
  EXPECT_EQ(ALB().AlbumID, added) << "the stored album is in the buffer";
  EXPECT_EQ(titles(added),
            QStringList({"1/1 Track 1 by The Night Owls", "1/2 Track 2 by The Night Owls",
                         "1/3 Track 3 by The Night Owls", "2/1 Track 1 by The Night Owls",
                         "2/2 Track 2 by The Night Owls"}));
  // Five songs were made but the form was called for two: the three of side 1 came in on the way
  // to step 3 without it.
  ASSERT_EQ(songForm().songs.size(), 2) << "Next Disc or Side edits the songs of the new side";
  for (const tvp::TunavistRecord& s : songs())
    if (s.Side == 2) EXPECT_TRUE(songForm().songs.contains(s.ID)) << s.ID;
  for (const quint8 context : songForm().contexts) EXPECT_EQ(context, tvp::SingleArtistSong);
  for (const char* key : {"SRCF?Browse:2", "XPosit"})
    EXPECT_FALSE(rt::Ini::get("AlbumWizard", key, QString(), ".\\POSITION.INI").isEmpty())
        << key << ": the songs list's format and the window's place are kept in the wizard's section";
}

TEST_F(WizardTest, CancelOrClosingLeavesNothingOfTheNewAlbumBehind) {
  // Album 1 makes the new album number 2, and its song shows that just the new album's songs are
  // taken away. The second pass gets number 2 again, since the first left no album behind.
  addAlbum(1, "Kept", "Kept Album");
  addSong(1, 1, 1, 1, "Kept song");
  for (const char* how : {"Cancel", "close box"}) {
    cd.drive().insert(discOf(12));
    run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
      rt::test::click(&w, "Next");
      type(w, "ALB:Artist", "Gone");
      rt::test::click(&w, "Next");
      EXPECT_EQ(titles(2).size(), 12) << how;
      if (QString(how) == "Cancel")
        rt::test::click(&w, "Cancel");
      else
        w.close();
      EXPECT_FALSE(w.isVisible()) << how;
    });
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled) << how;
    EXPECT_EQ(tvp::Album.records(), 1) << how;
    EXPECT_EQ(titles(1), QStringList({"1/1 Kept song by "})) << how;
    EXPECT_EQ(songs().size(), 1u) << how << ": the twelve songs went with their album";
  }
}

// What step 1 chooses: how the song form treats the songs, the compilation's artist, the side controls.
TEST_F(WizardTest, TheKindOfAlbumDecidesTheArtistTheSongFormAndTheSideControls) {
  // shownArtists is what step 1 shows as the wizard opens, before a radio is chosen; context,
  // artist and sideShown are what Next makes of the choice. The third row opens on the single
  // artist and then chooses Compilation, so the two differ.
  const struct {
    const char* name;
    quint8 defaultCompilation;
    const char* artists;  // the radio chosen; none: as the wizard opened
    const char* discs;
    QString shownArtists;
    quint8 context;
    QString artist;
    bool sideShown;
  } cases[] = {
      {"default single artist", 0, nullptr, nullptr, tvp::kSingleArtistAlbum, tvp::SingleArtistSong, "", false},
      {"default compilation", 1, nullptr, nullptr, tvp::kCompilationAlbum, tvp::CompilationSong, "Various", false},
      {"compilation on cassette", 0, "Compilation", "Cassette", tvp::kSingleArtistAlbum, tvp::CompilationSong,
       "Various", true},
  };
  for (const auto& c : cases) {
    tvp::AppSettings.DefaultWizardCompilation = c.defaultCompilation;
    run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
      EXPECT_EQ(w.wizard().artists, c.shownArtists) << c.name;
      EXPECT_EQ(w.wizard().discs, tvp::kOneDiscOrSide) << c.name;
      if (c.artists) choose(w, c.artists);
      if (c.discs) choose(w, c.discs);
      rt::test::click(&w, "Next");
      EXPECT_EQ(tvp::SongAlbumContext(), c.context) << c.name;
      EXPECT_EQ(ALB().Artist.text(), c.artist) << c.name;
      EXPECT_EQ(!w.findChild<QWidget*>("GLO:Side")->isHidden(), c.sideShown) << c.name;
      EXPECT_EQ(!w.findChild<QWidget*>("NextDisc")->isHidden(), c.sideShown) << c.name;
      rt::test::click(&w, "Back");
      // Choosing several discs now must show the side controls even where the first choice had
      // hidden them, so step 2 has to work them out on each visit.
      choose(w, "MultiDisc");
      rt::test::click(&w, "Next");
      EXPECT_FALSE(w.findChild<QWidget*>("GLO:Side")->isHidden()) << c.name << ": Back and another choice";
      rt::test::click(&w, "Cancel");
    });
  }
}

// The kind of album chosen on step 1 stays chosen while the user looks at another window and comes back.
TEST_F(WizardTest, TheKindChosenSurvivesTheWizardBeingActivatedAgain) {
  run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
    choose(w, "Compilation");
    choose(w, "MultiDisc");
    // A plain second window takes the activation away and gives it back. The choice is checked on
    // the radio and then by what Next makes of it, since the wizard's own values could be reset
    // while the radios still look right.
    QWidget other;
    other.show();
    EXPECT_TRUE(rt::test::activate(&other));
    EXPECT_TRUE(rt::test::activate(&w));
    EXPECT_TRUE(w.findChild<QAbstractButton*>("MultiDisc")->isChecked());
    rt::test::click(&w, "Next");
    EXPECT_EQ(tvp::SongAlbumContext(), tvp::CompilationSong);
    EXPECT_FALSE(w.findChild<QWidget*>("GLO:Side")->isHidden());
    rt::test::click(&w, "Cancel");
  });
}

// The media table has "CD-R" and the album holds "cd-r": the check for a CD medium ignores case
// and takes more than the exact word CD. With the same disc in the drive, Cassette gives no songs
// and cd-r two.
TEST_F(WizardTest, OnlyACDMediumReadsTheDiscOnTheWayToTheSongs) {
  cd.drive().insert(discOf(2));
  for (const char* medium : {"Cassette", "cd-r"}) {
    if (QString(medium) == "cd-r") {
      tvp::MediaRecord m;
      m.Media = "CD-R";
      ASSERT_TRUE(tvp::Media.add(m));
    }
    run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
      rt::test::click(&w, "Next");
      ALB().Media = QString::fromLatin1(medium);
      rt::test::click(&w, "Next");
      EXPECT_EQ(titles(ALB().AlbumID).size(), QString(medium) == "cd-r" ? 2 : 0) << medium;
      rt::test::click(&w, "Cancel");
    });
  }
}

// The new album is numbered, a CD dated this year, and carries over from the album the caller left in the
// buffer only its category.
TEST_F(WizardTest, TheNewAlbumTakesOnlyTheCallersCategory) {
  // The one stored album is number 4, so the new one becomes 5.
  addAlbum(4, "Caller", "Caller's album");
  tvp::AlbumRecord& caller = ALB();
  // The fields below are set in the buffer alone. Apart from the category they get values the new
  // album must not show, so a field carried over stands out.
  caller = storedAlbum(4);
  caller.CategoryID = 1;
  caller.Media = "Cassette";
  caller.CDDBString = "0a0b0c03 3 150 300 450 60";
  caller.AssociatedWAVFile = "caller.wav";
  caller.Notes = "Caller's notes";
  caller.TotalTime = 6001;
  run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
    const tvp::AlbumRecord& alb = ALB();
    EXPECT_EQ(alb.AlbumID, 5);
    EXPECT_EQ(alb.ReleaseDate, rt::yearOf(rt::today()));
    EXPECT_EQ(alb.Media.text(), "CD");
    EXPECT_EQ(alb.CategoryID, 1);
    EXPECT_TRUE(alb.Artist.isBlank());
    EXPECT_TRUE(alb.Album.isBlank());
    EXPECT_TRUE(alb.CDDBString.isBlank());
    EXPECT_TRUE(alb.AssociatedWAVFile.isBlank());
    EXPECT_TRUE(alb.Notes.isBlank());
    EXPECT_EQ(alb.TotalTime, 0);
    EXPECT_EQ(storedAlbum(5).AlbumID, 5) << "added when the wizard opened";
    EXPECT_EQ(w.wizard().categoryText(), "Rock");
    rt::test::click(&w, "Cancel");
  });
  EXPECT_EQ(tvp::Album.records(), 1);
}

TEST_F(WizardTest, AnEmptyCategoryTableIsSeededWithTheFiveStandardCategories) {
  // Takes away the Rock that SetUp added, as the standard categories are put in when the table is
  // empty. The record is fetched before it is removed.
  tvp::CategoriesRecord c;
  c.CategoryID = 1;
  ASSERT_TRUE(tvp::Categories.get(c, tvp::CategoriesRecord::KeyCategoryID));
  ASSERT_TRUE(tvp::Categories.remove(c));
  run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
    QStringList offered;
    for (const tvp::CategoryChoice& choice : w.wizard().categories())
      offered << QStringLiteral("%1 %2").arg(choice.id).arg(choice.name);
    EXPECT_EQ(offered, QStringList({"4 Classical", "5 Country", "3 Jazz", "2 Pop", "1 Rock"}));
    rt::test::click(&w, "Cancel");
  });
}

// Finish checks the fields on the way and shows a refused one on its step; a store that clashes names the
// first key it clashes on, and the wizard stays where it was with the album still its own.
TEST_F(WizardTest, FinishStopsOnARequiredEntryAndNamesTheClashingKey) {
  cd.drive().insert(discOf(2));
  addAlbum(1, "The Night Owls", "Songs");
  run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
    // Goes past step 2 without an artist: Next lets the blank by, and Finish is what sends the
    // user back, without a message.
    rt::test::click(&w, "Next");
    rt::test::click(&w, "Next");
    rt::test::click(&w, "Finish");
    EXPECT_EQ(buttons(w), "step 2: + +* hidden") << "the blank artist is shown to be filled";
    EXPECT_TRUE(prompts.shown().empty());
    // The wizard's album took its identity from the disc on the way to step 3. Giving album 10 the
    // same one sets up a clash on a second key.
    const QString identity = ALB().CDIdentifier;
    addAlbum(10, "Somebody", "Else", identity);

    const struct {
      const char* artist;
      const char* album;
      const char* key;
    } clashes[] = {{"The Night Owls", "Songs", "Album"}, {"New", "Songs", "CD Serial Number"}};
    // The first row clashes on both keys, and the message names just Album. The second changes the
    // artist, which frees the Album key and leaves the clash on CD Serial Number.
    for (const auto& c : clashes) {
      type(w, "ALB:Artist", c.artist);
      type(w, "ALB:Album", c.album);
      rt::test::click(&w, "Next");
      prompts.answer(rt::ButtonOk);
      rt::test::click(&w, "Finish");
      ASSERT_FALSE(prompts.shown().empty()) << c.key;
      EXPECT_EQ(prompts.shown().back().caption, "Duplicate Key Error") << c.key;
      const QString shown = prompts.shown().back().text;
      EXPECT_TRUE(shown.endsWith(QString(": ") + c.key)) << qPrintable(shown);
      EXPECT_TRUE(w.isVisible()) << c.key;
      EXPECT_EQ(buttons(w), "step 3: + - +*") << c.key;
      rt::test::click(&w, "Back");
    }
    // Frees the identity, so with the title also new nothing is left to clash.
    tvp::AlbumRecord holder = storedAlbum(10);
    ASSERT_TRUE(tvp::Album.remove(holder));
    type(w, "ALB:Album", "Mended");
    rt::test::click(&w, "Next");
    rt::test::click(&w, "Finish");
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(storedAlbum(2).Album.text(), "Mended");
  // Step 3 was entered four times with the disc in the drive, yet there are two songs: going there
  // again does not add the tracks a second time.
  EXPECT_EQ(titles(2).size(), 2);
}

TEST_F(WizardTest, TheCoverPrintsTheAlbumAsEnteredAndTheClipboardLoadsItsSongs) {
  QStringList printed;
  run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
    rt::test::click(&w, "Next");
    type(w, "ALB:Album", "Entered");
    // Keeps Next from reading the drive, which has no disc in this test.
    ALB().Media = "Cassette";
    rt::test::click(&w, "Next");
    EXPECT_FALSE(w.findChild<QWidget*>("PrintCover")->isEnabled()) << "no flap report in this program";

    // Registered while the wizard runs, so the button was off before. The stub notes what it is
    // given and then clears the shared buffer, so that the check after the click shows the wizard
    // putting its album back.
    rt::Procedures::add("PrintCDFlapPages", [&printed](rt::Invocation) {
      printed << tvp::StartingFileNumber() + " " + tvp::EndingFileNumber() + " " + tvp::BinderPageStyle() + " " +
                     ALB().Album.text();
      ALB().clear();
    });
    // Refreshes step 3, so that PrintCover is enabled for the procedure that has now been added.
    w.wizard().reloadSongs();
    rt::test::click(&w, "PrintCover");
    EXPECT_EQ(ALB().Album.text(), "Entered") << "the album being entered stays in the buffer";

    rt::clipboard().setText("01-Artist - First.wav\n02-Artist - Second.wav");
    prompts.answer(rt::ButtonOk);
    auto* picture = w.findChild<QLabel*>("Clipboard");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    EXPECT_EQ(w.wizard().songs().list().rows().size(), 2u);
    rt::test::click(&w, "Cancel");
  });
  EXPECT_EQ(printed, QStringList({"-1 -1 Flap Entered"}));
  EXPECT_TRUE(songs().empty());
}

// ------------------------------------------------------------------------------------------ CDDB wizard

namespace {

// The reply to the query names one match by category and disc id, and the entry below is the reply
// to the read that follows.
const QByteArray kOwlsQuery = "200 rock 0d0b7a03 The Night Owls / Night Songs\r\n";
// The titles show how they are tidied: "dusk" becomes "Dusk", and for "midnight / guest star" the
// song is Midnight under the album's own artist. A line with a single dot ends the entry.
const QByteArray kOwlsEntry =
    "210 rock 0d0b7a03 CD database entry follows (until terminating `.')\r\n"
    "DTITLE=The Night Owls / Night Songs\r\n"
    "DYEAR=1994\r\n"
    "TTITLE0=dusk\r\n"
    "TTITLE1=midnight / guest star\r\n"
    "TTITLE2=dawn\r\n"
    ".\r\n";
// Here each title line holds title and singer parted by " - ". As the album's artist is Various,
// the test expects "Song" by Singer and not by Various. There is no DYEAR.
const QByteArray kHitsQuery = "200 rock 0a0b7a02 Various / Hits\r\n";
const QByteArray kHitsEntry =
    "210 rock 0a0b7a02 CD database entry follows (until terminating `.')\r\n"
    "DTITLE=Various / Hits\r\n"
    "TTITLE0=Song - Singer\r\n"
    "TTITLE1=Other Song - Band\r\n"
    ".\r\n";

}  // namespace

TEST_F(WizardTest, TheCDDBWizardStoresEachDiscAsAnAlbumOfItsOwnAndCancelKeepsTheStoredOnes) {
  serve(kOwlsQuery, kOwlsEntry);
  // Each server gives one fixed disc, so the second disc needs a server of its own; lookUpAt
  // switches the lookups to it once the first album is stored.
  rt::test::LoopbackServer second;
  serve(second, kHitsQuery, kHitsEntry);
  qint32 first = 0;
  qint32 other = 0;
  run(tvp::CDDBWizard, [&](AlbumWizardWindow& w) {
    first = ALB().AlbumID;
    EXPECT_EQ(w.windowTitle(), "CDDB Wizard");
    EXPECT_EQ(title(w), "Step 1:  Insert the CD and press Next.");
    cd.drive().insert(discOf(3));
    rt::test::click(&w, "Next");
    EXPECT_EQ(buttons(w), "step 2: + +* hidden");
    EXPECT_EQ(ALB().Artist.text(), "The Night Owls");
    EXPECT_EQ(ALB().Album.text(), "Night Songs");
    type(w, "ALB:FileNumber", "F7");
    rt::test::click(&w, "Next");
    EXPECT_EQ(titles(first), QStringList({"1/1 Dusk by The Night Owls", "1/2 Midnight by The Night Owls",
                                          "1/3 Dawn by The Night Owls"}))
        << "a single artist's name goes into every song";
    EXPECT_EQ(tvp::SongAlbumContext(), tvp::CompilationSong);
    // Stores the album and, unlike the album wizard, stays open on step 1 with the next album
    // already added.
    rt::test::click(&w, "Finish");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(buttons(w), "step 1: - +* hidden");
    EXPECT_EQ(title(w), "Step 1:  Insert another CD and press Next.");
    other = ALB().AlbumID;
    EXPECT_NE(other, first) << "the next album is added at once";
    EXPECT_TRUE(ALB().Artist.isBlank());
    EXPECT_EQ(ALB().Media.text(), "CD");

    lookUpAt(second);
    cd.drive().insert(discOf(2));
    rt::test::click(&w, "Next");
    EXPECT_EQ(ALB().Artist.text(), "Various");
    rt::test::click(&w, "Next");
    EXPECT_EQ(titles(other), QStringList({"1/1 Song by Singer", "1/2 Other Song by Band"}))
        << "a various-artists album leaves each song's artist";
    // Takes away the album of the second disc alone. The response is still Completed, since one
    // album was stored.
    rt::test::click(&w, "Cancel");
  });
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(ALB().AlbumID, first) << "the album stored last is in the buffer";
  EXPECT_EQ(tvp::Album.records(), 1);
  const tvp::AlbumRecord stored = storedAlbum(first);
  EXPECT_EQ(stored.Artist.text(), "The Night Owls");
  EXPECT_EQ(stored.Album.text(), "Night Songs");
  EXPECT_EQ(stored.FileNumber.text(), "F7");
  EXPECT_EQ(stored.ReleaseDate, 1994) << "the year the entry gives";
  EXPECT_EQ(titles(first).size(), 3);
  EXPECT_TRUE(titles(other).isEmpty()) << "the album not stored went with its songs";
  for (const tvp::TunavistRecord& s : songs()) {
    EXPECT_EQ(s.Album.text(), "Night Songs");
    EXPECT_EQ(s.FileNumber.text(), "F7");
    // 1 is Rock from SetUp, matched from the entry's "rock".
    EXPECT_EQ(s.CategoryID, 1);
    EXPECT_EQ(s.ReleaseDate, 1994);
  }
}

TEST_F(WizardTest, TheCDDBWizardStartedByThePlayerLooksTheDiscUpAtOnce) {
  const struct {
    quint8 autoStart;
    QString step;
    int lookups;
  } cases[] = {{1, "step 2: + +* hidden", 1}, {0, "step 1: - +* hidden", 0}};
  serve(kOwlsQuery, kOwlsEntry);
  cd.drive().insert(discOf(3));
  for (const auto& c : cases) {
    // The server counts on across the rows, so each row looks at the difference.
    const int before = server.connections();
    tvp::CDPlayerAutoStart() = c.autoStart;
    // The lookup turns the event loop while the wizard waits for it: the window is looked at once the wizard
    // is back from the step it began by itself, or has had time to begin one.
    QString shown;
    // Not run(): the action has to return at once so that the wizard can start its step, and a
    // timer on the window looks at it later.
    rt::test::onNextModal([&](QDialog* d) {
      auto* w = qobject_cast<AlbumWizardWindow*>(d);
      auto* poll = new QTimer(w);
      QElapsedTimer since;
      since.start();
      // w, poll and since are copied because the action's locals are gone when the timer fires.
      // What is taken by reference lives long enough, as CDDBWizard returns after the window has
      // closed.
      QObject::connect(poll, &QTimer::timeout, w, [&, w, poll, since] {
        // With autostart this is the limit for a lookup that does not come back; without it, the
        // 300 ms in which a step begun unasked would show.
        const bool waited = since.elapsed() > (c.autoStart ? 15000 : 300);
        if (!waited && (w->wizard().step() == 1 || !w->isEnabled())) return;
        // Stopped first, as the click can turn the event loop and would let the timer fire again.
        poll->stop();
        shown = buttons(*w);
        rt::test::click(w, "Cancel");
      });
      poll->start(20);
    });
    tvp::CDDBWizard(rt::Invocation::Called);
    EXPECT_EQ(shown, c.step);
    EXPECT_EQ(tvp::CDPlayerAutoStart(), 0);
    EXPECT_EQ(server.connections() - before, c.lookups);
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled) << "nothing stored";
    EXPECT_EQ(tvp::Album.records(), 0);
    EXPECT_TRUE(songs().empty());
  }
}

// The lookup program takes the activation while it runs and closes by itself; the wizard, started in the
// frame beside a list, then shows on step 2 the album data the lookup brought. The keys typed next go into
// that step's Artist entry, not to Next, whichever way Next was pressed, whether the window system activates
// the frame before the lookup returns, only after the step has changed, or not at all.
TEST_F(WizardTest, AfterTheLookupTheKeysAreInTheFirstEntryOfTheStepItFilled) {
  QMainWindow frame;
  auto* area = new QMdiArea(&frame);
  frame.setCentralWidget(area);
  frame.resize(1000, 800);
  frame.show();
  // The area is global to the window code and `frame` is a local, so it is taken back at the end
  // of the test.
  rt::Window::setFrameArea(area);
  cd.drive().insert(discOf(3));
  enum class Activated { BeforeTheLookupReturns, AfterTheStepChanged, ByNoOne };
  const struct {
    const char* what;
    Activated activated;
    std::function<void(QWidget*)> next;
  } cases[] = {
      {"Next clicked, the frame activated before the lookup returned", Activated::BeforeTheLookupReturns,
       [](QWidget* w) { rt::test::click(w, "Next"); }},
      {"Alt+N, the frame activated after the step changed", Activated::AfterTheStepChanged,
       [](QWidget* w) { rt::test::press(w, Qt::Key_N, Qt::AltModifier); }},
      {"Enter, the frame activated by no one", Activated::ByNoOne, [](QWidget* w) { rt::test::press(w, Qt::Key_Return); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two threads of the frame, each with a window. Scope makes one of them current, so the list
    // opens in the first and the wizard in the second.
    const std::shared_ptr<rt::Thread> listThread = rt::Thread::create();
    const std::shared_ptr<rt::Thread> wizardThread = rt::Thread::create();
    // QPointer turns null when the window is deleted; the end of the loop waits for that before
    // the next row opens its own pair.
    QPointer<rt::Window> list;
    {
      rt::Thread::Scope in(*listThread);
      list = new rt::Window(QStringLiteral("Albums"));
      list->setDesignSize(120, 60);
      (new QLineEdit(list))->setGeometry(5, 5, 80, 20);
      list->run(rt::Invocation::Started);
    }
    {
      rt::Thread::Scope in(*wizardThread);
      tvp::CDDBWizard(rt::Invocation::Started);
    }
    QPointer<AlbumWizardWindow> w;
    for (QMdiSubWindow* sub : area->subWindowList())
      if (auto* wizard = qobject_cast<AlbumWizardWindow*>(sub->widget())) w = wizard;
    ASSERT_TRUE(w);
    rt::outerWindow(w)->move(200, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    rt::test::ScriptedProcesses programs;
    // The callback runs while the lookup program is at work, which makes it the place to activate
    // the frame before the lookup returns.
    lookupProgram(programs, "DTITLE=Walk Artist / Walk Album\r\nTTITLE0=Morning\r\n", [&] {
      if (c.activated == Activated::BeforeTheLookupReturns) EXPECT_TRUE(rt::test::activate(&frame));
    });
    {
      rt::Thread::Scope in(*wizardThread);
      c.next(w);
    }
    ASSERT_TRUE(rt::test::waitUntil([&] { return w->wizard().step() == 2; }));
    EXPECT_EQ(programs.starts().size(), 1u);
    auto* artist = w->findChild<QLineEdit*>(QStringLiteral("ALB:Artist"));
    EXPECT_EQ(artist->text(), "Walk Artist");
    if (c.activated == Activated::AfterTheStepChanged) EXPECT_TRUE(rt::test::activate(&frame));
    // In the ByNoOne row the test does not activate the frame at all, so the frame becoming active
    // there is left to the wizard.
    EXPECT_TRUE(rt::test::waitUntil([&] { return QApplication::activeWindow() == &frame; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), artist);
    EXPECT_EQ(area->activeSubWindow(), rt::outerWindow(w));
    // Sent to the frame and not to the entry, so the keys land wherever the focus is. They replace
    // "Walk Artist" instead of adding to it, which needs the entry's text to be selected.
    rt::test::typeKeys(&frame, QStringLiteral("Typed Artist"));
    EXPECT_EQ(artist->text(), "Typed Artist") << "typing replaces the artist the lookup brought";
    rt::test::click(w, "Cancel");
    list->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list && !w; }));
  }
  rt::Window::setFrameArea(nullptr);
}

TEST_F(WizardTest, TheCDDBWizardNamesTheClashingKeyAndKeepsTheAlbumForTheNextDisc) {
  serve(kOwlsQuery, kOwlsEntry);
  cd.drive().insert(discOf(3));
  addAlbum(1, "The Night Owls", "Night Songs");
  run(tvp::CDDBWizard, [&](AlbumWizardWindow& w) {
    const qint32 current = ALB().AlbumID;
    rt::test::click(&w, "Next");
    rt::test::click(&w, "Next");
    prompts.answer(rt::ButtonOk);
    rt::test::click(&w, "Finish");
    ASSERT_EQ(prompts.captions(), QStringList({"Duplicate Key Error"}));
    EXPECT_TRUE(prompts.shown()[0].text.endsWith(": Album"));
    // A refused Finish also goes back to step 1, but with the same album and its three songs still
    // there; Cancel then removes them.
    EXPECT_EQ(buttons(w), "step 1: - +* hidden");
    EXPECT_EQ(ALB().AlbumID, current);
    EXPECT_EQ(titles(current).size(), 3);
    rt::test::click(&w, "Cancel");
  });
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(tvp::Album.records(), 1);
  EXPECT_TRUE(songs().empty());
}

// A category typed on step 2 is the album's and its songs' when it is in the list, whatever its case; one
// that is not is refused with a message as the user leaves the combo and again at Finish, and the wizard
// neither stores another category in its place nor adds one.
TEST_F(WizardTest, ATypedCategoryIsStoredWhenListedAndRefusedWithAMessageWhenNot) {
  const struct {
    const char* name;
    QStringList categories;  // none: the five standard ones are seeded
    const char* typed;
    qint64 stored;           // -1: refused, the wizard cancelled
  } cases[] = {{"seeded list", {}, "rock", 1}, {"a list without it", {"Cool Jazz"}, "Rock", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the table of what SetUp or the row before left; get() fails for a number that is not
    // there and the removal is passed over. In the first row the table stays empty and the wizard
    // seeds it.
    for (qint32 id = 1; id <= 5; ++id) {
      tvp::CategoriesRecord r;
      r.CategoryID = id;
      if (tvp::Categories.get(r, tvp::CategoriesRecord::KeyCategoryID)) ASSERT_TRUE(tvp::Categories.remove(r));
    }
    for (const QString& name : c.categories) addCategory(7, name);
    cd.drive().insert(discOf(2));
    // The messages of the rows add up, so the checks count from here.
    const size_t base = prompts.shown().size();
    qint32 added = 0;
    run(tvp::AlbumWizard, [&](AlbumWizardWindow& w) {
      added = ALB().AlbumID;
      w.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
      rt::test::click(&w, QStringLiteral("Next"));
      auto* artist = w.findChild<QLineEdit*>("ALB:Artist");
      artist->setFocus();
      QTest::keyClicks(artist, "Yon Trio");
      // Tab goes to the window, which moves the focus; the title is typed into whatever entry then
      // has it. Two more Tabs lead to the category, so this also holds the tab order in place.
      QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
      QTest::keyClicks(QApplication::focusWidget(), "Evening Tide");
      QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
      QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
      auto* category = w.findChild<QComboBox*>("CAT:Category");
      ASSERT_TRUE(category->hasFocus());
      category->lineEdit()->selectAll();
      QTest::keyClicks(category, QString::fromLatin1(c.typed));
      // Leaving the combo with an unlisted name brings up the message, so its answer is queued
      // before the Tab. Finish below gets a second one.
      if (c.stored < 0) prompts.answer(rt::ButtonOk);
      QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
      EXPECT_EQ(prompts.shown().size(), base + (c.stored < 0 ? 1 : 0));
      rt::test::click(&w, QStringLiteral("Next"));
      if (c.stored < 0) prompts.answer(rt::ButtonOk);
      rt::test::click(&w, QStringLiteral("Finish"));
      if (c.stored < 0) {
        EXPECT_TRUE(w.isVisible()) << "refused at Finish";
        EXPECT_EQ(prompts.shown().size(), base + 2);
        EXPECT_EQ(prompts.shown().back().caption, "Category not found");
        EXPECT_EQ(category->currentText(), c.typed);
        rt::test::click(&w, QStringLiteral("Cancel"));
      }
    });
    if (c.stored < 0) {
      EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
      EXPECT_EQ(tvp::Categories.records(), c.categories.size()) << "no category added";
      continue;
    }
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
    const tvp::AlbumRecord stored = storedAlbum(added);
    EXPECT_EQ(stored.Artist.text(), "Yon Trio");
    EXPECT_EQ(stored.Album.text(), "Evening Tide");
    EXPECT_EQ(stored.CategoryID, c.stored);
    for (const tvp::TunavistRecord& s : songs())
      if (s.AlbumID == added) EXPECT_EQ(s.CategoryID, c.stored) << "the songs take the album's category";
  }
}

// The songs of a new album take the category chosen for it on step 2: those read from the disc (or looked
// up, in the CDDB wizard) as the user goes on to step 3, and one added through the song form, which shows
// the category as it opens. The wizard runs as the frame starts it, inside the frame's area, where the
// category is taken as the user leaves the list or goes on by Next's key with the cursor still in it, not
// only at Finish.
TEST_F(WizardTest, TheSongsOfANewAlbumTakeTheCategoryChosenForIt) {
  // Puts the real song form in place of the stub, since the test types into it.
  tvp::registerCatalogueProcedures();
  addCategory(2, "Pop");
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  rt::Window::setFrameArea(&area);
  serve(kOwlsQuery, kOwlsEntry);
  const struct {
    const char* name;
    void (*wizard)(rt::Invocation);
    bool typed;  // typed and left by Alt+N; otherwise chosen from the list and left by Tab, Next clicked
    int tracks;  // on the disc; none: "CD player not ready."
    QStringList read;  // the titles of the songs read from the disc
  } cases[] = {{"chosen, no disc", tvp::AlbumWizard, false, 0, {}},
               {"typed, a disc of two tracks", tvp::AlbumWizard, true, 2, {"Track 1", "Track 2"}},
               {"CDDB wizard", tvp::CDDBWizard, false, 3, {"Dawn", "Dusk", "Midnight"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row without a disc comes first, because a disc put in by a later row stays in the drive.
    if (c.tracks) cd.drive().insert(discOf(c.tracks));
    const bool cddb = c.wizard == tvp::CDDBWizard;
    QPointer<AlbumWizardWindow> w;
    // A thread started this way leaves the wizard running beside the test, so the window is picked
    // up from the thread once the call is back.
    rt::Thread::start([&w, &c] {
      c.wizard(rt::Invocation::Started);
      w = qobject_cast<AlbumWizardWindow*>(rt::Thread::current().window());
    });
    ASSERT_TRUE(rt::test::waitUntil([&] { return w && w->isVisible(); }));
    qint32 added = 0;
    {
      const rt::Thread::Scope wizard(*rt::Thread::owner(w));
      added = ALB().AlbumID;
    }
    rt::test::click(w, "Next");
    if (cddb) ASSERT_TRUE(rt::test::waitUntil([&] { return w->findChild<QWidget*>("CAT:Category")->isVisible(); }));
    // The row's name goes into artist and title because albums of earlier rows stay stored and the
    // pair must not clash. In the CDDB wizard it replaces what the lookup brought.
    rt::test::type(w, "ALB:Artist", QStringLiteral("Artist of %1").arg(c.name));
    rt::test::type(w, "ALB:Album", QStringLiteral("Album of %1").arg(c.name));
    if (!c.tracks) prompts.answer(rt::ButtonOk);
    if (c.typed) {
      // Stay keeps the cursor in the combo, so the category has not been left when Alt+N is
      // pressed.
      rt::test::type(w, "CAT:Category", "Pop", rt::test::Leave::Stay);
      rt::test::press(w, Qt::Key_N, Qt::AltModifier);
    } else {
      rt::test::choose(w, "CAT:Category", "Pop");
      rt::test::press(w, Qt::Key_Tab);
      rt::test::click(w, "Next");
    }
    if (!c.tracks) EXPECT_EQ(prompts.shown().back().text, "CD player not ready.");
    ASSERT_TRUE(rt::test::waitUntil([&] { return w->findChild<QWidget*>("Insert")->isVisible(); }))
        << buttons(*w).toStdString() << " " << title(*w).toStdString();
    QString shown;
    // Registered for UpdateSong by name. The category is read before anything is typed, as the
    // form shows it on opening.
    rt::test::onNextModal(
        [&](QDialog* song) {
          shown = song->findChild<QComboBox*>("CAT:Category")->currentText();
          rt::test::type(song, "TUN:Title", "Pop Song A", rt::test::Leave::Enter);
        },
        "UpdateSong");
    rt::test::click(w, "Insert");
    rt::test::click(w, "Finish");
    if (cddb) rt::test::click(w, "Cancel");  // back on step 1 for the next disc
    EXPECT_TRUE(rt::test::waitUntil([&] { return w.isNull(); }));
    EXPECT_EQ(shown, "Pop");
    EXPECT_EQ(storedAlbum(added).CategoryID, 2);
    QStringList stored;
    for (const tvp::TunavistRecord& s : songs())
      if (s.AlbumID == added) stored << QStringLiteral("%1:%2").arg(s.Title.text()).arg(s.CategoryID);
    stored.sort();
    // "Pop Song A:2" is the song added by hand, the rest are the disc's. Both lists are sorted,
    // since the order of the tracks is not at issue.
    QStringList expected{"Pop Song A:2"};
    for (const QString& read : c.read) expected << read + QStringLiteral(":2");
    expected.sort();
    EXPECT_EQ(stored, expected);
  }
  rt::Window::setFrameArea(nullptr);
}
