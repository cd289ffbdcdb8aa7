// The chart: the last-week marker the chart update keeps in an entry's notes, the movement marks, and the
// chart and playlist prints read from the page model.
#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <map>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintOrSave.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/PdfText.h"
#include "runtime/ui/Progress.h"
#include "runtime/values/Date.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Picture.h"
#include "tools/PlaylistReports.h"
#include "tools/UpdateChart.h"
#include "tools/UpdatePlaylist.h"
#include "tools/tests/PlaylistFixture.h"

using namespace tvp;
using namespace tvp::test;

namespace {

constexpr qint32 kChart = 1;

TEST(LastWeekMarker, TheUpdateKeepsOneWholeMarkerAndTheUsersText) {
  // Notes hold at most 40 characters, marker included. For place 12 the marker with its blank, "
  // LW:12", takes 6, so 34 characters of the user's text stay; for place 5 it takes 5 and 35 stay.
  // An old marker is cut out wherever it stands and the blanks on both sides of it remain, which
  // is why "Great  tune" has two.
  const struct {
    const char* notes;
    qint64 place;
    const char* after;
  } cases[] = {
      {"", 3, "LW:3"},
      {"Great LW:12 tune", 3, "Great  tune LW:3"},
      {"LW:3", 3, "LW:3"},
      {"  on the radio", 7, "on the radio LW:7"},
      // A place of three digits is a place, not two digits and some text.
      {"LW:123", 7, "LW:7"},
      {"LW:7", 123, "LW:123"},
      // What the user wrote gives way, never the marker.
      {"1234567890123456789012345678901234567890", 12, "1234567890123456789012345678901234 LW:12"},
      {"A long note written by hand LW:4 and more", 5, "A long note written by hand  and mo LW:5"},
  };
  for (const auto& c : cases) {
    const QString after = WithLastWeekMarker(QString::fromUtf8(c.notes), c.place);
    EXPECT_EQ(after, QString::fromUtf8(c.after)) << c.notes;
    EXPECT_LE(after.size(), 40) << c.notes;
    // The result is fed back in with the same place: the old marker has to be removed before the
    // length is cut, or repeated updates would eat into the user's text.
    EXPECT_EQ(WithLastWeekMarker(after, c.place), after) << c.notes << ": a second update changes nothing";
    EXPECT_EQ(LastWeekText(after), QString::number(c.place)) << c.notes;
  }
  EXPECT_EQ(LastWeekText("no marker"), "--");
  EXPECT_EQ(LastWeekText("lw:5"), "--") << "the marker is upper case";
}

struct Chart : PlaylistTest {
  void SetUp() override {
    PlaylistTest::SetUp();
    // Song 1 lasts 3 minutes, song 2 lasts 4 and so on up to 8 for song 6; the total time checked
    // further down rests on this.
    for (qint32 id = 1; id <= 6; ++id)
      addSong(id, QStringLiteral("Artist %1").arg(id), QStringLiteral("Song %1").arg(id), minutes(id + 2));
    addPlaylist(kChart, QStringLiteral("Top of the Week"));
    // The updates and prints take no playlist argument but work on the one loaded, so a test that
    // turns to another playlist has to load it first.
    loadPlaylist(kChart);
  }
  void updateChart() {
    prompts.answer(rt::ButtonOk);
    EXPECT_EQ(UpdateChart(), rt::ResponseCompleted);
  }
  // The chart report previewed; its lines as "TW LW mark artist".
  // The answers are the preview question's and any the run asks after it.
  QStringList chartLines(std::initializer_list<int> answers = {rt::ButtonYes}) {
    // Answers are queued before the report runs, because its prompts appear while ChartReport() is
    // still running.
    for (int a : answers) prompts.answer(a);
    keepPreview();
    ChartReport();
    EXPECT_EQ(pages.size(), 1u);
    QStringList lines;
    if (pages.empty()) return lines;
    // Ordered maps give the lines from top to bottom whatever order the report placed its items
    // in. Items above y 1900, such as the title and the column headings, are left out.
    std::map<int, std::map<int, QString>> rows;  // y, x: text
    for (const rt::report::Item& item : pages[0].items)
      if (const auto* t = std::get_if<rt::report::TextItem>(&item); t && t->rect.y.value() >= 1900)
        rows[t->rect.y.value()][t->rect.x.value()] = t->text.trimmed();
    for (auto& [y, row] : rows) {
      // Each column is found by its exact x position, so moving a column in the report means
      // changing these numbers too. A missing item reads as an empty string, and an empty mark is
      // shown as a dot.
      const QString tw = row[520], lw = row[800], artist = row[1120], mark = row[7400];
      lines << QStringLiteral("%1 %2 %3 %4").arg(tw, lw, mark.isEmpty() ? QStringLiteral(".") : mark, artist);
    }
    return lines;
  }
};

}  // namespace

TEST_F(Chart, TwoUpdatesThenTheChartShowsThisAndLastWeekAndTheMoves) {
  for (qint64 place = 1; place <= 5; ++place) addEntry(kChart, place, place);
  updateChart();
  EXPECT_EQ(notes(kChart), QStringList({"LW:1", "LW:2", "LW:3", "LW:4", "LW:5"}));
  // Song 5 carries its LW:5 to the top and the others slip one place, so the second update has to
  // rewrite all five markers. The places read as place:song.
  MoveEntry(kChart, 5, EntryMove::ToTop);
  updateChart();
  EXPECT_EQ(places(kChart), QStringList({"1:5", "2:1", "3:2", "4:3", "5:4"}));
  EXPECT_EQ(notes(kChart), QStringList({"LW:1", "LW:2", "LW:3", "LW:4", "LW:5"})) << "one marker each, the new place";

  AppendSong(kChart, 6);
  // Song 4 goes from place 5 to 4 and keeps LW:5, so it shows as a rise; song 3 drops from 4 to 5
  // and gets no mark. Song 6 was appended after the last update, so it has no marker and shows --
  // for last week.
  MoveEntry(kChart, 5, EntryMove::UpOne);
  EXPECT_EQ(chartLines(), QStringList({"1 1 = Artist 5", "2 2 = Artist 1", "3 3 = Artist 2", "4 5 ^ Artist 4",
                                       "5 4 . Artist 3", "6 -- . Artist 6"}));
  EXPECT_EQ(prompts.shown().back().caption, "Preview");
  EXPECT_EQ(prompts.shown().back().text, "Do you wish to PREVIEW this Report?");
}

TEST_F(Chart, ThePrintClosesUpThePlacesAndShowsAJumpOfMoreThanTen) {
  addEntry(kChart, 2, 1, "LW:20");
  addEntry(kChart, 5, 2, "LW:12");
  addEntry(kChart, 9, 3, "Great LW:3 tune");
  // The marks compare last week with the place counted by the print, not with the stored one. From
  // 20 to 1 is a jump of 19 and gets the star; from 12 to 2 is exactly 10 and stays a plain rise.
  // The third entry is stored at 9 but counts as 3, equal to its LW:3.
  EXPECT_EQ(chartLines(), QStringList({"1 20 * Artist 1", "2 12 ^ Artist 2", "3 3 = Artist 3"}));
  EXPECT_EQ(places(kChart), QStringList({"1:1", "2:2", "3:3"}));
  const QStringList texts = pages[0].texts();
  EXPECT_TRUE(texts.contains("Top of the Week"));
  EXPECT_TRUE(texts.contains(rt::formatPicture(rt::Value(rt::today()), QStringLiteral("@d4"))));
  for (const char* heading : {"TW", "LW", "Artist", "Title", "File", "Trk", "Time", "BPM"}) EXPECT_TRUE(texts.contains(heading)) << heading;
  EXPECT_TRUE(texts.contains("F2-"));
}

TEST_F(Chart, ARenumberingThatCannotBeStoredIsToldAndLeavesThePlacesAsTheyWere) {
  addEntry(kChart, 2, 1);
  addEntry(kChart, 5, 2);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(rt::Paths::dataFile(QStringLiteral("tvppldet.tps")).toUtf8().constData(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock on a second connection. The print can still read the
  // entries, but its own write transaction cannot start.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const QStringList lines = chartLines({rt::ButtonYes, rt::ButtonOk});  // Ok: the renumbering cannot begin
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(lines, QStringList({"1 -- . Artist 1", "2 -- . Artist 2"})) << "the print still counts the places";
  EXPECT_TRUE(prompts.captions().contains("Transaction Framing Error"));
  EXPECT_EQ(places(kChart), QStringList({"2:1", "5:2"}));
}

TEST_F(Chart, APrintStoppedByCancelPrintsThePagesMadeAndRenumbersOnlyTheEntriesPrinted) {
  constexpr int kEntries = 150;
  const struct {
    const char* name;
    qint32 playlist;
    int (*print)();
    bool renumbers;
  } cases[] = {{"chart", kChart, ChartReport, true}, {"playlist", kChart + 1, PlaylistReport, false}};
  addPlaylist(kChart + 1, QStringLiteral("Party"));
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Entry i is stored at place 2i, which never equals i, so each stored place tells whether the
    // print renumbered that entry. The songs cycle through all six.
    for (int i = 1; i <= kEntries; ++i) addEntry(c.playlist, 2 * i, 1 + i % 6);
    loadPlaylist(c.playlist);
    const QString pdf = box.path(QStringLiteral("%1.pdf").arg(c.name));
    printer.setOutputFileName(pdf);
    prompts.answer(rt::ButtonNo).answer(rt::ButtonYes);  // print, not preview; yes, cancel
    rt::test::cancelNextProgressWhenProcessed(60);
    c.print();
    // The printer object is shared, so the file name is cleared to keep later prints from writing
    // into this PDF.
    printer.setOutputFileName(QString());
    const qsizetype printed = rt::test::pdfPages(pdf).size();
    EXPECT_GE(printed, 1) << "the pages made before the cancel are printed";
    EXPECT_LT(printed, 4) << "all entries make four pages";

    const QStringList stored = places(c.playlist);
    ASSERT_EQ(stored.size(), kEntries);
    int renumbered = 0;
    // An entry found at place i has to follow i - 1 renumbered ones, so the renumbered entries
    // form an unbroken run from the start; any other has to be at its old place 2i.
    for (int i = 1; i <= kEntries; ++i) {
      const QString song = QString::number(1 + i % 6);
      if (stored[i - 1] == QStringLiteral("%1:%2").arg(i).arg(song)) {
        EXPECT_EQ(renumbered, i - 1) << "the entries printed are the first ones";
        ++renumbered;
      } else {
        EXPECT_EQ(stored[i - 1], QStringLiteral("%1:%2").arg(2 * i).arg(song)) << "entry " << i;
      }
    }
    if (c.renumbers) {
      // The cancel comes only once 60 entries are processed, which sets the lower bound; the exact
      // number depends on where the print stops.
      EXPECT_GE(renumbered, 60);
      EXPECT_LT(renumbered, kEntries) << "the entries not printed keep their places";
    } else {
      EXPECT_EQ(renumbered, 0);
    }
  }
}

// With no printer, a print stopped with Esc drops what it made: nothing is offered, saved or left behind.
// Stopped with its Cancel button it offers the pages made to be saved, and says where they went; so does a
// preview stopped with Esc whose pages so far are printed from the preview.
TEST_F(Chart, WithNoPrinterEscDropsThePagesWhereCancelOffersToSaveThem) {
  QPrinter& printer = rt::report::printer();
  printer.setOutputFileName(QString());
  // Another test sets this shared printer to PDF output, so the native format is restored before
  // asking whether a printer is available.
  printer.setOutputFormat(QPrinter::NativeFormat);
  if (rt::report::printerAvailable(printer)) GTEST_SKIP() << "a printer is installed here";
  for (int i = 1; i <= 150; ++i) addEntry(kChart, i, 1 + i % 6);
  loadPlaylist(kChart);
  auto spooled = [] { return QDir::temp().entryList({"tvp-print-*"}, QDir::Files); };
  // Spool files are compared with those present at the start, so leftovers from elsewhere in the
  // temp folder do not matter.
  const QStringList before = spooled();
  const struct {
    const char* name;
    bool preview, escape, saved;
  } cases[] = {
      {"printing, Esc", false, true, false},
      {"printing, Cancel", false, false, true},
      {"previewing, Esc, the pages so far printed from the preview", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = box.path(QStringLiteral("%1.pdf").arg(&c - cases));
    // Each case has its own script, so done() and the number of prompts shown cover this run
    // alone.
    rt::test::ScriptedPrompts script;
    script.answer(c.preview ? rt::ButtonYes : rt::ButtonNo).answer(rt::ButtonYes);  // preview or not; yes, stop
    if (c.preview) {
      script.answer(rt::ButtonYes);  // preview the pages so far
      // The pages are printed from inside the preview, so the offer to save them appears even
      // though the run was stopped with Esc.
      rt::test::onNextModal([](QDialog* d) { rt::test::trigger(d, "Print"); }, "PrintPreview");
    }
    // These answer the offer to save, the choice of file and the message that names it.
    if (c.saved) script.answer(rt::ButtonYes).answerFile(pdf).answer(rt::ButtonOk);
    rt::test::cancelNextProgressWhenProcessed(60, c.escape);
    ChartReport();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.shown()[1].text, "Are you sure you want to CANCEL this Report?");
    if (c.saved) {
      ASSERT_GE(script.shown().size(), 3u);
      // Counted from the end, because the preview case shows one prompt more than the print; the
      // last three are the offer, the file choice and the closing message.
      EXPECT_TRUE(script.shown()[script.shown().size() - 3].text.startsWith("No printer is installed"));
      EXPECT_TRUE(script.shown().back().text.endsWith(pdf));
      const qsizetype printed = rt::test::pdfPages(pdf).size();
      EXPECT_GE(printed, 1);
      EXPECT_LT(printed, 4) << "all entries make four pages";
    } else {
      // Only the preview question and the cancel question appear, so no offer to save was made.
      EXPECT_EQ(script.shown().size(), 2u);
      EXPECT_FALSE(QFile::exists(pdf));
    }
    EXPECT_EQ(spooled(), before);
  }
}

TEST_F(Chart, CancelledOrEmptyUpdatesChangeNothing) {
  // The note has no marker, so an update that went through would turn it into "keep LW:1".
  addEntry(kChart, 1, 1, "keep");
  prompts.answer(rt::ButtonCancel);
  EXPECT_EQ(UpdateChart(), rt::ResponseCancelled);
  EXPECT_EQ(notes(kChart), QStringList({"keep"}));

  loadPlaylist(kChart);
  // No entries belong to playlist 99, so the update reports itself cancelled even though the
  // question was answered with Ok.
  PLD().PlaylistID = 99;
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(UpdateChart(), rt::ResponseCancelled) << "a playlist without entries";
  EXPECT_EQ(notes(kChart), QStringList({"keep"}));
}

// ------------------------------------------------------------------------------------------ playlist print

TEST_F(Chart, ThePlaylistPrintListsEverySongAndTheirTotalTime) {
  addCategory(4, QStringLiteral("Rock"));
  TunavistRecord s;
  s.ID = 1;
  // The stored record is read first so that put() writes back the fields not changed here as they
  // were.
  ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
  s.CategoryID = 4;
  s.UserDefinedKeyField = QStringLiteral("Shelf A");
  ASSERT_TRUE(Tunavist.put(s));
  s.ID = 2;
  ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
  s.CategoryID = 9;  // a category that is gone
  ASSERT_TRUE(Tunavist.put(s));
  addEntry(kChart, 1, 1);  // 3:00
  addEntry(kChart, 2, 2);  // 4:00
  addEntry(kChart, 3, 3);  // 5:00
  // The heading of the user-defined column comes from this setting, so "Label" is expected among
  // the headings below.
  AppSettings.UDKPrompt = QStringLiteral("Label");
  prompts.answer(rt::ButtonYes);
  keepPreview();
  EXPECT_EQ(PlaylistReport(), rt::ResponseCancelled) << "closed without printing";
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pages[0].texts();
  for (const char* heading : {"Playlist", "Top of the Week", "Artist", "Title", "Category", "Album", "Label", "File Number", "Date", "Time"})
    EXPECT_TRUE(texts.contains(heading)) << heading;
  // Song 2 is printed right after song 1, so a second "Rock" would mean that the failed lookup had
  // kept the previous song's category.
  EXPECT_EQ(texts.count("Rock"), 1) << "the song of a category that is gone shows none";
  EXPECT_TRUE(texts.contains("Shelf A"));
  const int total = int(texts.indexOf("Total Time"));
  ASSERT_GE(total, 0);
  // The total is the text placed right after its label: 3, 4 and 5 minutes make 0:12:00.
  EXPECT_EQ(texts.at(total + 1).trimmed(), "0:12:00");
  EXPECT_TRUE(texts.contains(rt::formatPicture(rt::Value(rt::today()), QStringLiteral("@d4"))));
  EXPECT_EQ(texts.last().simplified(), "Page 1");
  EXPECT_EQ(places(kChart), QStringList({"1:1", "2:2", "3:3"}));
}

TEST_F(Chart, AnEmptyPlaylistHasNothingToPreview) {
  // Yes asks for the preview, and Ok closes the note that appears in its place.
  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
  PlaylistReport();
  EXPECT_EQ(prompts.captions(), QStringList({"Preview", "NOTE..."}));
  EXPECT_EQ(prompts.shown().back().text, "Nothing to Preview.");
}
