/*
 * Tests how the current album and its songs become a CDDB submission, and the four wizard steps
 * that lead to it. The entry is built from the record in ALB() and the rows of Tunavist, encoded
 * as quoted-printable, written under a mail header to CDDBSUBM.TXT, and then the program CDSubmit
 * is started. The wizard tests drive SubmissionSteps directly first, then the dialog over it.
 * Settings are kept in two ini files, the main one and the lookup one, and the tests check which
 * value goes to which.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "disc/CDDBDiscID.h"
#include "disc/CDDBSubmissionWizard.h"
#include "disc/ReadCompactDisc.h"
#include "disc/WriteCDDBSubmission.h"
#include "disc/tests/DiscFixture.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::ALB;

// The mail body as the receiver reads it: soft breaks joined, =XX decoded.
QStringList decoded(const QStringList& mailLines) {
  // Collects one string per logical line; text after a soft break waits in pending until a line
  // without one ends it. Input that stops on a soft break would lose that rest.
  QStringList out;
  QString pending;
  for (const QString& line : mailLines) {
    QString text = line;
    const bool soft = text.endsWith('=');
    if (soft) text.chop(1);
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
      // An = with fewer than two characters after it is copied as it stands, so an escape torn
      // apart by a line break would not decode back.
      if (text[i] == '=' && i + 2 < text.size()) {
        bytes += char(text.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
      } else {
        bytes += text[i].toLatin1();
      }
    }
    // Bytes are read as ISO-8859-1, the charset the mail header names, so E9 becomes é.
    pending += QString::fromLatin1(bytes);
    if (!soft) {
      out << pending;
      pending.clear();
    }
  }
  return out;
}

// Sets up the lookup settings and a known CDSubmit, so that a test only has to supply the album
// and its songs.
struct Submission : disctest::DiscFixture {
  void SetUp() override {
    DiscFixture::SetUp();
    tvp::UseTable(tvp::Album);
    rt::Ini::put("Settings", "CDDBCategory", "rock", tvp::kLookupIniFile);
    rt::Ini::put("Settings", "Revision", "2", tvp::kLookupIniFile);
    rt::Ini::put("Settings", "EmailAddress", "me@mail.test", tvp::kLookupIniFile);
    programs.program("CDSubmit");
  }

  // Fills the current album record in memory only; nothing is stored in the Album table.
  static void album(qint32 id, const QString& artist, const QString& title, const QString& query,
                    const QString& notes = {}) {
    tvp::AlbumRecord& a = ALB();
    a.clear();
    a.AlbumID = id;
    a.Artist = artist;
    a.Album = title;
    a.XCCD = "0501f202";
    a.CDDBString = query;
    // 30001 is 300 s, since times are hundredths plus one. It differs on purpose from the 500 in
    // the query lines, so a result shows which source was used.
    a.TotalTime = 30001;
    a.Notes = notes;
  }
  // Adds a row for album 1. Here CDDBString holds the start frame of the single song, not a query
  // line.
  static void song(qint32 id, quint8 side, quint8 track, const QString& title, const QString& artist,
                   const QString& frame = {}, const QString& notes = {}) {
    tvp::TunavistRecord s;
    s.ID = id;
    s.AlbumID = 1;
    s.Side = side;
    s.TrackNumber = track;
    s.Title = title;
    s.Artist = artist;
    s.CDDBString = frame;
    s.Notes = notes;
    // On failure this leaves only the helper; the test that called it goes on.
    ASSERT_TRUE(tvp::Tunavist.add(s));
  }
  static void removeSongs() {
    for (const auto& s : songs()) {
      tvp::TunavistRecord r;
      r.ID = s.ID;
      // Loads the full record by its ID first, and the removal then works on that record.
      ASSERT_TRUE(tvp::Tunavist.get(r, tvp::TunavistRecord::KeyID));
      ASSERT_TRUE(tvp::Tunavist.remove(r));
    }
  }
  QStringList fileLines() const {
    // Drops the blank line between header and body, so the body starts right after the seven
    // header lines.
    return QString::fromUtf8(box.readFile("CDDBSUBM.TXT")).split("\r\n", Qt::SkipEmptyParts);
  }
  // Gives the entry from the first line that equals the text, or an empty list, which then fails
  // the comparison without indexing past the end.
  QStringList entryOf(const tvp::CDDBSubmission& s, const char* from) const {
    const qsizetype at = s.entry.indexOf(QString::fromLatin1(from));
    return at < 0 ? QStringList() : s.entry.mid(at);
  }

  rt::test::ScriptedProcesses programs;
};

// Covers the path from records to file: "Smith, Anna" is turned round to Anna Smith, a song's
// artist is added to its title only when it differs from the album's, and line ends inside notes
// become a literal \n. The disc length of 500 is the last figure of the query line, not the
// album's total time.
TEST_F(Submission, FileHoldsTheMailHeaderAndTheEntryQuotedPrintable) {
  album(1, "Smith, Anna", "Blue", "0501f202 2 150 22500 500", "Recorded live.\r\nSecond line");
  song(11, 1, 1, "First", "Smith, Anna");
  song(12, 1, 2, "Second", "Guest, Ann", "", "Line one\r\nLine two");
  tvp::WriteCDDBSubmission();

  const QStringList lines = fileLines();
  // Splits again with the empty parts kept, as fileLines() would hide the blank line that
  // separates header and body.
  const qsizetype blank = QString::fromUtf8(box.readFile("CDDBSUBM.TXT")).split("\r\n").indexOf("");
  ASSERT_EQ(blank, 7);
  EXPECT_EQ(lines.mid(0, 7), QStringList({"Mime-Version: 1.0", "Content-Type: text/plain; charset=ISO-8859-1",
                                          "Content-Transfer-Encoding: quoted-printable", "From: me@mail.test",
                                          "Reply-To: me@mail.test", "To: CDDB Server <cddb-submit@example.org>",
                                          "Subject: cddb rock 0501f202"}));
  EXPECT_TRUE(lines.contains("DISCID=3D0501f202")) << "an = travels encoded";
  EXPECT_EQ(decoded(lines.mid(7)),
            QStringList({"# xmcd", "#", "# Track frame offsets:", "#  150", "#  22500", "#", "# Disc length: 500 seconds",
                         "#", "# Revision: 2", "# Submitted via: CDLookup 2.0", "#", "End Header", "DISCID=0501f202",
                         "DTITLE=Anna Smith / Blue", "TTITLE0=First", "TTITLE1=Second / Ann Guest",
                         "EXTD=Recorded live.\\nSecond line", "EXTT0=", "EXTT1=Line one\\nLine two", "PLAYORDER="}));
  ASSERT_EQ(programs.starts().size(), 1u);
  EXPECT_EQ(programs.starts()[0].program, "CDSubmit");
  EXPECT_TRUE(programs.starts()[0].waited);
}

TEST_F(Submission, MissingSenderSaysWhereTheSubmissionWasWritten) {
  album(1, "Band", "Blue", "0501f202 2 150 22500 500");
  song(11, 1, 1, "First", "Band");
  // Takes over from the fixture's programs and knows no CDSubmit, so the start fails.
  rt::test::ScriptedProcesses noSender;
  prompts.answer(rt::ButtonOk);
  tvp::WriteCDDBSubmission();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Critical Error Message");
  EXPECT_EQ(prompts.shown()[0].text, "EXE, Batch File or PIF File Not Found:CDSubmit\nThe submission was written to " +
                                         box.path("CDDBSUBM.TXT") + "; send it to the CDDB server another way.");
  // The file is written before the program is started, so the submission outlives the failure.
  EXPECT_TRUE(fileLines().contains("TTITLE0=3DFirst"));
}

TEST_F(Submission, OffsetsComeFromTheSongsWithoutAUsableQueryLine) {
  // An empty query line and the text that replaces one of over 255 characters must both lead to
  // the songs' own frames. The length is then the album's 300 s plus the first start, 150 / 75 =
  // 2, giving 302.
  for (const QString& query : {QString(), tvp::kQueryLineTooLong}) {
    album(1, "Band", "Red", query);
    // Each round adds the IDs 11 and 12 again, so the earlier rows have to go first.
    removeSongs();
    song(11, 1, 1, "One", "Band", "150");
    song(12, 1, 2, "Two", "band", "15225");
    const tvp::CDDBSubmission s = tvp::BuildCDDBSubmission();
    EXPECT_EQ(s.entry.mid(2, 5), QStringList({"# Track frame offsets:", "#  150", "#  15225", "#",
                                              "# Disc length: 302 seconds"}))
        << query.toStdString();
    EXPECT_TRUE(s.entry.contains("TTITLE1=Two")) << "the same artist in another case is no guest";
  }

  // A first track after a longer pregap: the length still reaches the lead-out.
  album(1, "Band", "Red", QString());
  removeSongs();
  song(11, 1, 1, "One", "Band", "2400");
  song(12, 1, 2, "Two", "Band", "17475");
  // The first start is 2400 / 75 = 32 s, so 300 + 32 = 332; a fixed 2 s would stop short of the
  // lead-out.
  EXPECT_TRUE(tvp::BuildCDDBSubmission().entry.contains("# Disc length: 332 seconds"));
}

// CDSubmit runs only if the number of songs equals the track number of the last song. Tracks 1 and
// 3 are two songs against 3, and sides 1, 1, 2 are three songs against 1, so both stop with a
// message; no songs are 0 against 0 and pass.
TEST_F(Submission, SongCountAgainstTheLastTrackDecidesWhetherCDSubmitRuns) {
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> sideTrack;
    // Each TTITLE number is the song's track less one, while the EXTT lines run up to the last
    // track number. That is why a missing track 2 leaves a gap in the titles but still has an
    // EXTT1.
    QStringList titles;  // from DISCID's next line on, DTITLE left out
    bool runs;
  } cases[] = {
      {"no songs", {}, {"EXTD=", "PLAYORDER="}, true},
      {"a missing track", {{1, 1}, {1, 3}}, {"TTITLE0=S1", "TTITLE2=S2", "EXTD=", "EXTT0=", "EXTT1=", "EXTT2=", "PLAYORDER="}, false},
      {"side 2 starts again at 1", {{1, 1}, {1, 2}, {2, 1}}, {"TTITLE0=S1", "TTITLE1=S2", "TTITLE0=S3", "EXTD=", "EXTT0=", "PLAYORDER="}, false},
      {"track 0", {{1, 0}}, {"TTITLE-1=S1", "EXTD=", "PLAYORDER="}, false},
  };
  for (const auto& c : cases) {
    removeSongs();
    album(1, "Band", "Red", "0501f202 2 150 22500 500");
    int n = 0;
    for (const auto& [side, track] : c.sideTrack) {
      ++n;
      song(10 + n, quint8(side), quint8(track), QStringLiteral("S%1").arg(n), "Band");
    }
    // Fresh prompts in each round keep the captions of one case out of the next.
    rt::test::ScriptedPrompts shown;
    if (!c.runs) shown.answer(rt::ButtonOk);
    // The fixture's list of starts grows over all cases, so only the difference counts.
    const size_t before = programs.starts().size();
    tvp::WriteCDDBSubmission();
    const tvp::CDDBSubmission s = tvp::BuildCDDBSubmission();
    EXPECT_EQ(entryOf(s, "DTITLE=Band / Red").mid(1), c.titles) << c.name;
    EXPECT_EQ(programs.starts().size() - before, c.runs ? 1u : 0u) << c.name;
    EXPECT_EQ(shown.captions(), c.runs ? QStringList() : QStringList{"Submission Error"}) << c.name;
  }
}

TEST(SubmissionLines, LongLinesSplitUnderTheirKey) {
  // The 8 characters of the key and 70 of text are exactly 78; the three blanks are cut before the
  // length is judged, so the line stays whole.
  EXPECT_EQ(tvp::SplitEntryLine("TTITLE0=" + QString(70, 'a') + "   "), QStringList{"TTITLE0=" + QString(70, 'a')});
  // After the 7 characters of the key a line has room for 71, so 193 characters need three lines:
  // two can hold only 142.
  const QStringList parts = tvp::SplitEntryLine("DTITLE=" + QString(193, 'x'));
  ASSERT_EQ(parts.size(), 3);
  for (const QString& p : parts) {
    EXPECT_TRUE(p.startsWith("DTITLE=")) << p.toStdString();
    EXPECT_LE(p.size(), 78);
  }
  EXPECT_EQ(parts.join("").remove("DTITLE=").size(), 193);
}

TEST(SubmissionLines, QuotedPrintableKeepsMailLinesShortAndDecodesBack) {
  EXPECT_EQ(tvp::QuotedPrintable("DISCID=0501f202"), QStringList{"DISCID=3D0501f202"});
  // A blank at the end of a line is written as =20, as mail transport may strip a bare one.
  EXPECT_EQ(tvp::QuotedPrintable(QString::fromUtf8("TTITLE0=Café ")), QStringList{"TTITLE0=3DCaf=E9=20"});
  // Puts the escapes at the limit: EXTD=3D and 60 letters take 67 characters, three escapes bring
  // that to 76, and no room is left for the = of a soft break. The break has to fall between
  // escapes, never inside one.
  const QString longLine = "EXTD=" + QString(60, 'n') + QString::fromUtf8("ééé") + QString(40, 'z');
  const QStringList mail = tvp::QuotedPrintable(longLine);
  ASSERT_GT(mail.size(), 1);
  for (const QString& m : mail) EXPECT_LE(m.size(), 76) << m.toStdString();
  EXPECT_EQ(decoded(mail), QStringList{longLine});
}

// Known names lose capitals and blanks; an unknown or empty one becomes misc.
TEST(SubmissionLines, CategoriesMapToCDDBNames) {
  const struct {
    const char *shown, *name;
  } cases[] = {{"Rock", "rock"}, {"New Age", "newage"}, {"newage", "newage"}, {"Miscellaneous", "misc"},
               {"Misc", "misc"}, {"Classical", "classical"}, {"Pop", "misc"}, {"", "misc"}};
  for (const auto& c : cases) EXPECT_EQ(tvp::CDDBCategoryName(c.shown), c.name) << c.shown;
}

// ------------------------------------------------------------------------------------------ the wizard

struct SubmissionWizard : Submission {
  void SetUp() override {
    Submission::SetUp();
    addCategory(1, "New Age");
    addCategory(2, "Pop");
    addAlbum(1, "Blue", "03 1234", 1);
    addAlbum(2, "Red", "", 2);
  }
  static void addAlbum(qint32 id, const QString& title, const QString& identity, qint64 category) {
    tvp::test::addAlbum({.id = id, .artist = "Band", .title = title, .cdIdentifier = identity, .category = category,
                         .more = [](tvp::AlbumRecord& a) {
                           a.XCCD = "0501f202";
                           a.CDDBString = "0501f202 2 150 22500 500";
                         }});
  }
};

// Walks through the steps without a window, with no disc in the drive. Finish is allowed on step 4
// only, and settings are stored only once no example value is left.
TEST_F(SubmissionWizard, StepsStoreTheSettingsAndWriteTheSubmission) {
  // Stands in for the album picker and reports that the user cancelled.
  rt::Procedures::add("SelectAlbum", [](rt::Invocation) { rt::ResponseCode() = rt::ResponseCancelled; });
  tvp::SubmissionSteps steps;
  ASSERT_TRUE(steps.preselect());
  EXPECT_EQ(ALB().Album, "Red") << "no disc: the album added last";
  EXPECT_EQ(steps.email, tvp::DefaultEmailAddress);
  steps.selectDifferentAlbum();  // the picker is cancelled: preselected again
  EXPECT_EQ(ALB().Album, "Red");
  // Changes the current record, not the stored one; the category is read from there on the way
  // from step 2 to step 3.
  ALB().CategoryID = 1;
  EXPECT_FALSE(steps.canFinish());
  steps.next();
  steps.next();
  EXPECT_EQ(steps.category, "New Age");
  steps.category = "Jazz";
  steps.back();
  steps.next();
  EXPECT_EQ(steps.category, "New Age") << "going on from step 2 takes the album's category again";
  EXPECT_FALSE(steps.canFinish());
  steps.next();
  EXPECT_EQ(steps.step(), 4);
  EXPECT_TRUE(steps.canFinish());
  EXPECT_FALSE(steps.canGoNext());

  // An example value sends the user back to the step that holds it.
  EXPECT_EQ(steps.finish(), tvp::SubmissionSteps::Finish::FixServer);
  EXPECT_EQ(steps.step(), 2);
  EXPECT_FALSE(steps.canFinish());
  steps.server = "smtp.mail.test";
  steps.next();
  steps.next();
  EXPECT_EQ(steps.finish(), tvp::SubmissionSteps::Finish::FixEmail);
  EXPECT_EQ(steps.step(), 2);
  // A refused finish must not leave half of the settings behind.
  EXPECT_EQ(rt::Ini::get("Settings", "SMTPServer", "<none>", tvp::MainIniName), "<none>") << "nothing written yet";
  steps.email = "me@mail.test";
  steps.revision = 3;
  steps.next();
  steps.next();
  EXPECT_EQ(steps.finish(), tvp::SubmissionSteps::Finish::Done);

  const auto main = [](const char* k) { return rt::Ini::get("Settings", k, "<none>", tvp::MainIniName); };
  const auto lookup = [](const char* k) { return rt::Ini::get("Settings", k, "<none>", tvp::kLookupIniFile); };
  // The main file keeps the category as shown to the user, the lookup file the CDDB name that goes
  // into the mail subject.
  EXPECT_EQ(main("CDDBCategory"), "New Age");
  EXPECT_EQ(lookup("CDDBCategory"), "newage");
  EXPECT_EQ(main("EmailAddress"), "me@mail.test");
  EXPECT_EQ(lookup("SMTPServer"), "smtp.mail.test");
  EXPECT_EQ(lookup("Revision"), "3");
  EXPECT_TRUE(fileLines().contains("Subject: cddb newage 0501f202"));
  EXPECT_TRUE(fileLines().contains("# Revision: 3"));
  EXPECT_EQ(programs.starts().size(), 1u);
}

// The step offers Rock for a category that is not on the list, although CDDBCategoryName would
// turn the same Pop into misc.
TEST_F(SubmissionWizard, CategoryNotOnTheCDDBListIsShownAsRock) {
  tvp::SubmissionSteps steps;
  ASSERT_TRUE(steps.preselect());
  ALB().CategoryID = 2;
  steps.next();
  steps.next();
  EXPECT_EQ(steps.category, "Rock");
}

TEST_F(SubmissionWizard, InsertedDiscPicksItsAlbumAndAnAlbumWithoutQueryLineNeedsItsDisc) {
  cd.drive().insert(disctest::discOf(2));
  // Lets the program itself read the inserted disc, so the identity stored with Blue is the one
  // that preselect() will look for.
  const QString identity = [] {
    tvp::ReadCompactDisc(tvp::IdentifySilently, false);
    return ALB().CDIdentifier.text();
  }();
  tvp::AlbumRecord a;
  a.AlbumID = 1;
  // Loads the whole row first, so that storing it changes the identity alone.
  ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbumID));
  a.CDIdentifier = identity;
  ASSERT_TRUE(tvp::Album.put(a));

  tvp::SubmissionSteps steps;
  // Without the disc Red would be chosen, as the album added last.
  ASSERT_TRUE(steps.preselect());
  EXPECT_EQ(ALB().Album, "Blue");

  // Red has no query line, and the disc in the drive is Blue's.
  tvp::AlbumRecord red;
  red.AlbumID = 2;
  ASSERT_TRUE(tvp::Album.get(red, tvp::AlbumRecord::KeyAlbumID));
  ALB() = red;
  // Without a query line the step has to read the disc. Red's empty identity doesn't match it, so
  // the step stays at 1 and nothing of the disc may reach Red's record.
  ALB().CDDBString = "";
  prompts.answer(rt::ButtonOk);
  steps.next();
  EXPECT_EQ(steps.step(), 1);
  EXPECT_EQ(prompts.captions(), QStringList{"Information Required"});
  EXPECT_EQ(ALB().CDIdentifier, "");
  EXPECT_TRUE(ALB().CDDBString.isBlank());

  // Blue without its query line takes the disc's.
  ALB() = a;
  // This time the identities agree, so the query line is filled from the disc and the step goes
  // on.
  ALB().CDDBString = "";
  steps.next();
  EXPECT_EQ(steps.step(), 2);
  EXPECT_FALSE(ALB().CDDBString.isBlank());
}

// With no album to submit, preselect() shows a message and returns false.
TEST_F(SubmissionWizard, EmptyAlbumTableClosesTheWizard) {
  for (qint32 id : {1, 2}) {
    tvp::AlbumRecord a;
    a.AlbumID = id;
    ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbumID));
    ASSERT_TRUE(tvp::Album.remove(a));
  }
  prompts.answer(rt::ButtonOk);
  tvp::SubmissionSteps steps;
  EXPECT_FALSE(steps.preselect());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].caption.startsWith("Error "));
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("No albums in database.\n"));
}

TEST_F(SubmissionWizard, FinishWithAnExampleValueShowsItsPageAndSaysWhichFieldToChange) {
  // With the server set, only the address still holds its example value. The address SetUp wrote
  // to the lookup file doesn't help, as the steps begin with the values of the main file.
  rt::Ini::put("Settings", "SMTPServer", "smtp.mail.test", tvp::MainIniName);
  prompts.answer(rt::ButtonOk);
  // Has to be registered before the wizard is called, as it acts on the dialog while that call is
  // still running.
  rt::test::onNextModal([this](QDialog* d) {
    auto* pages = d->findChild<QStackedWidget*>();
    auto* email = d->findChild<QLineEdit*>("EmailAddress");
    // Three clicks lead from step 1 to step 4, where Finish is enabled.
    for (int i = 0; i < 3; ++i) rt::test::click(d, "Next");
    rt::test::click(d, "Finish");
    EXPECT_EQ(prompts.captions(), QStringList{"Update Album"});
    EXPECT_EQ(prompts.shown().at(0).text, "Change the Email Address: it still holds the example value.");
    EXPECT_EQ(pages->currentWidget()->objectName(), "Step2");
    // The user is put into the very field to change, and the dialog stays open.
    EXPECT_EQ(d->focusWidget(), email);
    EXPECT_FALSE(d->findChild<QPushButton*>("Finish")->isEnabled());
    EXPECT_TRUE(d->isVisible());
    rt::test::type(d, "EmailAddress", "me@mail.test");
    // Finish is enabled on step 4 only, so steps 3 and 4 have to be passed again.
    rt::test::click(d, "Next");
    rt::test::click(d, "Next");
    rt::test::click(d, "Finish");
  });
  tvp::CDDBSubmissionWizard(rt::Invocation::Called);
  EXPECT_EQ(rt::Ini::get("Settings", "EmailAddress", "", tvp::kLookupIniFile), "me@mail.test");
  EXPECT_EQ(programs.starts().size(), 1u);
}

// Follows a run without objections through the window: both example values are replaced
// beforehand, so one click on Finish submits.
TEST_F(SubmissionWizard, WindowOffersFinishOnlyOnTheLastStepAndSubmitsWhatWasChosen) {
  rt::Ini::put("Settings", "EmailAddress", "me@mail.test", tvp::MainIniName);
  rt::Ini::put("Settings", "SMTPServer", "smtp.mail.test", tvp::MainIniName);
  rt::test::onNextModal([](QDialog* d) {
    auto* pages = d->findChild<QStackedWidget*>();
    const auto enabled = [d](const char* name) { return d->findChild<QPushButton*>(name)->isEnabled(); };
    EXPECT_EQ(d->windowTitle(), "Update Album");
    EXPECT_EQ(d->findChild<QLabel*>("ALB:Album")->text(), "Red");
    EXPECT_FALSE(enabled("Back"));
    EXPECT_FALSE(enabled("Finish"));
    rt::test::click(d, "Next");
    rt::test::click(d, "Next");
    auto* category = d->findChild<QComboBox*>("CDDBCategory");
    EXPECT_EQ(category->currentText(), "Rock") << "the album's category Pop is no CDDB category";
    // The choice is made on step 3 and survives going forward; only entering step 3 from step 2
    // would replace it.
    category->setCurrentText("Jazz");
    EXPECT_FALSE(enabled("Finish"));
    rt::test::click(d, "Next");
    EXPECT_EQ(pages->currentWidget()->objectName(), "Step4");
    EXPECT_FALSE(enabled("Next"));
    EXPECT_TRUE(enabled("Finish"));
    rt::test::type(d, "Revision", "1");
    rt::test::click(d, "Finish");
  });
  tvp::CDDBSubmissionWizard(rt::Invocation::Called);
  // The same choice is stored twice, as the CDDB name here and as shown in the main file.
  EXPECT_EQ(rt::Ini::get("Settings", "CDDBCategory", "", tvp::kLookupIniFile), "jazz");
  EXPECT_EQ(rt::Ini::get("Settings", "CDDBCategory", "", tvp::MainIniName), "Jazz");
  EXPECT_TRUE(fileLines().contains("# Revision: 1"));
  EXPECT_EQ(programs.starts().size(), 1u);
}

}  // namespace
