// Playlist generation with a seeded or scripted draw: the size, the date and category filters and the
// weightings obeyed, the empty catalogue, and a taken name moving to the next number; the window's date
// entries.
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <deque>
#include <set>

#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Help.h"
#include "runtime/values/Date.h"
#include "tools/GeneratePlaylist.h"
#include "tools/tests/PlaylistFixture.h"

using namespace tvp;
using namespace tvp::test;

namespace {

// The fixed day handed to every draw made here, so that "recent", "this year" and "last year" do
// not move with the clock. The release years 2026 and 2025 in the weighting test are chosen
// against it and must change with it.
const int kToday = rt::dayNumber(2026, 6, 15);

// Both kinds of draw replace only the source of numbers. A test calls generate() on one of them
// and then reads the stored result through drawn().
struct Generate : PlaylistTest {
  // A seeded draw.
  PlaylistDraw seeded(quint32 seed) {
    random = std::make_shared<QRandomGenerator>(seed);
    // bounded() leaves out its upper end, so the + 1 makes high reachable: for 1 to 20 it yields 0
    // to 19, shifted up by low. The lambda holds its own share of the generator, so a later
    // seeded() call does not take it away.
    return PlaylistDraw(kToday, [r = random](qint64 low, qint64 high) { return low + qint64(r->bounded(quint64(high - low + 1))); });
  }
  // A draw that answers from a script and records the ranges asked for ("1-20").
  PlaylistDraw scripted(std::deque<qint64> answers) {
    script = std::move(answers);
    // The draw works on the fixture's own script and asked, so it must not outlive the fixture,
    // and a second scripted() call changes the answers of an earlier draw too.
    return PlaylistDraw(kToday, [this](qint64 low, qint64 high) {
      asked << QStringLiteral("%1-%2").arg(low).arg(high);
      // A script that has run out answers the low end instead of failing, so a test that cares
      // about surplus draws has to compare asked as well.
      const qint64 v = script.empty() ? low : script.front();
      if (!script.empty()) script.pop_front();
      return v;
    });
  }
  // The songs of the new playlist (in PLD()), in place order.
  static std::vector<qint64> drawn() {
    // Which playlist is read depends on the record PLD() holds at the moment, so call this before
    // anything else moves it.
    std::vector<PlaylistDetailsRecord> entries;
    EXPECT_TRUE(ReadEntries(PLD().PlaylistID, entries));
    std::vector<qint64> songs;
    qint64 place = 0;
    for (const auto& e : entries) {
      // Places must run 1, 2, 3 without a gap or a repeat.
      EXPECT_EQ(e.PlaylistSeq, ++place);
      songs.push_back(e.ID);
    }
    return songs;
  }

  std::shared_ptr<QRandomGenerator> random;
  std::deque<qint64> script;
  // Grows over all scripted draws of a test; scripted() does not clear it.
  QStringList asked;
};

}  // namespace

TEST_F(Generate, AnEmptyCatalogueGivesTheMessageAndCreatesNothing) {
  prompts.answer(rt::ButtonOk);
  GenerateChoice c;
  c.size = 5;
  EXPECT_EQ(seeded(1).generate(c), PlaylistDraw::NoSongs);
  EXPECT_EQ(prompts.shown().back().caption, "Error");
  EXPECT_EQ(prompts.shown().back().text, "There are no songs to select from");
  EXPECT_EQ(count(PlaylistMaster), 0);
}

TEST_F(Generate, TheNameIsTheNumberAndATakenNameMovesToTheNextNumber) {
  addSong(1, "A", "a");
  GenerateChoice none;
  // An untouched choice has size 0, which still makes a playlist, only one without entries.
  ASSERT_EQ(seeded(1).generate(none), PlaylistDraw::Made);
  EXPECT_EQ(PLD().PlaylistID, 1);
  EXPECT_EQ(PLD().PlaylistDescription.text(), "Play List #1");
  EXPECT_EQ(PLD().LastEditDate, kToday);
  EXPECT_TRUE(drawn().empty()) << "size 0";

  addPlaylist(4, "Party");
  // The highest number is 4, so 5 would be next, but this name takes "Play List #5" despite its
  // small letters. Number and name therefore both move on to 6.
  addPlaylist(2, "play list #5");
  GenerateChoice three;
  three.size = 3;
  ASSERT_EQ(seeded(2).generate(three), PlaylistDraw::Made);
  EXPECT_EQ(PLD().PlaylistID, 6);
  EXPECT_EQ(PLD().PlaylistDescription.text(), "Play List #6");
  EXPECT_EQ(drawn(), std::vector<qint64>({1, 1, 1})) << "a song may come more than once";
}

// Songs 3 to 6 sit on and just outside both ends of the range, which shows that the first and the
// last day count as inside.
TEST_F(Generate, OnlySongsWithinTheDatesAndTheCategoryAreDrawn) {
  addCategory(1, "Rock");
  addCategory(2, "Jazz");
  const int day2000 = rt::dayNumber(2000, 1, 1);
  const int day2010 = rt::dayNumber(2010, 1, 1);
  // id: category, release (0 none, a year, or a day)
  const struct {
    qint32 id, category, released;
  } songs[] = {{1, 1, 0},    {2, 1, 1995},         {3, 1, day2000 - 1}, {4, 1, day2000}, {5, 1, day2010},
               {6, 1, day2010 + 1}, {7, 2, day2000 + 5}, {8, 2, 0}, {9, 2, 2005}, {10, 1, day2000 + 100}};
  for (const auto& s : songs) addSong(s.id, "Artist", QStringLiteral("Song %1").arg(s.id), 0, s.category, s.released);

  // Releases are compared as plain numbers, and a year such as 2005 is far below any day number of
  // these dates. With a start day, songs 1, 2, 8 and 9 therefore fail; with only an end they pass,
  // even song 9 from 2005 against an end in 2000.
  const struct {
    const char* name;
    qint32 start, end;
    const char* category;
    std::set<qint64> allowed;
  } cases[] = {
      {"a range of days", day2000, day2010, "", {4, 5, 7, 10}},
      {"a range and a category", day2000, day2010, "rock", {4, 5, 10}},
      {"only an end: no date and years pass", 0, day2000, "", {1, 2, 3, 4, 8, 9}},
      {"only a category", 0, 0, "Jazz", {7, 8, 9}},
  };
  quint32 seed = 10;
  for (const auto& c : cases) {
    GenerateChoice choice;
    // Forty draws from at most six allowed songs are enough for each to turn up. The seeds are
    // fixed, so the outcome repeats, but another size or seed could miss one.
    choice.size = 40;
    choice.startDate = c.start;
    choice.endDate = c.end;
    choice.category = QString::fromUtf8(c.category);
    ASSERT_EQ(seeded(++seed).generate(choice), PlaylistDraw::Made) << c.name;
    const std::vector<qint64> got = drawn();
    EXPECT_EQ(got.size(), 40u) << c.name;
    EXPECT_EQ(std::set<qint64>(got.begin(), got.end()), c.allowed) << c.name << ": every allowed song comes up";
  }
}

TEST_F(Generate, FiltersNoSongPassesLeaveThePlaylistEmptyAfter1001Draws) {
  addSong(1, "A", "a", 0, 0, 1990);
  addSong(2, "B", "b", 0, 0, 0);
  GenerateChoice c;
  c.size = 10;
  c.startDate = rt::dayNumber(1990, 1, 1);  // a year is below every day
  // With no script every draw answers 1, so song 1 is tried and turned down each time until the
  // drawing gives up. The result is still Made.
  ASSERT_EQ(scripted({}).generate(c), PlaylistDraw::Made);
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(asked.size(), 1001);
  EXPECT_EQ(asked.count("1-2"), 1001);
}

TEST_F(Generate, AnUnknownCategoryIsRefusedRatherThanTakenForAnother) {
  addCategory(1, "Rock");
  addSong(1, "A", "a", 0, 1);
  prompts.answer(rt::ButtonOk);
  GenerateChoice c;
  c.size = 3;
  c.category = "Polka";
  EXPECT_EQ(seeded(3).generate(c), PlaylistDraw::UnknownCategory);
  EXPECT_EQ(prompts.shown().back().text, "There is no category \"Polka\".");
  EXPECT_EQ(count(PlaylistMaster), 0);
}

// After each song draw a weighting asks for 1 or 2: 1 applies it, 2 keeps the song as drawn. For
// "Recent Addition", 3 then 1 draws again from 5-10 and gets 9, while 3 then 2 keeps song 3. For
// "Older Release", 4 then 1 is skipped as recent, but 5 then 2 stays although it is recent too.
TEST_F(Generate, WeightingsDrawAgainFromAHalfOrAskForARecentOrOlderRelease) {
  const int recentDay = kToday - 30;
  const int oldDay = kToday - 400;
  // Stored in this order: 1 to 10; 4 and 5 recent, 6 old, 7 this year, 8 last year, 9 none.
  for (qint32 id = 1; id <= 10; ++id) {
    const qint32 released = id == 4 || id == 5 ? recentDay : id == 6 ? oldDay : id == 7 ? 2026 : id == 8 ? 2025 : 0;
    addSong(id, "A", QStringLiteral("s%1").arg(id), 0, 0, released);
  }
  const struct {
    const char* weighting;
    std::deque<qint64> answers;
    QStringList asked;
    std::vector<qint64> drawn;
  } cases[] = {
      {"Recent Addition", {3, 1, 9, 3, 2}, {"1-10", "1-2", "5-10", "1-10", "1-2"}, {9, 3}},
      {"Older Addition", {8, 1, 2, 8, 2}, {"1-10", "1-2", "1-5", "1-10", "1-2"}, {2, 8}},
      // A draw that must be recent skips an old release, takes a recent day, this year, or none.
      {"Recent Release", {6, 1, 8, 1, 4, 1, 7, 1, 9, 1}, {"1-10", "1-2", "1-10", "1-2", "1-10", "1-2", "1-10", "1-2", "1-10", "1-2"}, {4, 7, 9}},
      {"Older Release", {4, 1, 5, 2, 6, 1, 8, 1}, {"1-10", "1-2", "1-10", "1-2", "1-10", "1-2", "1-10", "1-2"}, {5, 6, 8}},
      {"No Weighting", {2, 3}, {"1-10", "1-10"}, {2, 3}},
  };
  for (const auto& c : cases) {
    // Without this the ranges of the case before would still stand in front.
    asked.clear();
    GenerateChoice choice;
    choice.size = int(c.drawn.size());
    choice.weighting = QString::fromUtf8(c.weighting);
    ASSERT_EQ(scripted(c.answers).generate(choice), PlaylistDraw::Made) << c.weighting;
    EXPECT_EQ(asked, c.asked) << c.weighting;
    EXPECT_EQ(drawn(), c.drawn) << c.weighting;
  }
}

TEST_F(Generate, ASeededDrawIsSpreadOverEverySongAndTheAdditionWeightingLeansToItsHalf) {
  for (qint32 id = 1; id <= 20; ++id) addSong(id, "A", QStringLiteral("s%1").arg(id));
  GenerateChoice plain;
  plain.size = 99;
  ASSERT_EQ(seeded(7).generate(plain), PlaylistDraw::Made);
  const std::vector<qint64> all = drawn();
  EXPECT_EQ(std::set<qint64>(all.begin(), all.end()).size(), 20u);

  GenerateChoice recent = plain;
  recent.weighting = "Recent Addition";
  ASSERT_EQ(seeded(7).generate(recent), PlaylistDraw::Made);
  const std::vector<qint64> leaning = drawn();
  const auto newer = std::count_if(leaning.begin(), leaning.end(), [](qint64 id) { return id > 10; });
  // Half the draws stay plain, and half of those are newer anyway; the other half come from the
  // newer songs. That makes roughly 74 of 99, against about 50 without a weighting, so 60 tells
  // the two apart.
  EXPECT_GT(newer, 60) << "about three in four from the newer half";
}

// ------------------------------------------------------------------------------------------ the window

TEST_F(Generate, TheDateEntriesRefuseWhatTheDatePictureCannotRead) {
  addSong(1, "Artist", "Old", 0, 0, 1990);
  addSong(2, "Artist", "New", 0, 0, 2000);
  struct Case {
    const char* dateFormat;
    const char* typed;
    const char* shown;  // once left: what the entry took, or blank again after a refusal
    bool refused;
  } const cases[] = {
      {"", "01/01/1995", "", true},  // a year-only format takes a year
      {"", "abc", "", true},
      {"d2", "13/45/1990", "", true},
      {"d2", "abc", "", true},
      {"", "1995", "1995", false},
      {"d2", "1/2/1995", "1/02/1995", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dateFormat) + " " + c.typed);
    AppSettings.DateFormat = QString::fromLatin1(c.dateFormat);
    // The handler has to be set up before GeneratePlaylist() opens the window, because that call
    // returns only once the window is closed.
    rt::test::onNextModal(
        [&](QDialog* d) {
          ASSERT_TRUE(rt::test::activate(d));
          auto* start = d->findChild<QLineEdit*>("StartDate");
          start->setFocus();
          QTest::keyClicks(start, c.typed);
          // Counted after the typing, so that only leaving the entry can add a beep.
          const int beeps = rt::beeps();
          QTest::keyClick(start, Qt::Key_Tab);
          EXPECT_EQ(rt::beeps(), beeps + (c.refused ? 1 : 0));
          EXPECT_EQ(start->text(), c.shown);
          if (c.refused) EXPECT_TRUE(rt::test::waitUntil([start] { return start->hasFocus(); }));
          // Cancel ends every case, which is why no playlist may exist after the loop.
          rt::test::click(d, "Cancel");
        },
        "GeneratePlaylist");
    GeneratePlaylist();
  }
  EXPECT_EQ(count(PlaylistMaster), 0);

  // OK does not draw past a date it cannot read, and draws within one it can.
  AppSettings.DateFormat = QString();
  rt::test::onNextModal(
      [](QDialog* d) {
        ASSERT_TRUE(rt::test::activate(d));
        rt::test::type(d, "Size", "5");
        auto* start = d->findChild<QLineEdit*>("StartDate");
        start->setFocus();
        QTest::keyClicks(start, "01/01/1995");
        auto* ok = d->findChild<QPushButton*>("OK");
        const int beeps = rt::beeps();
        rt::test::clickOn(ok);
        // The click on OK meets the unreadable date first: one beep, the window stays open and
        // nothing is stored.
        EXPECT_EQ(rt::beeps(), beeps + 1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(count(PlaylistMaster), 0);
        EXPECT_TRUE(rt::test::waitUntil([start] { return start->hasFocus(); }));
        // The refusal has blanked the entry, so these keys make up the whole text. The size typed
        // earlier still holds.
        QTest::keyClicks(start, "1995");
        rt::test::clickOn(ok);
      },
      "GeneratePlaylist");
  GeneratePlaylist();
  EXPECT_EQ(count(PlaylistMaster), 1);
  // Five entries, all song 2: the release year 1990 of song 1 lies before the start 1995.
  EXPECT_EQ(drawn(), std::vector<qint64>(5, 2)) << "only the song released after 1995";
}
