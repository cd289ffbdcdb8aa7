// The multi-compilation wizard: a series of "Various" albums, each stored and its flap page printed at OK,
// a store that fails reported with the album kept open, and what leaving does with the album not stored.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QStringList>

#include "catalogue/ToolMultiCompilationWizard.h"
#include "catalogue/FileNumberRange.h"
#include "catalogue/tests/AlbumSongsFixture.h"
#include "foundation/CallerContext.h"
#include "foundation/FrameCommandTable.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/testsupport/UserInput.h"
#include "catalogue/UpdateSong.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

using namespace tvp;
using namespace tvp::test;

namespace {

class CompilationWizardTest : public AlbumSongsTest {
 protected:
  void SetUp() override {
    AlbumSongsTest::SetUp();
    songForm = &fakeSongForm();
    // Static, because the print procedure outlives every fixture; it has to be emptied here or a
    // test would find the pages of the one before.
    printed.clear();
    // Registered for the rest of the process: it keeps its record where no fixture's end can take it away.
    rt::Procedures::add(QStringLiteral("PrintCDFlapPages"), [](rt::Invocation) {
      // One entry per page printed: title, the two ends of the file number range, page style and
      // the count of songs laid out. "Hits A|-1|-1|Flap|1" is thus a flap page for Hits A with one
      // song on it.
      printed << ALB().Album.text() + "|" + StartingFileNumber() + "|" + EndingFileNumber() + "|" + BinderPageStyle() +
                     "|" + QString::number(layout(ALB().AlbumID).size());
    });
    // The wizard takes its first title from the buffer it is called with, so this is what its
    // title entry shows at the start.
    ALB().clear();
    ALB().Album = "Hits 1999";
    ALB().FileNumber = "C1";
  }

  static void type(QDialog* d, const char* entry, const QString& text) {
    rt::test::type(d, QString::fromLatin1(entry), text);
  }
  // "title by artist" of every album, in title order.
  static QStringList albums() {
    QStringList out;
    AlbumRecord a(Album);
    rt::Cursor c(Album, AlbumRecord::KeyAlbum);
    c.setStart();
    while (c.next(a)) out << a.Album.text() + " by " + a.Artist.text();
    return out;
  }

  FakeSongForm* songForm = nullptr;
  static inline QStringList printed;
};

}  // namespace

TEST_F(CompilationWizardTest, EachOkStoresAndPrintsItsAlbumAndStartsTheNext) {
  const int year = rt::yearOf(rt::today());
  qint32 first = 0, third = 0;
  // The block runs inside the call further down, which does not return until the wizard closes.
  // The numbers it stores in first and third are therefore set by the time the checks after the
  // call read them.
  rt::test::onNextModal([&](QDialog* d) {
    auto* w = static_cast<ToolMultiCompilationWizardWindow*>(d);
    EXPECT_EQ(d->windowTitle(), "Compilations from Clipboard  (New)");
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Artist")->text(), "Various");
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Album")->text(), "Hits 1999");
    EXPECT_EQ(ALB().Media.text(), "CD");
    // ReleaseDate holds a plain year here, not a day number.
    EXPECT_EQ(ALB().ReleaseDate, year);
    first = ALB().AlbumID;
    EXPECT_EQ(first, kOtherAlbum + 1);

    type(d, "ALB:Album", "Hits A");
    w->songs().list().press(PageLoadedBrowse::ButtonInsert);
    ASSERT_EQ(songForm->calls.size(), 1u);
    EXPECT_EQ(songForm->calls[0].context, CompilationSong);
    rt::test::click(d, "OK");
    EXPECT_TRUE(d->isVisible()) << "the wizard goes on with the next album";
    EXPECT_EQ(ALB().AlbumID, first + 1);
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Album")->text(), "Hits 1999") << "each album starts as the first did";
    EXPECT_TRUE(w->songs().list().rows().empty());

    type(d, "ALB:Album", "Hits B");
    rt::test::click(d, "OK");
    // After the second OK the buffer already holds the third album, which gets a song but is never
    // stored.
    third = ALB().AlbumID;
    w->songs().list().press(PageLoadedBrowse::ButtonInsert);
    ASSERT_EQ(layout(third).size(), 1);
    // The answer is queued before close(), since closing is what asks about the songs on the
    // unfinished album.
    prompts.answer(rt::ButtonYes);
    d->close();
  });
  rt::Procedures::call("ToolMultiCompilationWizard");

  EXPECT_EQ(printed, QStringList({"Hits A|-1|-1|Flap|1", "Hits B|-1|-1|Flap|0"}));
  EXPECT_EQ(albums(), QStringList({"Abbey Road by Beatles", "Hits A by Various", "Hits B by Various",
                                   "Revolver by Beatles"}));
  // Exactly one question in the whole run: neither OK asked anything, only the close did.
  EXPECT_EQ(prompts.captions(), QStringList({"Songs on the New Album"}));
  EXPECT_TRUE(layout(third).isEmpty()) << "the songs of the album not stored went with it, as the user agreed";
  EXPECT_EQ(layout(first).size(), 1);
  // Completed although the last album was given up, because two were stored before it. The test
  // that cancels straight away gets the cancelled response.
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(ALB().Album.text(), "Hits B") << "the last album stored is back in the buffer";
}

// Albums entered by the keys alone: the title typed after each OK is the next album's, its artist stays
// "Various", and a title typed on in one run after Alt+O lands there as well.
TEST_F(CompilationWizardTest, TheTitleTypedAfterEachOkIsTheNextAlbumsAndTheArtistStaysVarious) {
  rt::test::onNextModal([&](QDialog* d) {
    // Alt+O clicks OK as a button shows a click: a moment later.
    const auto ok = [d](qsizetype stored) {
      rt::test::press(d, Qt::Key_O, Qt::AltModifier);
      // The click comes later than the key, so a new entry in printed is the sign that OK has done
      // its work. Typing before that could still reach the old album.
      return rt::test::waitUntil([stored] { return printed.size() == stored; });
    };
    for (const char* title : {"Hits A", "Hits B"}) {
      // The keys go to whatever has the focus, so the title entry must have it again after each
      // OK.
      ASSERT_EQ(d->focusWidget(), d->findChild<QLineEdit*>("ALB:Album")) << title;
      rt::test::typeKeys(d, QString::fromLatin1(title));
      // The count is taken before the key is pressed: 0 + 1 for the first album, 1 + 1 for the
      // second.
      ASSERT_TRUE(ok(printed.size() + 1)) << title;
    }
    rt::test::typeKeys(d, "Hits C");
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Artist")->text(), "Various");
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Album")->text(), "Hits C");
    ASSERT_TRUE(ok(3));
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("ToolMultiCompilationWizard");
  EXPECT_EQ(printed, QStringList({"Hits A|-1|-1|Flap|0", "Hits B|-1|-1|Flap|0", "Hits C|-1|-1|Flap|0"}));
  EXPECT_EQ(albums(), QStringList({"Abbey Road by Beatles", "Hits A by Various", "Hits B by Various",
                                   "Hits C by Various", "Revolver by Beatles"}));
}

TEST_F(CompilationWizardTest, AStoreThatFailsIsReportedAndTheAlbumStaysOpenUnprinted) {
  rt::test::onNextModal([&](QDialog* d) {
    const qint32 id = ALB().AlbumID;
    type(d, "ALB:Artist", "Beatles");
    // Beatles with Revolver repeats an album already in the table, which the Album key refuses.
    type(d, "ALB:Album", "Revolver");
    rt::test::click(d, "OK");
    EXPECT_EQ(prompts.shown().back().text, "Adding this record creates a duplicate entry for the key: Album");
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(ALB().AlbumID, id) << "the same album, still open";
    // Only the title is typed anew; the artist entered before the failed store is still there,
    // hence "Rubber Soul by Beatles" at the end.
    type(d, "ALB:Album", "Rubber Soul");
    rt::test::click(d, "OK");
    rt::test::click(d, "Cancel");
  });
  // Queued before the call, since the message about the duplicate comes up while the wizard is
  // running.
  prompts.answer(rt::ButtonOk);
  rt::Procedures::call("ToolMultiCompilationWizard");
  EXPECT_EQ(printed, QStringList({"Rubber Soul|-1|-1|Flap|0"}));
  EXPECT_EQ(albums(), QStringList({"Abbey Road by Beatles", "Revolver by Beatles", "Rubber Soul by Beatles"}));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
}

TEST_F(CompilationWizardTest, StartedOnAVariousAlbumItBeginsUntitledAndCancelLeavesNothing) {
  AlbumRecord hits(Album);
  // Sets the highest album number to 20, so the wizard's own first album has to be 21.
  hits.AlbumID = 20;
  hits.Artist = "Various";
  hits.Album = "Hits 1999";
  ASSERT_TRUE(Album.add(hits));
  ALB() = hits;
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(ALB().AlbumID, 21);
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Album")->text(), "") << "not a second Hits 1999 by Various";
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("ToolMultiCompilationWizard");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // The two albums of the fixture and the one added above. The wizard's album 21 was in the table
  // while it was open and is gone after Cancel.
  EXPECT_EQ(Album.records(), 3);
  EXPECT_TRUE(printed.isEmpty());
}

// A compilation's song is entered through the song form, whose time entry reads a time of a day and more as
// written; Edit with the time touched and put back as it was keeps it, and the song is not written again.
TEST_F(CompilationWizardTest, ASongsTimeOfADayAndMoreStaysAsTypedAndAsShown) {
  // Puts the real song form under the name, since this test is about how its time entry reads and
  // writes.
  rt::Procedures::add(QStringLiteral("UpdateSong"), [](rt::Invocation) { UpdateSong(); });
  other->addMedium(QStringLiteral("CD"));
  qint32 album = 0;
  QStringList beforeEdit;
  rt::test::onNextModal([&](QDialog* d) {
    album = ALB().AlbumID;
    type(d, "ALB:Album", "Long Hits");
    // Registered while the wizard is already open, so it meets the next dialog, the song form that
    // Insert opens. It must be in place before that click, which returns only when the form has
    // closed.
    rt::test::onNextModal([](QDialog* song) {
      rt::test::type(song, QStringLiteral("TUN:Title"), QStringLiteral("Long"));
      rt::test::type(song, QStringLiteral("TUN:Time"), QStringLiteral("25:10:00"));
      EXPECT_EQ(song->findChild<QLineEdit*>("TUN:Time")->text(), QStringLiteral("25:10:00"));
      rt::test::click(song, "OK");
    });
    rt::test::click(d, "Insert");
    ASSERT_EQ(layout(album).size(), 1);
    // Taken after the insert and before the edit, so that a rewrite by the edit alone would show
    // as a difference.
    beforeEdit = rt::test::storedRows(Tunavist);
    rt::test::onNextModal([](QDialog* song) {
      auto* time = song->findChild<QLineEdit*>("TUN:Time");
      EXPECT_EQ(time->text(), QStringLiteral("25:10:00"));
      rt::test::clickOn(time);
      rt::test::press(song, Qt::Key_End);
      // A space typed and removed again touches the entry but leaves its text as it was.
      rt::test::typeKeys(song, QStringLiteral(" "));
      rt::test::press(song, Qt::Key_Backspace);
      rt::test::click(song, "OK");
    });
    rt::test::click(d, "Change");  // captioned Edit
    EXPECT_EQ(rt::test::rowChanges(beforeEdit, rt::test::storedRows(Tunavist)), QStringList()) << "not written";
    rt::test::click(d, "OK");
    rt::test::click(d, "Cancel");
  });
  rt::Procedures::call("ToolMultiCompilationWizard");
  TunavistRecord s(Tunavist);
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.setStart();
  // Stays -1 if no song of the album is found, which the check below would then report.
  qint32 time = -1;
  while (c.next(s))
    if (s.AlbumID == album) time = s.Time;
  // 25:10:00 is 90600 seconds, or 9060000 hundredths, and the stored time is one more than that.
  // Nothing is cut off at 24 hours.
  EXPECT_EQ(time, 9060001);
}

TEST_F(CompilationWizardTest, TheFrameStartsTheWizardOnAThreadOfItsOwn) {
  ASSERT_TRUE(FrameCommandAvailable(*FrameCommandFor(-22)));
  // Unlike call(), start() comes back while the wizard is still open, so the test looks for the
  // window itself instead of registering a block for the next modal.
  EXPECT_NE(rt::Procedures::start(QStringLiteral("ToolMultiCompilationWizard")), 0);
  QDialog* started = nullptr;
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("ToolMultiCompilationWizard") && w->isVisible())
        started = qobject_cast<QDialog*>(w);
    return started != nullptr;
  }));
  EXPECT_FALSE(started->isModal());
  EXPECT_EQ(started->findChild<QLineEdit*>("ALB:Album")->text(), "") << "a started procedure begins with clear buffers";
  EXPECT_EQ(Album.records(), 3) << "its first album is pre-added";
  QPointer<QWidget> alive(started);
  rt::test::click(started, "Cancel");
  // The click only begins the closing. The pointer turns null once the window is destroyed, and
  // the records are counted after that.
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
  EXPECT_EQ(Album.records(), 2);
  EXPECT_EQ(ALB().Album.text(), "Hits 1999") << "the starter's buffer is its own";
}
