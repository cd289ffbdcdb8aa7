// Songs of an album made from the sound files of a directory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>

#include "disc/LoadFromDirectory.h"
#include "disc/Register.h"
#include "disc/tests/SoundDirectoryFixture.h"
#include "foundation/FrameCommandTable.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace {

class LoadFromDirectory : public disctest::SoundDirectoryFixture {
 protected:
  // One album of various artists and one of a single artist, because the two treat the part before
  // the dash differently: for album 4 it is the song's artist, for album 5 the album's own artist
  // is used instead.
  void SetUp() override {
    SoundDirectoryFixture::SetUp();
    addAlbum(4, "Various Artists", "V-1");
    addAlbum(5, "ABC BAND", "0123");
  }

  static void addAlbum(qint32 id, const char* artist, const char* fileNumber) {
    tvp::test::addAlbum({.id = id, .artist = QString::fromLatin1(artist), .fileNumber = QString::fromLatin1(fileNumber)});
  }
  // Loads the stored album into ALB(), which is where LoadSongsFromDirectory finds its album, as
  // it is given nothing but the directory. A failing ASSERT here leaves this helper, not the test
  // that called it.
  static void useAlbum(qint32 id) {
    tvp::ALB().AlbumID = id;
    ASSERT_TRUE(tvp::Album.get(tvp::ALB(), tvp::AlbumRecord::KeyAlbumID));
  }
  // A directory named as a sound file, a link to one and files that are no sound files, around the sound files.
  void fillDirectory() const {
    for (const char* f : {"#05 artist-song.wav", "01-first.wav", "Artist-Song.MP3", "Brel - Amsterdam.WAV", "cover.jpg",
                          "liner-notes.txt", "x-track.Wav"})
      touch(QString::fromLatin1(f));
    ASSERT_TRUE(QDir(dir).mkdir("a-dir.wav"));
    ASSERT_TRUE(QFile::link(dir + "/01-first.wav", dir + "/b-link.mp3"));
  }
};

TEST_F(LoadFromDirectory, SoundFilesBecomeSongsAndALoadAgainUpdatesThem) {
  fillDirectory();
  // The third file in the listing lands on this song, which keeps its side 2 and gets a new title.
  // The song of album 5 has the same track number and must not be touched.
  addSong(1, 4, 2, 3, "Old title");
  addSong(2, 5, 1, 3, "Another album's");
  useAlbum(4);
  // Neither the directory nor the link is loaded, but entries that are not loaded can still take
  // up places: x-track.Wav is the fifth file loaded and becomes track 7. The name "#05" overrides
  // the place, so the first file is track 5.
  EXPECT_EQ(tvp::LoadSongsFromDirectory(dir), 5);
  const QStringList loaded{"1/2 First by 01",      "1/4 Amsterdam by Brel", "1/5 Song by Artist",
                           "1/7 Track by X",       "2/3 Song.mp3 by Artist"};
  EXPECT_EQ(titles(4), loaded) << "track from the place in the listing or from #nn; an existing track is updated";
  EXPECT_EQ(titles(5), QStringList{"1/3 Another album's by "});
  tvp::TunavistRecord song;
  song.ID = 6;  // the highest identifier was 2: the new songs take 3 to 6
  ASSERT_TRUE(tvp::Tunavist.get(song, tvp::TunavistRecord::KeyID));
  EXPECT_TRUE(song.Media.text().isEmpty());
  EXPECT_TRUE(song.FileNumber.text().isEmpty());

  EXPECT_EQ(tvp::LoadSongsFromDirectory(dir), 5);
  EXPECT_EQ(titles(4), loaded);
  // Five songs of album 4 and the one of album 5.
  EXPECT_EQ(songs().size(), 6u) << "no song twice";
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(LoadFromDirectory, AnAlbumOfOneArtistGivesItsArtistToEverySong) {
  touch("01-FIRST SONG.wav");
  touch("02-second.mp3");
  useAlbum(5);
  // The "01" before the dash is dropped, and "ABC BAND" is stored as "Abc Band". The ending .wav
  // is cut off while .mp3 stays in the title.
  EXPECT_EQ(tvp::LoadSongsFromDirectory(dir), 2);
  EXPECT_EQ(titles(5), (QStringList{"1/1 First Song by Abc Band", "1/2 Second.mp3 by Abc Band"}));
}

TEST_F(LoadFromDirectory, PlacesBeyondTheLastTrackNumberAreReportedOnceNotWrappedOntoOtherTracks) {
  // Padding to three digits makes the order of the names equal the order of the numbers, so
  // t-255.wav is at place 255.
  for (int i = 1; i <= 300; ++i) touch(QStringLiteral("t-%1.wav").arg(i, 3, 10, QLatin1Char('0')));
  useAlbum(5);
  prompts.answer(rt::ButtonOk);
  // Places 256 to 300 are 45 files. They share one message, which describes t-300.wav in full,
  // counts 44 more and lists five of them before the dots. A single queued answer is therefore
  // enough.
  EXPECT_EQ(tvp::LoadSongsFromDirectory(dir), 255);
  ASSERT_EQ(prompts.captions(), QStringList{"Error"});
  EXPECT_EQ(prompts.shown().at(0).text,
            "Error updating file:\rt-300.wav would be track 300; tracks go up to 255.\r\r"
            "The same for 44 more:\rt-299.wav\rt-298.wav\rt-297.wav\rt-296.wav\rt-295.wav\r...");
  EXPECT_EQ(titles(5).first(), "1/1 001 by Abc Band");
  EXPECT_EQ(titles(5).last(), "1/255 255 by Abc Band");
}

TEST_F(LoadFromDirectory, ATrackMarkerThatIsNotAPlainNumberIsRefusedWithTheFilesName) {
  // Taken as an unsigned byte, -1 would be 255, so this song would be overwritten if "#-1" were
  // let through.
  addSong(1, 5, 1, 255, "Kept");
  // Leading zeros are not required and a space after the sign is accepted, so "#5" and "# 6" load
  // as tracks 5 and 6. The other four are refused and do not fall back to their place in the
  // listing.
  for (const char* f : {"#-1 q-r.mp3", "#7a-z.wav", "#00 a-b.wav", "#+5 a-b.wav", "#5 a-b.wav", "# 6 c-d.wav"})
    touch(QString::fromLatin1(f));
  useAlbum(5);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(tvp::LoadSongsFromDirectory(dir), 2);
  EXPECT_EQ(titles(5), (QStringList{"1/5 B by Abc Band", "1/6 D by Abc Band", "1/255 Kept by "}));
  ASSERT_EQ(prompts.captions(), QStringList{"Error"});
  EXPECT_EQ(prompts.shown().at(0).text,
            "Error updating file:\r#7a-z.wav does not begin with \"#\" and a track number from 1 to 255.\r\r"
            "The same for 3 more:\r#00 a-b.wav\r#-1 q-r.mp3\r#+5 a-b.wav");
}

TEST_F(LoadFromDirectory, TheWindowLoadsIntoTheAlbumOfTheFileNumberOnly) {
  tvp::registerDiscProcedures();
  ASSERT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(-20)));
  touch("01-first.wav");
  // Fills the path entry when the window opens. The directory last loaded is a separate setting,
  // written by the successful load at the end.
  rt::Ini::put("Global Settings", "LastDirectory", dir, tvp::MainIniName);
  ASSERT_NE(rt::Procedures::start("LoadFromDirectory"), 0);
  QDialog* window = nullptr;
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("LoadFromDirectory") && w->isVisible()) window = qobject_cast<QDialog*>(w);
    return window != nullptr;
  }));
  EXPECT_EQ(window->findChild<QLineEdit*>("Path")->text(), dir) << "the last directory, none loaded yet";

  prompts.answer(rt::ButtonOk);
  // The unknown number stops the load before any song is written, and the window stays open for a
  // second attempt.
  rt::test::type(window, "ALB:FileNumber", "9999");
  rt::test::click(window, "OK");
  EXPECT_EQ(prompts.shown().at(0).text, "Album 9999 not found.");
  EXPECT_TRUE(songs().empty());

  prompts.answer(rt::ButtonOk);
  rt::test::type(window, "ALB:FileNumber", "0123");
  // The second OK closes and deletes the window, so from then on it is watched through this
  // pointer and no longer used.
  QPointer<QWidget> alive(window);
  rt::test::click(window, "OK");
  EXPECT_EQ(prompts.shown().at(1).caption, "Status");
  EXPECT_EQ(prompts.shown().at(1).text, "Process complete.\r1 file(s) loaded.");
  EXPECT_EQ(titles(5), QStringList{"1/1 First by Abc Band"});
  EXPECT_EQ(rt::Ini::get("Global Settings", "LastDirectoryLoaded", QString(), tvp::MainIniName), dir);
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); })) << "the window closes after a load";
}

}  // namespace
