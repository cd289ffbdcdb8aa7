/*
 * Prints the song lists by artist, title, album and media and reads the pages back from the
 * preview. The first test runs each list in both styles over three songs, and the last one damages
 * records in the file and checks that the report goes on past them. Both keep their songs for all
 * their cases, so damage done in one case is still there in the next.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QLineEdit>
#include <QSet>

#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/ReportCriteria.h"
#include "reports/SongReports.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/Modal.h"

namespace {

using tvp::test::ReportFixture;

using SongReports = ReportFixture;

TEST_F(SongReports, EachListsTheCatalogueInItsOrderUnderItsHeadings) {
  struct Case {
    const char* name;
    void (*run)();
    bool brief;
    const char* selection;  // with "Selected"; null lists all
    QStringList headings;   // title first, the last heading last
    QStringList leading;    // every value the ordering column can show in this catalogue
    QStringList listed;     // those the report lists, in its order
  };
  const QStringList standardRow2{"File Number", "Release Date", "Track", "Chart"};
  const QStringList artists{"Smith", "Abba", "Moby (*)"};
  const QStringList titles{"Beta", "Gamma", "Alpha"};
  const QStringList albums{"Zebra", "Arrival", "Play"};
  const QStringList media{"Vinyl", "CD Single", "cd"};
  const QStringList wideBriefTail{"Album", "File Number", "Trk", "Catalog Number", "Time"};
  // Moby (*) is missing by artist and by title but present by album and by media, as only the
  // first two apply the skip rules. Case does not count in the order or the selection: "cd" comes
  // before "CD Single", and selecting "cd" takes both.
  const Case cases[] = {
      {"by artist", tvp::PrintSongsByArtist, false, nullptr,
       QStringList{"Songs by Artist", "Artist", "Title", "Album", "Media", "Category"} + standardRow2, artists,
       {"Abba", "Smith"}},
      {"by artist, brief", tvp::PrintSongsByArtist, true, nullptr,
       QStringList{"Songs by Artist", "Artist", "Title"} + wideBriefTail, artists, {"Abba", "Smith"}},
      {"by title", tvp::PrintSongsByTitle, false, nullptr,
       QStringList{"Songs by Title", "Title", "Artist", "Album", "Media", "Category"} + standardRow2, titles,
       {"Beta", "Gamma"}},
      {"by title, brief", tvp::PrintSongsByTitle, true, nullptr,
       QStringList{"Songs by Title", "Title", "Artist"} + wideBriefTail, titles, {"Beta", "Gamma"}},
      {"by album keeps the skipped songs", tvp::PrintSongsByAlbum, false, nullptr,
       QStringList{"Songs by Album", "Album", "Artist", "Title", "Media", "Category"} + standardRow2, albums,
       {"Arrival", "Play", "Zebra"}},
      {"by album, brief", tvp::PrintSongsByAlbum, true, nullptr,
       {"Songs by Album", "Album", "Artist", "Title", "Media", "File Number"}, albums, {"Arrival", "Play", "Zebra"}},
      {"by media", tvp::PrintSongsByMedia, false, nullptr,
       QStringList{"Songs by Media", "Media", "Title", "Album", "Artist", "Category"} + standardRow2, media,
       {"cd", "CD Single", "Vinyl"}},
      {"by media, brief", tvp::PrintSongsByMedia, true, nullptr,
       {"Songs by Media", "Media", "Artist", "Title", "Album", "File Number"}, media, {"cd", "CD Single", "Vinyl"}},
      {"by media, selected cd", tvp::PrintSongsByMedia, false, "cd",
       QStringList{"Songs by Media", "Media", "Title", "Album", "Artist", "Category"} + standardRow2, media,
       {"cd", "CD Single"}},
  };
  addCategory(1, "Pop");
  addSong({"Smith", "Beta", 1, 0, 0, "Zebra", "Vinyl"});
  addSong({"Abba", "Gamma", 1, 0, 0, "Arrival", "CD Single"});
  // The skip fields are 0 here, so only the mark in the artist's name can leave this song out.
  addSong({"Moby (*)", "Alpha", 0, 0, 0, "Play", "cd"});
  tvp::AppSettings.UDKPrompt = "Catalog Number";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages.clear();
    acceptCriteria(c.brief, c.selection);
    keepPreview();
    c.run();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pageTexts(0);
    EXPECT_EQ(texts.mid(0, c.headings.size()), c.headings);
    QStringList listed;
    for (const QString& t : detailTexts(texts, c.headings.last()))
      if (c.leading.contains(t)) listed << t;
    EXPECT_EQ(listed, c.listed);
    EXPECT_TRUE(prompts.done());
  }
}

TEST_F(SongReports, BriefByAlbumNeverOffersTheCustomFont) {
  addSong({"Abba", "Waterloo"});
  // The setting asks for a custom font, yet no font answer is queued, so the brief list has to
  // print in its own.
  tvp::UseCustomFont = 1;
  acceptCriteria([](QWidget* d) { rt::test::tick(d, "Brief"); });
  keepPreview();
  tvp::PrintSongsByAlbum();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].find("Waterloo").at(0)->font.face, "MS Sans Serif");
  EXPECT_TRUE(prompts.done()) << "no font dialog was shown";
}

}  // namespace

namespace {

// A song another program (or damage) left with values that do not fit its fields, 1,500 songs into 2,000:
// Songs by Artist prints every other song to the last page, and the song is named once.
TEST_F(SongReports, ADamagedSongIsLeftOutOfTheReportWhichGoesOnToTheLastSong) {
  struct Case {
    const char* what;
    const char* set;
    int song;
  };
  // SQLite stores each of these values although the field cannot hold it. 50,001 zero bytes give
  // 100,002 hex digits, cut to 100,001; the half in 1999.5 keeps SQLite from turning it into an
  // integer; x'00ff' is a blob where text belongs. Song n has the title "Title n", as ids and
  // titles are counted together.
  const Case cases[] = {
      {"a track number of 9e18", "TrackNumber = 9000000000000000000", 1501},
      {"a title of 100,001 characters", "Title = substr(hex(zeroblob(50001)), 1, 100001)", 1502},
      {"a whole number stored as a REAL", "ReleaseDate = 1999.5", 1503},
      {"an artist stored as bytes", "Artist = x'00ff', _f_Artist = x'00ff'", 1504},
  };
  addSongs(2000);
  // The damage stays from case to case, so this set grows and the expected count falls from 1,999
  // to 1,996.
  QSet<QString> left;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // A second connection writes the value straight into the file, and the block ends its life
      // before the report reads.
      auto another = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
      ASSERT_TRUE(another && another->exec(QStringLiteral("UPDATE records SET %1 WHERE _id = %2").arg(c.set).arg(c.song)));
    }
    left << QStringLiteral("Title %1").arg(c.song);
    pages.clear();
    // One answer for each run: songs damaged in earlier cases are left out again but not named
    // again.
    prompts.answer(rt::ButtonOk);
    acceptCriteria(true, nullptr);
    keepPreview();
    tvp::PrintSongsByArtist();
    QSet<QString> printed;
    // The blank after "Title" in the comparison keeps the column heading out of the set.
    for (int p = 0; p < int(pages.size()); ++p)
      for (const QString& t : pageTexts(p))
        if (t.startsWith(QLatin1String("Title "))) printed << t;
    EXPECT_EQ(printed.size(), 2000 - left.size());
    EXPECT_TRUE(printed.contains(QStringLiteral("Title 2000")));
    for (const QString& t : left) EXPECT_FALSE(printed.contains(t)) << t.toStdString();
    // The note may come up after the report has returned, so the test waits for it.
    ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.done(); })) << "the song is named";
    EXPECT_EQ(prompts.shown().back().caption, "Damaged Record");
    EXPECT_TRUE(prompts.shown().back().text.startsWith(QStringLiteral("Record %1 of the Tunavist file").arg(c.song)));
  }
}

}  // namespace
