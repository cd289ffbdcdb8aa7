/*
 * Checks the song list text made for an album, first as returned by the function and then as the
 * window puts it on the clipboard. The fixture stores two albums whose songs are added out of
 * order. The clipboard is replaced by one kept in memory, which the window test reads between its
 * clicks and must swap back at the end.
 */
#include <QLineEdit>

#include "runtime/devices/Clipboard.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Modal.h"
#include "tools/PutSongsOnClipboard.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::TunavistRecord;

// A time counts hundredths of a second from 1, as 0 means no time: 3:45 is 225 seconds, thus
// 22501.
qint32 timeOf(int minutes, int seconds) { return (minutes * 60 + seconds) * 100 + 1; }

struct Board : rt::Clipboard {
  QString held;
  QString text() override { return held; }
  void setText(const QString& t) override { held = t; }
};

struct SongsOnClipboard : tvp::test::CatalogueTest {
  void SetUp() override {
    CatalogueTest::SetUp();
    greatest = addAlbum([](AlbumRecord& a) {
      a.AlbumID = 1;
      a.Artist = "Band A";
      a.Album = "Greatest";
      a.FileNumber = "000100";
    });
    mixed = addAlbum([](AlbumRecord& a) {
      a.AlbumID = 2;
      a.Artist = "Various";
      a.Album = "Mixed";
      a.FileNumber = "000200";
    });
    int id = 0;
    auto song = [&](qint32 album, int side, int track, const char* artist, const char* title, qint32 time) {
      addSong([&](TunavistRecord& s) {
        s.ID = ++id;
        s.AlbumID = album;
        s.Side = quint8(side);
        s.TrackNumber = quint8(track);
        s.Artist = artist;
        s.Title = title;
        s.Time = time;
      });
    };
    // The songs are added in neither side nor track order, so a list in the order of their numbers
    // would fail. The side is written only from 2 up: side 2, track 1 gives "2-1.", while sides 0
    // and 1 give the track alone.
    song(1, 2, 1, "Guest B", "Third Song", timeOf(5, 10));
    song(1, 1, 2, "Band A", "Second Song", timeOf(4, 2));
    song(1, 1, 1, "Band A", "First Song", timeOf(3, 45));
    // A song without a time keeps its brackets, empty.
    song(2, 0, 3, "band a", "Quiet", 0);
    song(2, 2, 3, "Other", "Loud", timeOf(1, 2));
  }

  AlbumRecord greatest, mixed;
};

TEST_F(SongsOnClipboard, TheTextListsTheAlbumsSongsInSideAndTrackOrder) {
  const struct {
    const AlbumRecord* album;
    bool lineBreaks;
    QString text;
    int count;
  } cases[] = {
      {&greatest, true,
       "Album:  Band A - Greatest\r\n1.  First Song (3:45)\r\n2.  Second Song (4:02)\r\n2-1.  Guest B - Third Song (5:10)\r\n", 3},
      {&greatest, false,
       "Album:  Band A - Greatest   1.  First Song (3:45)   2.  Second Song (4:02)   2-1.  Guest B - Third Song (5:10)", 3},
      {&mixed, true, "Album:  Various - Mixed\r\n3.  band a - Quiet ()\r\n2-3.  Other - Loud (1:02)\r\n", 2},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that the count is really set, also where it is 0.
    int count = -1;
    EXPECT_EQ(tvp::SongListText(*c.album, c.lineBreaks, &count), c.text);
    EXPECT_EQ(count, c.count);
  }
  AlbumRecord empty;
  empty.AlbumID = 9;
  empty.Artist = "Nobody";
  empty.Album = "Silence";
  int count = -1;
  EXPECT_EQ(tvp::SongListText(empty, false, &count), "Album:  Nobody - Silence");
  EXPECT_EQ(count, 0);

  {
    rt::WriteTransaction write({&tvp::Tunavist});
    ASSERT_TRUE(write.begun());
    for (int i = 0; i < 150; ++i)
      addSong([&](TunavistRecord& s) {
        s.ID = 100 + i;
        s.AlbumID = 2;
        s.Side = 3;
        s.TrackNumber = quint8(i);
        s.Artist = QString(50, 'a');
        s.Title = QString(50, 't');
      });
    ASSERT_TRUE(write.commit());
  }
  EXPECT_EQ(tvp::SongListText(mixed, true).size(), 16234);
}

TEST_F(SongsOnClipboard, TheWindowPutsTheAlbumOfTheFileNumberOrThePickedOne) {
  auto board = std::make_unique<Board>();
  Board* held = board.get();
  // The window's clipboard is owned by the runtime from here on; `held` only looks into it and
  // must not be used once the previous one is back.
  auto previous = rt::installClipboard(std::move(board));
  // Static: the picker stays registered after the test.
  static int picks;
  static AlbumRecord picked;
  picks = 0;
  picked = mixed;
  rt::Procedures::add("SelectAlbum", [](rt::Invocation) {
    ++picks;
    EXPECT_EQ(rt::RequestCode(), rt::RequestSelect);
    tvp::ALB() = picked;
    rt::ResponseCode() = rt::ResponseCompleted;
  });
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Put Song Data on Clipboard");
    auto* entry = d->findChild<QLineEdit*>("FileNumber");
    // This file number belongs to an album, so OK finds it without the picker, and picks stays 0
    // until Lookup.
    rt::test::type(d, "FileNumber", "000100");
    rt::test::click(d, "OK");
    EXPECT_TRUE(held->held.startsWith("Album:  Band A - Greatest\r\n"));
    // Lookup alone fills in the number and replaces the text; no second OK is needed.
    rt::test::click(d, "Lookup");
    EXPECT_EQ(entry->text(), "000200");
    EXPECT_TRUE(held->held.startsWith("Album:  Various - Mixed\r\n"));
    rt::test::click(d, "Cancel");
  });
  tvp::PutSongsOnClipboard(rt::Invocation::Called);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(prompts.shown()[0].caption, "Status");
  EXPECT_EQ(prompts.shown()[0].text, "Process complete.\r3 file(s) loaded.");
  EXPECT_EQ(prompts.shown()[1].text, "Process complete.\r2 file(s) loaded.");
  // Both queued answers were used, one for each album put on the clipboard.
  EXPECT_TRUE(prompts.done());
  rt::installClipboard(std::move(previous));
}

}  // namespace
