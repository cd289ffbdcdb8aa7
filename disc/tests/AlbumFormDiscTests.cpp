// The album form's disc commands over the scripted drive: the disc fills the album in the buffer and the
// songs of its side; the album itself is stored only by the form's OK.
#include <gtest/gtest.h>

#include "catalogue/AlbumForm.h"
#include "disc/CDDBDiscID.h"
#include "disc/Register.h"
#include "disc/tests/DiscFixture.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::ALB;

class AlbumFormDisc : public disctest::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    tvp::registerDiscProcedures();
    tvp::AlbumRecord& album = ALB();
    album.AlbumID = 3;
    album.Artist = "Artist";
    album.Album = "Album";
    album.Media = "CD";
    album.FileNumber = "F1";
  }
};

TEST_F(AlbumFormDisc, ReadCDInformationIdentifiesTheAlbumAndAddsOrUpdatesOneSongPerTrack) {
  const rt::DiscToc toc = disctest::discOf(3);
  cd.drive().insert(toc);
  addSong(5, 3, 1, 1, "Kept");
  addSong(6, 3, 2, 1, "Side two");
  tvp::AlbumForm form(rt::RequestChange);
  int songsChanged = 0;
  QObject::connect(&form, &tvp::AlbumForm::songsChanged, [&] { ++songsChanged; });
  ASSERT_TRUE(tvp::AlbumForm::canReadDisc());

  form.ReadCDInformation();

  const tvp::AlbumRecord& album = ALB();
  EXPECT_FALSE(album.CDIdentifier.isBlank());
  qint32 playingTime = 0;
  EXPECT_EQ(album.XCCD.text(), tvp::CDDBDiscID(tvp::PQUEUE(), playingTime));
  EXPECT_EQ(album.XCCD.text().size(), 8);
  EXPECT_TRUE(album.CDDBString.text().startsWith(album.XCCD.text() + " 3 150 "));
  EXPECT_EQ(album.TotalTime, playingTime) << "the playing time of the disc id";
  EXPECT_EQ(titles(3), QStringList({"1/1 Kept by ", "1/2 Track 2 by Artist", "1/3 Track 3 by Artist",
                                    "2/1 Side two by "}));
  for (const tvp::TunavistRecord& s : songs())
    if (s.Side == 1) EXPECT_EQ(s.CDDBString, QString::number(toc.starts[s.TrackNumber - 1])) << s.TrackNumber;
  EXPECT_EQ(songsChanged, 1);
  EXPECT_EQ(tvp::Album.records(), 0) << "the album is stored by OK, not by the reading";
}

TEST_F(AlbumFormDisc, ReadTellsWhetherTheIdentityChanged) {
  cd.drive().insert(disctest::discOf(2));
  tvp::AlbumForm form(rt::RequestChange);
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  form.ReadIdentity();
  form.ReadIdentity();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Process complete");
  EXPECT_EQ(prompts.shown()[0].text, "CD Identification updated.");
  EXPECT_EQ(prompts.shown()[1].text, "CD Identification not updated.");
  EXPECT_TRUE(songs().empty()) << "Read touches no song";
}

TEST_F(AlbumFormDisc, AnEmptyDiscIdEntryReadsTheDiscAndAFailedReadChangesNothing) {
  tvp::AlbumForm form(rt::RequestChange);
  prompts.answer(rt::ButtonOk);
  form.CDDBEntryEntered();
  EXPECT_EQ(prompts.captions(), QStringList({"Error"}));
  EXPECT_EQ(prompts.shown()[0].text, "CD player not ready.");
  EXPECT_TRUE(ALB().XCCD.isBlank());
  EXPECT_TRUE(ALB().CDIdentifier.isBlank());
  EXPECT_TRUE(songs().empty());

  cd.drive().insert(disctest::discOf(2));
  ALB().XCCD = "kept";
  form.CDDBEntryEntered();
  EXPECT_EQ(ALB().XCCD.text(), "kept") << "an album with a disc id is not read again";
  EXPECT_TRUE(songs().empty());
  ALB().XCCD = QString();
  form.CDDBEntryEntered();
  EXPECT_EQ(titles(3).size(), 2);
}

}  // namespace
