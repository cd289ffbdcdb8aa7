/*
 * Checks the reports that can be narrowed by a query, along with the field lists offered for
 * building one. A test adds its songs and albums, queues the answers to the preview question, the
 * query wizard and the preview window, and then runs the report and compares the page texts in
 * order. The selection globals and the query work together: a song has to pass both to be printed.
 * Most tests run through the fixture, whose wizard count also shows when a report stopped before
 * asking for a query.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/AlbumSongReports.h"
#include "reports/ReportCriteria.h"
#include "reports/ReportQueryFields.h"
#include "reports/SongLogReports.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace {

using tvp::test::ReportFixture;

// Keeps the album table open around each test and sets two labels the reports use as column
// headings: "Crowd" ends the DJ log's headings and "Key" those of the small lists.
class QueryReports : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    tvp::UseTable(tvp::Album);
    tvp::AppSettings.NotesLabel = "Crowd";
    tvp::AppSettings.UDKPrompt = "Key";
  }
  void TearDown() override {
    tvp::ReleaseTable(tvp::Album);
    ReportFixture::TearDown();
  }

  // Answers the query wizard with a query typed by hand, or cancels it for a blank one.
  void answerQuery(const QString& query) {
    // A typed query passes through two windows, since Manual and Finish in the wizard lead on to
    // the manual query window. The second handler is queued only for a query that is not blank;
    // after Cancel that window does not open and the handler would be left waiting.
    rt::test::onNextModal(
        [this, query](QDialog* w) {
          ++wizards;
          if (query.isEmpty()) return rt::test::click(w, "Cancel");
          rt::test::click(w, "Manual");
          rt::test::click(w, "Finish");
        },
        "QueryWizard");
    if (!query.isEmpty())
      rt::test::onNextModal(
          [query](QDialog* d) {
            rt::test::type(d, "Query", query);
            rt::test::click(d, "OK");
          },
          "ManualQuery");
  }

  // The callback runs after the defaults are set and just before the record is added, so it can
  // replace any of them, such as the media, album or artist. The release date may be a plain year,
  // a day number or 0 for none.
  static void song(qint32 id, const char* artist, const char* title, qint32 released, std::function<void(tvp::TunavistRecord&)> more = {}) {
    tvp::TunavistRecord t;
    t.ID = id;
    t.Artist = artist;
    t.Title = title;
    t.Album = "Mixed";
    t.Media = "CD";
    t.FileNumber = QStringLiteral("F%1").arg(id);
    t.CategoryID = 1;
    t.ReleaseDate = released;
    if (more) more(t);
    ASSERT_TRUE(tvp::Tunavist.add(t));
  }

  int wizards = 0;
};

// Unlike the artist list, the log keeps songs marked (*) or (Skips) and those flagged not to be
// played; only the query narrows it.
TEST_F(QueryReports, TheDJLogListsEverySongTheQueryLetsThroughWithItsYear) {
  addCategory(1, "Jazz");
  song(1, "Blake", "Blue Train", 1959, [](tvp::TunavistRecord& t) {
    t.UserDefinedKeyField = "Floor filler";
    t.BeatsPerMinute = 120;
  });
  song(2, "Bee Gees", "Night Fever (Skips)", rt::dayNumber(1977, 12, 1), [](tvp::TunavistRecord& t) { t.Media = "Vinyl"; });
  song(3, "Zed (*)", "Hidden", 0);
  song(4, "Adams", "Run", 3000, [](tvp::TunavistRecord& t) { t.DoNotPlay = 1; });
  // Release dates print as a year whichever way they are stored: 1959 and 3000 are taken as years,
  // the day number of 1 December 1977 gives "1977", and 0 gives " --". The Vinyl song comes after
  // the three on CD, although its id is 2. Only Blake's song has a tempo above 100, so the query
  // leaves that one line.
  struct Case {
    const char* query;
    QStringList lines;
  } const cases[] = {
      {"", {"Blake", "Blue Train", "Jazz", "Mixed", "Floor filler", "F1", "1959",  //
            "Zed (*)", "Hidden", "Jazz", "Mixed", "", "F3", " --",                //
            "Adams", "Run", "Jazz", "Mixed", "", "F4", "3000",                    //
            "Bee Gees", "Night Fever (Skips)", "Jazz", "Mixed", "", "F2", "1977"}},
      {"TUN:BeatsPerMinute > 100", {"Blake", "Blue Train", "Jazz", "Mixed", "Floor filler", "F1", "1959"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    pages.clear();
    prompts.answer(rt::ButtonYes);
    answerQuery(QString::fromLatin1(c.query));
    keepPreview();
    tvp::PrintDJLog();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pageTexts(0);
    EXPECT_EQ(texts.mid(0, 8), (QStringList{"DJ LOG", "Artist", "Title", "Category", "Album", "File Number", "Year", "Crowd"}));
    EXPECT_EQ(detailTexts(texts, "Crowd"), c.lines);
  }
  // Each of the two runs opens the wizard once, the one without a query included.
  EXPECT_EQ(wizards, 2);
  EXPECT_EQ(prompts.shown().at(0).text, "Do you wish to PREVIEW this Report?");
  EXPECT_TRUE(prompts.done());
}

TEST_F(QueryReports, TheSmallListsLeaveOutSkippedSongsAndSelectByArtist) {
  song(1, "bell", "Ding", 0, [](tvp::TunavistRecord& t) {
    t.Mix = "Remix";
    t.FileNumber = "ABCDEFGHIJKLMN";
    t.BeatsPerMinute = 120;
    t.Time = rt::timeValue(0, 3, 5);
    t.UserDefinedKeyField = "K1";
  });
  song(2, "Beck", "Loser", 0, [](tvp::TunavistRecord& t) { t.TrackNumber = 4; });
  song(3, "Bee Gees (*)", "Tragedy", 0);
  song(4, "Bert", "Skipped", 0, [](tvp::TunavistRecord& t) { t.Skips = 1; });
  song(5, "Abba", "Be Mine", 0);
  // Four artists start with "be", but Bee Gees is marked and Bert's song is flagged, which leaves
  // bell and Beck. Abba's "Be Mine" shows that the list by title also selects on the artist, not
  // on the title it is sorted by.
  tvp::SelectedOrAll = "Selected";
  tvp::ReportSelection = "be";
  // Both lists run over the same songs but differ in more than column order: only the one by
  // artist adds the mix to the title, giving "Ding (Remix)". In both, the file number is cut to
  // ten characters and a missing time prints as five blanks.
  struct Case {
    void (*run)();
    QStringList head;
    QStringList lines;
  } const cases[] = {
      {tvp::PrintSmallSongsByTitle,
       {"Songs by Title", "Title", "Artist", "Album", "File #", "Trk", "BPM", "Time", "Key"},
       {"Ding", "bell", "Mixed", "ABCDEFGHIJ", "-", "", "(120)", " 3:05", "K1",  //
        "Loser", "Beck", "Mixed", "F2", "-", "  4", "", "     ", ""}},
      {tvp::PrintSmallSongsByArtist,
       {"Songs by Artist", "Artist", "Title", "Album", "File #", "Trk", "BPM", "Time", "Key"},
       {"Beck", "Loser", "Mixed", "F2", "-", "  4", "", "     ", "",  //
        "bell", "Ding (Remix)", "Mixed", "ABCDEFGHIJ", "-", "", "(120)", " 3:05", "K1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head.first().toStdString());
    pages.clear();
    prompts.answer(rt::ButtonYes);
    answerQuery("");
    keepPreview();
    c.run();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pageTexts(0);
    EXPECT_EQ(texts.mid(0, c.head.size()), c.head);
    const int from = int(c.head.size()) + 2;  // the run date and page number stand in the header
    EXPECT_EQ(texts.mid(from), c.lines);
  }
  // The selection is global, so it is put back to keep "be" from narrowing later reports.
  tvp::SelectedOrAll = "All";
  tvp::ReportSelection.clear();
}

TEST_F(QueryReports, CancelInThePreviewQuestionOpensNothing) {
  song(1, "Abba", "Waterloo", 0);
  for (void (*run)() : {tvp::PrintDJLog, tvp::PrintSmallSongsByTitle, tvp::PrintAlbumSongs}) {
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonCancel);
    run();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
  }
  // No wizard was opened in any of the three runs, so the preview question comes before the query
  // and Cancel there ends the report at once.
  EXPECT_EQ(wizards, 0);
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

TEST_F(QueryReports, AnAlbumsSongsPrintAllOfThemInAlbumOrder) {
  tvp::AlbumRecord a(tvp::Album);
  a.AlbumID = 7;
  a.Album = "Hits";
  ASSERT_TRUE(tvp::Album.add(a));
  // Builds a callback that moves a song onto album 7. It runs after song() has filled in its
  // defaults and so replaces the album name "Mixed"; the inner callback comes last and can change
  // the result again.
  auto onHits = [](const char* artist, quint8 track, std::function<void(tvp::TunavistRecord&)> more = {}) {
    return [artist, track, more](tvp::TunavistRecord& t) {
      t.AlbumID = 7;
      t.Album = "Hits";
      t.Artist = artist;
      t.TrackNumber = track;
      if (more) more(t);
    };
  };
  song(1, "Zappa", "Peaches", 0, onHits("Zappa", 1));
  song(2, "Abba", "A Title Of Well Over Thirty Characters", 0, onHits("Abba", 2));
  song(3, "Abba (*)", "Intro (Skips)", 0, onHits("Abba (*)", 3, [](tvp::TunavistRecord& t) { t.DoNotPlay = 1; }));
  song(4, "Other", "Elsewhere", 0);
  tvp::ALB() = a;
  prompts.answer(rt::ButtonYes);
  keepPreview();
  tvp::PrintAlbumSongs();
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  EXPECT_EQ(texts.mid(0, 5), (QStringList{"Songs by Album", "Album", "Title", "Artist", "Media"}));
  // The lines follow the title, not the track: tracks 2, 3 and 1 in turn. The marked song is
  // listed too, the long title is cut to 30 characters, and the song that was not put on album 7
  // is left out.
  EXPECT_EQ(texts.mid(5), (QStringList{"Hits", "A Title Of Well Over Thirty Ch", "Abba", "CD",  //
                                       "Hits", "Intro (Skips)", "Abba (*)", "CD",              //
                                       "Hits", "Peaches", "Zappa", "CD", "Page    1"}));
}

TEST_F(QueryReports, AlbumsWithSongsGroupEachFileNumberAndLeaveOutSkippedSongs) {
  auto album = [](qint32 id, const char* fileNumber, const char* title) {
    tvp::AlbumRecord a(tvp::Album);
    a.AlbumID = id;
    a.FileNumber = fileNumber;
    a.Album = title;
    a.Artist = QStringLiteral("Artist of ") + title;
    ASSERT_TRUE(tvp::Album.add(a));
  };
  auto on = [](qint32 album, quint8 track, std::function<void(tvp::TunavistRecord&)> more = {}) {
    return [album, track, more](tvp::TunavistRecord& t) {
      t.AlbumID = album;
      t.TrackNumber = track;
      if (more) more(t);
    };
  };
  // Album 2 has only a marked song, so its number gets no heading at all. Albums 3 and 4 share the
  // number 003 and print as one group under the artist and title of album 3, with the songs of
  // both below.
  album(1, "001", "First");
  album(2, "002", "All Skipped");
  album(3, "003", "Third");
  album(4, "003", "Fourth");
  // Track 2 is added before track 1, so the expected lines show that songs are put in track order
  // within a group.
  song(1, "A", "One-Two", 0, on(1, 2, [](tvp::TunavistRecord& t) { t.BeatsPerMinute = 128; }));
  song(2, "A", "One-One", 0, on(1, 1, [](tvp::TunavistRecord& t) { t.Time = rt::timeValue(0, 4, 0); }));
  song(3, "B (*)", "Gone", 0, on(2, 1));
  song(4, "C", "Three", 0, on(3, 1));
  song(5, "D", "Four", 0, on(4, 1));
  song(6, "D", "Four (Skips)", 0, on(4, 2));
  // A null selection stands for "All". The last case selects "003", which is compared with the
  // file number, as this is the field the report is ordered by.
  struct Case {
    const char* query;
    const char* selection;
    QStringList lines;
  } const cases[] = {
      {"", nullptr,
       {"Artist of First", "First", "001", "  1", "A", "One-One", "", " 4:00", "  2", "A", "One-Two", "(128)", "     ",
        "Artist of Third", "Third", "003", "  1", "C", "Three", "", "     ", "  1", "D", "Four", "", "     "}},
      {"TUN:BeatsPerMinute > 100", nullptr, {"Artist of First", "First", "001", "  2", "A", "One-Two", "(128)", "     "}},
      {"", "003", {"Artist of Third", "Third", "003", "  1", "C", "Three", "", "     ", "  1", "D", "Four", "", "     "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    pages.clear();
    tvp::SelectedOrAll = c.selection ? "Selected" : "All";
    tvp::ReportSelection = c.selection ? c.selection : "";
    answerQuery(QString::fromLatin1(c.query));
    keepPreview();
    tvp::PrintByFileNumber();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pageTexts(0);
    EXPECT_EQ(texts.mid(0, 8), (QStringList{"Albums and Songs by File Number", "Trk", "Artist", "Title", "BPM", "Time",
                                            rt::formatPicture(rt::Value(rt::today()), "@d4"), "Page    1"}));
    // The run date and page number stand in the header here, so the first eight texts are fixed
    // and the groups begin at index 8.
    EXPECT_EQ(texts.mid(8), c.lines);
  }
  // pages still holds the last case, the one that selected 003, so the search is sure to have a
  // first hit.
  const rt::report::TextItem* number = pages[0].find("003").at(0);
  EXPECT_EQ(number->font, rt::report::ReportFont("Arial", 18, true));
  tvp::SelectedOrAll = "All";
  tvp::ReportSelection.clear();
  EXPECT_TRUE(prompts.done()) << "no preview question: the criteria's preview choice holds";
}

TEST_F(QueryReports, AQueryTheViewCannotApplyWarnsAndEndsWithTheNote) {
  song(1, "Abba", "Waterloo", 0);
  // Three prompts come in turn: Yes to the preview question, OK to the view error and OK to the
  // note that nothing was found. No preview handler is queued, because the failed view leaves no
  // pages to show.
  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk).answer(rt::ButtonOk);
  answerQuery("TUN:NoSuchField = 1");
  tvp::PrintDJLog();
  ASSERT_EQ(prompts.shown().size(), 3u);
  EXPECT_EQ(prompts.shown()[1].caption, "View Open Error");
  EXPECT_EQ(prompts.shown()[2].text, "Nothing to Preview.");
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
}

TEST_F(QueryReports, TheCustomFontOfAlbumsWithSongsReachesTheLargeFileNumber) {
  tvp::AlbumRecord a(tvp::Album);
  a.AlbumID = 1;
  a.FileNumber = "077";
  ASSERT_TRUE(tvp::Album.add(a));
  // The album needs a song that is not skipped, since a number without one prints no heading and
  // the search below would find nothing.
  song(1, "Abba", "Waterloo", 0, [](tvp::TunavistRecord& t) { t.AlbumID = 1; });
  tvp::UseCustomFont = 1;
  prompts.answerFont(QFont(QStringLiteral("DejaVu Serif"), 9), Qt::black);
  answerQuery("");
  keepPreview();
  tvp::PrintByFileNumber();
  ASSERT_EQ(pages.size(), 1u);
  // The number is set in Arial 18 by default, so finding the chosen face here shows that the
  // custom font replaces that special font as well.
  EXPECT_EQ(pages[0].find("077").at(0)->font.face, "DejaVu Serif");
  EXPECT_EQ(rt::Ini::get("Fonts", "FontNamePrintByFileNumber", "", tvp::MainIniName), "DejaVu Serif");
}

// A field list is one string: U+00AB parts the entries and U+00A6 the ten parts inside each. Part
// 2 is the field name and part 4 the size. The totals fit together: 31 is the category field plus
// the 30 song fields, and 45 leaves 15 places ahead of those 30.
TEST(ReportQueryFields, EachReportOffersItsFieldsInOrder) {
  struct Case {
    QString list;
    int entries;
    QStringList first;  // field names of the first entries
    QString last;
  } const cases[] = {
      {tvp::SongReportQueryFields(), 30, {"TUN:Artist", "TUN:Title", "TUN:Mix"}, "TUN:AssociatedWAVFile"},
      {tvp::DJLogQueryFields(), 31, {"CAT:Category", "TUN:Artist"}, "TUN:AssociatedWAVFile"},
      {tvp::AlbumsWithSongsQueryFields(), 45, {"ALB:Artist", "ALB:Album"}, "TUN:AssociatedWAVFile"},
  };
  for (const Case& c : cases) {
    const QStringList entries = c.list.split(QChar(0xAB), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), c.entries);
    QStringList names;
    for (const QString& e : entries) {
      const QStringList parts = e.split(QChar(0xA6));
      ASSERT_EQ(parts.size(), 10) << e.toStdString();
      names << parts[2];
    }
    EXPECT_EQ(names.mid(0, c.first.size()), c.first);
    EXPECT_EQ(names.last(), c.last);
  }
  const QStringList albumsWithSongs = tvp::AlbumsWithSongsQueryFields().split(QChar(0xAB));
  // Marks the border between the two tables: index 14 is the last album field and index 15 the
  // first song field.
  EXPECT_TRUE(albumsWithSongs[14].contains("ALB:TotalTime"));
  EXPECT_TRUE(albumsWithSongs[15].contains("TUN:Artist"));
  const QStringList notes = tvp::SongReportQueryFields().split(QChar(0xAB)).filter("TUN:Notes");
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes[0].split(QChar(0xA6))[4], "2000") << "a memo offers its size";
}

}  // namespace
