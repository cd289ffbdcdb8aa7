/*
 * Drives the song, album and playlist reports through the report wizard and checks their printed
 * rows, the prompts and the stored playlist numbers. answerWizard() queues what choose() will do
 * in the dialog; a test also queues the answers to later questions and the preview capture, and
 * only then starts the report. The wizard keeps a report's last choice in a file, so a second run
 * in the same test can start from the first one's columns. Two tests at the end need no fixture:
 * they check the last week marks and the registration of the reports by name.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "foundation/FrameCommandTable.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/Register.h"
#include "reports/WizardReports.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/report/ReportWizard.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace {

using tvp::test::Song;

// What the user does in the report wizard's dialog.
struct Choice {
  QStringList columns;        // added one by one, in this order
  std::vector<std::pair<QString, int>> moves;  // a chosen column moved up (-1) or down (+1)
  QString order;              // blank: the report's own
  bool count = false;
};

// Adds the columns, moves them, then sets order and count. The last two are set even when the
// choice leaves them blank or false, because the dialog may open with a kept choice.
void choose(QDialog* d, const Choice& c) {
  auto* available = d->findChild<QListWidget*>("Available");
  auto* chosen = d->findChild<QTreeWidget*>("Chosen");
  for (const QString& caption : c.columns) {
    const auto found = available->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    available->clearSelection();
    found.first()->setSelected(true);
    rt::test::click(d, "Add");
  }
  // Moves start once all columns are in, one place for each step. Title, Artist, Album, Media with
  // Artist up gives Artist, Title, Album, Media, and then Media up gives Artist, Title, Media,
  // Album.
  for (const auto& [caption, by] : c.moves) {
    const auto found = chosen->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    chosen->setCurrentItem(found.first());
    rt::test::click(d, by < 0 ? "Up" : "Down");
  }
  auto* order = d->findChild<QComboBox*>("Order");
  rt::test::choose(d, "Order", c.order.isEmpty() ? order->itemText(0) : c.order);
  rt::test::tick(d, "CountRecords", c.count);
}

QStringList chosenCaptions(QDialog* d) {
  QStringList captions;
  auto* chosen = d->findChild<QTreeWidget*>("Chosen");
  for (int i = 0; i < chosen->topLevelItemCount(); ++i) captions << chosen->topLevelItem(i)->text(0);
  return captions;
}

class WizardReports : public tvp::test::ReportFixture {
 protected:
  // The base set-up comes first; then the wizard is given the file in which it keeps the choices,
  // and preview is turned on because the tests read the pages from there.
  void SetUp() override {
    ReportFixture::SetUp();
    rt::report::REPWIZINIT("RptWiz.tps");
    tvp::ReportPreviewFlag = 1;
  }
  void TearDown() override {
    rt::report::REPWIZINIT(QString());
    ReportFixture::TearDown();
  }

  void answerWizard(const Choice& c) {
    rt::test::onNextModal(
        [c](QDialog* d) {
          choose(d, c);
          rt::test::click(d, "OK");
        },
        "ReportWizard");
  }

  // The texts of the page that follow the given heading (the last one of the header).
  QStringList after(int page, const QString& heading) const {
    // Unlike detailTexts() this cuts nothing at the end, so it suits pages whose rows come last. A
    // heading that is not found gives -1 + 1 = 0 and so returns the whole page.
    const QStringList texts = pageTexts(page);
    return texts.mid(texts.indexOf(heading) + 1);
  }

  static void addAlbum(qint32 id, const char* artist, const char* album, const char* media, qint32 releaseDate = 0) {
    tvp::test::addAlbum({.id = id, .artist = QString::fromUtf8(artist), .title = QString::fromUtf8(album),
                         .media = QString::fromUtf8(media), .fileNumber = QStringLiteral("A%1").arg(id),
                         .released = releaseDate});
  }
};

TEST_F(WizardReports, SongColumnsPrintInTheChosenOrderAndTheChoiceIsKeptForTheNextRun) {
  addSong({"Abba", "Waterloo", 0, 0, 0, "Gold", "CD"});
  addSong({"Brel", "Amsterdam", 0, 0, 0, "Olympia", "LP"});
  addSong({"Cash", "Hurt", 0, 0, 0, "American IV", "CD"});
  addSong({"Zed (*)", "Hidden"});
  // By title the songs run Amsterdam, Hurt, Waterloo, which differs from both the order added and
  // the order by artist. Zed (*) is left out by the skip rules.
  const Choice c{{"Title", "Artist", "Album", "Media"}, {{"Artist", -1}, {"Media", -1}}, "Songs By Title"};
  answerWizard(c);
  prompts.answer(rt::ButtonNo);  // no query
  keepPreview();
  tvp::PrintWizardSongs();

  EXPECT_EQ(prompts.captions(), QStringList{"Query Wizard"});
  EXPECT_EQ(prompts.shown().at(0).text, "Would you like to apply a query to this report?");
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  EXPECT_EQ(texts.mid(0, 5), (QStringList{"Songs", "Artist", "Title", "Media", "Album"}))
      << "the wizard's headings replace the report's own \"Time\"";
  EXPECT_EQ(detailTexts(texts, "Album"), (QStringList{"Brel", "Amsterdam", "LP", "Olympia",  //
                                                      "Cash", "Hurt", "CD", "American IV",   //
                                                      "Abba", "Waterloo", "CD", "Gold"}));
  const auto artist = pages[0].find("Brel");
  const auto title = pages[0].find("Amsterdam");
  ASSERT_EQ(artist.size(), 1u);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_LT(artist[0]->rect.right(), title[0]->rect.x) << "the columns stand side by side";
  EXPECT_TRUE(QFile::exists(box.path("RptWiz.tps")));

  // The next run starts from the kept choice; Cancel ends it before anything opens.
  QStringList shownAgain;
  QString orderAgain;
  rt::test::onNextModal(
      [&](QDialog* d) {
        shownAgain = chosenCaptions(d);
        orderAgain = d->findChild<QComboBox*>("Order")->currentText();
        rt::test::click(d, "Cancel");
      },
      "ReportWizard");
  pages.clear();
  // Gives up the fixture's own hold, so that isOpen() shows what the cancelled report did. The
  // table is taken again at the end because TearDown() releases it.
  tvp::ReleaseTable(tvp::Tunavist);
  tvp::PrintWizardSongs();
  EXPECT_EQ(shownAgain, (QStringList{"Artist", "Title", "Media", "Album"}));
  EXPECT_EQ(orderAgain, "Songs By Title");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_FALSE(tvp::Tunavist.isOpen()) << "a cancelled wizard opens no table";
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(prompts.shown().size(), 1u) << "no question and no note after Cancel";
  tvp::UseTable(tvp::Tunavist);
}

TEST_F(WizardReports, SongsWithoutAChosenOrderComeInArtistTitleMixOrderAndTheCountIsPrintedOnlyWhenAsked) {
  addSong({"Brel", "Amsterdam"});
  addSong({"Abba", "Waterloo"});
  addSong({"Abba", "Intro (Skips)"});
  for (bool count : {false, true}) {
    answerWizard({{"Artist", "Title"}, {}, "", count});
    prompts.answer(rt::ButtonNo);
    keepPreview();
    tvp::PrintWizardSongs();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList rows = detailTexts(pageTexts(0), "Title");
    const QStringList songs{"Abba", "Waterloo", "Brel", "Amsterdam"};
    if (count)
      EXPECT_EQ(rows, songs + QStringList({"Records printed:", "        2"}));
    else
      EXPECT_EQ(rows, songs);
  }
}

TEST_F(WizardReports, AlbumReportListsWhatTheQueryLetsThrough) {
  // ReportFixture::SetUp() takes no hold on Album, so the tests that add albums take and release
  // it themselves.
  tvp::UseTable(tvp::Album);
  addAlbum(1, "Abba", "Gold", "CD");
  addAlbum(2, "Brel", "Olympia", "LP");
  addAlbum(3, "Cash", "At Folsom Prison", "LP");
  answerWizard({{"Album", "Media"}, {}, "Artist"});
  prompts.answer(rt::ButtonYes);  // apply a query
  rt::test::onNextModal(
      [](QDialog* d) {
        // The click on Manual opens a second modal window inside the first, so its answer is
        // queued before the click; Finish comes once that window has closed.
        rt::test::onNextModal(
            [](QDialog* manual) {
              rt::test::type(manual, "Query", "UPPER(ALB:Media) = 'LP'");
              rt::test::click(manual, "OK");
            },
            "ManualQuery");
        rt::test::click(d, "Manual");
        rt::test::click(d, "Finish");
      },
      "QueryWizard");
  keepPreview();
  tvp::PrintWizardAlbums();
  tvp::ReleaseTable(tvp::Album);

  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  EXPECT_EQ(texts.mid(0, 3), (QStringList{"Albums", "Album", "Media"}));
  EXPECT_EQ(detailTexts(texts, "Media"), (QStringList{"Olympia", "LP", "At Folsom Prison", "LP"}))
      << "LP albums only, by artist";
  EXPECT_TRUE(prompts.done());
}

TEST_F(WizardReports, AlbumsWithoutQueryAreAllListedByAlbumAndArtist) {
  tvp::UseTable(tvp::Album);
  addAlbum(1, "Zappa", "Apostrophe", "LP");
  addAlbum(2, "Abba", "Gold", "CD");
  addAlbum(3, "Abba", "Arrival", "LP");
  // No order is given, so choose() takes the first one. By album the rows are Apostrophe, Arrival,
  // Gold; by artist the row of Zappa would come last.
  answerWizard({{"Album", "Artist"}});
  prompts.answer(rt::ButtonNo);
  keepPreview();
  tvp::PrintWizardAlbums();
  tvp::ReleaseTable(tvp::Album);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(detailTexts(pageTexts(0), "Artist"),
            (QStringList{"Apostrophe", "Zappa", "Arrival", "Abba", "Gold", "Abba"}));
}

TEST_F(WizardReports, AReleaseYearPrintsAsTheYearAndADayThroughTheDateFormat) {
  const qint32 day = rt::dayNumber(2001, 10, 31);
  addSong({"Abba", "Waterloo"}, 1998);
  addSong({"Brel", "Amsterdam"}, day);
  // Song 1 has a year as release date and a day as last played, and song 2 the reverse, so both
  // columns meet both kinds of value.
  for (const auto& [id, lastPlayed] : {std::pair{1, day}, std::pair{2, 1998}}) {
    tvp::TunavistRecord t;
    t.ID = id;
    ASSERT_TRUE(tvp::Tunavist.get(t, tvp::TunavistRecord::KeyID));
    t.LastPlayed = lastPlayed;
    ASSERT_TRUE(tvp::Tunavist.put(t));
  }
  tvp::UseTable(tvp::Album);
  addAlbum(1, "Abba", "Gold", "CD", 1998);
  addAlbum(2, "Brel", "Olympia", "LP", day);
  // With a blank format a full day prints as its year alone; the plain year 1998 prints the same
  // under each format.
  const struct {
    const char* dateFormat;
    const char* day;
  } cases[] = {{"d2", "10/31/2001"}, {"d4", "October 31, 2001"}, {"", "2001"}};
  for (const auto& c : cases) {
    tvp::AppSettings.DateFormat = QString::fromLatin1(c.dateFormat);
    // Compares addresses, which works because c is a reference into cases. Only the first run adds
    // columns, as the kept choice already holds them later.
    const bool first = &c == &cases[0];  // later runs start from the kept choice
    const QString shownDay = QString::fromLatin1(c.day);

    answerWizard({first ? QStringList{"Artist", "Release Date", "Last Played"} : QStringList{}});
    prompts.answer(rt::ButtonNo);
    keepPreview();
    pages.clear();
    tvp::PrintWizardSongs();
    ASSERT_EQ(pages.size(), 1u) << c.dateFormat;
    EXPECT_EQ(detailTexts(pageTexts(0), "Last Played"),
              (QStringList{"Abba", "1998", shownDay, "Brel", shownDay, "1998"}))
        << c.dateFormat;

    answerWizard({first ? QStringList{"Artist", "Release Date"} : QStringList{}, {}, "Artist"});
    prompts.answer(rt::ButtonNo);
    keepPreview();
    pages.clear();
    tvp::PrintWizardAlbums();
    ASSERT_EQ(pages.size(), 1u) << c.dateFormat;
    EXPECT_EQ(detailTexts(pageTexts(0), "Release Date"), (QStringList{"Abba", "1998", "Brel", shownDay}))
        << c.dateFormat;
  }
  tvp::ReleaseTable(tvp::Album);
}

// A playlist of four entries numbered 1, 2, 5, 9, and a second playlist the report leaves alone.
class PlaylistReport : public WizardReports {
 protected:
  // Song ids are 1 to 4 in the order added, and the entries below refer to them. Both playlists
  // share one details table, so a renumbering that strays beyond the first would show in the
  // second.
  void SetUp() override {
    WizardReports::SetUp();
    tvp::UseTable(tvp::PlaylistMaster);
    tvp::UseTable(tvp::PlaylistDetails);
    addSong({"Abba", "Waterloo"});     // 1
    addSong({"Brel", "Amsterdam"});    // 2
    addSong({"Cash", "Hurt"});         // 3
    addSong({"Dylan", "Hurricane"});   // 4
    for (const auto& [id, name] : {std::pair{1, "Top Four"}, std::pair{2, "Other"}}) {
      tvp::PlaylistMasterRecord m;
      m.PlaylistID = id;
      m.PlaylistDescription = QString::fromLatin1(name);
      ASSERT_TRUE(tvp::PlaylistMaster.add(m));
    }
    // The sequence numbers of the first list have gaps, so renumbering has something to change.
    // "LW:" begins at character 1, 5, 4 and 2 of its notes, and only the first and third of these
    // are places where it is read.
    const struct {
      int list, seq, song;
      const char* notes;
    } entries[] = {{1, 1, 1, "LW:12"}, {1, 2, 2, "new LW:1"}, {1, 5, 3, "abcLW: 3"}, {1, 9, 4, "xLW:01"},
                   {2, 3, 1, ""},      {2, 7, 2, ""}};
    for (const auto& e : entries) {
      tvp::PlaylistDetailsRecord d;
      d.PlaylistID = e.list;
      d.PlaylistSeq = e.seq;
      d.ID = e.song;
      d.PlaylistNotes = QString::fromLatin1(e.notes);
      ASSERT_TRUE(tvp::PlaylistDetails.add(d));
    }
    // PrintWizardPlaylist() takes no argument; the playlist to print is the one loaded in this
    // shared record.
    tvp::PLD().PlaylistID = 1;
    ASSERT_TRUE(tvp::PlaylistMaster.get(tvp::PLD(), tvp::PlaylistMasterRecord::KeyPlaylistID));
  }
  void TearDown() override {
    tvp::ReleaseTable(tvp::PlaylistDetails);
    tvp::ReleaseTable(tvp::PlaylistMaster);
    WizardReports::TearDown();
  }

  // Reads the stored numbers of both playlists in key order straight from the table, so a test
  // sees what was written and not what was printed.
  static std::vector<std::pair<int, int>> numbers() {
    std::vector<std::pair<int, int>> seqs;
    tvp::PlaylistDetailsRecord d;
    rt::Cursor c(tvp::PlaylistDetails, tvp::PlaylistDetailsRecord::KeyPlaylistID);
    c.setStart();
    while (c.next(d)) seqs.emplace_back(int(d.PlaylistID), int(d.PlaylistSeq));
    return seqs;
  }
};

TEST_F(PlaylistReport, NumbersTheEntriesOneToNAndMarksLastWeekAndDirection) {
  answerWizard({{"Playlist Seq", "LastWeek", "Title", "Direction"}});
  prompts.answer(rt::ButtonYes);  // preview
  keepPreview();
  tvp::PrintWizardPlaylist();

  EXPECT_EQ(prompts.captions(), QStringList{"Preview"});
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pageTexts(0);
  EXPECT_EQ(texts.first(), "Top Four");
  // The numbers are the new ones and the direction is worked out from them: Hurt moves from 5 to 3
  // and equals its last week's 3, hence "=". Waterloo at 1 is below 12 - 10 = 2, hence "*".
  EXPECT_EQ(after(0, "Title"), (QStringList{" 1", "12", "Waterloo", "*",   //
                                            " 2", "--", "Amsterdam", " ",  // "LW:" at the 5th character
                                            " 3", " 3", "Hurt", "=",       //
                                            " 4", "--", "Hurricane", " "}));  // at the 2nd
  EXPECT_EQ(numbers(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 7}}))
      << "kept although the preview was closed without printing";
}

TEST_F(PlaylistReport, CancelledPreviewQuestionNumbersNothing) {
  answerWizard({{"Title"}});
  // Cancel answers the preview question that follows the wizard. No preview is queued, and the
  // numbers 1, 2, 5, 9 must still be there.
  prompts.answer(rt::ButtonCancel);
  tvp::PrintWizardPlaylist();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_EQ(numbers(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 5}, {1, 9}, {2, 3}, {2, 7}}));
}

TEST_F(PlaylistReport, NumbersThatCannotBeWrittenAreReportedAndNoneIsChanged) {
  // Another station is writing to the playlist entries for longer than a transaction waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(tvp::PlaylistDetails.physicalName()).constData(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once but lets others read, so the report can
  // still list the entries while its own write fails.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  answerWizard({{"Playlist Seq", "Title"}});
  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
  keepPreview();
  tvp::PrintWizardPlaylist();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_EQ(prompts.captions(), (QStringList{"Preview", "Playlist"}));
  EXPECT_TRUE(prompts.shown().at(1).text.contains("keep their old numbers"));
  // The page counts 1 to 4 although the file keeps 1, 2, 5, 9, so the printed numbers do not
  // depend on the write.
  EXPECT_EQ(after(0, "Title"), (QStringList{" 1", "Waterloo", " 2", "Amsterdam", " 3", "Hurt", " 4", "Hurricane"}));
  EXPECT_EQ(numbers(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 5}, {1, 9}, {2, 3}, {2, 7}}));
}

TEST(PlaylistMarks, LastWeekIsFoundAtEveryThirdCharacterAndGivesTheDirection) {
  // "LW:" is looked for at characters 1, 4, 7 and in capitals only, and the two characters after
  // it are the result, filled with a blank if there is one. A position below last week minus 10
  // gives "*", any other below last week "^", the same "=", and a later one a blank. With 12 the
  // limit is 2, so 1 gives "*" and 2 gives "^"; without a last week the direction is blank.
  const struct {
    const char* notes;
    int position;
    const char* lastWeek;
    const char* direction;
  } cases[] = {
      {"LW:12", 1, "12", "*"},          // 1 < 12 - 10
      {"LW:12", 2, "12", "^"},          // 2 is not below 2
      {"LW:8", 5, "8 ", "^"},
      {"LW:8", 8, "8 ", "="},
      {"LW:8", 9, "8 ", " "},
      {"", 3, "--", " "},
      {"xLW:4", 1, "--", " "},          // starts at the 2nd character
      {"xxLW:4", 1, "--", " "},         // the 3rd
      {"abcLW:04", 4, "04", "="},       // the 4th
      {"abcdefLW:20 x", 2, "20", "*"},  // the 7th
      {"lw:20", 1, "--", " "},
  };
  for (const auto& c : cases) {
    const QString lastWeek = tvp::PlaylistLastWeek(QString::fromLatin1(c.notes));
    EXPECT_EQ(lastWeek, QString::fromLatin1(c.lastWeek)) << c.notes;
    EXPECT_EQ(tvp::PlaylistDirection(c.position, lastWeek), QString::fromLatin1(c.direction)) << c.notes << " at " << c.position;
  }
}

TEST(WizardReportsRegistration, TheFrameAndThePlaylistsListReachTheReportsByName) {
  // The registry is global, so it is put back at the end for the tests that follow.
  const auto kept = rt::Procedures::registry();
  tvp::registerReportsProcedures();
  for (const char* name : {"PrintWizardSongs", "PrintWizardAlbums", "PrintWizardPlaylist"})
    EXPECT_TRUE(rt::Procedures::has(QString::fromLatin1(name))) << name;
  for (int id : {-53, -61}) EXPECT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(id))) << id;
  rt::Procedures::setRegistry(kept);
}

}  // namespace
