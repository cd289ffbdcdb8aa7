// Track lists on the clipboard into the songs of the album in the buffer.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "disc/LoadSongsFromClipboard.h"
#include "disc/tests/DiscFixture.h"
#include "runtime/devices/Clipboard.h"

namespace {

using tvp::ALB;

// Each test fills the album buffer and the clipboard, runs the loader and compares the songs table
// with lines of text. load() and loaded() form the pair that most tests are built from.
class LoadSongsFromClipboard : public disctest::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    setAlbum("Abc Band");
  }

  // Identifier 5 is what loaded() filters by. Album, Media and FileNumber are here because a song
  // the loader adds takes them over, which the update test checks. No release date is set, so an
  // added song must show 0 there.
  static void setAlbum(const QString& artist) {
    tvp::AlbumRecord& album = ALB();
    album.AlbumID = 5;
    album.Artist = artist;
    album.Album = "First Album";
    album.Media = "CD";
    album.FileNumber = "F1";
  }
  // The loop variable is a copy, because remove() takes a record it can write to. A failing ASSERT
  // in a helper leaves just this helper, not the test that called it.
  static void removeSongs() {
    for (tvp::TunavistRecord s : songs()) ASSERT_TRUE(tvp::Tunavist.remove(s));
  }
  // Loads the text and gives the status message's text.
  QString load(const QString& text) {
    // The clipboard and the answer must both be in place before the call, because the message is
    // answered from the script while the loader is still running.
    rt::clipboard().setText(text);
    prompts.answer(rt::ButtonOk);
    tvp::LoadSongsFromClipboard();
    return prompts.shown().empty() ? QString() : prompts.shown().back().text;
  }
  // "side/track title|artist|time" of each song of album 5.
  static QStringList loaded() {
    QStringList out;
    // The songs come by side and track, not by identifier: the update test expects 1/1, 1/2, 1/5,
    // 2/3 for the identifiers 41, 44, 42, 40. The title and the artist go into the pattern in one
    // arg() call, so a place marker inside a title is not filled with the artist.
    for (const tvp::TunavistRecord& s : songs())
      if (s.AlbumID == 5)
        out << QStringLiteral("%1/%2 %3|%4|%5").arg(s.Side).arg(s.TrackNumber).arg(s.Title.text(), s.Artist.text()).arg(s.Time);
    return out;
  }
};

// The songs are written in the form loaded() gives, and their number is also the count expected in
// the status message.
struct ListCase {
  const char* what;
  const char* albumArtist;
  const char* text;
  QStringList songs;
};

// Times are stored as hundredths of a second plus one, with 0 for no time: 3:05 is 3 * 6000 + 5 *
// 100 + 1 = 18501. The text after the colon must be a number, so "not a time: here" stays whole in
// the title.
TEST_F(LoadSongsFromClipboard, TurnsEachLineIntoTheSongOfItsTrack) {
  const ListCase cases[] = {
      {"numbered sound-file names", "Abc Band", "01-first song.wav\r\n02-second song.wav",
       {"1/1 First Song|Abc Band|0", "1/2 Second Song|Abc Band|0"}},
      {"a compilation splits artist and title at ' -', else at '-'", "Various Artists",
       "artist one - song a 3:05\r\nartist two-song b\r\nno dash here",
       {"1/1 Song A|Artist One|18501", "1/2 Song B|Artist Two|0", "1/3 |No Dash Here|0"}},
      {"a number series that starts elsewhere than 1", "Abc Band", "13-A\n14-B", {"1/1 A|Abc Band|0", "1/2 B|Abc Band|0"}},
      {"a heading before lines numbered from 01 keeps their numbers", "Abc Band", "My Heading\n01-first\n02-second",
       {"1/1 My Heading|Abc Band|0", "1/2 01-First|Abc Band|0", "1/3 02-Second|Abc Band|0"}},
      {"times in the lines", "Abc Band", "song 2:18\nother 12:05\nnot a time: here",
       {"1/1 Song|Abc Band|13801", "1/2 Other|Abc Band|72501", "1/3 Not A Time: Here|Abc Band|0"}},
      {"blank lines keep their track numbers (LF)", "Abc Band", "a\n\nc\n", {"1/1 A|Abc Band|0", "1/3 C|Abc Band|0"}},
      {"blank lines keep their track numbers (CR LF)", "Abc Band", "a\r\n\r\nc\r\n",
       {"1/1 A|Abc Band|0", "1/3 C|Abc Band|0"}},
      {"an empty line is saved when the album artist changes under re-casing", "ABC/DEF", "one\ntwo\n",
       {"1/1 One|Abc/Def|0", "1/2 Two|Abc/Def|0", "1/3 |Abc/Def|0"}},
      {"underscores with or without blanks around them", "Abc Band", "a_b\na _ b", {"1/1 A B|Abc Band|0", "1/2 A B|Abc Band|0"}},
      {"file-name escapes, mixed-case ones kept", "Abc Band", "what{QM} it{SLASH}is.wav\nlast{Slash}one",
       {"1/1 What? It/Is|Abc Band|0", "1/2 Last{slash}one|Abc Band|0"}},
      {"tabs separate entries only in the last line", "Abc Band", "one\ttwo\nthree\tfour",
       {"1/1 Onetwo|Abc Band|0", "1/2 Three|Abc Band|0", "1/3 Four|Abc Band|0"}},
      {"the album artist leading a line is dropped, backquotes become dashes", "Abc Band",
       "abc band - rock `n roll\nABC BAND-slow",
       {"1/1 Rock -n Roll|Abc Band|0", "1/2 Slow|Abc Band|0"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Songs left from the case before would be updated in place, keeping their times, and would
    // mix with this case's list.
    removeSongs();
    setAlbum(QString::fromUtf8(c.albumArtist));
    const QString status = load(QString::fromUtf8(c.text));
    EXPECT_EQ(loaded(), c.songs);
    // A blank line that only uses up a track number is not counted: "a, blank, c" reports 2. The
    // re-casing case saves its empty last line, so it reports 3.
    EXPECT_EQ(status, QStringLiteral("Process complete.\r%1 file(s) loaded.").arg(c.songs.size()));
    EXPECT_EQ(prompts.captions().back(), "Status");
  }
  // No queued answer is left over, so each case showed its one message.
  EXPECT_TRUE(prompts.done());
}

TEST_F(LoadSongsFromClipboard, UpdatesTheAlbumsSongsInPlaceAndAddsTheMissingOnes) {
  addSong(40, 5, 2, 3, "Old three");
  addSong(41, 5, 1, 1, "Old one");
  addSong(42, 5, 1, 5, "Five stays");
  addSong(43, 9, 1, 2, "Other album");
  tvp::TunavistRecord three;
  three.ID = 40;
  // The whole record is read before three fields change, because put() writes all of it back.
  ASSERT_TRUE(tvp::Tunavist.get(three, tvp::TunavistRecord::KeyID));
  three.Time = 777;
  three.Mix = "Radio";
  three.Notes = "Kept notes";
  ASSERT_TRUE(tvp::Tunavist.put(three));

  // Updated and added songs count alike: two found, one new.
  EXPECT_EQ(load("one 1:00\ntwo 2:00\nthree 3:00"), "Process complete.\r3 file(s) loaded.");

  EXPECT_EQ(loaded(), QStringList({"1/1 One|Abc Band|6001", "1/2 Two|Abc Band|12001", "1/5 Five stays||0",
                                   "2/3 Three|Abc Band|777"}));
  tvp::TunavistRecord s;
  s.ID = 40;
  ASSERT_TRUE(tvp::Tunavist.get(s, tvp::TunavistRecord::KeyID));
  EXPECT_EQ(s.Mix.text(), "Radio") << "only artist, title and a missing time change";
  EXPECT_EQ(s.Notes.text(), "Kept notes");
  // 43 is the highest identifier in the table, though it belongs to another album, so the new song
  // gets 44.
  s.ID = 44;
  ASSERT_TRUE(tvp::Tunavist.get(s, tvp::TunavistRecord::KeyID)) << "the new song takes the next identifier";
  EXPECT_EQ(s.TrackNumber, 2);
  EXPECT_EQ(s.Album.text(), "First Album");
  EXPECT_EQ(s.Media.text(), "CD");
  EXPECT_EQ(s.FileNumber.text(), "F1");
  EXPECT_EQ(s.ReleaseDate, 0);
  EXPECT_EQ(tvp::TUN().ID, 41) << "the buffer holds the song of line 1";
}

// A list needs at least one line break. The first text has none, and the null string stands for an
// empty clipboard. The message quotes the text without its trailing blanks.
TEST_F(LoadSongsFromClipboard, TextThatIsNoListLoadsNothingAndQuotesTheClipboard) {
  for (const QString& text : {QStringLiteral("just one line   "), QString()}) {
    rt::clipboard().setText(text);
    prompts.answer(rt::ButtonOk);
    tvp::LoadSongsFromClipboard();
    // The messages of both rounds pile up in the same script, so the last one belongs to this
    // round.
    EXPECT_EQ(prompts.shown().back().caption, "Error");
    EXPECT_EQ(prompts.shown().back().text,
              "Clipboard does not contain album information in the correct format.\rContents of clipboard:\r" +
                  rt::clip(text));
  }
  EXPECT_TRUE(songs().empty());
}

TEST_F(LoadSongsFromClipboard, ReadsNoMoreThanTenThousandCharactersAndTwoHundredFiftyFiveTracks) {
  QStringList lines;
  // The 300 lines come to 1391 characters with their breaks, well below the character limit, so
  // the track limit alone cuts this list.
  for (int n = 1; n <= 300; ++n) lines << QStringLiteral("t%1").arg(n);
  EXPECT_EQ(load(lines.join(QLatin1Char('\n'))), "Process complete.\r255 file(s) loaded.");
  EXPECT_EQ(loaded().size(), 255);
  // Kept in eight bits, 256 would become 0 and 257 would become 1, and either would show up at the
  // front of the list.
  EXPECT_EQ(loaded().front(), "1/1 T1|Abc Band|0") << "line 256 does not come back as track 0 or 1";

  removeSongs();
  // The first two lines take 2 + 9997 characters and the second break is number 10000, so "beyond"
  // lies wholly outside what is read. The break at the very end adds no third song.
  EXPECT_EQ(load("a\n" + QString(9997, QLatin1Char('x')) + "\nbeyond"), "Process complete.\r2 file(s) loaded.");
}

TEST_F(LoadSongsFromClipboard, AWriteThatFailsIsReportedAndTheOtherLinesAreStillLoaded) {
  sqlite3* station = nullptr;
  // A second connection to the same database file plays another program. The trigger is stored in
  // the database itself, so it still acts on the loader's inserts after this connection is closed.
  // It compares with 'Refused' because the title has been re-cased by the time it is written.
  ASSERT_EQ(sqlite3_open(tvp::Tunavist.physicalName().toUtf8().constData(), &station), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(station,
                         "CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.Title = 'Refused' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(station);
  sqlite3_close(station);
  rt::clipboard().setText("good one\nrefused\ngood three");
  // One answer for the failed write, one for the status that follows it.
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  tvp::LoadSongsFromClipboard();
  EXPECT_EQ(prompts.captions(), QStringList({"Error", "Status"}));
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("Error updating file:\r")) << prompts.shown()[0].text.toStdString();
  EXPECT_EQ(prompts.shown()[1].text, "Process complete.\r2 file(s) loaded.");
  // The refused line still uses up track 2, so the third line stays track 3.
  EXPECT_EQ(loaded(), QStringList({"1/1 Good One|Abc Band|0", "1/3 Good Three|Abc Band|0"}));
}

TEST_F(LoadSongsFromClipboard, SongsTableHeldByAnotherStationLeavesTheSongsAsTheyWere) {
  addSong(41, 5, 1, 1, "Old one");
  sqlite3* station = nullptr;
  ASSERT_EQ(sqlite3_open(tvp::Tunavist.physicalName().toUtf8().constData(), &station), SQLITE_OK);
  // The exclusive transaction keeps the loader from starting its own until the rollback below. The
  // rollback has to come before loaded(), which reads the same table.
  ASSERT_EQ(sqlite3_exec(station, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  rt::clipboard().setText("one\ntwo");
  prompts.answer(rt::ButtonOk);
  tvp::LoadSongsFromClipboard();
  sqlite3_exec(station, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(station);
  EXPECT_EQ(prompts.captions(), QStringList({"Transaction Framing Error"})) << "and no status claiming success";
  EXPECT_EQ(loaded(), QStringList({"1/1 Old one||0"}));
}

}  // namespace
