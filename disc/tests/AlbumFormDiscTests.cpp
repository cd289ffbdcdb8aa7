// The album form's disc commands over the scripted drive: the disc fills the album in the buffer and the
// songs of its side; the album itself is stored only by the form's OK, which leaves every song as it holds,
// however it came onto the album.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>

#include "catalogue/AlbumForm.h"
#include "catalogue/Register.h"
#include "disc/CDDBDiscID.h"
#include "disc/LoadFromDirectory.h"
#include "disc/LoadSongsFromClipboard.h"
#include "disc/Register.h"
#include "disc/tests/DiscFixture.h"
#include "disc/tests/LookupFixture.h"
#include "runtime/devices/Clipboard.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::ALB;

// Sets up the state the disc commands work on: album 3 sits in the shared buffer ALB() and is not
// added to the table, so a test can tell a command that fills the buffer from one that stores. The
// artist set here is the one that songs added for new tracks take.
class AlbumFormDisc : public disctest::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    tvp::registerDiscProcedures();
    tvp::AlbumRecord& album = ALB();
    album.AlbumID = 3;
    album.Artist = "Artist";
    album.Album = "Album";
    album.Media = "CD";
    album.FileNumber = "F1";
  }
};

// With three tracks in the drive and song 5 already on side 1, track 1, the reading updates one
// song and adds two. Song 6 is also a track 1, but of side 2, and must stay as it is.
TEST_F(AlbumFormDisc, ReadCDInformationIdentifiesTheAlbumAndAddsOrUpdatesOneSongPerTrack) {
  const rt::DiscToc toc = disctest::discOf(3);
  cd.drive().insert(toc);
  addSong(5, 3, 1, 1, "Kept");
  addSong(6, 3, 2, 1, "Side two");
  tvp::AlbumForm form(rt::RequestChange);
  int songsChanged = 0;
  QObject::connect(&form, &tvp::AlbumForm::songsChanged, [&] { ++songsChanged; });
  ASSERT_TRUE(tvp::AlbumForm::canReadDisc());

  form.ReadCDInformation();

  const tvp::AlbumRecord& album = ALB();
  EXPECT_FALSE(album.CDIdentifier.isBlank());
  // CDDBDiscID returns the id and puts the playing time into its second argument. Both are worked
  // out again from the queue the reading left in PQUEUE(), so the comparison with TotalTime needs
  // the call just below to have run first.
  qint32 playingTime = 0;
  EXPECT_EQ(album.XCCD.text(), tvp::CDDBDiscID(tvp::PQUEUE(), playingTime));
  EXPECT_EQ(album.XCCD.text().size(), 8);
  EXPECT_TRUE(album.CDDBString.text().startsWith(album.XCCD.text() + " 3 150 "));
  EXPECT_EQ(album.TotalTime, playingTime) << "the playing time of the disc id";
  // Song 5 keeps its title and its blank artist, while tracks 2 and 3 are new and take "Artist"
  // from the album.
  EXPECT_EQ(titles(3), QStringList({"1/1 Kept by ", "1/2 Track 2 by Artist", "1/3 Track 3 by Artist",
                                    "2/1 Side two by "}));
  // Tracks count from 1 and starts from 0, so track 1 is held against starts[0]. Song 5 is checked
  // too: a song that was already there keeps its title but gets the start of its track.
  for (const tvp::TunavistRecord& s : songs())
    if (s.Side == 1) EXPECT_EQ(s.CDDBString, QString::number(toc.starts[s.TrackNumber - 1])) << s.TrackNumber;
  EXPECT_EQ(songsChanged, 1);
  EXPECT_EQ(tvp::Album.records(), 0) << "the album is stored by OK, not by the reading";
}

// The same disc is read twice. The first reading finds the identity in the buffer blank and sets
// it; the second finds the same identity there and reports no change.
TEST_F(AlbumFormDisc, ReadTellsWhetherTheIdentityChanged) {
  cd.drive().insert(disctest::discOf(2));
  tvp::AlbumForm form(rt::RequestChange);
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  form.ReadIdentity();
  form.ReadIdentity();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Process complete");
  EXPECT_EQ(prompts.shown()[0].text, "CD Identification updated.");
  EXPECT_EQ(prompts.shown()[1].text, "CD Identification not updated.");
  EXPECT_TRUE(songs().empty()) << "Read touches no song";
}

TEST_F(AlbumFormDisc, AnEmptyDiscIdEntryReadsTheDiscAndAFailedReadChangesNothing) {
  tvp::AlbumForm form(rt::RequestChange);
  prompts.answer(rt::ButtonOk);
  form.CDDBEntryEntered();
  EXPECT_EQ(prompts.captions(), QStringList({"Error"}));
  EXPECT_EQ(prompts.shown()[0].text, "CD player not ready.");
  EXPECT_TRUE(ALB().XCCD.isBlank());
  EXPECT_TRUE(ALB().CDIdentifier.isBlank());
  EXPECT_TRUE(songs().empty());

  // The disc goes in before the second call, so an album left as it was is due to its disc id and
  // not to an unready drive.
  cd.drive().insert(disctest::discOf(2));
  ALB().XCCD = "kept";
  form.CDDBEntryEntered();
  EXPECT_EQ(ALB().XCCD.text(), "kept") << "an album with a disc id is not read again";
  EXPECT_TRUE(songs().empty());
  ALB().XCCD = QString();
  form.CDDBEntryEntered();
  EXPECT_EQ(titles(3).size(), 2);
}

// ------------------------------------------------------------------------------------------ the album's OK

// Album 3 "Album" of 1995 by Artist, with two songs on side 4 (no disc, clipboard or directory reaches it):
// song 5 of an album title and a year its user gave it, song 6 with the album's.
class AlbumOk : public disctest::LookupFixture {
 protected:
  void SetUp() override {
    LookupFixture::SetUp();
    for (rt::Table* t : {&tvp::Album, &tvp::Media, &tvp::Artists}) tvp::UseTable(*t);
    tvp::registerCatalogueProcedures();
    tvp::registerDiscProcedures();
    tvp::AppSettings.DateFormat = QStringLiteral("d2");
    for (const char* m : {"CD", "Cassette"}) tvp::test::addMedium(m);
    ASSERT_TRUE(QDir(box.dataDir()).mkdir("sound"));
    for (const char* f : {"01-First.wav", "02-Second.wav"}) box.writeFile(QStringLiteral("sound/") + f, f);
  }

  // Brings the three tables back to the same start before each run, since the ways add albums and
  // songs and a run can rename the album.
  static void seed() {
    for (rt::Table* t : {&tvp::Tunavist, &tvp::Album, &tvp::AddWizard}) {
      const std::unique_ptr<rt::Record> r = t->layout().make(*t);
      // The walk removes the row it has just read and then asks the cursor for the next, so it
      // relies on the cursor going on from a removed row.
      rt::Cursor c(*t, 0);
      c.setStart();
      while (c.next(*r)) ASSERT_TRUE(t->remove(*r));
    }
    tvp::test::addAlbum({.id = 3, .artist = "Artist", .title = "Album", .media = "CD", .fileNumber = "F1", .released = 1995});
    // Title and year differ from the album's, so an OK that copied the album's values to its songs
    // would show here even when the album is not changed.
    tvp::test::addSong({.id = 5, .albumId = 3, .side = 4, .track = 1, .artist = "Artist", .title = "Own",
                        .album = "Own Album", .media = "CD", .fileNumber = "F1", .released = 1960});
    // This one agrees with the album, so such a copy would show in it once the album has become
    // "Renamed" of 2019.
    tvp::test::addSong({.id = 6, .albumId = 3, .side = 4, .track = 2, .artist = "Artist", .title = "Plain",
                        .album = "Album", .media = "CD", .fileNumber = "F1", .released = 1995});
  }

  // "title|album|year" of each song of the album, in side and track order.
  static QStringList held(qint32 album) {
    QStringList out;
    for (const tvp::TunavistRecord& s : songs())
      if (s.AlbumID == album) out << QStringLiteral("%1|%2|%3").arg(s.Title.text(), s.Album.text()).arg(s.ReleaseDate);
    return out;
  }
  // Returns 0 when no album has this title, and the test's ASSERT_NE stops on that 0.
  static qint32 albumTitled(const QString& title) {
    tvp::AlbumRecord a;
    rt::Cursor c(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
    c.setStart();
    while (c.next(a))
      if (a.Album.text() == title) return a.AlbumID;
    return 0;
  }
  // The picture is a label without a click() of its own, so a mouse press is sent straight to it,
  // and with no release following it has to act on the press. sendEvent handles the event before
  // it returns, which is why the event can live on the stack.
  static void clickPicture(QWidget* picture) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
  }
};

// However songs came onto an album (the disc read into it, its lookup, the compilation wizard, the clipboard,
// a directory, an add wizard, the album wizard), they hold what that gave them: the disc commands give the
// songs they add or fill the album's title and year as they stand at that moment, the others what their own
// steps give. The OK of the album (its form's, changed or not, and the wizards' own) stores the album and
// writes no song: every stored row, its version with it, is after OK as it was just before.
TEST_F(AlbumOk, EverySongKeepsWhatItHoldsThroughTheAlbumsOk) {
  const QByteArray entry =
      "DTITLE=Artist / Looked Up\r\nDYEAR=1987\r\nTTITLE0=Early\r\nTTITLE1=Late\r\n";
  // A way fills in either `before` or `inForm`, and the other stays an empty function that the
  // loop tests before calling. With no `before` the way works on the seeded album 3.
  struct Way {
    const char* name;
    std::function<qint32()> before;            // songs put on an album outside its form; gives the album
    std::function<void(QDialog*)> inForm;      // in the album form, before its OK
    QStringList reached;                       // "title|album|year" of the album's songs once they came
  };
  const Way ways[] = {
      {"Read CD Information", {},
       [this](QDialog* d) {
         cd.drive().insert(disctest::discOf(2));
         // Typed before the reading on purpose: the songs take the title as the form's buffer has
         // it, not the stored "Album".
         rt::test::type(d, "ALB:Album", "Typed Title");
         rt::test::chooseTab(d, "Songs");
         rt::test::click(d, "ReadCD");
       },
       {"Track 1|Typed Title|1995", "Track 2|Typed Title|1995", "Own|Own Album|1960", "Plain|Album|1995"}},
      {"its CDDB lookup", {},
       [this, entry](QDialog* d) {
         cd.drive().insert(disctest::discOf(2));
         rt::test::ScriptedProcesses programs;
         lookupProgram(programs, entry);
         rt::test::chooseTab(d, "Compact Disc");
         rt::test::click(d, "GetCDInformation");
       },
       {"Early|Looked Up|1987", "Late|Looked Up|1987", "Own|Own Album|1960", "Plain|Album|1995"}},
      {"the compilation wizard",
       [this] {
         // The dialogs are modal, so what is to be done in one is registered before the call that
         // opens it. The same goes for the song form inside, registered before Insert.
         rt::test::onNextModal([this](QDialog* d) {
           rt::test::type(d, "ALB:Album", "Compiled");
           rt::clipboard().setText("Singer - Loaded\nBand - Also Loaded");
           prompts.answer(rt::ButtonOk);
           rt::test::click(d, "LoadFromClipboard");
           rt::test::onNextModal(
               [](QDialog* song) {
                 rt::test::type(song, "TUN:Title", "Typed");
                 rt::test::type(song, "TUN:ReleaseDate", "1958");
                 rt::test::click(song, "OK");
               },
               "UpdateSong");
           rt::test::click(d, "Insert");
           const QStringList beforeOk = rt::test::storedRows(tvp::Tunavist);
           rt::test::click(d, "OK");
           EXPECT_EQ(rt::test::rowChanges(beforeOk, rt::test::storedRows(tvp::Tunavist)), QStringList())
               << "the wizard's OK";
           // The wizard is still open after its OK; Cancel closes it and leaves the stored album,
           // which albumTitled then finds.
           rt::test::click(d, "Cancel");
         });
         rt::Procedures::call("ToolMultiCompilationWizard");
         return albumTitled("Compiled");
       },
       {}, {"Loaded|Compiled|0", "Typed|Compiled|1958", "Also Loaded|Compiled|0"}},
      {"the clipboard",
       [this] {
         tvp::ALB().AlbumID = 3;
         EXPECT_TRUE(tvp::Album.get(tvp::ALB(), tvp::AlbumRecord::KeyAlbumID));
         rt::clipboard().setText("01-First\n02-Second");
         prompts.answer(rt::ButtonOk);
         tvp::LoadSongsFromClipboard();
         return 3;
       },
       {}, {"First|Album|0", "Second|Album|0", "Own|Own Album|1960", "Plain|Album|1995"}},
      {"a directory",
       [this] {
         tvp::ALB().AlbumID = 3;
         EXPECT_TRUE(tvp::Album.get(tvp::ALB(), tvp::AlbumRecord::KeyAlbumID));
         // Returns the number of songs made, one per file. Unlike the clipboard, this way leaves
         // the songs without an album title.
         EXPECT_EQ(tvp::LoadSongsFromDirectory(box.path("sound")), 2);
         return 3;
       },
       {}, {"First||0", "Second||0", "Own|Own Album|1960", "Plain|Album|1995"}},
      {"an add wizard",
       [] {
         rt::test::onNextModal([](QDialog* d) {
           rt::test::onNextModal([](QDialog* t) {
             rt::test::type(t, "AW:Artist", "Singer");
             rt::test::type(t, "AW:Title", "Added");
             rt::test::click(t, "OK");
           });
           // After the first song the wizard opens the form again for another; cancelling that one
           // ends the adding.
           rt::test::onNextModal([](QDialog* t) { rt::test::click(t, "Cancel"); });
           rt::test::chooseTab(d, "Songs");
           rt::test::click(d, "Insert");
           // The song forms are opened one after the other, so the test waits until both
           // registered actions have been used up before it leaves the tab.
           EXPECT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
           rt::test::chooseTab(d, "General");
           rt::test::type(d, "TUN:Album", "Wizard Album");
           rt::test::type(d, "TUN:ReleaseDate", "1960");
           rt::test::click(d, "OK");
         });
         // The request code is shared, and the loop below sets RequestChange in it for the album
         // form, so it is put back to 0 before a call that adds.
         rt::RequestCode() = 0;
         rt::Procedures::call("AddCompilation");
         return albumTitled("Wizard Album");
       },
       {}, {"Added|Wizard Album|1960"}},
      {"the album wizard",
       [this] {
         rt::test::onNextModal([this](QDialog* d) {
           rt::test::click(d, "Next");
           rt::test::type(d, "ALB:Artist", "Artist");
           rt::test::type(d, "ALB:Album", "Entered");
           rt::test::choose(d, "ALB:Media", "Cassette");
           rt::test::click(d, "Next");
           rt::clipboard().setText("01-First\n02-Second");
           prompts.answer(rt::ButtonOk);
           clickPicture(d->findChild<QLabel*>("Clipboard"));
           rt::test::click(d, "Back");
           // Going back to change the title after the songs are loaded leaves them with "Entered",
           // the title at the moment of loading.
           rt::test::type(d, "ALB:Album", "Entered Again");
           rt::test::click(d, "Next");
           const QStringList beforeOk = rt::test::storedRows(tvp::Tunavist);
           rt::test::click(d, "Finish");
           EXPECT_EQ(rt::test::rowChanges(beforeOk, rt::test::storedRows(tvp::Tunavist)), QStringList())
               << "the wizard's Finish";
         });
         rt::Procedures::call("AlbumWizard");
         return albumTitled("Entered Again");
       },
       {}, {"First|Entered|0", "Second|Entered|0"}},
  };
  for (const Way& way : ways)
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (changed ? ", the album changed" : ", the album as it was"));
      seed();
      const qint32 album = way.before ? way.before() : 3;
      ASSERT_NE(album, 0);
      tvp::ALB().clear();
      tvp::ALB().AlbumID = album;
      tvp::Album.watch();
      ASSERT_TRUE(tvp::Album.get(tvp::ALB(), tvp::AlbumRecord::KeyAlbumID));
      rt::RequestCode() = rt::RequestChange;
      QStringList beforeOk;
      rt::test::onNextModal([&](QDialog* d) {
        if (way.inForm) way.inForm(d);
        EXPECT_EQ(held(album), way.reached) << "as the way left them";
        rt::test::chooseTab(d, "General");
        if (changed) {
          rt::test::type(d, "ALB:Album", "Renamed");
          rt::test::type(d, "ALB:ReleaseDate", "2019");
        }
        // The last moment before OK: what the way and the typing did is already in the snapshot,
        // and any row changed after it is the OK's doing.
        beforeOk = rt::test::storedRows(tvp::Tunavist);
        rt::test::click(d, "OK");
      });
      rt::Procedures::call("UpdateAlbum");
      EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
      EXPECT_EQ(tvp::ALB().ReleaseDate, changed ? 2019 : tvp::ALB().ReleaseDate);
      if (changed) EXPECT_EQ(albumTitled("Renamed"), album);
      EXPECT_EQ(rt::test::rowChanges(beforeOk, rt::test::storedRows(tvp::Tunavist)), QStringList());
    }
}

}  // namespace
