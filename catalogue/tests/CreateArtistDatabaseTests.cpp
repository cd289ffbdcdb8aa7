/*
 * Checks the job that fills the artists table from the songs, giving one row to each artist name.
 * Some tests run it whole through CreateArtistDatabase(), with its progress window; one attaches
 * the build to a TickedJob and ticks it by hand to count the steps. The fixture registers the
 * tables and takes them into use before songs are added, and closes them afterwards.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "catalogue/CreateArtistDatabase.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::ArtistsRecord;
using tvp::TunavistRecord;

struct CreateArtistDatabase : ::testing::Test {
  void SetUp() override {
    tvp::RegisterTables();
    tvp::UseTable(tvp::Tunavist);
    tvp::UseTable(tvp::Artists);
  }
  void TearDown() override {
    for (rt::Table* t : tvp::AllTables()) {
      t->close();
      // The use counts are shared by the whole process, so they are put back to 0 for the next
      // test; that of Configuration is left as it is.
      if (t != &tvp::Configuration) tvp::FileUseCount(*t) = 0;
    }
  }
  static void addSong(const QString& artist, const QString& title, qint32 category) {
    tvp::test::addSong({.artist = artist, .title = title, .category = category});
  }
  // Songs of `artists` distinct artists, in one transaction.
  static void addSongs(int n, int artists) {
    rt::WriteTransaction write({&tvp::Tunavist});
    ASSERT_TRUE(write.begun());
    // The artist number is padded to five digits so that text order is number order. With 40
    // artists, song 40 falls to Artist 00000 again.
    for (int i = 0; i < n; ++i) addSong(QStringLiteral("Artist %1").arg(i % artists, 5, 10, QLatin1Char('0')), QString::number(i), i);
    ASSERT_TRUE(write.commit());
  }
  static QStringList artists() {
    QStringList out;
    ArtistsRecord a;
    rt::Cursor c(tvp::Artists, ArtistsRecord::K_Artist);
    c.setStart();
    while (c.next(a)) out << QStringLiteral("%1/%2").arg(a.Artist.text()).arg(a.CategoryID);
    return out;
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
};

TEST_F(CreateArtistDatabase, ArtistsDifferingOnlyInCaseGiveOneRowWithTheFirstSongsCategory) {
  addSong("Abba", "Zebra", 3);
  addSong("ABBA", "Angel", 5);
  addSong("Queen", "Bicycle", 2);
  addSong("", "Nobody", 9);
  tvp::CreateArtistDatabase();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  // Angel comes before Zebra by title, so its spelling and category 5 win although Zebra was added
  // first. The song without an artist gives no row.
  EXPECT_EQ(artists(), QStringList({"ABBA/5", "Queen/2"}));
  // Still the one use taken in SetUp: the job has given back its own.
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
  EXPECT_EQ(tvp::Tunavist.send("QUICKSCAN"), "off");
}

TEST_F(CreateArtistDatabase, AThousandSongsTakeFortyTicksAndReachAHundredOnlyWithTheLast) {
  addSongs(1000, 40);
  rt::TickedJob job;
  {
    tvp::ArtistDatabaseBuild build;
    build.attach(job);
    ASSERT_TRUE(job.begin());
    int ticks = 0;
    while (job.tick()) {
      ++ticks;
      EXPECT_LT(job.percent(), 100);
    }
    // The tick that finishes returns false and is not counted in the loop, hence the + 1. A
    // thousand songs in 40 ticks is 25 a tick.
    EXPECT_EQ(ticks + 1, 40);
  }
  EXPECT_EQ(job.state(), rt::TickedJob::State::Completed);
  EXPECT_EQ(job.percentText("% Completed"), "100% Completed");
  EXPECT_EQ(artists().size(), 40);
  EXPECT_EQ(artists().first(), "Artist 00000/0");
}

TEST_F(CreateArtistDatabase, NoSongsEndAtOnceAndCancelKeepsTheArtistsAdded) {
  // Set to the opposite first, so that the cancelled response can only come from the call.
  rt::ResponseCode() = rt::ResponseCompleted;
  tvp::CreateArtistDatabase();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_TRUE(artists().isEmpty());

  // Enough songs for the window to take its events (and the Cancel) more than once on the way.
  constexpr int count = 200000;
  // As many artists as songs, so the rows in the artists table show how far the job came.
  addSongs(count, count);
  QString title;
  rt::test::onNextModal(
      [&](QDialog* d) {
        title = d->windowTitle();
        auto* percent = d->findChild<QLabel*>(QStringLiteral("Percent"));
        rt::test::waitUntil([&] { return percent->text() != "  0% Completed"; });
        rt::test::click(d, QStringLiteral("Cancel"));
      },
      QStringLiteral("CreateArtistDatabase"));
  tvp::CreateArtistDatabase();
  EXPECT_EQ(title, "Processing Records");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // At least one tick's worth of 25 artists stays after Cancel; nothing is rolled back.
  EXPECT_GE(artists().size(), 25);
  EXPECT_LT(artists().size(), count);
}

}  // namespace
