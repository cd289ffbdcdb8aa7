/*
 * Runs the artist song list from its criteria window to its preview or PDF and checks the texts,
 * fonts, prompts and response code that result. Each test fills the song table and sets the shared
 * settings, then queues the answers to the windows, and only then calls PrintSongsByArtist. That
 * order matters because the report opens its windows while it runs, so an answer queued after the
 * call would come too late. The queued preview handler leaves the finished pages in the fixture's
 * pages, where the checks read them. A few tests skip the report and check the selection rule and
 * the command table directly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/FrameCommandTable.h"
#include "reports/ListReport.h"
#include "reports/Register.h"
#include "reports/ReportCriteria.h"
#include "reports/SongReports.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/ini/IniFile.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/PdfText.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace {

using tvp::test::ReportFixture;
using tvp::test::Song;

using ListReport = ReportFixture;

// Goes back to the start after every removal, so the cursor never has to step on from a record
// that has just been deleted. The loop ends when a read from the start finds nothing. A failed
// removal leaves only this helper, not the calling test.
void clearSongs() {
  tvp::TunavistRecord t;
  rt::Cursor c(tvp::Tunavist, tvp::TunavistRecord::KeyID);
  for (c.setStart(); c.next(t); c.setStart()) ASSERT_TRUE(tvp::Tunavist.remove(t));
}

// Seven songs go in and three come out. The four left out each show another ground for skipping: a
// mark in the artist, a mark in the title, and two different flags in the record.
TEST_F(ListReport, StandardReportListsTheSongsInArtistOrderAndLeavesOutSkippedOnes) {
  addCategory(1, "Pop");
  addSong({"Smith", "Alone", 1});
  addSong({"Abba", "Waterloo", 1});
  addSong({"Zed (*)", "Hidden"});
  addSong({"Abba", "Intro (Skips)"});
  addSong({"Abba", "Marked", 0, 1});
  addSong({"Abba", "Not Now", 0, 0, 1});
  addSong({"Brel", "Amsterdam", 7});  // a category that does not exist prints blank
  acceptCriteria();
  keepPreview();
  tvp::PrintSongsByArtist();

  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  EXPECT_EQ(texts.mid(0, 6), (QStringList{"Songs by Artist", "Artist", "Title", "Album", "Media", "Category"}));
  // Nine texts make up one song's line. The F numbers follow the order of adding, not of printing:
  // Smith went in first and has F1, Abba F2, and Brel, the seventh, F7.
  EXPECT_EQ(detailTexts(texts, "Chart"),
            (QStringList{"Abba", "Waterloo", "Album of Abba", "CD", "Pop", "F2", "", "  3", "",      //
                         "Brel", "Amsterdam", "Album of Brel", "CD", "", "F7", "", "  3", "",        //
                         "Smith", "Alone", "Album of Smith", "CD", "Pop", "F1", "", "  3", ""}));
  EXPECT_EQ(texts.last(), "Page    1");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled) << "the preview was closed without printing";
  EXPECT_TRUE(prompts.done());
}

TEST_F(ListReport, PagesBreakWhenTheBodyIsFullAndRepeatHeaderAndFooter) {
  // With 21 songs to a page, 45 songs make 21 + 21 + 3, so three pages with song 22 as the first
  // on page two.
  addSongs(45);  // 21 two-line songs fill the standard body
  acceptCriteria();
  keepPreview();
  tvp::PrintSongsByArtist();

  ASSERT_EQ(pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    const QStringList texts = pageTexts(p);
    EXPECT_EQ(texts.first(), "Songs by Artist");
    // The page number is padded to a width of four, so page 1 reads "Page" followed by four spaces
    // and the digit.
    EXPECT_EQ(texts.last(), QStringLiteral("Page %1").arg(p + 1, 4));
  }
  EXPECT_TRUE(pageTexts(0).contains("Artist 021"));
  EXPECT_FALSE(pageTexts(0).contains("Artist 022"));
  EXPECT_TRUE(pageTexts(1).contains("Artist 022"));
  EXPECT_TRUE(pageTexts(2).contains("Artist 045"));
}

TEST_F(ListReport, SelectedArtistsAreThoseStartingWithTheText) {
  // "smaller (*)" does start with the typed text, so its absence shows that the skip mark still
  // counts for songs the selection lets through. "Asmith" holds the text, but not at its start.
  for (const char* artist : {"Smith", "SMALL", "Asmith", "smaller (*)"}) addSong({artist, "Song"});
  acceptCriteria([](QWidget* d) {
    rt::test::tick(d, "Selected");
    // The trailing blanks are part of the test: compared as typed, "sm  " would match neither
    // Smith nor SMALL.
    rt::test::type(d, "ReportSelection", "sm  ");
  });
  keepPreview();
  tvp::PrintSongsByArtist();

  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  EXPECT_TRUE(texts.contains("Smith"));
  EXPECT_TRUE(texts.contains("SMALL"));
  EXPECT_FALSE(texts.contains("Asmith"));
  EXPECT_FALSE(texts.contains("smaller (*)"));
}

// Sets the two selection globals by hand and calls PassesSelection directly, so the rule is
// checked without a table or a window.
TEST(ListReportSelection, ComparesTheStartOfTheOrderFieldWithoutRegardToCase) {
  struct Case {
    const char* include;
    const char* selection;
    rt::Value order;
    bool passes;
  };
  // A selection longer than the value fails ("smithers" against "Smith"), while an empty or blank
  // one lets everything pass. Numbers are compared by their digits as text: "12" accepts 120 but
  // not 21.
  const Case cases[] = {
      {"All", "sm", rt::Value("Asmith"), true},
      {"Selected", "sm", rt::Value("Smith"), true},
      {"Selected", "SM", rt::Value("small"), true},
      {"Selected", "sm", rt::Value("Asmith"), false},
      {"Selected", "smithers", rt::Value("Smith"), false},
      {"Selected", "", rt::Value("Anything"), true},
      {"Selected  ", "   ", rt::Value("Anything"), true},
      {"Selected", "12", rt::Value(120), true},
      {"Selected", "12", rt::Value(21), false},
  };
  for (const Case& c : cases) {
    tvp::SelectedOrAll = QString::fromLatin1(c.include);
    tvp::ReportSelection = QString::fromLatin1(c.selection);
    EXPECT_EQ(tvp::PassesSelection(c.order), c.passes) << c.include << " '" << c.selection << "' " << c.order.toText().toStdString();
  }
  // This test has no fixture to tidy up after it. Without these lines the last case's selection of
  // "12" would still be in force for whatever runs next.
  tvp::SelectedOrAll = "All";
  tvp::ReportSelection.clear();
}

TEST_F(ListReport, BriefStyleHandsOverToTheTwinWhichLeavesCategoriesAlone) {
  addSong({"Abba", "Waterloo"});
  tvp::AppSettings.UDKPrompt = "Catalog Number";
  // Starts at a value no use count can have, so a preview that never opened is not mistaken for a
  // count.
  int categoryUses = -1;
  acceptCriteria([](QWidget* d) { rt::test::tick(d, "Brief"); });
  // Takes the place of keepPreview because the use count has to be read while the preview is still
  // open, before the report has ended and released its tables. Rejecting the window closes it
  // without printing, which gives the cancelled response checked below.
  rt::test::onNextModal(
      [&](QDialog* d) {
        categoryUses = tvp::FileUseCount(tvp::Categories);
        pages = qobject_cast<rt::report::PrintPreviewWindow*>(d)->pages().pages();
        d->reject();
      },
      "PrintPreview");
  tvp::PrintSongsByArtist();

  EXPECT_EQ(categoryUses, 1) << "only the fixture's own use";
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  // The seventh text is the prompt set in AppSettings above, so this column heading comes from the
  // settings and not from a fixed text.
  EXPECT_EQ(texts.mid(0, 8),
            (QStringList{"Songs by Artist", "Artist", "Title", "Album", "File Number", "Trk", "Catalog Number", "Time"}));
  EXPECT_TRUE(texts.contains("Waterloo"));
  EXPECT_EQ(tvp::ReportStyle, "Brief") << "the next report's window opens with the brief style";
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
}

TEST_F(ListReport, NothingToListGivesANote) {
  struct Case {
    const char* name;
    std::vector<Song> songs;
    const char* include;
    quint8 preview;
    const char* note;
  };
  const std::vector<Case> cases = {
      {"empty table, previewing", {}, "All", 1, "Nothing to Preview."},
      {"every song skipped", {{"A (*)", "x"}, {"B", "y (Skips)"}}, "All", 1, "Nothing to Preview."},
      {"none selected", {{"Abba", "Waterloo"}}, "Selected", 1, "Nothing to Preview."},
      {"empty table, printing", {}, "All", 0, "Nothing to Print."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Songs of the case before would otherwise still be in the table and give this one something
    // to list.
    clearSongs();
    for (const Song& s : c.songs) addSong(s);
    tvp::ReportPreviewFlag = c.preview;
    tvp::SelectedOrAll = c.include;
    // Set for every case but of effect only where the case says "Selected": Abba does not start
    // with "zz", so that list comes out empty.
    tvp::ReportSelection = "zz";
    // A new script for each case keeps shown() down to the prompts of this run, so exactly one
    // note can be asked for.
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonOk);
    acceptCriteria();
    tvp::PrintSongsByArtist();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "NOTE...");
    EXPECT_EQ(script.shown()[0].text, c.note);
    // Nothing left in the queue means the criteria window did open and used up its answer.
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }
}

TEST_F(ListReport, CancelInTheCriteriaRunsNothing) {
  addSong({"Abba", "Waterloo"});
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Cancel"); }, "ReportCriteria");
  tvp::PrintSongsByArtist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // The one remaining use is the fixture's own; a count of 2 would mean the report had opened the
  // table and not released it.
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
  EXPECT_TRUE(prompts.shown().empty());
}

// Stops the run from its progress window once some pages are made, with its Cancel button or Esc.
void cancelWhenPagesAreMade(bool escape = false) {
  // At 21 songs to a page, 60 songs reach into the third page (42 + 18), which is why the tests
  // below expect at least three pages from a stopped run.
  rt::test::cancelNextProgressWhenProcessed(60, escape);
}

// The report is not paced by its 25 records per timer event: it works on between turns of the event loop.
TEST_F(ListReport, ARunReadsInSlicesOfManyTicks) {
  addSongs(400);
  acceptCriteria();
  qint64 largestStep = 0;
  // The watcher writes into largestStep while the report runs, so the variable has to outlive the
  // call and is read only after it.
  rt::test::watchProgressSteps(largestStep, "Progress");
  keepPreview();
  tvp::PrintSongsByArtist();
  // 19 full pages hold 399 songs, so the 400th starts page 20.
  ASSERT_EQ(pages.size(), 20u);
  EXPECT_GT(largestStep, 25);
}

TEST_F(ListReport, CancelledRunPreviewsThePagesSoFarWhenAsked) {
  addSongs(400);
  acceptCriteria();
  cancelWhenPagesAreMade();
  // The answers are used in the order given: the first confirms the cancel, the second accepts the
  // preview of the pages made so far. That is why a preview handler is queued as well.
  prompts.answer(rt::ButtonYes).answer(rt::ButtonYes);
  keepPreview();
  tvp::PrintSongsByArtist();

  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].text, "Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(prompts.shown()[0].buttons, rt::ButtonYes | rt::ButtonNo);
  EXPECT_EQ(prompts.shown()[1].text, "Report Cancellation Requested!\n\nPreview Report generated so far?");
  EXPECT_EQ(prompts.shown()[1].buttons, rt::ButtonYes | rt::ButtonNo | rt::ButtonIgnore);
  EXPECT_EQ(prompts.shown()[1].defaultButton, rt::ButtonNo);
  EXPECT_GE(pages.size(), 3u);
  EXPECT_LT(pages.size(), 19u) << "400 songs make 20 pages";
  // The report title and nine column headings take up indexes 0 to 9, so index 10 is the first
  // text of the first song.
  EXPECT_EQ(pageTexts(0)[10], "Artist 001");
}

TEST_F(ListReport, CancelledRunEndsWithoutPreviewOrGoesOnAsAnswered) {
  struct Case {
    const char* name;
    bool escape;
    std::vector<int> answers;
    int previews;
    size_t pages;
  };
  // Going on, whether by No at the first question or Ignore at the second, must give the full 20
  // pages, so a pause for a question loses no songs. Yes followed by No drops the pages without a
  // preview.
  const Case cases[] = {
      {"not sure after all", false, {rt::ButtonNo}, 1, 20},
      {"no partial preview", false, {rt::ButtonYes, rt::ButtonNo}, 0, 0},
      {"ignore at the partial question: the run goes on to the end", false, {rt::ButtonYes, rt::ButtonIgnore}, 1, 20},
      {"Esc asks as Cancel does", true, {rt::ButtonYes, rt::ButtonNo}, 0, 0},
      {"Esc, then going on, still ends in the preview", true, {rt::ButtonYes, rt::ButtonIgnore}, 1, 20},
  };
  addSongs(400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both results are cleared because a case that ends without a preview would otherwise be
    // judged by the pages of the case before.
    previews = 0;
    pages.clear();
    rt::test::ScriptedPrompts script;
    for (int a : c.answers) script.answer(a);
    acceptCriteria();
    cancelWhenPagesAreMade(c.escape);
    // Queued only where a preview is expected; an unused handler would stay behind and fail the
    // pending count at the end of the loop.
    if (c.previews) keepPreview();
    tvp::PrintSongsByArtist();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(previews, c.previews);
    EXPECT_EQ(pages.size(), c.pages);
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }
}

TEST_F(ListReport, PrintingStraightSendsThePagesToThePrinter) {
  addSongs(30);
  tvp::ReportPreviewFlag = 0;
  QPrinter& printer = rt::report::printer();
  // Sending the output to a PDF file lets the printing path run without a real printer and leaves
  // something to check.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(box.path("songs.pdf"));
  acceptCriteria();
  tvp::PrintSongsByArtist();
  // The printer is one object shared through a reference, so the file name is cleared to keep
  // later print jobs from going to this file.
  printer.setOutputFileName(QString());
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  QFile pdf(box.path("songs.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(ListReport, DateColumnsTakeTheDateFormatButTheRunDateKeepsItsOwn) {
  addSong({"Abba", "Waterloo"}, 1974);
  for (const char* format : {"n4b", ""}) {  // blank is year-only too
    SCOPED_TRACE(format);
    tvp::AppSettings.DateFormat = format;
    pages.clear();
    acceptCriteria();
    keepPreview();
    tvp::PrintSongsByArtist();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pageTexts(0).contains("1974"));
    // The run date is expected in the same picture under both formats, so only the release date
    // column depends on the setting.
    EXPECT_TRUE(pageTexts(0).contains(rt::formatPicture(rt::Value(rt::today()), "@d4")));
  }
}

// The date column holds two kinds of number: a bare year such as 1998 and a day number such as the
// one for 31 October 1964. The format changes only how the day number prints; the bare year stays
// a year and a song without a date stays blank.
TEST_F(ListReport, AYearAndADayNumberOnOnePageBothPrintRight) {
  addSong({"Abba", "Waterloo"}, 1998);
  addSong({"Brel", "Amsterdam"}, rt::dayNumber(1964, 10, 31));
  addSong({"Cale", "Paris 1919"});
  struct Case {
    const char* format;
    QStringList dates;  // Abba's, Brel's, Cale's
  } const cases[] = {
      {"d2", {"1998", "10/31/1964", ""}},
      {"d3", {"1998", "OCT 31,1964", ""}},
      {"n4b", {"1998", "1964", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    tvp::AppSettings.DateFormat = c.format;
    pages.clear();
    acceptCriteria();
    keepPreview();
    tvp::PrintSongsByArtist();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList lines = detailTexts(pageTexts(0), "Chart");
    ASSERT_EQ(lines.size(), 27);
    // The date is the seventh of a song's nine texts, at offset 6, so the three songs have theirs
    // at 6, 6 + 9 = 15 and 6 + 18 = 24. The size check above keeps these indexes in range.
    EXPECT_EQ((QStringList{lines[6], lines[15], lines[24]}), c.dates);
  }
}

TEST_F(ListReport, CustomFontIsAppliedToEveryControlAndRemembered) {
  addSong({"Abba", "Waterloo"});
  tvp::UseCustomFont = 1;
  QFont chosen(QStringLiteral("DejaVu Serif"), 11);
  chosen.setItalic(true);
  prompts.answerFont(chosen, QColor(0, 0, 255));
  acceptCriteria();
  keepPreview();
  tvp::PrintSongsByArtist();

  ASSERT_EQ(pages.size(), 1u);
  // Counts the texts seen, since a page without any text would pass the loop without a single
  // check.
  int texts = 0;
  for (const rt::report::Item& item : pages[0].items)
    if (const auto* t = std::get_if<rt::report::TextItem>(&item)) {
      ++texts;
      EXPECT_EQ(t->font.face, "DejaVu Serif") << t->text.toStdString();
      EXPECT_EQ(t->font.size, 11);
      EXPECT_TRUE(t->font.italic);
      EXPECT_EQ(t->font.colour, QColor(0, 0, 255));
    }
  EXPECT_GT(texts, 10);
  const QString ini = tvp::MainIniName;
  EXPECT_EQ(rt::Ini::get("Fonts", "FontNamePrintTUN:SongsByArtist", "", ini), "DejaVu Serif");
  EXPECT_EQ(rt::Ini::get("Fonts", "FontSizePrintTUN:SongsByArtist", "", ini), "11");
  // The colour is kept with blue in the highest of its three bytes and red in the lowest, so pure
  // blue, 0x0000FF in the usual RGB order, is stored as 0xFF0000.
  EXPECT_EQ(rt::Ini::getNumber("Fonts", "FontColorPrintTUN:SongsByArtist", 0, ini), 0xFF0000);

  // The next run offers the kept font; a cancelled dialog changes neither the report nor the keys.
  rt::test::ScriptedPrompts cancelling;
  // No font answer is scripted here, so the font dialog comes back without a choice, which is the
  // cancelled dialog this part needs.
  cancelling.allowUnexpected();
  acceptCriteria();
  keepPreview();
  tvp::PrintSongsByArtist();
  ASSERT_EQ(cancelling.shown().size(), 1u);
  EXPECT_EQ(cancelling.shown()[0].kind, "font");
  EXPECT_EQ(cancelling.shown()[0].caption, "Select Custom Font for Report");
  EXPECT_EQ(cancelling.shown()[0].text, "DejaVu Serif");
  ASSERT_EQ(pages.size(), 1u);
  // The report falls back to its own face even though the ini file still holds the custom one: the
  // kept font is only offered, not applied.
  EXPECT_EQ(pages[0].find("Waterloo").at(0)->font.face, "MS Sans Serif");
  EXPECT_EQ(rt::Ini::get("Fonts", "FontSizePrintTUN:SongsByArtist", "", ini), "11");
  EXPECT_TRUE(prompts.done());
}

}  // namespace

namespace {

TEST(ReportCommands, TheFrameAndTheSongListReachTheReportsThatExist) {
  // Has to come first, because the lookup by name below finds only what has been registered.
  tvp::registerReportsProcedures();
  EXPECT_TRUE(rt::Procedures::has("PrintTUN:SongsByArtist"));
  EXPECT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(-47)));   // Reports > Songs > By Artist
  for (int id : {-48, -49, -50}) EXPECT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(id)));  // Title, Album, Media
  EXPECT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(-51)));  // By Category
}

}  // namespace

// A stopped run asks one question less here than when previewing: after the confirmation the pages
// already made go to the printer without a second prompt, so a single Yes is scripted.
TEST_F(ListReport, ARunStoppedWhilePrintingStraightPrintsThePagesItMade) {
  addSongs(400);
  tvp::ReportPreviewFlag = 0;
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Cancel");
    // Each pass writes its own file, so the second cannot be judged by the pages the first one
    // left.
    const QString pdf = box.path(escape ? "escaped.pdf" : "cancelled.pdf");
    printer.setOutputFileName(pdf);
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonYes);
    acceptCriteria();
    cancelWhenPagesAreMade(escape);
    tvp::PrintSongsByArtist();
    printer.setOutputFileName(QString());
    EXPECT_TRUE(script.done());
    const int made = int(rt::test::pdfPages(pdf).size());
    EXPECT_GE(made, 3) << "the pages made before the stop are printed";
    EXPECT_LT(made, 20) << "400 songs make 20 pages";
  }
}
