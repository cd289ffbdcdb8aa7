/*
 * Checks the deletion of WAV and MP3 files that belong to catalogued songs. A file name is split
 * into artist and title, which are looked up in the catalogue; if the title holds a dash, a second
 * split is tried. SoundFileDeletion first lists its candidates and then deletes from that list,
 * logging each deleted name in DELETE.INI and collecting a reason for each failure. The window
 * wraps this with a directory field, which it remembers in the settings, and a closing report.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "tools/DeleteWAVMP3Files.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::TunavistRecord;

TEST(SoundFileName, SplitsArtistAndTitleAndTriesTheTitlesDashOnce) {
  // The first split falls at the first dash and the second moves on to the next: "Red-Green-Far
  // Away" gives "Red" and "Green-far Away", then "Red-Green" and "far Away". Capitals are set only
  // at the start of words parted by blanks. Braced marks such as {QM} turn back into the
  // characters they stand for, and the extension must be the last one, in either case.
  const struct {
    const char* name;
    const char *artist, *title;            // first look-up; null: not a sound file of a song
    const char *againArtist, *againTitle;  // second look-up; null: none
  } cases[] = {
      {"Artist One - Song Two.wav", "Artist One", "Song Two", nullptr, nullptr},
      {"artist one - song two.MP3", "Artist One", "Song Two", nullptr, nullptr},
      {"Red-Green-Far Away.mp3", "Red", "Green-far Away", "Red-Green", "far Away"},
      {"Artist One - What{QM}.wav", "Artist One", "What?", nullptr, nullptr},
      {"AC{SLASH}DC - Live {STAR}{PERIOD}.wav", "Ac/dc", "Live *.", nullptr, nullptr},
      {"Song Two.wav", nullptr, nullptr, nullptr, nullptr},
      {"Artist One - Song Two.wav.txt", nullptr, nullptr, nullptr, nullptr},
      {"Artist One - Song Two.mp3.bak", nullptr, nullptr, nullptr, nullptr},
      {"Artist One - Song Two.ogg", nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto first = tvp::SplitSoundFileName(c.name);
    // Stops on a mismatch, because the lines below read through the optional.
    ASSERT_EQ(first.has_value(), c.artist != nullptr) << c.name;
    if (!first) continue;
    EXPECT_EQ(first->artist, c.artist) << c.name;
    EXPECT_EQ(first->title, c.title) << c.name;
    const auto again = tvp::SplitAgain(*first);
    ASSERT_EQ(again.has_value(), c.againArtist != nullptr) << c.name;
    if (!again) continue;
    EXPECT_EQ(again->artist, c.againArtist) << c.name;
    EXPECT_EQ(again->title, c.againTitle) << c.name;
  }
}

struct SoundFiles : tvp::test::CatalogueTest {
  void SetUp() override {
    CatalogueTest::SetUp();
    QDir(box.dataDir()).mkpath("sounds");
    qint32 id = 0;
    // The titles from "Locked" on are catalogued so that their files match a song: whatever keeps
    // such a file from being deleted is then its own state, not an unknown name.
    for (const char* title : {"Song Two", "What?", "Far Away", "Locked", "Link", "Folder", "1=2", "Gone"})
      addSong([&](TunavistRecord& s) {
        s.ID = ++id;
        // In small letters, so the file "Red-Green-Far Away.mp3" is found only if the look-up
        // ignores case, and only by its second split.
        s.Artist = QString::fromLatin1(title) == "Far Away" ? "red-green" : "Artist One";
        s.Title = title;
      });
  }
  QString dir() const { return box.path("sounds"); }
  QString file(const QString& name) const { return dir() + '/' + name; }
  void touch(const QString& name) const {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
  }
  QString logged(const QString& name) const {
    // The "-" is the default for a name with no entry, which tells "not logged" from the "1" of a
    // deleted file.
    return rt::Ini::get("Deleted", name, "-", box.path("DELETE.INI"));
  }
};

TEST_F(SoundFiles, DeletesAndLogsOnlyRegularSoundFilesOfCataloguedSongs) {
  const QStringList deleted{"Artist One - Song Two.wav", "Artist One - Song Two.mp3", "Artist One - What{QM}.wav",
                            "Red-Green-Far Away.mp3"};
  const QStringList kept{"Song Two.wav", "Nobody - Unknown.wav", "Artist One - Song Two.wav.txt",
                         "Artist One - Locked.wav", "Artist One - 1=2.wav"};
  for (const QString& name : deleted + kept) touch(name);
  // On Unix, removing a file needs write permission on its directory, not on the file, so the
  // deletion has to look at this flag itself to spare the file.
  QFile::setPermissions(file("Artist One - Locked.wav"), QFileDevice::ReadOwner);
  QDir(dir()).mkdir("Artist One - Folder.wav");
  // Lies one level above the sound directory, as the target of the link below.
  touch("../outside.wav");
  ASSERT_TRUE(QFile::link(box.path("outside.wav"), file("Artist One - Link.wav")));

  const tvp::SoundFileDeletion run(dir());
  // Candidates are listed first and deleted in a second step, which the next test uses to change
  // the directory in between.
  const tvp::SoundFileResult result = run.deleteFiles(run.candidates());

  EXPECT_EQ(result.deleted, 4);
  for (const QString& name : deleted) {
    EXPECT_FALSE(QFile::exists(file(name))) << name.toStdString();
    EXPECT_EQ(logged(name), "1") << name.toStdString();
  }
  for (const QString& name : kept + QStringList{"Artist One - Folder.wav", "Artist One - Link.wav"}) {
    // exists() follows a link to its target, so isSymLink() is asked as well, to accept the link
    // itself.
    EXPECT_TRUE(QFileInfo(file(name)).exists() || QFileInfo(file(name)).isSymLink()) << name.toStdString();
    EXPECT_EQ(logged(name), "-") << name.toStdString();
  }
  EXPECT_TRUE(QFile::exists(box.path("outside.wav")));
  // Only files that match a song and could not be deleted are named; the folder and the link are
  // passed over without a word. The "=" in "1=2" parts key from value in an INI file, so such a
  // name could not be logged and its file is kept.
  EXPECT_EQ(result.failures, QStringList({"Artist One - Locked.wav: read-only",
                                          "Artist One - 1=2.wav: the name cannot be written to the log"}));
  // Lines are parted by CR, and the part on failures comes after a blank line.
  EXPECT_EQ(result.report(),
            "Process complete.\r4 file(s) deleted.\r\r2 file(s) could not be deleted:\r"
            "Artist One - Locked.wav: read-only\rArtist One - 1=2.wav: the name cannot be written to the log");
}

TEST_F(SoundFiles, AFileGoneBeforeItsTurnIsReportedNotCounted) {
  touch("Artist One - Gone.wav");
  touch("Artist One - Song Two.wav");
  const tvp::SoundFileDeletion run(dir());
  const QStringList candidates = run.candidates();
  ASSERT_EQ(candidates.size(), 2);
  // Removed after the listing, so the deletion meets a name whose file is no longer there.
  QFile::remove(file("Artist One - Gone.wav"));
  const tvp::SoundFileResult result = run.deleteFiles(candidates);
  EXPECT_EQ(result.deleted, 1);
  EXPECT_EQ(result.failures, QStringList{"Artist One - Gone.wav: not found"});
  // The log holds only what the run itself deleted.
  EXPECT_EQ(logged("Artist One - Gone.wav"), "-");
}

TEST_F(SoundFiles, TheWindowRemembersTheDirectoryAndReportsTheCount) {
  touch("Artist One - Song Two.wav");
  touch("Nobody - Unknown.wav");
  {
    tvp::DeleteWAVMP3FilesWindow w;
    w.show();
    // The chosen directory is answered like a file name.
    prompts.answerFile(dir());
    rt::test::click(&w, "ChoosePath");
    EXPECT_EQ(w.findChild<QLineEdit*>("Path")->text(), dir());
    prompts.answer(rt::ButtonOk);
    w.Delete();
    EXPECT_EQ(w.response(), rt::ResponseCompleted);
  }
  // The directory dialog counts as one prompt and the closing status as the other.
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown().back().caption, "Status");
  // Without failures the report ends after the count.
  EXPECT_EQ(prompts.shown().back().text, "Process complete.\r1 file(s) deleted.");
  EXPECT_FALSE(QFile::exists(file("Artist One - Song Two.wav")));
  EXPECT_TRUE(QFile::exists(file("Nobody - Unknown.wav")));
  EXPECT_EQ(rt::Ini::get("Global Settings", "LastDirectory", "", tvp::MainIniName), dir());

  // A new window, built after the first is destroyed, can know the directory only from the
  // settings.
  tvp::DeleteWAVMP3FilesWindow again;
  EXPECT_EQ(again.findChild<QLineEdit*>("Path")->text(), dir());
}

TEST_F(SoundFiles, AMissingOrBlankDirectoryDeletesNothing) {
  touch("Artist One - Song Two.wav");
  // The first path is blank and the second names no directory; each costs one OK to its error
  // message.
  for (const QString& path : {QString(), box.path("nowhere")}) {
    tvp::DeleteWAVMP3FilesWindow w;
    w.findChild<QLineEdit*>("Path")->setText(path);
    prompts.answer(rt::ButtonOk);
    w.Delete();
    EXPECT_EQ(prompts.shown().back().caption, "Error");
    // The window must not answer completed, or its caller would take the run as done.
    EXPECT_NE(w.response(), rt::ResponseCompleted);
  }
  EXPECT_TRUE(QFile::exists(file("Artist One - Song Two.wav")));
  EXPECT_TRUE(prompts.done());
}

}  // namespace
