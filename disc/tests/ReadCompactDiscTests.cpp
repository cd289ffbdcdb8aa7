/*
 * Runs the disc reading against a scripted CD drive and checks what it leaves behind: the album
 * buffer, the track queue, the lookup program's settings file, the songs or wizard rows, the
 * messages and the state of the audio device. A reading opens the device, checks the drive,
 * identifies the disc and then, in the writing mode, goes through the tracks one step at a time.
 * The album buffer, the current side and the wizard instance are shared program state, so a test
 * sets those it depends on before it starts a reading. Several tests add songs of other sides or
 * albums that a reading must leave alone.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <sqlite3.h>

#include "disc/ReadCompactDisc.h"
#include "disc/SendMCICommand.h"
#include "disc/tests/DiscFixture.h"
#include "foundation/LineFiles.h"
#include "foundation/WriteEventLog.h"
#include "runtime/devices/CdAudio.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"

namespace {

using disctest::discOf;
using tvp::ALB;

// Start frames and the frame where the disc ends, at 75 frames a second. Track 1 runs 22500 - 150
// = 22350 frames, or 298 seconds, which is the 04:58:00 asked for below.
const rt::DiscToc kTwoTracks{{150, 22500}, 37501};

// A drive whose tray opens right after the device has asked whether it is ready.
class TrayOpensAfterReadyCheck : public rt::test::ScriptedCdDrive {
 public:
  // The first question gets the real state, so the ready check passes; from the second on the tray
  // is open.
  rt::DriveState state() override { return ++asked_ > 1 ? rt::DriveState::DoorOpen : ScriptedCdDrive::state(); }

 private:
  int asked_ = 0;
};

// For its lifetime the program's CD audio device uses this drive (null: no drive at all).
using disctest::DeviceOn;

// The default text tells a key that was never written from one written empty.
QString lookupKey(const char* section, const char* key) {
  return rt::Ini::get(section, key, QStringLiteral("<none>"), tvp::kLookupIniFile);
}

using ReadCompactDisc = disctest::DiscFixture;

// A refusal comes back as "Error:" and its number, and a drive that is not ready gives an empty
// answer. Of all the commands here, the refused eject alone leaves lines in the log.
TEST_F(ReadCompactDisc, CommandAnswersAsTextWithRefusalsInTheEventLog) {
  tvp::AppSettings.UseLog = 1;
  cd.drive().insert(kTwoTracks);
  ASSERT_EQ(tvp::SendMCICommand("open cdaudio shareable"), "1");
  const struct {
    const char* command;
    bool statusMode;
    const char* answer;
  } cases[] = {
      {"status cdaudio ready", false, "1"},
      {"status cdaudio number of tracks", false, "2"},
      {"status cdaudio length track 1", false, "04:58:00"},
      {"play cdaudio from 1", true, "stopped"},
      {"open cdaudio shareable", false, "Error:1"},  // already open: no log lines
      {"eject cdaudio", false, "Error:261"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tvp::SendMCICommand(c.command, c.statusMode), c.answer) << c.command;
  EXPECT_EQ(cd.drive().actions(), QStringList()) << "status mode sends no play";
  // An empty answer is no refusal, so it leaves no line in the log; nor do the two closes, the
  // second of which finds the device closed already.
  cd.drive().notReady();
  EXPECT_EQ(tvp::SendMCICommand("status cdaudio ready"), "");
  tvp::SendMCICommand("close cdaudio");
  tvp::SendMCICommand("close cdaudio");
  // The log is closed before its file is read back.
  tvp::EventLog().close();

  QStringList logged;
  // The first 22 characters of a line are skipped, the next 30 hold the label and the text starts
  // at 52.
  for (const QString& line : QString::fromUtf8(box.readFile("TVPEvent.LOG")).split("\r\n", Qt::SkipEmptyParts))
    logged << rt::clip(line.mid(22, 30)) + ": " + rt::clip(line.mid(52));
  EXPECT_EQ(logged, QStringList({"MCI Request: eject cdaudio", "MCI Return: ", "MCI Error: 261"}));
}

// Blanks around the word and its case do not matter. "Error:1" and the empty text count as false,
// so a refused command or a drive that is not ready reads as "no".
TEST(IsTrueText, NumbersOtherThanZeroAndYesWords) {
  for (const char* t : {"1", " 2 ", "-1", "true", "Yes", "ON"}) EXPECT_TRUE(tvp::IsTrueText(t)) << t;
  for (const char* t : {"", "  ", "0", "false", "no", "Error:1", "x"}) EXPECT_FALSE(tvp::IsTrueText(t)) << t;
}

// Each way of failing must give 0, close the device and leave the album and the lookup file
// unwritten. Mode 2 keeps quiet, unless rows for the wizard are asked for: then the user is told
// after all.
TEST_F(ReadCompactDisc, DriveThatCannotBeReadStopsWithItsMessageOrSilently) {
  const QString notAvailable = "CD player not available.  Ensure that no other program is using the CD-ROM drive.";
  using Drive = std::shared_ptr<rt::CdDrive>;
  // The drives are made by functions, so each case starts with a fresh one; the counter of the
  // opening tray in particular must start at 0.
  const auto empty = []() -> Drive { return std::make_shared<rt::test::ScriptedCdDrive>(); };
  const auto trayOpen = []() -> Drive {
    auto d = std::make_shared<rt::test::ScriptedCdDrive>();
    d->openTray();
    return d;
  };
  const auto trayOpening = []() -> Drive {
    auto d = std::make_shared<TrayOpensAfterReadyCheck>();
    d->insert(kTwoTracks);
    return d;
  };
  const auto none = []() -> Drive { return nullptr; };
  // With IgnoreMCIError at "1" a failed open is reported as "not available". With it blank the
  // failure is passed over, and the reading stops one step later, at the ready check, with "not
  // ready".
  const struct {
    const char* name;
    std::function<Drive()> drive;
    int mode;
    bool fillAddWizard;
    const char* ignoreMCIError;
    QString message;
  } cases[] = {
      {"tray open", trayOpen, 1, false, "", "CD player door open."},
      {"no disc", empty, 1, false, "", "CD player not ready."},
      {"no disc, silent", empty, 2, false, "", ""},
      {"no disc, rows asked for", empty, 2, true, "", "CD player not ready."},
      {"tray opens after the ready check", trayOpening, 0, false, "", "CD player door open."},
      {"no drive, failure reported", none, 1, false, "1", notAvailable},
      {"no drive, failure reported, silent", none, 2, false, "1", ""},
      {"no drive, open failure passed over", none, 1, false, "", "CD player not ready."},
  };
  for (const auto& c : cases) {
    rt::Ini::put("Settings", "IgnoreMCIError", c.ignoreMCIError, ".\\POSITION.INI");
    DeviceOn device(c.drive());
    // A script for each case, so that the list of messages holds this case's alone. An answer is
    // queued only where a message is expected.
    rt::test::ScriptedPrompts shown;
    if (!c.message.isEmpty()) shown.answer(rt::ButtonOk);
    // With album identifier 0 no songs would be written anyway, and the check for an empty table
    // at the end would prove nothing.
    ALB().AlbumID = 3;
    EXPECT_EQ(tvp::ReadCompactDisc(c.mode, c.fillAddWizard), 0) << c.name;
    QStringList messages;
    for (const auto& m : shown.shown()) messages << m.caption + ": " + m.text;
    EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{"Error: " + c.message}) << c.name;
    EXPECT_FALSE(rt::cdAudio().isOpen()) << c.name;
    EXPECT_TRUE(ALB().CDIdentifier.isBlank()) << c.name;
    // The lookup file must not name a disc when none was identified.
    EXPECT_EQ(lookupKey("CDDB", "CDDB"), "<none>") << c.name;
  }
  EXPECT_TRUE(songs().empty());
}

// The song added here sits where track 1 of the disc would go, album 7, side 1, track 1, so a
// reading that wrote songs would change its time or its frame.
TEST_F(ReadCompactDisc, IdentifyingModesFillTheAlbumAndTheLookupFileAndTouchNoSong) {
  cd.drive().insert(kTwoTracks);
  addSong(1, 7, 1, 1, "Kept");
  for (int mode : {tvp::IdentifyOnly, tvp::IdentifySilently}) {
    for (quint8 automatic : {0, 1}) {
      tvp::AppSettings.CDDBAutomaticMode = automatic;
      // Cleared in each round, so the values checked below come from this reading and not from the
      // one before.
      ALB().clear();
      ALB().AlbumID = 7;
      ASSERT_EQ(tvp::ReadCompactDisc(mode, false), 1);
      EXPECT_EQ(ALB().CDIdentifier, " 2498012980120001");
      // The CDDB disc number, made of three parts. The tracks start at second 2 and second 300,
      // whose digits add up to 2 + 3 = 5; 500 - 2 = 498 seconds is 1f2 in hexadecimal; and there
      // are 2 tracks.
      EXPECT_EQ(ALB().XCCD, "0501f202");
      EXPECT_EQ(ALB().CDDBString, "0501f202 2 150 22500 500");
      // 298 + 200 = 498 seconds, in hundredths.
      EXPECT_EQ(ALB().TotalTime, 49800) << "the playing time of the identifier";
      EXPECT_EQ(lookupKey("CDDB", "CDDB"), "0501f202 2 150 22500 500");
      EXPECT_EQ(lookupKey("Default", "AutomaticMode"), automatic ? "Y" : "N");
      ASSERT_EQ(tvp::PQUEUE().size(), 2);
      // The queue counts from 0, so this is track 2. Its length is one frame less than the 37501 -
      // 22500 = 15001 frames up to the end of the disc.
      EXPECT_EQ(tvp::PQUEUE()[1].TrackPosition, 22500u);
      EXPECT_EQ(tvp::PQUEUE()[1].TrackLength, 15000u);
      EXPECT_FALSE(rt::cdAudio().isOpen());
    }
  }
  ASSERT_EQ(songs().size(), 1u);
  EXPECT_EQ(songs()[0].Time, 0);
  EXPECT_EQ(songs()[0].CDDBString, "");
}

// Songs are matched by album, side and track. Track 6 is already there on side 1 of the album and
// on side 2 of another album, and neither may pass for track 6 of this side.
TEST_F(ReadCompactDisc, AlbumSongsOfTheSideAreUpdatedAndTheMissingTracksAdded) {
  const rt::DiscToc toc = discOf(8);
  cd.drive().insert(toc);
  tvp::GLOSide() = 2;
  for (int n = 1; n <= 5; ++n) addSong(9 + n, 3, 2, quint8(n), QStringLiteral("Song %1").arg(n));
  addSong(20, 3, 1, 6, "Side one");
  addSong(30, 4, 2, 6, "Other album");
  tvp::AlbumRecord& album = ALB();
  album.AlbumID = 3;
  album.Artist = "Artist";
  album.Album = "Album";
  album.Media = "CD";
  album.FileNumber = "F1";
  album.ReleaseDate = 1999;
  album.CategoryID = 4;

  QString title, line;
  // The progress window is gone once the reading returns, so its title and line are taken while it
  // is open. At that moment it shows the first step, the identification.
  rt::test::onNextModal([&](QDialog* d) {
    title = d->windowTitle();
    line = d->findChild<QLabel*>("Line")->text();
  }, "ReadCompactDisc");
  rt::RequestCode() = rt::RequestInsert;  // what the calling form was asked, and has not answered yet
  rt::ResponseCode() = 0;
  ASSERT_EQ(tvp::ReadCompactDisc(tvp::ReadAndWriteSongs, false), 1);
  EXPECT_EQ(rt::RequestCode(), rt::RequestInsert);
  EXPECT_EQ(rt::ResponseCode(), 0);
  EXPECT_EQ(title, "Reading CD");
  EXPECT_EQ(line, "Serial Number");
  // The tracks last 201 to 208 seconds, 1636 in all or 27:16:00, and the missing frame at the end
  // makes it 27:15:74. The frames are dropped, which gives 163501.
  EXPECT_EQ(album.TotalTime, 27 * 6000 + 15 * 100 + 1) << "the disc's length, 27:15:74";
  EXPECT_EQ(album.XCCD.text().size(), 8);

  EXPECT_EQ(titles(3), QStringList({"1/6 Side one by ", "2/1 Song 1 by ", "2/2 Song 2 by ", "2/3 Song 3 by ",
                                    "2/4 Song 4 by ", "2/5 Song 5 by ", "2/6 Track 6 by Artist",
                                    "2/7 Track 7 by Artist", "2/8 Track 8 by Artist"}));
  for (const tvp::TunavistRecord& s : songs()) {
    if (s.AlbumID != 3 || s.Side != 2) continue;
    const int n = s.TrackNumber;
    const int seconds = 200 + n - (n == 8 ? 1 : 0);  // the last track is one frame short
    // Track 1 lasts 201 seconds, or 3:21, stored as 18000 + 2100 + 2 = 20102. Track 8 falls one
    // frame below 208 seconds and so counts as 207, stored as 20702.
    EXPECT_EQ(s.Time, (seconds / 60) * 6000 + (seconds % 60) * 100 + 2) << n;
    // The song keeps its track's start frame here; a later reading tells by it which songs came
    // from a disc.
    EXPECT_EQ(s.CDDBString, QString::number(toc.starts[n - 1])) << n;
    if (n <= 5) {
      EXPECT_EQ(s.ID, 9 + n);
      EXPECT_TRUE(s.Media.isBlank()) << "nothing else of a found song changes";
    } else {
      // The highest identifier in the table is 30, in the other album, so tracks 6 to 8 get 31 to
      // 33.
      EXPECT_EQ(s.ID, 25 + n) << "consecutive from the highest identifier";
      EXPECT_EQ(s.Album, "Album");
      EXPECT_EQ(s.Media, "CD");
      EXPECT_EQ(s.FileNumber, "F1");
      EXPECT_EQ(s.ReleaseDate, 1999);
      EXPECT_EQ(s.CategoryID, 4);
    }
  }
  EXPECT_EQ(titles(4), QStringList({"2/6 Other album by "}));
}

// The songs a reading put on a side hold their tracks' start frames: another disc read into the side takes
// their places, so that none of the first disc's tracks is left beyond the new disc's, except a song a
// playlist holds. Songs typed in by hand (no frame) and other sides stay; the same disc read again, or a
// disc that gives no tracks (a drive that answered nothing), changes no song but the times and frames.
TEST_F(ReadCompactDisc, AnotherDiscReadIntoASideTakesThePlacesOfTheFirstDiscsSongs) {
  const rt::DiscToc first = discOf(4);
  // Two tracks against the four of the first disc: A1 and A2 are replaced, A4 goes, and A3 stays
  // for the playlist's sake.
  const rt::DiscToc other{{150, 30000}, 60000};
  const rt::DiscToc none{{}, 0};
  const struct {
    const char* name;
    rt::DiscToc toc;
    QStringList titles;
  } cases[] = {
      {"the same disc", first,
       {"1/1 A1 by ", "1/2 A2 by ", "1/3 A3 by ", "1/4 A4 by ", "1/6 Typed by ", "2/1 B1 by "}},
      {"no tracks", none, {"1/1 A1 by ", "1/2 A2 by ", "1/3 A3 by ", "1/4 A4 by ", "1/6 Typed by ", "2/1 B1 by "}},
      {"another disc", other,
       {"1/1 Track 1 by Artist", "1/2 Track 2 by Artist", "1/3 A3 by ", "1/6 Typed by ", "2/1 B1 by "}},
  };
  tvp::UseTable(tvp::PlaylistDetails);
  tvp::AlbumRecord& album = ALB();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same six songs, so the ones left by the case before go first.
    for (const tvp::TunavistRecord& s : songs()) {
      tvp::TunavistRecord gone = s;
      ASSERT_TRUE(tvp::Tunavist.remove(gone));
    }
    for (int n = 1; n <= 4; ++n)
      tvp::test::addSong({.id = n, .albumId = 3, .side = 1, .track = quint8(n), .title = QStringLiteral("A%1").arg(n),
                          .more = [&](tvp::TunavistRecord& s) { s.CDDBString = QString::number(first.starts[n - 1]); }});
    addSong(6, 3, 1, 6, "Typed");
    // Frame 150 is also where track 1 of both discs starts, so it is the side alone that protects
    // this song.
    tvp::test::addSong({.id = 7, .albumId = 3, .side = 2, .track = 1, .title = "B1",
                        .more = [](tvp::TunavistRecord& s) { s.CDDBString = "150"; }});
    tvp::test::addEntry(1, 1, 3);  // song A3
    album.clear();
    album.AlbumID = 3;
    album.Artist = "Artist";
    tvp::GLOSide() = 1;
    cd.drive().insert(c.toc);
    ASSERT_EQ(tvp::ReadCompactDisc(tvp::ReadAndWriteSongs, false), 1);
    EXPECT_EQ(titles(3), c.titles);
    tvp::PlaylistDetailsRecord entry;
    entry.ID = 3;
    // The entry must have outlived the reading. It is removed here so that the next case can add
    // it again.
    ASSERT_TRUE(tvp::PlaylistDetails.get(entry, tvp::PlaylistDetailsRecord::KeyID));
    ASSERT_TRUE(tvp::PlaylistDetails.remove(entry));
  }
}

// This drives the reading step by step, as the progress window does, to see the line and the
// percentage after each step.
TEST_F(ReadCompactDisc, ProgressTakesAStepAfterTheIdentificationAndEachTrackAndWritesNoSongsWithoutAnAlbum) {
  cd.drive().insert(discOf(30));
  tvp::CompactDiscReading reading(tvp::ReadAndWriteSongs, false);
  ASSERT_TRUE(reading.checkDrive());
  rt::TickedJob job;
  // Set up for 25 steps, each is worth 4 percent. The identification and 30 tracks make 31 steps,
  // so the bar is full at track 24 and must stay at 100 for the rest.
  job.setup(25, 1, [&] { return reading.step(); }, {});
  ASSERT_TRUE(job.begin());
  EXPECT_EQ(job.percent(), 4);
  EXPECT_EQ(reading.line(), "Serial Number");
  for (int track = 1; track <= 30; ++track) {
    ASSERT_TRUE(job.tick());
    EXPECT_EQ(reading.line(), QStringLiteral("Track %1 of 30").arg(track));
    EXPECT_EQ(job.percent(), std::min(100, (1 + track) * 4)) << track;
  }
  // One tick more than there are tracks: this one finds nothing left to do and completes the job.
  EXPECT_FALSE(job.tick());
  EXPECT_EQ(job.state(), rt::TickedJob::State::Completed);
  EXPECT_EQ(reading.result(), 1);
  EXPECT_FALSE(ALB().CDIdentifier.isBlank());
  EXPECT_TRUE(songs().empty()) << "album identifier 0";
  EXPECT_FALSE(rt::cdAudio().isOpen());
}

// The current side is 2, yet the rows go to side 1. The row typed for track 2 gains its time and
// nothing else, tracks 1 and 3 are added, and the row of instance 6 is untouched.
TEST_F(ReadCompactDisc, AddWizardRowsGoToSideOneOfTheInstanceAndKeepWhatTheUserTyped) {
  cd.drive().insert(discOf(3));
  tvp::GLOSide() = 2;
  tvp::ThreadInstance() = 5;
  ALB().AlbumID = 3;
  const auto addRow = [](qint64 instance, qint64 track, const QString& artist, const QString& title) {
    tvp::AddWizardRecord r;
    r.Instance = instance;
    r.Side = 1;
    r.Track = track;
    r.Artist = artist;
    r.Title = title;
    ASSERT_TRUE(tvp::AddWizard.add(r));
  };
  addRow(5, 2, "Typed", "My title");
  addRow(6, 1, "Other", "Other wizard");

  ASSERT_EQ(tvp::ReadCompactDisc(tvp::ReadAndWriteSongs, true), 1);
  QStringList rows;
  tvp::AddWizardRecord r;
  rt::Cursor c(tvp::AddWizard, tvp::AddWizardRecord::KeyInstance);
  c.setStart();
  while (c.next(r))
    rows << QStringLiteral("%1/%2/%3 %4 by %5 %6")
                .arg(r.Instance)
                .arg(r.Side)
                .arg(r.Track)
                .arg(r.Title.text(), r.Artist.text())
                .arg(r.Time);
  // Tracks 2 and 3 show the same time: track 3 is one frame short of 203 seconds and counts as
  // 202. The album buffer has no artist here, and the added rows read "Various".
  EXPECT_EQ(rows, QStringList({"5/1/1 Track 1 by Various 20102", "5/1/2 My title by Typed 20202",
                               "5/1/3 Track 3 by Various 20202", "6/1/1 Other wizard by Other 0"}));
  EXPECT_TRUE(songs().empty());
}

// The reading closes the device only if it opened it itself. Here the player did, so the device
// must stay open after a reading that succeeds and after one that fails.
TEST_F(ReadCompactDisc, DeviceHeldOpenByThePlayerIsReadAndStaysOpenForIt) {
  cd.drive().insert(kTwoTracks);
  ASSERT_EQ(rt::SendMCICommand("open cdaudio shareable").answer, "1");
  ALB().AlbumID = 7;
  EXPECT_EQ(tvp::ReadCompactDisc(tvp::IdentifyOnly, false), 1);
  EXPECT_EQ(ALB().XCCD, "0501f202");
  EXPECT_TRUE(rt::cdAudio().isOpen());

  // Opening a device that is already open is refused. With this setting the refusal counts as a
  // failed open, so the same disc that was read a moment ago now gives the message.
  rt::Ini::put("Settings", "IgnoreMCIError", "1", ".\\POSITION.INI");
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(tvp::ReadCompactDisc(tvp::IdentifyOnly, false), 0);
  EXPECT_EQ(prompts.shown().at(0).text.left(25), "CD player not available. ");
  EXPECT_TRUE(rt::cdAudio().isOpen());
  rt::SendMCICommand("close cdaudio");
  EXPECT_FALSE(rt::cdAudio().isOpen());
}

// The disc is identified before the songs are written, so the album buffer is filled even though
// the result is 0.
TEST_F(ReadCompactDisc, SongsTableHeldByAnotherStationIsReportedAndNothingWritten) {
  cd.drive().insert(discOf(3));
  addSong(1, 3, 1, 1, "Song 1");
  sqlite3* station = nullptr;
  ASSERT_EQ(sqlite3_open(tvp::Tunavist.physicalName().toUtf8().constData(), &station), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(station, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  ALB().AlbumID = 3;
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(tvp::ReadCompactDisc(tvp::ReadAndWriteSongs, false), 0);
  // The lock has to go before titles() and songs() can read the table.
  sqlite3_exec(station, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(station);
  EXPECT_EQ(prompts.captions(), QStringList({"Transaction Framing Error"}));
  EXPECT_FALSE(ALB().CDIdentifier.isBlank()) << "the disc was identified all the same";
  EXPECT_EQ(titles(3), QStringList({"1/1 Song 1 by "}));
  EXPECT_EQ(songs()[0].Time, 0);
}

}  // namespace
