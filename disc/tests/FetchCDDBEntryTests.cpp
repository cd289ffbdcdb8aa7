/*
 * Runs the CD lookup from the disc in a fake drive to the stored songs. Reading the disc first
 * writes placeholder songs, then the lookup program, real against a scripted loopback server or
 * replaced by a lambda, leaves its result in a log file and an ini file. FetchCDDBEntry takes that
 * result into the shared record ALB() and the songs of its album, and the tests compare both with
 * what the entry should give. Replies, prompt answers and modal actions are queued before the call
 * that needs them, because that call does not return until the lookup or the form is done.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "disc/FetchCDDBEntry.h"
#include "disc/ReadCompactDisc.h"
#include "disc/Register.h"
#include "catalogue/Register.h"
#include "disc/tests/LookupFixture.h"
#include "runtime/devices/Processes.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/CddbScripts.h"
#include "runtime/testsupport/LoopbackServer.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Window.h"

namespace {

using disctest::discOf;
using tvp::ALB;

using disctest::putLookupKey;

// The album being entered has the number 5, the category Jazz and notes of its own.
class FetchCDDBEntry : public disctest::LookupFixture {
 protected:
  // The base set-up comes first because it prepares the drive and tables used here. The values put
  // into ALB() differ from what the lookups deliver, so a test can tell an album left alone from
  // one that was overwritten.
  void SetUp() override {
    LookupFixture::SetUp();
    // Twelve tracks, so an entry's TTITLE0 to TTITLE11 cover the whole disc.
    cd.drive().insert(discOf(12));
    addCategory(1, "Rock");
    addCategory(2, "Jazz");
    tvp::AlbumRecord& album = ALB();
    album.AlbumID = 5;
    album.CategoryID = 2;
    album.Notes = "Album notes before";
  }

  // Gives the notes of the first song with this track number on album 5, whatever its side. The
  // marker text keeps a missing song apart from one whose notes are empty, so a comparison with ""
  // also proves that the song exists.
  static QString notesOf(int track) {
    for (const tvp::TunavistRecord& s : songs())
      if (s.AlbumID == 5 && s.TrackNumber == track) return s.Notes;
    return "<no song>";
  }
  // The titles that reading the disc leaves before an entry names the tracks, both ends included.
  // The artist is empty, hence the space at the end: readTitles(6, 7) gives "1/6 Track 6 by " and
  // "1/7 Track 7 by ".
  static QStringList readTitles(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QStringLiteral("1/%1 Track %1 by ").arg(n);
    return out;
  }
};

TEST_F(FetchCDDBEntry, EntryFillsTheAlbumAndItsSongs) {
  // Both songs exist before the lookup, so the entry's notes meet notes already there: track 3
  // holds the text of EXTT2 with real line breaks, track 4 holds a different text from EXTT3.
  addSong(40, 5, 1, 3, "Song 3", "Line one\r\nLine two");
  addSong(41, 5, 1, 4, "Song 4", "Mine");
  // Entry numbers count from 0, so TTITLE2 is track 3. Repeated TTITLE2 lines are joined, but the
  // identical second TTITLE3 must not give "EchoEcho". The carriage return inside TTITLE4 becomes
  // a space and the control character goes. Lines after PLAYORDER are ignored, so the second
  // artist and "Not read" must not show up.
  serve("200 rock 0c0b7a0c The Night Owls / Songs\r\n",
        "210 rock 0c0b7a0c CD database entry follows (until terminating `.')\r\n"
        "# xmcd\r\n"
        "#\r\n"
        "DTITLE=THE NIGHT OWLS / Songs For A Long\r\n"
        "DTITLE= Night\r\n"
        "TTITLE0=first light\r\n"
        "TTITLE1=Second Wind / guest star\r\n"
        "TTITLE2=A Title That Goes On \r\n"
        "TTITLE2=And On\r\n"
        "TTITLE3=Echo\r\n"
        "TTITLE3=Echo\r\n"
        "TTITLE4=Five\rHost=1.2.3.4\x01\r\n"
        "TTITLE11=last one\r\n"
        "EXTD=Recorded live\\nin one take\r\n"
        "EXTT0=\r\n"
        "EXTT2=Line one\\nLine two\r\n"
        "EXTT3=Extra\r\n"
        "PLAYORDER=\r\n"
        "DTITLE=Other Artist / Other Album\r\n"
        "TTITLE4=Not read\r\n"
        ".\r\n");
  tvp::FetchCDDBEntry();

  const tvp::AlbumRecord& album = ALB();
  EXPECT_EQ(album.Artist, "The Night Owls");
  EXPECT_EQ(album.Album, "Songs For A Long Night") << "a second DTITLE goes on with the title";
  EXPECT_EQ(album.Notes, "Recorded live\\nin one take") << "disc text keeps its backslash-n";
  EXPECT_EQ(album.CategoryID, 1) << "category rock";
  // An artist after the slash belongs to that song alone; songs without one take the album's
  // artist. TTITLE5 to TTITLE10 are absent, so tracks 6 to 11 keep the titles from the disc
  // reading.
  QStringList expected{"1/1 First Light by The Night Owls", "1/2 Second Wind by Guest Star",
                       "1/3 A Title That Goes On And On by The Night Owls", "1/4 Echo by The Night Owls"};
  expected << "1/5 Five Host=1.2.3.4 by The Night Owls" << readTitles(6, 11) << "1/12 Last One by The Night Owls";
  EXPECT_EQ(titles(5), expected);
  EXPECT_EQ(notesOf(3), "Line one\r\nLine two") << "the entry's text is there already";
  // New text is appended directly, with no separator between the two parts.
  EXPECT_EQ(notesOf(4), "MineExtra");
  EXPECT_EQ(notesOf(1), "");
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(QFile::exists(box.path(tvp::kLookupLogFile))) << "the log stays until the next lookup";
}

// The entry's year, where it gives one that a release date can hold, replaces the album's.
TEST_F(FetchCDDBEntry, TheEntrysYearBecomesTheReleaseDate) {
  // Spaces around the number are accepted, as " 2003 " shows. An empty value, words, five digits
  // or a negative number leave the 2026 that was set before the lookup.
  const struct {
    const char* line;
    qint32 expected;
  } cases[] = {{"DYEAR=1994", 1994}, {"DYEAR= 2003 ", 2003}, {"DYEAR=", 2026}, {"DYEAR=mid-nineties", 2026},
               {"DYEAR=19940", 2026}, {"DYEAR=-5", 2026}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Set again for each case because ALB() is shared: otherwise the 1994 of the first case would
    // still be there when a later line is rejected.
    ALB().ReleaseDate = 2026;
    // A separate server for each case keeps the replies scripted for one year line apart from
    // those of the next.
    rt::test::LoopbackServer own;
    lookUpAt(own);
    serve(own, "200 rock 0c0b7a0c The Night Owls / Songs\r\n",
          QByteArray("210 rock 0c0b7a0c CD database entry follows (until terminating `.')\r\n"
                     "DTITLE=The Night Owls / Songs\r\n") +
              c.line + "\r\nTTITLE0=one\r\n.\r\n");
    tvp::FetchCDDBEntry();
    EXPECT_EQ(ALB().ReleaseDate, c.expected);
    EXPECT_TRUE(prompts.shown().empty());
  }
}

TEST_F(FetchCDDBEntry, VariousArtistsAreSplitFromTheTitleAndAnUnknownCategoryLeavesTheAlbumsOwn) {
  // An artist of "promo only" makes this a compilation. A track title is then split at " - " into
  // title and artist, unless it has a slash, which wins: "eleventh - someone / guest" keeps the
  // dash in its title and gives Guest as the artist.
  serve("200 newage 0c0b7a0c Promo Only / Hits\r\n",
        "210 newage 0c0b7a0c CD database entry follows (until terminating `.')\r\n"
        "DTITLE=promo only / Hits\r\n"
        "TTITLE0=Song - Singer\r\n"
        "TTITLE1=plain title\r\n"
        "TTITLE10=eleventh - someone / guest\r\n"
        ".\r\n");
  tvp::FetchCDDBEntry();

  EXPECT_EQ(ALB().Artist, "Various");
  EXPECT_EQ(ALB().Album, "Hits");
  // The categories are Rock and Jazz, so newage matches neither and the 2 from the set-up stays.
  EXPECT_EQ(ALB().CategoryID, 2);
  EXPECT_EQ(ALB().Notes, "") << "an entry replaces the album's notes";
  QStringList expected{"1/1 Song by Singer", "1/2 Plain Title by Various"};
  // TTITLE10 is track 11. Tracks 3 to 10 and 12 have no line in the entry and stay as the disc
  // reading wrote them, without even "Various" as their artist.
  expected << readTitles(3, 10) << "1/11 Eleventh - Someone by Guest" << "1/12 Track 12 by ";
  EXPECT_EQ(titles(5), expected);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FetchCDDBEntry, NoMatchLeavesTheAlbumAsItWasAndSaysSo) {
  putLookupKey("CDDB", "Category", "rock");  // left by the lookup of another disc
  // The query finds nothing, so the conversation goes straight to quit and no reply to a read is
  // scripted.
  server.greet(rt::test::kGreeting)
      .on("cddb hello", rt::test::kHelloReply)
      .on("cddb query", rt::test::kNoMatch)
      .on("quit", rt::test::kBye);
  prompts.answer(rt::ButtonOk);
  tvp::FetchCDDBEntry();

  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Error");
  EXPECT_EQ(prompts.shown()[0].text, "No information retrieved.");
  // Taking the leftover rock key would have changed this to 1.
  EXPECT_EQ(ALB().CategoryID, 2);
  EXPECT_EQ(ALB().Notes, "Album notes before");
  EXPECT_EQ(ALB().Artist, "");
  // The disc is read before the lookup, so its placeholder songs are there even though no entry
  // was found.
  EXPECT_EQ(titles(5), readTitles(1, 12));
}

TEST_F(FetchCDDBEntry, MissingLookupProgramIsReportedAndChangesNothing) {
  putLookupKey("CDDB", "Category", "rock");
  // With an empty list in place of program directories, CDLookup cannot be found and the start
  // itself fails.
  auto previous = rt::installProcesses(std::make_unique<rt::SystemProcesses>(box.dataDir(), QStringList()));
  prompts.answer(rt::ButtonOk);
  tvp::FetchCDDBEntry();
  // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and the
  // replacement would stay installed for later tests.
  rt::installProcesses(std::move(previous));

  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Critical Error Message");
  EXPECT_EQ(prompts.shown()[0].text, "EXE, Batch File or PIF File Not Found:CDLookup");
  EXPECT_EQ(prompts.shown()[0].icon, rt::Icon::Exclamation);
  EXPECT_EQ(ALB().CategoryID, 2);
  EXPECT_EQ(ALB().Notes, "Album notes before");
  EXPECT_EQ(titles(5), readTitles(1, 12)) << "only what the reading of the disc wrote";
}

TEST_F(FetchCDDBEntry, LookupThatFailsOrEndsWithoutItsResultIsReportedAndNothingOfItIsTaken) {
  // These are the marks of a finished lookup. The first program below never writes Stage, so if
  // the old key survived, its partial entry would pass for a complete one.
  putLookupKey("Debug", "Stage", "INI Written");  // left by an earlier lookup
  putLookupKey("CDDB", "Matches", "1 match(es) found");
  {
    // Ended before its close sequence, as when it is killed, with part of an entry in the log.
    rt::test::ScriptedProcesses programs;
    // Returns 0 although it did not finish, so the return value alone must not count as success.
    // The enclosing block ends this replacement before the real program is run.
    programs.program("CDLookup", [&](const QStringList&) {
      box.writeFile(tvp::kLookupLogFile, "DTITLE=Partial / Entry\r\nTTITLE0=one\r\n");
      putLookupKey("CDDB", "Category", "rock");
      putLookupKey("CDDB", "Matches", "Working...");
      return 0;
    });
    prompts.answer(rt::ButtonOk);
    tvp::FetchCDDBEntry();
  }
  // The real program against a server that closes the connection in the middle of the entry.
  server.greet(rt::test::kGreeting)
      .on("cddb hello", rt::test::kHelloReply)
      .on("cddb query", rt::test::kExactMatch)
      .on("cddb read", rt::test::kEntry.left(rt::test::kEntry.indexOf("TTITLE1")), true);
  // The entry is cut just before TTITLE1 and the connection closed. Its DTITLE has arrived by then
  // and is found in the log below, yet the album's artist must stay empty.
  prompts.answer(rt::ButtonOk);
  tvp::FetchCDDBEntry();

  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Error");
  EXPECT_EQ(prompts.shown()[0].text, "CDLookup ended without writing its result.\nNothing was taken from the lookup.");
  EXPECT_EQ(prompts.shown()[1].caption, "Error");
  EXPECT_EQ(prompts.shown()[1].text, "No information retrieved.\nError - the server closed the connection");
  EXPECT_TRUE(box.readFile(tvp::kLookupLogFile).contains("DTITLE=Some Artist / Some Album"));
  EXPECT_EQ(ALB().Artist, "");
  EXPECT_EQ(ALB().CategoryID, 2);
  EXPECT_EQ(ALB().Notes, "Album notes before");
  EXPECT_EQ(titles(5), readTitles(1, 12));
}

TEST_F(FetchCDDBEntry, CallerWaitsWithoutInputWhileTheLookupRunsOnFreshFiles) {
  box.writeFile(tvp::kLookupLogFile, "DTITLE=Stale / Entry\r\n");
  putLookupKey("CDDB", "Category", "rock");
  // The set-up already chose 2, so start from 1: the 2 expected at the end can then come only from
  // the jazz of this lookup.
  ALB().CategoryID = 1;
  rt::Window caller(QStringLiteral("Caller"));
  caller.show();
  // Both flags start at the failing value, so the test also fails if the program is never run.
  bool sawFreshFiles = false, callerTookInput = true;
  rt::test::ScriptedProcesses programs;
  programs.program("CDLookup", [&](const QStringList& arguments) {
    sawFreshFiles = arguments.isEmpty() && !QFile::exists(box.path(tvp::kLookupLogFile)) &&
                    rt::Ini::get("CDDB", "Category", "<none>", tvp::kLookupIniFile) == "<none>" &&
                    rt::Ini::get("CDDB", "Matches", "<none>", tvp::kLookupIniFile) == "<none>" &&
                    rt::Ini::get("Debug", "Stage", "<none>", tvp::kLookupIniFile) == "<none>" &&
                    rt::Ini::get("CDDB", "CDDB", "", tvp::kLookupIniFile) == ALB().CDDBString.text();
    callerTookInput = caller.isEnabled();
    box.writeFile(tvp::kLookupLogFile, "DTITLE=Fresh / Entry\r\nTTITLE0=one\r\n");
    putLookupKey("CDDB", "Category", "jazz");
    putLookupKey("CDDB", "Matches", "1 match(es) found");
    putLookupKey("Debug", "Stage", "INI Written");
    return 0;
  });
  tvp::FetchCDDBEntry();

  EXPECT_TRUE(sawFreshFiles);
  EXPECT_FALSE(callerTookInput);
  EXPECT_TRUE(caller.isEnabled());
  EXPECT_EQ(ALB().Album, "Entry");
  EXPECT_EQ(ALB().CategoryID, 2);
  EXPECT_EQ(tvp::CAT().Category, "Jazz");
}

// The lookup program's window takes the activation while it runs and closes by itself. The keys then go
// back to the control of the window that started the lookup, whether the frame was activated before the
// lookup returned (while that window was still disabled) or only after.
TEST_F(FetchCDDBEntry, WhenTheLookupProgramClosesTheKeysAreBackWhereTheLookupWasStarted) {
  QMdiArea frame;
  frame.resize(900, 700);
  frame.show();
  // From here on windows open inside this frame, so activating the frame and focusing a control in
  // one of its windows are separate steps.
  rt::Window::setFrameArea(&frame);
  for (const bool frameFirst : {false, true}) {
    SCOPED_TRACE(frameFirst ? "frame activated before the lookup returned" : "frame activated after");
    // Two windows on separate threads give the focus a wrong place to go. Each also has a line
    // edit created first, so focus on Next proves that the exact control was restored, not just
    // the window or its first field.
    const std::shared_ptr<rt::Thread> listThread = rt::Thread::create();
    const std::shared_ptr<rt::Thread> wizardThread = rt::Thread::create();
    QPointer<rt::Window> list, wizard;
    {
      rt::Thread::Scope in(*listThread);
      list = new rt::Window(QStringLiteral("Albums"));
      list->setDesignSize(120, 60);
      (new QLineEdit(list))->setGeometry(5, 5, 80, 20);
      list->run(rt::Invocation::Started);
    }
    QPushButton* next = nullptr;
    {
      rt::Thread::Scope in(*wizardThread);
      wizard = new rt::Window(QStringLiteral("CDDBWizard"));
      wizard->setDesignSize(120, 60);
      (new QLineEdit(wizard))->setGeometry(5, 5, 80, 20);
      next = new QPushButton(QStringLiteral("&Next"), wizard);
      next->setObjectName(QStringLiteral("Next"));
      next->setGeometry(5, 40, 80, 24);
      // The lookup runs inside the click handler, so the click further down returns only after the
      // lookup has ended.
      QObject::connect(next, &QPushButton::clicked, wizard, [] { tvp::FetchCDDBEntry(); });
      wizard->run(rt::Invocation::Started);
    }
    rt::outerWindow(wizard)->move(300, 250);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    rt::test::ScriptedProcesses programs;
    // The callback runs while the lookup program is running, when the wizard is still disabled. In
    // the other round the frame is activated after the click has returned.
    lookupProgram(programs, "DTITLE=Fresh / Entry\r\nTTITLE0=one\r\n", [&] {
      if (frameFirst) EXPECT_TRUE(rt::test::activate(&frame));
    });
    {
      rt::Thread::Scope in(*wizardThread);
      rt::test::click(wizard, QStringLiteral("Next"));
    }
    EXPECT_EQ(programs.starts().size(), 1u);
    if (!frameFirst) EXPECT_TRUE(rt::test::activate(&frame));
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(frame.activeSubWindow(), rt::outerWindow(wizard));
    // Both windows must be gone before the next round opens its own; the QPointers turn null when
    // the windows are deleted.
    list->reject();
    wizard->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list && !wizard; }));
  }
  // The frame is a local variable, so the windows must not keep a pointer to it after the test.
  rt::Window::setFrameArea(nullptr);
}

// "artist / title / album / year" of each song of the album, in side and track order.
QStringList storedSongs(qint32 album) {
  // Positions the cursor with a record in which just the album number is set, then reads on in key
  // order. The next call fills the record before its album number is compared, so the walk ends at
  // the first song of another album or at the end of the table.
  QStringList out;
  tvp::TunavistRecord s;
  s.AlbumID = album;
  rt::Cursor c(tvp::Tunavist, tvp::TunavistRecord::KeyAlbumID);
  c.set(s);
  while (c.next(s) && s.AlbumID == album)
    out << QStringLiteral("%1 / %2 / %3 / %4").arg(s.Artist.text(), s.Title.text(), s.Album.text()).arg(s.ReleaseDate);
  return out;
}

// The lookup as the user runs it in the form of a new album (Compact Disc tab, Get CD information): the
// songs it fills carry the entry's album title and year at once, and OK, which stores the album, leaves
// them so; and a lookup after another disc went into the drive leaves the songs of that disc, none of the
// first disc's tracks beyond them. The same disc looked up again keeps its songs.
TEST_F(FetchCDDBEntry, TheSongsItFillsCarryTheEntrysTitleAndYearAndAnotherDiscsTracksReplaceTheFirst) {
  tvp::registerCatalogueProcedures();
  tvp::registerDiscProcedures();
  tvp::test::addMedium("CD");
  const QByteArray first =
      "DTITLE=Harbour Lights / Evening Tide\r\nDYEAR=1994\r\nTTITLE0=Slow Water\r\nTTITLE1=Low Tide\r\n"
      "TTITLE2=Undertow\r\nTTITLE3=Lantern\r\n";
  const QByteArray second = "DTITLE=Harbour Lights / Morning Tide\r\nDYEAR=1996\r\nTTITLE0=Early\r\nTTITLE1=Late\r\n";
  // Clears away album 5 of the set-up, and the insert request makes the form start a new album.
  tvp::ALB().clear();
  rt::RequestCode() = rt::RequestInsert;
  qint32 album = 0;
  // Queued before UpdateAlbum is called, since that call returns only when the form closes.
  rt::test::onNextModal([&](QDialog* d) {
    album = tvp::ALB().AlbumID;
    rt::test::chooseTab(d, "Compact Disc");
    // Inserts a disc, answers the lookup with the given entry and returns the identifiers of all
    // songs. Comparing identifiers shows whether songs were kept or deleted and added again, which
    // equal titles would hide.
    const auto lookUp = [&](int tracks, const QByteArray& entry) {
      cd.drive().insert(discOf(tracks));
      rt::test::ScriptedProcesses programs;
      lookupProgram(programs, entry);
      rt::test::click(d, "GetCDInformation");
      QStringList ids;
      for (const tvp::TunavistRecord& s : songs()) ids << QString::number(s.ID);
      return ids;
    };
    const QStringList firstSongs = lookUp(4, first);
    EXPECT_EQ(titles(album), QStringList({"1/1 Slow Water by Harbour Lights", "1/2 Low Tide by Harbour Lights",
                                          "1/3 Undertow by Harbour Lights", "1/4 Lantern by Harbour Lights"}));
    EXPECT_EQ(lookUp(4, first), firstSongs) << "the same disc keeps its songs";
    // Two tracks follow four, so tracks 3 and 4 of the first disc must disappear rather than
    // remain after the new ones.
    lookUp(2, second);
    EXPECT_EQ(titles(album), QStringList({"1/1 Early by Harbour Lights", "1/2 Late by Harbour Lights"}));
    EXPECT_EQ(d->findChild<QLineEdit*>("ALB:Album")->text(), "Morning Tide");
    // Checked while the form is still open, to prove that the lookup itself stores title and year;
    // the same check after OK proves that saving does not undo it.
    EXPECT_EQ(storedSongs(album), QStringList({"Harbour Lights / Early / Morning Tide / 1996",
                                               "Harbour Lights / Late / Morning Tide / 1996"}));
    rt::test::click(d, "OK");
  });
  rt::Procedures::call("UpdateAlbum");
  ASSERT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(storedSongs(album), QStringList({"Harbour Lights / Early / Morning Tide / 1996",
                                             "Harbour Lights / Late / Morning Tide / 1996"}));
}

}  // namespace
