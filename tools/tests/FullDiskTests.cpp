// The jobs that write many records, on a disk that takes no more: each says once which file it could not
// write and what the system said, and leaves nothing half written. Every case runs on a small file system
// filled up (where the test may mount one) and on a file size limit that refuses every write.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>

#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/AnotherTurn.h"
#include "runtime/testsupport/FullDisk.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Progress.h"
#include "runtime/values/Paths.h"
#include "tools/AlbumLinking.h"
#include "tools/AlbumTransfer.h"
#include "tools/AssignImportFields.h"
#include "tools/ExportFields.h"
#include "tools/Housekeeping.h"
#include "tools/tests/JobTesting.h"

namespace {

using rt::test::FullDisk;
using tvp::AlbumRecord;
using tvp::TunavistRecord;

class OnAFullDisk : public tvp::test::CatalogueTest, public ::testing::WithParamInterface<FullDisk::Kind> {
 protected:
  // The catalogue lives on the disk.
  void SetUp() override {
    disk_.emplace(GetParam(), box.path("disk"));
    if (!disk_->ready()) GTEST_SKIP() << disk_->refused().toStdString();
    rt::Paths::setDataDir(disk_->directory());
    CatalogueTest::SetUp();
  }
  void TearDown() override {
    CatalogueTest::TearDown();
    rt::Paths::setDataDir(box.dataDir());
    disk_.reset();
  }
  FullDisk& disk() { return *disk_; }
  // The catalogue in the sandbox, the disk empty for what the test writes there.
  void catalogueOffTheDisk() {
    rt::Paths::setDataDir(box.dataDir());
    tvp::test::closeAllTables();
    CatalogueTest::SetUp();
    for (const QFileInfo& f : QDir(disk().directory()).entryInfoList({"*.tps"}, QDir::Files)) QFile::remove(f.filePath());
  }
  static QString native(const QString& file) { return QDir::toNativeSeparators(file); }

  // The one message of a job that could not write, naming the file and the system's error.
  void expectPutError(const rt::test::ScriptedPrompts::Shown& shown, const QString& file) {
    EXPECT_EQ(shown.caption, "Process PUT Error");
    EXPECT_TRUE(shown.text.startsWith("An error was experienced when making changes to the " + native(file) +
                                      " file.  Error: "))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(disk().systemText())) << shown.text.toStdString();
  }

 private:
  std::optional<FullDisk> disk_;
};

std::string kindName(const ::testing::TestParamInfo<FullDisk::Kind>& info) {
  return info.param == FullDisk::SmallFileSystem ? "SmallFileSystem" : "FileSizeLimit";
}

// The songs of `albums` albums, two each, every field the jobs look at left for them to change.
void addUnfixedSongs(int albums) {
  for (int i = 0; i < 2 * albums; ++i)
    tvp::test::addSong({.more = [i](TunavistRecord& s) {
      s.ID = i + 1;
      s.Artist = QStringLiteral("Artist %1").arg(i / 2);
      s.Album = QStringLiteral("Album %1").arg(i / 2);
      s.Title = QStringLiteral("Song %1").arg(i);
      s.Side = 0;
      s.FileNumber = QString::number(i / 2 + 1);
    }});
}

TEST_P(OnAFullDisk, AHousekeepingJobNamesTheFileAndTheSystemsErrorOnceAndChangesNothing) {
  struct Job {
    const char* what;
    std::function<void()> run;
    rt::Table* written;
    const char* question;  // asked before the job, answered Proceed
    const char* end;       // what the job says after the warning
  };
  const Job jobs[] = {
      {"Set All Side/Disc 0 to 1", [] { tvp::FixSongSides(); }, &tvp::Tunavist, nullptr, nullptr},
      {"the song file numbers, then the album ones", [] { tvp::FixSongFileNumbers(); }, &tvp::Tunavist, nullptr, nullptr},
      {"Create Album Database from Song Database", [] { tvp::CreateAlbumsFromSongs(); }, &tvp::Album, "Housekeeping",
       "The album database was not completed: 60 song(s) are left without an album."},
  };
  addUnfixedSongs(30);
  tvp::test::addAlbum({.more = [](AlbumRecord& a) {
    a.AlbumID = 100;
    a.Album = "Kept as it was";
    a.FileNumber = "9";
  }});
  const auto stored = [] {
    QStringList out;
    for (const TunavistRecord& s : songs())
      out << QStringLiteral("%1 %2 %3 %4").arg(s.ID).arg(s.Side).arg(s.FileNumber.text()).arg(s.AlbumID);
    for (const AlbumRecord& a : albums()) out << QStringLiteral("album %1 %2").arg(a.AlbumID).arg(a.FileNumber.text());
    return out;
  };
  const QStringList before = stored();
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    rt::test::ScriptedPrompts prompts;
    if (job.question) prompts.answer(1);
    prompts.answer(rt::ButtonOk);
    if (job.end) prompts.answer(rt::ButtonOk);
    disk().fill();
    job.run();
    disk().makeRoom();
    ASSERT_EQ(prompts.shown().size(), 1u + (job.question != nullptr) + (job.end != nullptr))
        << prompts.captions().join(", ").toStdString();
    expectPutError(prompts.shown()[job.question ? 1 : 0], job.written->physicalName());
    if (job.end) EXPECT_EQ(prompts.shown().back().text, job.end);
    EXPECT_EQ(stored(), before) << "nothing of the job is written";
  }

  // With room again, the same job does its work and says nothing.
  rt::test::ScriptedPrompts prompts;
  tvp::FixSongSides();
  EXPECT_TRUE(prompts.shown().empty());
  for (const TunavistRecord& s : songs()) EXPECT_EQ(s.Side, 1);
}

// Create Album Database on a disk that fills up part way: before the first song's album, in the middle, or
// at the last song. The failed write is told (the file and the system's words), the songs joined before stay
// joined to albums that are there, and the end says how many songs the files hold without an album. With room
// again the job joins them, saying nothing.
TEST_P(OnAFullDisk, AlbumLinkingThatTheDiskStopsPartWayKeepsWhatItJoinedAndCountsTheSongsLeft) {
  const struct {
    const char* what;
    int slicesBefore;  // of 25 songs, written out before the disk is full
    int joined;
  } cases[] = {{"at the first song", 0, 0}, {"in the middle", 1, 25}, {"at the last song", 2, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tvp::test::closeAllTables();
    for (const QFileInfo& f : QDir(disk().directory()).entryInfoList({"*.tps*"}, QDir::Files)) QFile::remove(f.filePath());
    CatalogueTest::SetUp();
    {
      rt::WriteTransaction write({&tvp::Tunavist});
      for (int i = 1; i <= 51; ++i)
        tvp::test::addSong({.id = i, .title = QStringLiteral("Song %1").arg(i), .more = [i](TunavistRecord& s) {
                              s.Artist = QStringLiteral("Artist %1").arg(i);
                              s.Album = QStringLiteral("Album %1").arg(i);
                              s.Notes = QString(2000, QLatin1Char('n'));
                            }});
      ASSERT_TRUE(write.commit());
    }
    rt::test::ScriptedPrompts prompts;
    auto job = tvp::AlbumsFromSongsProcess();
    rt::TickedJob ticks;
    job->attach(ticks);
    ASSERT_TRUE(ticks.begin());
    for (int i = 0; i < c.slicesBefore; ++i) {
      ASSERT_TRUE(ticks.slice(0));
      rt::test::anotherTurn();
    }
    prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
    disk().fill();
    while (ticks.slice(0)) {
    }
    job->end();
    disk().makeRoom();
    job.reset();

    ASSERT_EQ(prompts.shown().size(), 2u) << prompts.captions().join(", ").toStdString();
    expectPutError(prompts.shown()[0], tvp::Album.physicalName());
    EXPECT_EQ(prompts.shown()[1].caption, "Housekeeping");
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("The album database was not completed: %1 song(s) are left "
                                                      "without an album.")
                                           .arg(51 - c.joined));
    const auto joinedSongs = [] {
      int n = 0;
      for (const TunavistRecord& s : songs()) {
        if (s.AlbumID == 0) continue;
        AlbumRecord a;
        a.AlbumID = s.AlbumID;
        EXPECT_TRUE(tvp::Album.get(a, AlbumRecord::KeyAlbumID)) << "song " << s.ID << " joins an album that is there";
        EXPECT_EQ(a.Album.text(), s.Album.text());
        ++n;
      }
      return n;
    };
    EXPECT_EQ(joinedSongs(), c.joined);
    EXPECT_EQ(qint64(albums().size()), c.joined);

    rt::test::ScriptedPrompts again;
    tvp::test::drive(tvp::AlbumsFromSongsProcess());
    EXPECT_TRUE(again.shown().empty());
    EXPECT_EQ(joinedSongs(), 51);
  }
}

// The albums of the range go to a second catalogue on the full disk: the first slice of 25 was stored
// before the disk filled up, the rest not. Without room at all the first album of the next slice fails;
// with room for what a slice changes of the files but not for what it adds, a commit does: at the slice's
// end, or within a slice that ran past the batch's time (a slow or busy machine), after which the run copies
// nothing more. The message names the target's file and the albums the target holds, the first of the
// range, each whole.
TEST_P(OnAFullDisk, AnExportToAFullTargetNamesTheTargetAndTheAlbumsItKept) {
  rt::Paths::setDataDir(box.dataDir());
  tvp::test::closeAllTables();
  CatalogueTest::SetUp();
  // A slice of 25 albums adds far more to the target (their songs' notes) than it changes there.
  rt::WriteTransaction write({&tvp::Album, &tvp::Tunavist});
  for (int i = 0; i < 80; ++i) {
    tvp::test::addAlbum({.id = i + 1, .title = QStringLiteral("Album %1").arg(i),
                         .fileNumber = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
    for (int k = 0; k < 4; ++k)
      tvp::test::addSong({.id = 4 * i + k + 1, .albumId = i + 1, .side = 1, .track = quint8(k + 1),
                          .more = [](TunavistRecord& s) { s.Notes = QString(2000, QLatin1Char('s')); }});
  }
  ASSERT_TRUE(write.commit());
  const QString target = disk().directory();
  tvp::SetImportAlbumsName(tvp::SecondCatalogueFile(target, "tvpalbum.tps"));
  tvp::SetImportSongsName(tvp::SecondCatalogueFile(target, "tvpdata.tps"));
  tvp::StartingFileNumber() = "01";
  tvp::EndingFileNumber() = "99";
  const QString file = native(target + "/tvpalbum.tps");
  const struct {
    const char* what;
    qint64 room;
    bool slow;  // the second slice runs past the batch's time: its transaction is committed within the third
    QString begins, ends;
  } cases[] = {
      {"no room", 0, false, "Error adding album, database record #26 to " + file + ":\r",
       "The transfer was stopped. This album was not copied; the %1 album(s) copied before it were kept."},
      {"room for what a slice changes, not for what it adds", 160 * 1024, false,
       "The copied albums could not be stored in " + file + ":\r",
       "The transfer was stopped; the %1 album(s) copied before were kept."},
      {"the same, a slice running past the batch's time", 160 * 1024, true,
       "The copied albums could not be stored in " + file + ":\r",
       "The transfer was stopped; the %1 album(s) copied before were kept."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::test::ScriptedPrompts prompts;
    auto transfer = tvp::AlbumTransfer(tvp::TransferDirection::Export);
    ASSERT_TRUE(transfer);
    ASSERT_EQ(transfer->recordsPerTick(), 25);
    rt::TickedJob job;
    transfer->attach(job);
    ASSERT_TRUE(job.begin());
    ASSERT_TRUE(job.slice(0));
    disk().fill(c.room);
    bool more = true;
    if (c.slow) {
      // (On a slow machine the run may already end within this slice.)
      const auto pause = job.pause();
      job.setPause([] { QThread::msleep(rt::WriteBatch::MaxMs + 50); });
      more = job.slice(0);
      job.setPause(pause);
    }
    while (more && job.slice(0)) {
    }
    prompts.answer(rt::ButtonOk);
    transfer->end();
    disk().makeRoom();
    transfer.reset();

    ASSERT_TRUE(tvp::ImportAlbums.open() && tvp::ImportSongs.open());
    const auto kept = all<AlbumRecord>(tvp::ImportAlbums, AlbumRecord::KeyAlbumID);
    const qint64 keptSongs = tvp::ImportSongs.records();
    tvp::ImportAlbums.close();
    tvp::ImportSongs.close();
    ASSERT_EQ(prompts.shown().size(), 1u) << prompts.captions().join(", ").toStdString();
    const QString text = prompts.shown()[0].text;
    EXPECT_TRUE(text.startsWith(c.begins)) << text.toStdString();
    EXPECT_TRUE(text.contains(disk().systemText())) << text.toStdString();
    EXPECT_TRUE(text.endsWith(c.ends.arg(kept.size()))) << text.toStdString() << "\nthe target holds " << kept.size();
    // The slice stored before the disk filled up, and on a slow machine what of the next went in before it
    // did: the first albums of the range, each with its songs.
    EXPECT_GE(kept.size(), 25u);
    EXPECT_EQ(keptSongs, 4 * qint64(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
      EXPECT_EQ(kept[i].FileNumber.text(), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    if (c.room == 0) EXPECT_EQ(kept.size(), 25u) << "nothing went in after the disk filled up";
    for (const char* name : {"tvpalbum.tps", "tvpdata.tps"}) QFile::remove(target + "/" + name);
  }
  tvp::SetImportAlbumsName(QString());
  tvp::SetImportSongsName(QString());
}

// A second catalogue that cannot be made whole on the disk (room for the album file, none for the songs
// file, or none at all; room for both files, none for the first albums) is told, and nothing the transfer
// made stays there: no album file without its songs file, no empty catalogue. With room again the same
// transfer makes both and copies the albums.
TEST_P(OnAFullDisk, AnExportToASecondCatalogueThatCannotBeMadeLeavesNoneOfIt) {
  catalogueOffTheDisk();
  {
    rt::WriteTransaction write({&tvp::Album, &tvp::Tunavist});
    for (int i = 0; i < 3; ++i) {
      tvp::test::addAlbum({.id = i + 1, .title = QStringLiteral("Album %1").arg(i), .fileNumber = QString::number(i + 1)});
      for (int k = 0; k < 20; ++k)
        tvp::test::addSong({.id = 20 * i + k + 1, .albumId = i + 1, .side = 1, .track = quint8(k + 1),
                            .more = [](TunavistRecord& s) { s.Notes = QString(2000, QLatin1Char('s')); }});
    }
    ASSERT_TRUE(write.commit());
  }
  const QString target = disk().directory() + "/second";
  ASSERT_TRUE(QDir().mkpath(target));
  tvp::SetImportAlbumsName(tvp::SecondCatalogueFile(target, "tvpalbum.tps"));
  tvp::SetImportSongsName(tvp::SecondCatalogueFile(target, "tvpdata.tps"));
  tvp::StartingFileNumber() = "1";
  tvp::EndingFileNumber() = "3";
  const auto made = [&] { return QDir(target).entryList(QDir::Files | QDir::Hidden); };
  const struct {
    const char* what;
    qint64 room;
    const char* file;  // the one the message names
  } cases[] = {{"no room", 0, "tvpalbum.tps"}, {"room for the album file only", 80 * 1024, "tvpdata.tps"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::test::ScriptedPrompts prompts;
    prompts.answer(rt::ButtonOk);
    disk().fill(c.room);
    EXPECT_EQ(tvp::AlbumTransfer(tvp::TransferDirection::Export), nullptr);
    disk().makeRoom();
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString text = prompts.shown()[0].text;
    EXPECT_TRUE(text.startsWith("The albums cannot be transferred.\r" + target + "/" + c.file + " cannot be opened: "))
        << text.toStdString();
    EXPECT_TRUE(text.contains(disk().systemText())) << text.toStdString();
    EXPECT_EQ(made(), QStringList());
  }
  {
    SCOPED_TRACE("room for both files, none for the albums");
    rt::test::ScriptedPrompts prompts;
    auto transfer = tvp::AlbumTransfer(tvp::TransferDirection::Export);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(made(), QStringList({"tvpalbum.tps", "tvpalbum.tps-stations", "tvpdata.tps", "tvpdata.tps-stations"}));
    rt::TickedJob job;
    transfer->attach(job);
    ASSERT_TRUE(job.begin());
    disk().fill();
    while (job.slice(0)) {
    }
    prompts.answer(rt::ButtonOk);
    transfer->end();
    disk().makeRoom();
    transfer.reset();
    ASSERT_EQ(prompts.shown().size(), 1u) << prompts.captions().join(", ").toStdString();
    const QString text = prompts.shown()[0].text;
    EXPECT_TRUE(text.contains(native(target + "/tvp"))) << text.toStdString();
    EXPECT_TRUE(text.contains(disk().systemText())) << text.toStdString();
    EXPECT_TRUE(text.endsWith("The transfer was stopped, and the files it made for the second catalogue were removed."))
        << text.toStdString();
    EXPECT_EQ(made(), QStringList());
  }
  rt::test::ScriptedPrompts prompts;
  tvp::RunAlbumExport(rt::Invocation::Called);
  EXPECT_EQ(made(), QStringList({"tvpalbum.tps", "tvpalbum.tps-stations", "tvpdata.tps", "tvpdata.tps-stations"}));
  ASSERT_TRUE(tvp::ImportAlbums.open());
  EXPECT_EQ(tvp::ImportAlbums.records(), 3);
  tvp::ImportAlbums.close();
  tvp::SetImportAlbumsName(QString());
  tvp::SetImportSongsName(QString());
}

// The song and the album export to a comma-separated file on a full disk: the line that cannot be added is
// told with the system's words; Abort leaves the file the export was to replace as it was and nothing of
// the export beside it, and Retry once there is room again goes on where it stood and writes the file whole.
TEST_P(OnAFullDisk, ACsvExportOnAFullDiskLeavesTheFileItReplacesAsItWasOrWritesItWhole) {
  catalogueOffTheDisk();
  rt::WriteTransaction write({&tvp::Album, &tvp::Tunavist});
  for (int i = 0; i < 60; ++i) {
    tvp::test::addAlbum({.id = i + 1, .title = QStringLiteral("Album %1").arg(i, 2, 10, QLatin1Char('0')),
                         .more = [](AlbumRecord& a) { a.Notes = QString(2000, QLatin1Char('a')); }});
    tvp::test::addSong({.id = i + 1, .title = QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0')),
                        .more = [](TunavistRecord& s) { s.Notes = QString(2000, QLatin1Char('s')); }});
  }
  ASSERT_TRUE(write.commit());
  ASSERT_EQ(disk().directory(), box.path("disk"));
  ASSERT_TRUE(QDir().mkpath(box.path("disk/exports")));
  for (const tvp::ExportDefinition* d : {&tvp::SongExport(), &tvp::AlbumExport()}) {
    SCOPED_TRACE(d->procedure.toStdString());
    tvp::ExportFieldList fields(*d);
    {
      rt::test::ScriptedPrompts prompts;
      ASSERT_EQ(tvp::RunExport(*d, fields.chosen(), true, box.path("room.csv")), rt::ResponseCompleted);
    }
    const QByteArray whole = box.readFile("room.csv");
    ASSERT_GT(whole.size(), 100 * 1024);
    for (const bool retry : {false, true}) {
      SCOPED_TRACE(retry ? "Retry with room again" : "Abort");
      const QString path = box.path("disk/exports/out.csv");
      box.writeFile("disk/exports/out.csv", "the export before\r\n");
      rt::test::ScriptedPrompts prompts;
      prompts.answer(retry ? 2 : 1);
      if (retry) prompts.whileShown([&](const rt::test::ScriptedPrompts::Shown&) { disk().makeRoom(); });
      disk().fill(64 * 1024);
      tvp::RunExport(*d, fields.chosen(), true, path);
      disk().makeRoom();
      ASSERT_EQ(prompts.shown().size(), 1u) << prompts.captions().join(", ").toStdString();
      EXPECT_EQ(prompts.shown()[0].caption, "Cannot ADD to " + path);
      EXPECT_TRUE(prompts.shown()[0].text.startsWith("Error #")) << prompts.shown()[0].text.toStdString();
      EXPECT_TRUE(prompts.shown()[0].text.contains(disk().systemText())) << prompts.shown()[0].text.toStdString();
      EXPECT_EQ(box.readFile("disk/exports/out.csv"), retry ? whole : QByteArray("the export before\r\n"));
      EXPECT_EQ(QDir(box.path("disk/exports")).entryList(QDir::Files | QDir::Hidden), QStringList({"out.csv"}));
    }
  }
}

// An import killed before it ended left its mark and its songs. A start on a full disk cannot take them out:
// it says so, and why, instead of leaving them to a later start in silence.
TEST_P(OnAFullDisk, AStartThatCannotTakeAKilledImportBackSaysSoAndWhy) {
  tvp::test::addSong({.id = 1, .title = "Kept"});
  for (qint32 id = 2; id <= 4; ++id) tvp::test::addSong({.id = id, .title = "Imported"});
  // The mark as the killed import left it: the songs 2 to 4, no category, the file it read.
  ASSERT_TRUE(tvp::Tunavist.setNote("unfinished import", "2-4\t\t/home/user/songs.csv"));

  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  disk().fill();
  EXPECT_FALSE(tvp::UndoUnfinishedImport());
  disk().makeRoom();
  ASSERT_EQ(prompts.shown().size(), 1u);
  const QString text = prompts.shown()[0].text;
  EXPECT_EQ(prompts.shown()[0].caption, "Import File");
  EXPECT_TRUE(text.startsWith("The import of /home/user/songs.csv was interrupted before it ended, and the songs it "
                              "had added could not be taken out again: "))
      << text.toStdString();
  EXPECT_TRUE(text.contains(disk().systemText())) << text.toStdString();
  EXPECT_TRUE(text.endsWith("changes made to them meanwhile go with them.")) << text.toStdString();
  EXPECT_EQ(tvp::Tunavist.records(), 4);

  prompts.answer(rt::ButtonOk);
  EXPECT_TRUE(tvp::UndoUnfinishedImport());
  EXPECT_EQ(tvp::Tunavist.records(), 1);
}

INSTANTIATE_TEST_SUITE_P(Disks, OnAFullDisk, ::testing::Values(FullDisk::FileSizeLimit, FullDisk::SmallFileSystem),
                         kindName);

}  // namespace
