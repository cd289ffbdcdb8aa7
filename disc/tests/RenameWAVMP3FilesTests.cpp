// Renaming sound files named by file number and track after the song they hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include "disc/Register.h"
#include "disc/RenameWAVMP3Files.h"
#include "disc/tests/SoundDirectoryFixture.h"
#include "foundation/FrameCommandTable.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace {

// One album with file number 0123, whose songs cover the awkward cases: characters a file name
// cannot hold, trailing blanks, full stops at the end, and two tracks of the same title.
class RenameSoundFiles : public disctest::SoundDirectoryFixture {
 protected:
  void SetUp() override {
    SoundDirectoryFixture::SetUp();
    tvp::AlbumRecord a;
    a.AlbumID = 4;
    a.Artist = "X";
    a.FileNumber = "0123";
    ASSERT_TRUE(tvp::Album.add(a));
    // The sides differ on purpose: a file name such as 0123-03 gives the file number and the
    // track, so the song must be found whatever its side.
    const struct {
      quint8 side, track;
      const char* artist;
      const char* title;
    } songs[] = {{1, 7, "X", "A/B"},       {1, 2, "X", "Mr. Jones"}, {2, 3, "X", "Say \"Hi\": Now?"},
                 {0, 4, "X  ", "Star*  "}, {1, 5, "X", "Twin"},      {1, 6, "X", "Twin"},
                 {1, 8, "X", "Dots."},       {1, 10, "X", "Wait..."}};
    qint32 id = 0;
    // addSong() takes no artist, so each record is read back and written again with one.
    for (const auto& s : songs) {
      addSong(++id, 4, s.side, s.track, QString::fromLatin1(s.title));
      tvp::TunavistRecord t;
      t.ID = id;
      ASSERT_TRUE(tvp::Tunavist.get(t, tvp::TunavistRecord::KeyID));
      t.Artist = QString::fromLatin1(s.artist);
      ASSERT_TRUE(tvp::Tunavist.put(t));
    }
  }
};

// The full stop before the extension stays and earlier ones are written out. Quotes and colons
// turn into a similar character, the others into a word in braces.
TEST(SoundFileNames, CharactersAFileNameCannotHoldAreWrittenOut) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"X - A/B.WAV", "X - A{Slash}B.WAV"},
      {"X - A\\B.MP3", "X - A{Slash}B.MP3"},
      {"X - Mr. Jones.WAV", "X - Mr{Period} Jones.WAV"},
      {"X - Say \"Hi\": Now?.WAV", "X - Say `Hi`; Now{QM}.WAV"},
      {"X - *.WAV", "X - {Star}.WAV"},
      {"X - a.b.c.WAV", "X - a{Period}b{Period}c.WAV"},
      {"X - ab.WAV", "X - ab.WAV"},
  };
  for (const auto& c : cases) EXPECT_EQ(tvp::EscapeSoundFileName(QString::fromLatin1(c.name)), QString::fromLatin1(c.written)) << c.name;
}

// Six files are renamed: tracks 2, 3, 4, 7, 8 and 10. Track 0, a malformed number, an unknown file
// number and a missing dash are passed over without a message, while a track the album lacks is
// reported.
TEST_F(RenameSoundFiles, FilesOfAnAlbumTakeTheirSongsNamesAndTheRestIsLeftAlone) {
  for (const char* f : {"0123-07.WAV", "0123-02.mp3", "0123-03.wav", "0123-04.WAV", "0123-00.WAV", "0123-5.W.WAV",
                        "9999-01.WAV", "cover.jpg", "0123 07.WAV", "0123-09.WAV", "0123-08.WAV", "0123-10.WAV", "0123-263.WAV"})
    touch(QString::fromLatin1(f));
  // Tracks 5 and 6 are there, but as a directory and as a link to a file elsewhere.
  ASSERT_TRUE(QDir(dir).mkdir("0123-05.WAV"));
  box.writeFile("elsewhere.wav", "kept");
  ASSERT_TRUE(QFile::link(box.path("elsewhere.wav"), dir + "/0123-06.WAV"));
  // One answer is enough, because the missing tracks share a single message. Kept in eight bits,
  // 263 would become 263 - 256 = 7, the track of a song that exists.
  prompts.answer(rt::ButtonOk);  // tracks 9 and 263 are not on the album; 263 is not track 7 either
  EXPECT_EQ(tvp::RenameSoundFiles(dir), 6);
  EXPECT_TRUE(QFileInfo(dir + "/0123-05.WAV").isDir());
  EXPECT_TRUE(QFileInfo(dir + "/0123-06.WAV").isSymLink());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown().at(0).text, "Track 263  not found - 0123\r\rThe same for 1 more:\r0123-09.WAV");
  // files() leaves out directories, so 0123-05.WAV is checked on its own above. Extensions come
  // out in capitals. Of the full stops that end a title the last one stays: "Wait..." has two
  // written out.
  EXPECT_EQ(files(), (QStringList{"0123 07.WAV", "0123-00.WAV", "0123-06.WAV", "0123-09.WAV", "0123-263.WAV", "0123-5.W.WAV", "9999-01.WAV",
                                  "X - A{Slash}B.WAV", "X - Dots..WAV", "X - Mr{Period} Jones.MP3",
                                  "X - Say `Hi`; Now{QM}.WAV", "X - Star{Star}.WAV", "X - Wait{Period}{Period}..WAV",
                                  "cover.jpg"}))
      << "titles ending in full stops are plain file names";
  // touch() writes a file's name into it, so the content tells which file this was.
  EXPECT_EQ(box.readFile("sound/X - A{Slash}B.WAV"), "0123-07.WAV") << "the same file, renamed";
}

// Tracks 5 and 6 would both become "X - Twin.WAV". Track 6 comes first and gets the name; track 5
// must then fail and keep its old one. The contents show that neither file was overwritten.
TEST_F(RenameSoundFiles, AFileOfTheSameNameIsNeverReplaced) {
  touch("0123-05.WAV");
  touch("0123-06.WAV");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(tvp::RenameSoundFiles(dir), 1);
  ASSERT_EQ(prompts.captions(), QStringList{"Error"});
  EXPECT_TRUE(prompts.shown().at(0).text.startsWith("Error renaming file:\r"));
  EXPECT_TRUE(prompts.shown().at(0).text.endsWith("\r0123-05.WAV\rX - Twin.WAV")) << "the listing runs from its end";
  EXPECT_EQ(files(), (QStringList{"0123-05.WAV", "X - Twin.WAV"}));
  EXPECT_EQ(box.readFile("sound/X - Twin.WAV"), "0123-06.WAV");
  EXPECT_EQ(box.readFile("sound/0123-05.WAV"), "0123-05.WAV");
}

// 300 tracks are missing, 100 to 399. The message names the first one met, counts the other 299
// and lists five of them. Track 7 comes last in the listing, so its new name shows that the run
// went on to the end.
TEST_F(RenameSoundFiles, TracksMissingFromTheAlbumAreReportedOnceAndTheRunGoesOn) {
  for (int track = 100; track < 400; ++track) touch(QStringLiteral("0123-%1.WAV").arg(track));
  touch("0123-07.WAV");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(tvp::RenameSoundFiles(dir), 1);
  ASSERT_EQ(prompts.captions(), QStringList{"Error"});
  EXPECT_EQ(prompts.shown().at(0).text,
            "Track 399  not found - 0123\r\rThe same for 299 more:\r"
            "0123-398.WAV\r0123-397.WAV\r0123-396.WAV\r0123-395.WAV\r0123-394.WAV\r...");
  EXPECT_TRUE(files().contains("X - A{Slash}B.WAV"));
}

TEST_F(RenameSoundFiles, TheFrameStartsTheWindowWhichRemembersTheDirectoryAndStaysOpen) {
  tvp::registerDiscProcedures();
  ASSERT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(-18)));
  touch("0123-07.WAV");
  ASSERT_NE(rt::Procedures::start("RenameWAVMP3Files"), 0);
  QDialog* window = nullptr;
  // The procedure's window need not be there when start() returns, so the test waits until it is
  // visible.
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("RenameWAVMP3Files") && w->isVisible()) window = qobject_cast<QDialog*>(w);
    return window != nullptr;
  }));
  // The answers are used in order: the folder for the file dialog, then OK for the status message.
  prompts.answerFile(dir).answer(rt::ButtonOk);
  rt::test::click(window, "ChooseFolder");
  EXPECT_EQ(window->findChild<QLineEdit*>("Path")->text(), QDir::toNativeSeparators(dir));
  rt::test::click(window, "OK");
  EXPECT_EQ(prompts.captions(), (QStringList{"Choose a File", "Status"}));
  EXPECT_EQ(prompts.shown().at(1).text, "Process complete.\r1 file(s) renamed.");
  EXPECT_EQ(files(), QStringList{"X - A{Slash}B.WAV"});
  EXPECT_EQ(rt::Ini::get("Global Settings", "LastDirectory", QString(), tvp::MainIniName), dir);
  // This pointer becomes null when the window is destroyed, so the wait after Cancel never touches
  // a deleted window.
  QPointer<QWidget> alive(window);
  EXPECT_TRUE(window->isVisible());
  rt::test::click(window, "Cancel");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
}

}  // namespace
