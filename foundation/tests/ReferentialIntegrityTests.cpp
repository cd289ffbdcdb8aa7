// Deletes and key changes between two stations: this one changes records through the integrity
// operations, the other one (its own connections to the same files, or a process of its own) put the
// records there and looks at what is stored afterwards.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "foundation/OpenDataFile.h"
#include "foundation/ReferentialIntegrity.h"
#include "foundation/Tables.h"
#include "foundation/tests/FileFaults.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/StepClock.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace {

using namespace tvp;

// The other station's tables: the same declarations on connections of its own.
struct OtherStation {
  rt::Table songs{"Tunavist", "TUN", "tvpdata", 8, TunavistRecord::layout()};
  rt::Table albums{"Album", "ALB", "tvpalbum", 4, AlbumRecord::layout()};
  rt::Table categories{"Categories", "CAT", "TVPCAT", 1, CategoriesRecord::layout()};
  rt::Table media{"Media", "MED", "tvpmedia", 1, MediaRecord::layout()};
  rt::Table playlists{"PlaylistMaster", "PLD", "tvpplist", 1, PlaylistMasterRecord::layout()};
  rt::Table entries{"PlaylistDetails", "PLA", "tvppldet", 2, PlaylistDetailsRecord::layout()};

  // Opens all six tables up front. A failure is reported with the table and the error but does not
  // stop the constructor, because googletest's fatal assertions return from the function and
  // cannot be used in one.
  OtherStation() {
    for (rt::Table* t : {&songs, &albums, &categories, &media, &playlists, &entries})
      EXPECT_TRUE(t->open()) << t->label().toStdString() << ": " << rt::errorMessage().toStdString();
  }

  // The track is the last two digits of the number, so song 503 gets track 3 and song 700 track 0;
  // this also keeps it within a quint8.
  void addSong(qint32 id, qint32 album, const char* medium = "CD", qint32 category = 0, quint8 side = 1) {
    test::addSong({.id = id, .albumId = album, .side = side, .track = quint8(id % 100),
                   .title = QStringLiteral("Song %1").arg(id), .media = medium, .category = category},
                  songs);
  }
  // Returns where the record is stored, so that a test can read the album by position instead of
  // by its number.
  rt::Position addAlbum(qint32 id, qint64 category = 0) {
    return test::addAlbum({.id = id, .title = QStringLiteral("Album %1").arg(id), .media = "CD", .category = category},
                          albums)
        .position();
  }
  void addCategory(qint64 id, const char* name) { test::addCategory(id, name, categories); }
  void addMedium(const char* name) { test::addMedium(name, media); }
  void addPlaylist(qint32 id, std::initializer_list<qint64> songIds) {
    test::addPlaylist(id, QStringLiteral("List %1").arg(id), songIds, playlists, entries);
  }

  // Every record of a table as "field=value" texts of one field, in the order of a key.
  QStringList values(rt::Table& t, int key, const char* field) { return rt::test::fieldValues(t, key, field); }
  QStringList songIds() { return values(songs, TunavistRecord::KeyID, "ID"); }
  // Gives one number for each entry, not for each playlist: a list of three songs and one of a
  // single song read as 1, 1, 1, 2.
  QStringList entryLists() { return values(entries, PlaylistDetailsRecord::KeyPlaylistID, "PlaylistID"); }
};

struct Integrity : ::testing::Test {
  // This station's tables are registered and taken into use before the other station opens its own
  // connections to the same files. Each table thus starts a test with a use count of one.
  void SetUp() override {
    RegisterTables();
    for (rt::Table* t : mine) UseTable(*t);
    other = std::make_unique<OtherStation>();
    // A warning only tells: the operation's transaction has ended, through its handle, before it shows.
    prompts.whileShown([](const rt::test::ScriptedPrompts::Shown& s) {
      EXPECT_FALSE(rt::inTransaction()) << s.caption.toStdString() << " shown in a transaction";
    });
  }
  // The other station closes first, then each use taken in SetUp is given back. The last check
  // fails a test that queued an answer for a prompt that never came.
  void TearDown() override {
    other.reset();
    for (rt::Table* t : mine) ReleaseTable(*t);
    EXPECT_TRUE(prompts.done());
  }

  // Reads a record into this thread's buffer as a list does before it calls a form: change detection armed.
  template <class R>
  void load(rt::Table& t, R& buffer, int key) {
    // The caller has already put the wanted key value into the buffer. watch() comes before get(),
    // so that the version read here is the one a later update or delete is compared with.
    t.watch();
    ASSERT_TRUE(t.get(buffer, key)) << rt::errorMessage().toStdString();
  }

  // Declared first and therefore destroyed last, after the scripted prompts and the other station
  // that work inside it.
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  // These are the program's own shared tables, the ones the integrity operations work on, so a
  // test fills their buffers through functions such as ALB() or PLD() before it calls an
  // operation.
  const std::vector<rt::Table*> mine{&Tunavist, &Album, &Categories, &Media, &PlaylistMaster, &PlaylistDetails};
  std::unique_ptr<OtherStation> other;
};

TEST_F(Integrity, DeletingAPlaylistRemovesAllItsEntriesOrNone) {
  other->addPlaylist(1, {11, 12, 13});
  other->addPlaylist(2, {11});
  PLD().PlaylistID = 1;
  load(PlaylistMaster, PLD(), PlaylistMasterRecord::KeyPlaylistID);

  // Makes the store refuse the delete of the second entry only. The operation then fails halfway,
  // with work already done that it has to take back.
  protectRecords(box.path("tvppldet.tps"), "DELETE", "old.PlaylistSeq = 2");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(RIDeletePlaylistMaster(), RIFailed);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Delete Operation Error");
  EXPECT_TRUE(prompts.shown()[0].text.endsWith("from the file PlaylistDetails.")) << prompts.shown()[0].text.toStdString();
  EXPECT_EQ(other->playlists.records(), 2);
  EXPECT_EQ(other->entryLists(), (QStringList{"1", "1", "1", "2"})) << "the first entry's delete was rolled back";

  // The buffer is not loaded again: a failed delete leaves the record in a state from which the
  // same call can be repeated.
  unprotectRecords(box.path("tvppldet.tps"));
  EXPECT_EQ(RIDeletePlaylistMaster(), RIDone);
  EXPECT_EQ(other->values(other->playlists, PlaylistMasterRecord::KeyPlaylistID, "PlaylistID"), QStringList{"2"});
  EXPECT_EQ(other->entryLists(), QStringList{"2"});
  // The one remaining use is the one from SetUp.
  EXPECT_EQ(FileUseCount(PlaylistDetails), 1) << "the delete gives back the use it took";
}

TEST_F(Integrity, AnAlbumIsDeletedWithItsSongsUnlessOneIsInAPlaylist) {
  other->addAlbum(5);
  // Only the last of the three songs goes into a playlist, so the refusal must also protect 501
  // and 502, which nothing refers to.
  for (qint32 id : {501, 502, 503}) other->addSong(id, 5);
  other->addSong(601, 6);
  other->addSong(700, 0);  // a song of no album
  other->addPlaylist(1, {503});

  ALB().AlbumID = 5;
  load(Album, ALB(), AlbumRecord::KeyAlbumID);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(RIDeleteAlbum(), RIFailed);
  // The refusal names PlaylistDetails, a table two steps away: the album owns the song and the
  // song is held by the entry.
  EXPECT_EQ(prompts.captions(), QStringList{"Referential Integrity Delete Error"});
  EXPECT_EQ(prompts.shown()[0].text,
            "This record is referenced from the file PlaylistDetails.  This record cannot be deleted while these "
            "references exist.");
  EXPECT_EQ(other->albums.records(), 1);
  EXPECT_EQ(other->songIds(), (QStringList{"501", "502", "503", "601", "700"}));

  // Deleting the playlist removes the entry that held song 503. ALB() is untouched by this, so the
  // album's delete can be repeated from the same buffer.
  PLD().PlaylistID = 1;
  load(PlaylistMaster, PLD(), PlaylistMasterRecord::KeyPlaylistID);
  ASSERT_EQ(RIDeletePlaylistMaster(), RIDone);
  EXPECT_EQ(RIDeleteAlbum(), RIDone);
  EXPECT_EQ(other->albums.records(), 0);
  // Song 601 belongs to album 6 and song 700 to none; both must outlive the delete of album 5.
  EXPECT_EQ(other->songIds(), (QStringList{"601", "700"}));

  // An album numbered 0 has no songs: number 0 is what songs of no album hold.
  const rt::Position numberless = other->addAlbum(0);
  // Read by position, with the place addAlbum() returned, rather than through the number key.
  ASSERT_TRUE(Album.get(ALB(), numberless));
  EXPECT_EQ(RIDeleteAlbum(), RIDone);
  // If the delete looked for songs with the album's number here, it would take song 700 along.
  EXPECT_EQ(other->songIds(), (QStringList{"601", "700"}));
}

TEST_F(Integrity, RenamingAMediumRewritesEverySongOfItInAnyLetterCase) {
  other->addMedium("CD");
  other->addMedium("Tape");
  other->addAlbum(5);
  // Three spellings of one medium, one with an album and one without; the key compares them as
  // equal, so all of them have to follow the rename.
  other->addSong(1, 5, "CD");
  other->addSong(2, 5, "cd");
  other->addSong(3, 0, "Cd");
  other->addSong(4, 0, "Tape");

  MED().Media = "CD";
  load(Media, MED(), MediaRecord::KeyMedia);
  // The snapshot has to be taken after the read and before the edit. It keeps the old key "CD", by
  // which the songs are found once the buffer holds the new name.
  RIKeySnapshot key = RISaveKeyMedia();
  MED().Media = "Compact Disc";
  EXPECT_EQ(RIUpdateMedia(key, true), RIDone);
  // In the order of the song numbers: songs 1 to 3 take the new name in its exact spelling, song 4
  // keeps "Tape".
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "Media"),
            (QStringList{"Compact Disc", "Compact Disc", "Compact Disc", "Tape"}));
  EXPECT_EQ(other->values(other->media, MediaRecord::KeyMedia, "Media"), (QStringList{"Compact Disc", "Tape"}));
  EXPECT_EQ(other->values(other->albums, AlbumRecord::KeyAlbumID, "Media"), QStringList{"CD"}) << "albums are not tied";

  // A medium whose only song spells it differently is still in use; one without songs goes.
  other->addMedium("LP");
  // The song says "lp" and the medium "LP". A comparison that heeds case would find no song and
  // let the medium go.
  other->addSong(5, 0, "lp");
  MED().Media = "LP";
  load(Media, MED(), MediaRecord::KeyMedia);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(RIDeleteMedia(), RIFailed);
  EXPECT_TRUE(prompts.shown().back().text.startsWith("This record is referenced from the file Tunavist."));
  other->addMedium("DVD");
  MED().Media = "DVD";
  load(Media, MED(), MediaRecord::KeyMedia);
  // No song uses "DVD", so the reference check passes and the failure comes from the store itself.
  // That is why the caption differs from the refusal of a medium in use.
  protectRecords(box.path("tvpmedia.tps"), "DELETE", "old.Media = 'DVD'");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(RIDeleteMedia(), RIFailed);
  EXPECT_EQ(prompts.shown().back().caption, "Delete Operation Error");
  EXPECT_TRUE(prompts.shown().back().text.endsWith("from the file Media."));
  unprotectRecords(box.path("tvpmedia.tps"));
  EXPECT_EQ(RIDeleteMedia(), RIDone);
  // "LP" is still there because song 5 holds it; only the unused "DVD" went.
  EXPECT_EQ(other->values(other->media, MediaRecord::KeyMedia, "Media"), (QStringList{"Compact Disc", "LP", "Tape"}));
}

TEST_F(Integrity, ACategoryAlbumsUseKeepsItsNumberAndOneOnlySongsUseCarriesItsNewNumberToThem) {
  other->addCategory(5, "Rock");
  other->addCategory(7, "Jazz");
  other->addAlbum(1, 5);
  other->addSong(10, 1, "CD", 5);
  // Category 7 is used by two songs and no album, category 5 by an album and by one of its songs.
  // That difference decides whether a new number is refused or passed on.
  other->addSong(20, 0, "CD", 7);
  other->addSong(21, 0, "CD", 7);

  CAT().CategoryID = 5;
  load(Categories, CAT(), CategoriesRecord::KeyCategoryID);
  RIKeySnapshot rock = RISaveKeyCategories();
  CAT().CategoryID = 6;
  CAT().Category = "Rock and Roll";
  prompts.answer(rt::ButtonOk);
  // An album with the category blocks the new number, so the whole write is refused, the changed
  // name included.
  EXPECT_EQ(RIUpdateCategories(rock, true), RIFailed);
  EXPECT_EQ(prompts.captions(), QStringList{"Referential Integrity Update Error"});
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("This record is referenced from the file Album."));
  EXPECT_EQ(CAT().CategoryID, 5) << "the number is reset in the form";
  EXPECT_EQ(CAT().Category.text(), "Rock and Roll") << "the other edits stay in the form";
  // Listed by number, so 5 comes before 7; "Rock" shows that the new name was not stored along the
  // way.
  EXPECT_EQ(other->values(other->categories, CategoriesRecord::KeyCategoryID, "Category"), (QStringList{"Rock", "Jazz"}));
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "CategoryID"), (QStringList{"5", "7", "7"}));

  // The form's retry writes the rest of the edit: the refused write left no trace of a change.
  EXPECT_EQ(RIUpdateCategories(rock, true), RIDone);
  // With the number back at 5 only the name differs, and a change of name touches no other table.
  EXPECT_EQ(other->values(other->categories, CategoriesRecord::KeyCategoryID, "Category"),
            (QStringList{"Rock and Roll", "Jazz"}));

  CAT().CategoryID = 7;
  load(Categories, CAT(), CategoriesRecord::KeyCategoryID);
  RIKeySnapshot jazz = RISaveKeyCategories();
  CAT().CategoryID = 8;
  EXPECT_EQ(RIUpdateCategories(jazz, true), RIDone);
  EXPECT_EQ(other->values(other->categories, CategoriesRecord::KeyCategoryID, "CategoryID"), (QStringList{"5", "8"}));
  // Songs 20 and 21 went from 7 to 8 with their category, while song 10 stays with 5.
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "CategoryID"), (QStringList{"5", "8", "8"}));

  struct Case {
    qint64 category;
    // The table that the refusal must name. Category 5 is used by album 1 and by song 10, yet
    // Album is the one reported; category 8 is held by songs alone.
    const char* refusedBy;
  } const deletes[] = {{5, "Album"}, {8, "Tunavist"}};
  for (const Case& c : deletes) {
    CAT().CategoryID = c.category;
    load(Categories, CAT(), CategoriesRecord::KeyCategoryID);
    prompts.answer(rt::ButtonOk);
    EXPECT_EQ(RIDeleteCategories(), RIFailed) << c.category;
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("from the file %1.").arg(c.refusedBy))) << c.category;
  }
  EXPECT_EQ(other->categories.records(), 2);
}

TEST_F(Integrity, AnAlbumsNewNumberGoesToItsSongsTogetherWithTheAlbumOrNotAtAll) {
  other->addAlbum(5);
  other->addSong(1, 5, "CD", 0, 1);
  other->addSong(2, 5, "CD", 0, 2);
  // Song 3 belongs to another album and has to keep its 6 through every step.
  other->addSong(3, 6);
  ALB().AlbumID = 5;
  load(Album, ALB(), AlbumRecord::KeyAlbumID);
  // Keeps number 5. The buffer gets 9 next, so the snapshot is then the only thing on this station
  // that still tells which songs belong to the album.
  RIKeySnapshot key = RISaveKeyAlbum();
  ALB().AlbumID = 9;

  // Only song 2 refuses the change, so anything already written for the album or for song 1 has to
  // be rolled back.
  protectRecords(box.path("tvpdata.tps"), "UPDATE", "old.ID = 2");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(RIUpdateAlbum(key, true), RIFailed);
  EXPECT_EQ(prompts.captions(), QStringList{"Update Operation Error"});
  EXPECT_TRUE(prompts.shown()[0].text.endsWith("Probable Cause: Tunavist.")) << prompts.shown()[0].text.toStdString();
  EXPECT_EQ(other->values(other->albums, AlbumRecord::KeyAlbumID, "AlbumID"), QStringList{"5"});
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "AlbumID"), (QStringList{"5", "5", "6"}));
  EXPECT_EQ(ALB().AlbumID, 9) << "the form keeps the user's number for a retry";

  unprotectRecords(box.path("tvpdata.tps"));
  // The failed try left the snapshot usable: the same key still leads to songs 1 and 2, and both
  // move to 9.
  EXPECT_EQ(RIUpdateAlbum(key, true), RIDone);
  EXPECT_EQ(other->values(other->albums, AlbumRecord::KeyAlbumID, "AlbumID"), QStringList{"9"});
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "AlbumID"), (QStringList{"9", "9", "6"}));

  // A number another album has is refused by the album's own key; nothing moves.
  other->addAlbum(12);
  ALB().AlbumID = 12;
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(RIUpdateAlbum(key, true), RIFailed);
  EXPECT_EQ(prompts.shown().back().caption, "Update Operation Error");
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "AlbumID"), (QStringList{"9", "9", "6"}));
}

TEST_F(Integrity, TwoFormsOfOneTableKeepTheirOwnSnapshots) {
  other->addMedium("CD");
  other->addMedium("LP");
  other->addSong(1, 0, "CD");
  other->addSong(2, 0, "LP");

  MED().Media = "CD";
  load(Media, MED(), MediaRecord::KeyMedia);
  RIKeySnapshot first = RISaveKeyMedia();
  // Both forms share the one buffer of the table, so the first form's record is set aside before
  // the second one is read into it.
  const std::unique_ptr<rt::Record> firstRecord = MED().clone();
  MED().Media = "LP";
  load(Media, MED(), MediaRecord::KeyMedia);
  RIKeySnapshot second = RISaveKeyMedia();

  // Brings the first form's record back, as happens when the user returns to that form. The rename
  // then has to use first, not the snapshot taken last.
  MED().assign(*firstRecord);
  MED().Media = "MiniDisc";
  EXPECT_EQ(RIUpdateMedia(first, true), RIDone);
  // Had the second snapshot replaced the first, the rename would have looked for "LP" and changed
  // song 2 instead of song 1.
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "Media"), (QStringList{"MiniDisc", "LP"}));
  EXPECT_EQ(second.key().toText(), "LP");
}

TEST_F(Integrity, AStaleUpdateReportsTheConflictAndLeavesTheStoredVersionInTheBuffer) {
  struct Case {
    // Chooses the wording only: with either value the save is refused and the buffer ends up with
    // the stored version.
    bool showChanges;
    const char* caption;
    const char* text;
  } const cases[] = {
      {true, "Record Was Not Updated",
       "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or Ctrl+' "
       "to recall your changes."},
      {false, "Update Operation Error", "This record was changed by another station."},
  };
  other->addSong(1, 0);
  TunavistRecord theirs(other->songs);
  theirs.ID = 1;
  // Reads the song again before each change, so the other station always writes on top of the
  // latest stored version and never runs into a conflict itself.
  auto changeTheirs = [&](const QString& title) {
    ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
    theirs.Title = title;
    ASSERT_TRUE(other->songs.put(theirs));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TUN().ID = 1;
    load(Tunavist, TUN(), TunavistRecord::KeyID);
    RIKeySnapshot key = RISaveKeyTunavist();

    // The re-read record is watched again, so a second change by the other station is caught too.
    for (const char* title : {"theirs", "theirs again"}) {
      // In the first round the store goes to "theirs", the save of "mine" is refused and the
      // buffer shows "theirs". The second round repeats this from the re-read record. The second
      // case starts from a stored "mine after all", so "theirs" is a real change there too.
      changeTheirs(QString::fromLatin1(title));
      TUN().Title = "mine";
      prompts.answer(rt::ButtonOk);
      EXPECT_EQ(RIUpdateTunavist(key, c.showChanges), RIChangedElsewhere);
      EXPECT_EQ(prompts.shown().back().caption, c.caption);
      EXPECT_EQ(prompts.shown().back().text, c.text);
      EXPECT_EQ(TUN().Title.text(), title);
    }

    TUN().Title = "mine after all";
    // Nobody has changed the song since the last conflict, so the re-read version still matches
    // and the save goes through.
    EXPECT_EQ(RIUpdateTunavist(key, c.showChanges), RIDone);
    ASSERT_TRUE(other->songs.get(theirs, TunavistRecord::KeyID));
    EXPECT_EQ(theirs.Title.text(), "mine after all");
  }
}

TEST_F(Integrity, AfterAConflictTheStoredKeyIsTheOneTheNextSaveCarriesOn) {
  other->addMedium("CD");
  other->addSong(1, 0, "CD");
  MED().Media = "CD";
  load(Media, MED(), MediaRecord::KeyMedia);
  RIKeySnapshot key = RISaveKeyMedia();

  // The other station renames the medium with its songs while this form is open.
  MediaRecord theirs(other->media);
  theirs.Media = "CD";
  ASSERT_TRUE(other->media.get(theirs, MediaRecord::KeyMedia));
  theirs.Media = "DVD";
  ASSERT_TRUE(other->media.put(theirs));
  TunavistRecord song(other->songs);
  song.ID = 1;
  ASSERT_TRUE(other->songs.get(song, TunavistRecord::KeyID));
  song.Media = "DVD";
  ASSERT_TRUE(other->songs.put(song));

  MED().Media = "MiniDisc";
  prompts.answer(rt::ButtonOk);
  // The conflict does two things: it puts the stored "DVD" into the buffer and moves the
  // snapshot's key from "CD" to "DVD".
  EXPECT_EQ(RIUpdateMedia(key, true), RIChangedElsewhere);
  EXPECT_EQ(MED().Media.text(), "DVD");
  MED().Media = "Blu-ray";
  EXPECT_EQ(RIUpdateMedia(key, true), RIDone);
  // With the old key the save would have looked for songs on "CD", found none and left song 1 on
  // "DVD", a medium that no longer exists.
  EXPECT_EQ(other->values(other->songs, TunavistRecord::KeyID, "Media"), QStringList{"Blu-ray"});
}

TEST_F(Integrity, AnOperationThatCannotBeginWithinTwoSecondsChangesNothing) {
  other->addPlaylist(1, {11});
  PLD().PlaylistID = 1;
  load(PlaylistMaster, PLD(), PlaylistMasterRecord::KeyPlaylistID);
  // The station of this process makes way, since a forked process plays the other station here.
  other.reset();

  // One pipe for each direction: over ready the child tells that it holds its transaction, over
  // release the parent tells it to let go.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t station = fork();
  if (station == 0) {
    OtherStation mine;
    char c = 1;
    rt::WriteTransaction held({&mine.playlists, &mine.entries});
    // The byte goes out only if the transaction has begun. The read then blocks, which keeps the
    // transaction open for as long as the parent needs it.
    const bool ok = held.begun() && write(ready[1], &c, 1) == 1 && read(release[0], &c, 1) == 1;
    // Ended by hand because _exit() runs no destructors. It also skips the exit handlers and the
    // rest of the test, which belong to the parent.
    held.rollback();
    _exit(ok ? 0 : 1);
  }
  char c = 0;
  // Waits for the child's byte, so the delete cannot start before the other station really holds
  // the tables.
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  prompts.answer(rt::ButtonOk);
  {
    // Lives only in this block, so its time covers the delete alone; the 2000 are milliseconds.
    rt::test::StepClock clock;
    EXPECT_EQ(RIDeletePlaylistMaster(), RIFailed);
    EXPECT_EQ(clock.now(), 2000) << "the delete waits two seconds for the other station before it gives up";
  }
  EXPECT_EQ(prompts.captions(), QStringList{"Transaction Framing Error"});
  // The failure is reported as one of beginning the transaction, before any record was touched,
  // and not as a failed delete.
  EXPECT_TRUE(prompts.shown()[0].text.endsWith("attempting to frame the delete transaction on PlaylistMaster.  Delete "
                                               "transaction cancelled."))
      << prompts.shown()[0].text.toStdString();

  ASSERT_EQ(write(release[1], &c, 1), 1);
  int status = 0;
  waitpid(station, &status, 0);
  // Exit code 0 confirms that the child had its transaction and was released by the parent's byte
  // rather than ending early.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  // Opened again both to look at what is stored and to show that the tables are free once more.
  other = std::make_unique<OtherStation>();
  EXPECT_EQ(other->playlists.records(), 1);
  EXPECT_EQ(other->entryLists(), QStringList{"1"});
}

}  // namespace
