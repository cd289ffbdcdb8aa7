// The songs list of the album forms, driven without its window: moves, insert after, renumbering, edit all,
// swap and replace, drop; each case reads the album's songs back as side/track:id.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "catalogue/AlbumSongList.h"
#include "catalogue/SongFields.h"
#include "catalogue/tests/AlbumSongsFixture.h"
#include "foundation/CallerContext.h"
#include "foundation/tests/FileFaults.h"
#include "runtime/store/Error.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;

namespace {

// Drives the list through keys, button presses and popup choices, then checks the stored songs
// with layout(), so a case passes on what reached the table rather than on what the list shows.
// Cases that loop call fill() on each pass, because the pass before has changed the songs.
class AlbumSongListTest : public AlbumSongsTest {
 protected:
  // Twenty rows are more than any album here has songs, so the page holds the whole album;
  // selectSong() needs this, as it can only select a row on the page. The row count is set before
  // windowOpened(). Set GLO:Side and the album buffer before calling this, since a wizard's list
  // shows the side set there.
  std::unique_ptr<AlbumSongList> open(AlbumSongList::Kind kind = AlbumSongList::AlbumForm) {
    auto songs = std::make_unique<AlbumSongList>(kind);
    songs->list().setVisibleRows(20);
    songs->list().windowOpened();
    return songs;
  }
};

// The layout fill() stores. Each id is its side followed by its track, so a moved song stands out:
// "1/2:11" is the song that began as track 1 of side 1.
const QStringList kStart = {"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23"};

}  // namespace

TEST_F(AlbumSongListTest, ListsEverySideInTrackOrderAndTheWizardOnlyItsSide) {
  auto songs = open();
  QStringList shown;
  // The album form's rows carry the side, the track and, at index 10, the song id. The wizards'
  // rows have the id at index 8, so the two loops can't share an index.
  for (const BrowseRow& r : songs->list().rows())
    shown << QStringLiteral("%1/%2:%3").arg(r.values[0].toInt()).arg(r.values[1].toInt()).arg(r.values[10].toInt());
  EXPECT_EQ(shown, kStart);
  EXPECT_EQ(selectedSong(songs->list()), "11");
  EXPECT_EQ(songs->list().popupText(), "&Add|&Change|&Delete|-|Cop&y|-|Swap Artist/Titles|Replace Text...");

  songs->list().key('2', QStringLiteral("2"));
  EXPECT_EQ(selectedSong(songs->list()), "21") << "typing a side number goes to its first song";

  songs.reset();
  GLOSide() = 2;
  auto wizard = open(AlbumSongList::CompilationWizard);
  QStringList ids;
  for (const BrowseRow& r : wizard->list().rows()) ids << r.values[8].toText();
  EXPECT_EQ(ids, QStringList({"21", "22", "23"}));
  EXPECT_EQ(wizard->list().popupText(), "Add|Edit|Delete|Replace...");

  // No songs belong to album 99, so the refresh leaves no rows. Edit and Delete, which need a
  // selected song, then carry a ~ in the popup text, while Add and Replace stay as they were.
  ALB().AlbumID = 99;
  wizard->list().refresh();
  EXPECT_TRUE(wizard->list().rows().empty());
  EXPECT_EQ(wizard->list().popupText(), "Add|~Edit|~Delete|Replace...");
}

// The album and CDDB wizards tell the song form themselves how to treat the song (single artist or
// compilation); the list keeps out of it.
TEST_F(AlbumSongListTest, TheAlbumWizardsListTheirSideAndLeaveTheSongFormToldAsTheWizardToldIt) {
  const struct {
    AlbumSongList::Kind kind;
    const char* popup;
  } cases[] = {
      {AlbumSongList::AlbumWizard, "Add|Edit|Delete"},
      {AlbumSongList::CDDBWizard,
       "Add|Edit|Delete|-|Edit All Son&gs|Swap artist and title information for all songs|-|"
       "Cascade Album Changes to Songs"},
  };
  // Each pass adds two songs. The highest id after fill() is 31, so the insert becomes 32 and the
  // copy 33. Song 32 is moved in behind song 22 as track 3 of side 2, which pushes 23 to track 4,
  // and the copy stays at the end as track 5.
  for (const auto& c : cases) {
    fill();
    FakeSongForm& form = fakeSongForm();
    GLOSide() = 2;
    auto songs = open(c.kind);
    QStringList ids;
    for (const BrowseRow& r : songs->list().rows()) ids << r.values[8].toText();
    EXPECT_EQ(ids, QStringList({"21", "22", "23"})) << c.popup;
    EXPECT_EQ(songs->list().popupText(), c.popup);

    selectSong(songs->list(), 22);
    // Set to a value other than the AlbumSong that the album form's own list passes when adding,
    // so a list that overwrote the wizard's choice would show up in the recorded calls.
    SongAlbumContext() = SingleArtistSong;
    songs->list().key(rt::key::Insert);
    songs->list().press("Copy");
    ASSERT_EQ(form.calls.size(), 2u);
    for (const auto& call : form.calls) EXPECT_EQ(call.context, SingleArtistSong) << c.popup;
    EXPECT_EQ(layout(), QStringList({"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22",
                                     "2/3:32", "2/4:23", "2/5:33"}))
        << c.popup << ": the added song after the selected one, the copy at the end";

    ALB().AlbumID = 99;
    songs->list().refresh();
    QString empty = c.popup;
    // The pattern occurs once in either popup text; "Edit All Son&gs" doesn't match it and so is
    // expected to stay enabled on an empty list.
    empty.replace("Edit|Delete", "~Edit|~Delete");
    EXPECT_EQ(songs->list().popupText(), empty);
    songs.reset();
  }
}

// The two cases expecting kStart are the borders: song 21 is first on side 2 and must not climb
// onto side 1, and song 16 must not drop onto side 2. A move to the top shifts only the songs
// above: 15 becomes track 1, 11 to 14 become tracks 2 to 5, and 16 keeps track 6.
TEST_F(AlbumSongListTest, MovesRenumberOnlyTheSongsOfOneSide) {
  const struct {
    const char* name;
    qint32 song;
    const char* button;
    QStringList after;
  } cases[] = {
      {"up one", 12, "MoveUp", {"1/1:12", "1/2:11", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23"}},
      {"up one at the top of side 2", 21, "MoveUp", kStart},
      {"down one", 22, "MoveDown", {"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:23", "2/3:22"}},
      {"down one at the end of side 1", 16, "MoveDown", kStart},
      {"to the top", 15, "MoveTop", {"1/1:15", "1/2:11", "1/3:12", "1/4:13", "1/5:14", "1/6:16", "2/1:21", "2/2:22", "2/3:23"}},
      {"to the bottom", 12, "MoveBottom", {"1/1:11", "1/2:13", "1/3:14", "1/4:15", "1/5:16", "1/6:12", "2/1:21", "2/2:22", "2/3:23"}},
  };
  for (const auto& c : cases) {
    fill();
    auto songs = open();
    selectSong(songs->list(), c.song);
    songs->list().press(QString::fromLatin1(c.button));
    EXPECT_EQ(layout(), c.after) << c.name;
    EXPECT_EQ(selectedSong(songs->list()), QString::number(c.song)) << c.name << ": the moved song stays selected";
    // Song 31 is also side 1, track 1, but of album 8, so a renumbering that forgot to limit
    // itself to the album would change it.
    EXPECT_EQ(layout(kOtherAlbum), QStringList({"1/1:31"})) << c.name;
    songs.reset();
  }
}

// A move one of whose writes is refused keeps nothing of it: its transaction is ended through its handle
// before the message names the song and the step.
TEST_F(AlbumSongListTest, AMoveThatCannotWriteASongKeepsNothingOfItAndNamesTheSong) {
  fill();
  // Refuses updates to song 13 alone. Moving 15 to the top has to shift 13 from track 3 to 4, so
  // the move fails partway, with other songs of the side needing writes too.
  protectRecords(Tunavist.physicalName(), "UPDATE", "old.ID = 13");
  // Checked while the message is up: a transaction still open at that point would last until the
  // user answers.
  prompts.whileShown([](const rt::test::ScriptedPrompts::Shown&) { EXPECT_FALSE(rt::inTransaction()); });
  prompts.answer(rt::ButtonOk);
  auto songs = open();
  selectSong(songs->list(), 15);
  songs->list().press(QStringLiteral("MoveTop"));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Error!");
  const QString text = prompts.shown()[0].text;
  EXPECT_TRUE(text.startsWith("Record swap error: \n")) << text.toStdString();
  // The track named is 4, the number song 13 was about to get, not the 3 it has in the table. Only
  // the start and end of the message are compared.
  EXPECT_TRUE(text.endsWith("\nTunavist, TUN:KeyAlbumID\nKey Field TUN:AlbumID = 7\nKey Field TUN:Side = 1\n"
                            "Key Field TUN:TrackNumber = 4\nSection = Put Swap\n"))
      << text.toStdString();
  EXPECT_EQ(layout(), kStart);
  unprotectRecords(Tunavist.physicalName());
}

// Track 0 means the song has no place in the order. With 11 at track 0, the shift from 14 upwards
// moves 13 to track 4 and 12 to track 3, then stops, so 14 lands on track 2 and 11 is left alone.
TEST_F(AlbumSongListTest, ASongWithoutTrackEndsTheChainOfAMoveToTheTop) {
  TunavistRecord s;
  s.ID = 11;
  ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
  s.TrackNumber = 0;
  ASSERT_TRUE(Tunavist.put(s));
  auto songs = open();
  selectSong(songs->list(), 14);
  songs->list().press("MoveTop");
  EXPECT_EQ(layout(), QStringList({"1/0:11", "1/2:14", "1/3:12", "1/4:13", "1/5:15", "1/6:16", "2/1:21", "2/2:22",
                                   "2/3:23"}));
}

// The form appends the new song to side GLO:Side, and the list then moves it. After track 3, song
// 32 arrives as track 7 and ends as track 4, with 14 to 16 becoming tracks 5 to 7. If the selected
// song is on another side there is nothing to follow, and 32 stays last on its own side.
TEST_F(AlbumSongListTest, AddMovesTheNewSongInAfterTheSelectedOneOnItsSide) {
  const struct {
    const char* name;
    qint32 selected;  // 0: the list is emptied first
    quint8 side;      // GLO:Side
    QStringList after;
  } cases[] = {
      {"after track 3", 13, 1, {"1/1:11", "1/2:12", "1/3:13", "1/4:32", "1/5:14", "1/6:15", "1/7:16", "2/1:21", "2/2:22", "2/3:23"}},
      {"after the last song", 16, 1, {"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "1/7:32", "2/1:21", "2/2:22", "2/3:23"}},
      {"on another side than the selected song", 12, 2,
       {"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23", "2/4:32"}},
      {"first song of an empty album", 0, 1, {"1/1:32"}},
  };
  for (const auto& c : cases) {
    fill();
    FakeSongForm& form = fakeSongForm();
    if (c.selected == 0) {
      // The buffer must name album 9 before the list opens, as the list shows the buffer's album.
      // The next fill() puts album 7 back.
      ALB().AlbumID = 9;
      AlbumRecord empty(Album);
      empty.AlbumID = 9;
      empty.Album = "Empty";
      ASSERT_TRUE(Album.add(empty));
    }
    GLOSide() = c.side;
    auto songs = open();
    if (c.selected) selectSong(songs->list(), c.selected);
    songs->list().key(rt::key::Insert);
    ASSERT_EQ(form.calls.size(), 1u) << c.name;
    EXPECT_EQ(form.calls[0].request, rt::RequestInsert) << c.name;
    EXPECT_EQ(form.calls[0].song, 0) << c.name << ": the buffer is cleared";
    EXPECT_EQ(form.calls[0].context, AlbumSong) << c.name;
    EXPECT_EQ(layout(ALB().AlbumID), c.after) << c.name;
    EXPECT_EQ(selectedSong(songs->list()), "32") << c.name;
    songs.reset();
  }
}

TEST_F(AlbumSongListTest, CopyAddsTheSelectedSongAgainWithoutMovingIt) {
  FakeSongForm& form = fakeSongForm();
  auto songs = open();
  selectSong(songs->list(), 13);
  songs->list().press("Copy");
  ASSERT_EQ(form.calls.size(), 1u);
  EXPECT_EQ(form.calls[0].request, rt::RequestInsert);
  EXPECT_EQ(form.calls[0].song, 13) << "the song to copy is left in the buffer";
  EXPECT_EQ(layout(), QStringList({"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "1/7:32", "2/1:21",
                                   "2/2:22", "2/3:23"}));
  // Index 6 is track 7 of side 1, the new song 32; it has the title of song 13 because the form
  // was opened with that song still in the buffer.
  EXPECT_EQ(titles()[6], "Three");
}

TEST_F(AlbumSongListTest, DeleteClosesTheGapOnItsSide) {
  const struct {
    const char* name;
    qint32 deleted;
    bool trackless;  // the song has track 0
    QStringList after;
  } cases[] = {
      {"track 3 of side 1", 13, false, {"1/1:11", "1/2:12", "1/3:14", "1/4:15", "1/5:16", "2/1:21", "2/2:22", "2/3:23"}},
      {"track 1 of side 2", 21, false, {"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:22", "2/2:23"}},
      {"a song without track", 31, true, {"1/1:11", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23"}},
  };
  for (const auto& c : cases) {
    fill();
    fakeSongForm();
    // Borrows song 31 from album 8 and puts it on side 2 without a track. Deleting it must shift
    // nothing: treating 0 as an ordinary track would pull 21, 22 and 23 down to tracks 0, 1 and 2.
    if (c.trackless) {
      TunavistRecord s;
      s.ID = c.deleted;
      ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
      s.AlbumID = kAlbum;
      s.Side = 2;
      s.TrackNumber = 0;
      ASSERT_TRUE(Tunavist.put(s));
    }
    auto songs = open();
    selectSong(songs->list(), c.deleted);
    songs->list().key(rt::key::Delete);
    EXPECT_EQ(layout(), c.after) << c.name;
    songs.reset();
  }
}

// The album form starts at the first song whatever GLO:Side says, while the wizards start at their
// side and run on into later ones. Edits made before a cancel are kept, and the walk doesn't
// renumber: once song 11 has left, side 1 begins at track 2.
TEST_F(AlbumSongListTest, EditAllSongsVisitsEachSongOnceEvenWhenTheFormMovesIt) {
  const struct {
    const char* name;
    AlbumSongList::Kind kind;
    quint8 side;
    qint32 cancelAt;
    std::vector<qint32> visited;
    QStringList after;
  } cases[] = {
      {"album form, all songs", AlbumSongList::AlbumForm, 2, -1, {11, 12, 13, 14, 15, 16, 21, 22, 23},
       {"1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23", "3/1:11"}},
      {"cancelled at the third", AlbumSongList::AlbumForm, 1, 13, {11, 12, 13},
       {"1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23", "3/1:11"}},
      {"wizard, from its side on", AlbumSongList::CompilationWizard, 2, -1, {21, 22, 23}, kStart},
      {"album wizard, from its side into the later ones", AlbumSongList::AlbumWizard, 1, -1,
       {11, 12, 13, 14, 15, 16, 21, 22, 23},
       {"1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21", "2/2:22", "2/3:23", "3/1:11"}},
  };
  for (const auto& c : cases) {
    fill();
    FakeSongForm& form = fakeSongForm();
    form.cancelAt = c.cancelAt;
    // The first song is moved to a side of its own: a walk along the key would meet it again.
    form.edit = [](TunavistRecord& s) {
      if (s.ID == 11) {
        s.Side = 3;
        s.TrackNumber = 1;
      }
    };
    // Set after fill(), which puts the side back to 1, and before the list opens.
    GLOSide() = c.side;
    auto songs = open(c.kind);
    songs->list().press("EditAllSongs");
    std::vector<qint32> visited;
    for (const auto& call : form.calls) {
      visited.push_back(call.song);
      EXPECT_EQ(call.request, rt::RequestChange) << c.name;
    }
    EXPECT_EQ(visited, c.visited) << c.name;
    EXPECT_EQ(layout(), c.after) << c.name;
    songs.reset();
  }
}

TEST_F(AlbumSongListTest, SwapAndReplaceChangeTheSongsFromTheSideShownOn) {
  GLOSide() = 2;
  auto songs = open();
  // Registered before the press, because the press opens the dialog and doesn't return until it is
  // closed.
  rt::test::onNextModal([](QDialog* w) {
    rt::test::choose(w, "Within", "Title");
    rt::test::type(w, "Replace", "Live");
    rt::test::type(w, "With", "(Live)");
    rt::test::click(w, "OK");
  });
  songs->list().press("ReplaceText");
  // Titles on side 1 are untouched because GLO:Side is 2. In the last title both occurrences are
  // replaced, and the "Live" inside the inserted "(Live)" isn't replaced again.
  EXPECT_EQ(titles(), QStringList({"One", "Two", "Three", "Four", "Five", "Six", "(Live) A", "(Live) B",
                                   "(Live) and (Live)"}));

  rt::test::onNextModal([](QDialog* w) {
    rt::test::choose(w, "Within", "File Number");
    rt::test::type(w, "Replace", "F");
    rt::test::type(w, "With", "Disc ");
    rt::test::click(w, "OK");
  });
  // Song 23 is on side 2, so its change shows that replacing starts at the given side and carries
  // on into the later ones.
  GLOSide() = 1;
  songs->list().press("ReplaceText");
  TunavistRecord s;
  s.ID = 23;
  ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
  EXPECT_EQ(s.FileNumber.text(), "Disc 7");

  rt::test::onNextModal([](QDialog* w) { rt::test::click(w, "OK"); });  // nothing to find: nothing changes
  songs->list().press("ReplaceText");

  GLOSide() = 2;
  // Separators don't count in popup numbers: Add, Change, Delete and Copy are 1 to 4, which makes
  // Swap Artist/Titles 5.
  songs->list().choosePopup(5);
  // The record still holds id 23 from the earlier read, so this fetches the same song again after
  // the swap.
  ASSERT_TRUE(Tunavist.get(s, TunavistRecord::KeyID));
  EXPECT_EQ(s.Artist.text(), "(Live) and (Live)");
  EXPECT_EQ(s.Title.text(), "Beatles");
  EXPECT_EQ(titles().mid(0, 6), QStringList({"One", "Two", "Three", "Four", "Five", "Six"}));
  EXPECT_EQ(layout(), kStart);
}

TEST_F(AlbumSongListTest, ADroppedSongOfAnotherAlbumIsCopiedUnderTheNextNumber) {
  addSong(500, kOtherAlbum, 1, 2, "High");  // numbers above the count of songs are taken
  auto songs = open();
  for (const qint32 id : {12, 999}) songs->Drop(id);
  EXPECT_EQ(layout(), kStart) << "a song of this album, or one that is gone, changes nothing";
  songs->Drop(31);
  // The copy gets id 501, one above the highest id, where counting the eleven songs would give 12,
  // already in use. It keeps side 1, track 1 from song 31 and nothing is renumbered, so it shares
  // that place with song 11.
  EXPECT_EQ(layout(), QStringList({"1/1:11", "1/1:501", "1/2:12", "1/3:13", "1/4:14", "1/5:15", "1/6:16", "2/1:21",
                                   "2/2:22", "2/3:23"}));
  EXPECT_EQ(layout(kOtherAlbum), QStringList({"1/1:31", "1/2:500"})) << "the dragged song stays where it was";
  EXPECT_EQ(titles()[1], "Taxman");
  EXPECT_EQ(songs->list().rows().size(), 10u);
}

// A renumbering whose commit failed names the write, not a delete.
TEST_F(AlbumSongListTest, AFailedRenumberingCommitIsToldAsAFailedChange) {
  // Hides the fixture's own prompts, so the count below covers only what is shown from here on.
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  prompts.whileShown([](const rt::test::ScriptedPrompts::Shown&) { EXPECT_FALSE(rt::inTransaction()); });
  rt::WriteTransaction write({&Tunavist});
  ASSERT_TRUE(write.begun());
  // Posts the error without a failing write, which lets SongPutFailed() be tried directly on an
  // open transaction. It has to end that transaction before showing its message, and it returns
  // false once the user has answered.
  rt::fail(rt::err::Locked);
  EXPECT_FALSE(SongPutFailed(write));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Process PUT Error");
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("An error was experienced when making changes to the Tunavist file."));
}
