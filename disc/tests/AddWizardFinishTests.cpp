// The add wizards' finish: the album it writes or finds, one song per scratch row of the wizard's own
// instance, and a failed write that leaves nothing of the album behind.
#include <gtest/gtest.h>

#include "disc/AddWizardFinish.h"
#include "disc/tests/AddWizardFixture.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"

namespace {

using disctest::minutes;
using tvp::AddWizardKind;

constexpr qint64 kInstance = 7;

class AddWizardFinish : public disctest::AddWizardFixture {
 protected:
  void SetUp() override {
    AddWizardFixture::SetUp();
    tvp::ThreadInstance() = kInstance;
    // The box that adds the album is ticked by default; the table of album cases sets it anew for
    // each case.
    tvp::AppSettings.AutoAddToAlbums = "1";
  }
  static void emptyAlbums() {
    // Clears the albums alone. Songs stay, so a test that calls this between runs must expect the
    // earlier runs' songs.
    tvp::AlbumRecord a;
    rt::Cursor c(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
    c.setStart();
    while (c.next(a)) ASSERT_TRUE(tvp::Album.remove(a));
  }
  // The form record as a wizard leaves it in the song buffer.
  static void formRecord(const QString& artist, const QString& album, qint32 id = 0) {
    tvp::TunavistRecord& tun = tvp::TUN();
    tun.clear();
    // The song number the wizard starts from when it numbers the new songs; 0 stands for a form
    // without one.
    tun.ID = id;
    tun.Artist = artist;
    tun.Album = album;
    tun.Media = "LP";
    tun.FileNumber = "F-12";
    tun.ReleaseDate = 1969;
    tun.CategoryID = 3;
    tun.Side = 1;
    tun.Notes = "Recorded live";
  }
};

TEST_F(AddWizardFinish, WritesTheAlbumAndOneSongPerRowOfItsOwnInstanceInTrackOrder) {
  // Ten songs without an album take the numbers 1 to 10, so the wizard's first free number is 11.
  for (int id = 1; id <= 10; ++id) addSong(id, 0, 1, 1, QStringLiteral("Old %1").arg(id));
  addRow(kInstance, 1, 1, "A", minutes(3, 25));
  // The empty title makes the wizard name the song after its track, "Track 2".
  addRow(kInstance, 1, 2, "");
  addRow(kInstance, 2, 1, "C", minutes(4, 0));
  // A row of instance 8 must neither become a song nor be removed with the others.
  addRow(kInstance + 1, 1, 1, "Another wizard's");
  formRecord("Artist", "Album");
  tvp::ALB().CDIdentifier = "0312345";

  ASSERT_TRUE(tvp::FinishAddWizard(AddWizardKind::SingleArtist));

  EXPECT_EQ(albumTexts(), QStringList({"1 Artist - Album"}));
  // Skips the ten old songs. The lines show number, album and track but not the side, so the row
  // of side 2 appears as "1/1" again, after both rows of side 1.
  const QStringList written = songTexts().mid(10);
  EXPECT_EQ(written, QStringList({"11: 1/1 A by Artist [" + QString::number(minutes(3, 25)) + " 03:25]",
                                  "12: 1/2 Track 2 by Artist [0 ]",
                                  "13: 1/1 C by Artist [" + QString::number(minutes(4, 0)) + " 04:00]"}))
      << "the first song tries 0 as 1, which is taken, and moves on from the number of songs";
  // The last song is read back in full to show that the form's common fields reach songs beyond
  // the first.
  tvp::TunavistRecord s;
  s.ID = 13;
  ASSERT_TRUE(tvp::Tunavist.get(s, tvp::TunavistRecord::KeyID));
  EXPECT_EQ(s.Media.text(), "LP");
  EXPECT_EQ(s.FileNumber.text(), "F-12");
  EXPECT_EQ(s.ReleaseDate, 1969);
  EXPECT_EQ(s.CategoryID, 3);
  EXPECT_EQ(s.Notes.text(), "Recorded live");
  // A successful finish uses up the wizard's own rows, and those of the other instance stay.
  EXPECT_TRUE(rowsOf(kInstance).isEmpty());
  EXPECT_EQ(rowsOf(kInstance + 1), QStringList({"1/1 Another wizard's"}));

  const tvp::AlbumRecord& alb = tvp::ALB();
  EXPECT_EQ(alb.CDIdentifier.text(), "0312345");
  EXPECT_EQ(alb.Media.text(), "LP");
  EXPECT_EQ(alb.FileNumber.text(), "F-12");
  EXPECT_EQ(alb.ReleaseDate, 1969);
  EXPECT_EQ(alb.CategoryID, 3);
  EXPECT_EQ(alb.Notes.text(), "Recorded live");
  // The rows add up to 7 minutes 25 seconds, yet the total time stays 0: it is not summed from the
  // rows.
  EXPECT_EQ(alb.TotalTime, 0);
  EXPECT_TRUE(alb.XCCD.isBlank());
  EXPECT_EQ(tvp::TUN().Album.text(), "Album") << "the form record is back in the buffer";
  EXPECT_TRUE(prompts.shown().empty());
}

// The numbers after the form record's are taken far beyond the number of songs: the songs take the
// numbers after the highest, however long the run of taken ones.
TEST_F(AddWizardFinish, SongsWhoseNumbersAreTakenTakeTheNumbersAfterTheHighest) {
  {
    // The run from 10001 to 20001 holds 10001 songs. They are written in one transaction, which is
    // committed before the wizard writes its own.
    rt::WriteTransaction write({&tvp::Tunavist});
    ASSERT_TRUE(write.begun());
    for (int id = 10001; id <= 20001; ++id) addSong(id, 0, 1, 1, QStringLiteral("Old %1").arg(id));
    ASSERT_TRUE(write.commit());
  }
  addRow(kInstance, 1, 1, "A");
  addRow(kInstance, 1, 2, "B");
  // The form starts at 10001, the first number of the taken run, so the wizard has to get past the
  // whole of it.
  formRecord("Artist", "Album", 10001);

  ASSERT_TRUE(tvp::FinishAddWizard(AddWizardKind::SingleArtist));

  // Skipping the 10001 old songs leaves the two new ones, numbered on from 20001, the highest
  // taken.
  EXPECT_EQ(songTexts().mid(10001), QStringList({"20002: 1/1 A by Artist [0 ]", "20003: 1/2 B by Artist [0 ]"}));
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(AddWizardFinish, TheAlbumStepByWhatTheCatalogueAlreadyHolds) {
  const struct {
    const char* name;
    AddWizardKind kind;
    bool autoAdd;
    std::vector<std::tuple<qint32, QString, QString, QString>> albums;  // id, artist, title, CD identity
    QStringList albumsAfter;
    // The album number the song must carry; 0 means that it is stored without an album, which
    // still counts as a successful finish.
    qint32 songAlbum;
    // The text of the one message expected, or null when the wizard must stay silent.
    const char* warning;
  } cases[] = {
      {"an empty album table", AddWizardKind::SingleArtist, true, {}, {"1 Artist - Album"}, 1, nullptr},
      {"a title clash", AddWizardKind::SingleArtist, true, {{4, "Artist", "Album", ""}},
       {"4 Artist - Album", "5 Artist - Album (Copy)"}, 5, nullptr},
      {"a clash with the copy too", AddWizardKind::SingleArtist, true,
       {{4, "Artist", "Album", ""}, {5, "Artist", "Album (Copy)", ""}},
       {"4 Artist - Album", "5 Artist - Album (Copy)"}, 0,
       "The artist and album information is a duplicate of information already in the database"},
      {"box cleared, the album exists", AddWizardKind::SingleArtist, false, {{4, "Artist", "Album", ""}},
       {"4 Artist - Album"}, 4, nullptr},
      {"box cleared, no such album", AddWizardKind::SingleArtist, false, {{4, "Other", "Album", ""}},
       {"4 Other - Album"}, 0, nullptr},
      {"a compilation", AddWizardKind::Compilation, true, {}, {"1 Various - Album"}, 1, nullptr},
      {"a compilation, box cleared", AddWizardKind::Compilation, false,
       {{4, "Artist", "Album", ""}, {6, "Various", "Album", ""}}, {"4 Artist - Album", "6 Various - Album"}, 6,
       nullptr},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so the captions checked at the end belong to this case alone.
    rt::test::ScriptedPrompts script;
    if (c.warning) script.answer(rt::ButtonOk);
    // The cases share one database. Albums must go because the clashes depend on them; songs pile
    // up, which is why the last song is the one examined.
    emptyAlbums();
    for (const auto& [id, artist, title, cd] : c.albums) addAlbum(id, artist, title, cd);
    // The same row can be added again each time because the finish before it removed its rows.
    addRow(kInstance, 1, 1, "One", 0, "Track artist");
    formRecord("Artist", "Album");
    tvp::AppSettings.AutoAddToAlbums = c.autoAdd ? "1" : "";

    ASSERT_TRUE(tvp::FinishAddWizard(c.kind)) << c.name;

    EXPECT_EQ(albumTexts(), c.albumsAfter) << c.name;
    const QStringList songs = songTexts();
    ASSERT_FALSE(songs.isEmpty()) << c.name;
    // A compilation's song keeps the artist of its row, while a single-artist album gives the
    // form's artist to the song.
    const QString artist = c.kind == AddWizardKind::Compilation ? "Track artist" : "Artist";
    // The song number grows from case to case, so the text is compared from behind the first ": ".
    // The blank at the end of the pattern makes the artist match as a whole.
    EXPECT_TRUE(songs.back().section(": ", 1).startsWith(QStringLiteral("%1/1 One by %2 ").arg(c.songAlbum).arg(artist)))
        << c.name << ": " << songs.back().toStdString();
    EXPECT_EQ(script.captions(), c.warning ? QStringList({"Warning"}) : QStringList()) << c.name;
    if (c.warning) EXPECT_EQ(script.shown().front().text, c.warning) << c.name;
  }
}

TEST_F(AddWizardFinish, ACDIdentityAnotherAlbumHoldsIsLeftBlank) {
  // The new album follows the highest number and becomes 3. It is stored despite the clash, with
  // just its CD identity dropped, and no track rows are needed for that.
  addAlbum(2, "Someone", "Else", "0312345");
  formRecord("Artist", "Album");
  tvp::ALB().CDIdentifier = "0312345";
  ASSERT_TRUE(tvp::FinishAddWizard(AddWizardKind::SingleArtist));
  tvp::AlbumRecord a;
  a.AlbumID = 3;
  ASSERT_TRUE(tvp::Album.get(a, tvp::AlbumRecord::KeyAlbumID));
  EXPECT_TRUE(a.CDIdentifier.isBlank());
}

TEST_F(AddWizardFinish, AFailedWritePartWayStoresNothingAndKeepsTheRows) {
  addSong(1, 0, 1, 1, "Old");
  addRow(kInstance, 1, 1, "A");
  addRow(kInstance, 1, 2, "B");
  addRow(kInstance, 1, 3, "C");
  // Refusing the second of three songs makes the failure come after "A" has had its turn, so the
  // checks below show that the earlier writes are undone as well.
  refuseSongTitled("B");
  formRecord("Artist", "Album", 1);
  prompts.answer(rt::ButtonOk);

  EXPECT_FALSE(tvp::FinishAddWizard(AddWizardKind::SingleArtist));

  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Error!");
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("Error adding to music database from Wizard:  "));
  EXPECT_TRUE(prompts.shown()[0].text.contains("File System Error")) << prompts.shown()[0].text.toStdString();
  EXPECT_TRUE(prompts.shown()[0].text.endsWith("Nothing of the album was stored; its tracks are kept in the wizard."));
  EXPECT_TRUE(albumTexts().isEmpty()) << "no album without its songs";
  // The old song alone remains: "A" was taken back and "C" was not stored.
  EXPECT_EQ(songTexts(), QStringList({"1: 0/1 Old by  [0 ]"})) << "no song of the album";
  // All three rows are still there, so the user can finish the wizard again.
  EXPECT_EQ(rowsOf(kInstance), QStringList({"1/1 A", "1/2 B", "1/3 C"}));
  // The form record returns to the song buffer after a failure too, as it does after a success.
  EXPECT_EQ(tvp::TUN().Album.text(), "Album");
}

}  // namespace
