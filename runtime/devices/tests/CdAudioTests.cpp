/*
 * Holds command dialogues with the CD device and compares each error code and answer with a
 * script. Many tests use a scripted drive, setting its disc, tray, clock and failures by hand and
 * reading back the actions that reached it; others name a disc image in the settings and let the
 * device open that. The order within a dialogue matters, as open state, time format and position
 * carry over from one command to the next.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>

#include "runtime/devices/CdAudio.h"
#include "runtime/devices/ScriptedCdDrive.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/Sandbox.h"

using rt::SendMCICommand;
namespace mci = rt::mci;

namespace {

// Two tracks at frames 150 and 22500, lead-out 37501: the last track is 15001 frames long on the disc.
const rt::DiscToc kTwoTracks{{150, 22500}, 37501};

struct Exchange {
  const char* command;
  int error;
  const char* answer;
};

// EXPECT lets the dialogue run on after a mismatch, and the command in the message shows which
// line of the script failed.
void converse(const std::vector<Exchange>& script) {
  for (const Exchange& e : script) {
    const rt::MciReply r = SendMCICommand(QString::fromLatin1(e.command));
    EXPECT_EQ(r.error, e.error) << e.command;
    EXPECT_EQ(r.answer, QString::fromLatin1(e.answer)) << e.command;
  }
}

}  // namespace

// With 75 frames to a second, track 2 starts at 22500 / 75 = 300 s, read as 05:00:00 or 300000 ms.
// Its length is given one frame short of the 15001 on the disc: 15000 / 75 = 200 s, 03:20:00. In
// tmsf a position names the track and counts from its start, so track 2 is at 02:00:00:00, while
// lengths keep the msf form.
TEST(CdAudio, AnswersTableOfContentsInEachTimeFormat) {
  rt::test::ScriptedCdAudio cd;
  cd.drive().insert(kTwoTracks);
  converse({
      {"open cdaudio shareable", 0, "1"},
      {"status cdaudio time format", 0, "msf"},
      {"status cdaudio ready", 0, "true"},
      {"status cdaudio media present", 0, "true"},
      {"status cdaudio mode", 0, "stopped"},
      {"status cdaudio number of tracks", 0, "2"},
      {"status cdaudio length", 0, "08:18:00"},
      {"status cdaudio length track 1", 0, "04:58:00"},
      {"status cdaudio length track 2", 0, "03:20:00"},
      {"status cdaudio position track 1", 0, "00:02:00"},
      {"status cdaudio position track 2", 0, "05:00:00"},
      {"status cdaudio position", 0, "00:02:00"},
      {"status cdaudio current track", 0, "1"},
      {"set cdaudio time format tmsf", 0, ""},
      {"status cdaudio time format", 0, "tmsf"},
      {"status cdaudio length", 0, "08:18:00"},
      {"status cdaudio length track 2", 0, "03:20:00"},
      {"status cdaudio position track 2", 0, "02:00:00:00"},
      {"status cdaudio position", 0, "01:00:00:00"},
      {"SET CDAUDIO TIME FORMAT MS", 0, ""},
      {"status cdaudio time format", 0, "milliseconds"},
      {"status cdaudio length", 0, "498000"},
      {"status cdaudio length track 2", 0, "200000"},
      {"status cdaudio position track 2", 0, "300000"},
      {"status cdaudio position", 0, "2000"},
      {"close cdaudio", 0, ""},
  });
}

// Ranges depend on the time format in force. In the initial msf, 00:01:00 is frame 75, before the
// first track at 150, and 10:00:00 is frame 45000, past the lead-out. In tmsf a bare 3 names a
// track this disc lacks, and 2 to 1 ends before it begins.
TEST(CdAudio, RefusesMalformedCommandsWithTheirErrorCodes) {
  rt::test::ScriptedCdAudio cd;
  cd.drive().insert(kTwoTracks);
  converse({
      {"open cdaudio shareable", 0, "1"},
      {"", mci::MissingCommandString, ""},
      {"eject cdaudio", mci::UnrecognizedCommand, ""},
      {"status", mci::MissingDeviceName, ""},
      {"status cdrom mode", mci::InvalidDeviceName, ""},
      {"status cdaudio", mci::MissingParameter, ""},
      {"status cdaudio volume", mci::UnrecognizedKeyword, ""},
      {"status cdaudio length track", mci::MissingParameter, ""},
      {"status cdaudio length track two", mci::BadInteger, ""},
      {"status cdaudio length track 0", mci::OutOfRange, ""},
      {"status cdaudio position track 3", mci::OutOfRange, ""},
      {"set cdaudio time format frames", mci::BadTimeFormat, ""},
      {"set cdaudio door open", mci::UnrecognizedKeyword, ""},
      {"play cdaudio from", mci::MissingParameter, ""},
      {"play cdaudio at 2", mci::UnrecognizedKeyword, ""},
      {"play cdaudio from 1:xx", mci::BadInteger, ""},
      {"play cdaudio from 00:01:00", mci::OutOfRange, ""},
      {"play cdaudio from 10:00:00", mci::OutOfRange, ""},
      {"set cdaudio time format tmsf", 0, ""},
      {"play cdaudio from 3", mci::OutOfRange, ""},
      {"play cdaudio from 2 to 1", mci::OutOfRange, ""},
      {"set cdaudio time format ms", 0, ""},
      {"play cdaudio from -5000", mci::OutOfRange, ""},
      {"seek cdaudio", mci::MissingParameter, ""},
      {"seek cdaudio to", mci::MissingParameter, ""},
      {"close cdaudio", 0, ""},
  });
  // A refused play or seek must be turned down before it reaches the drive.
  EXPECT_TRUE(cd.drive().actions().isEmpty());
}

// An open tray still counts as ready, only without media, so the mode can be asked while disc
// queries, play and stop fail.
TEST(CdAudio, DoorOpenAndNotReadyAnswerModeAndRefuseDiscQueries) {
  rt::test::ScriptedCdAudio cd;
  cd.drive().openTray();
  converse({
      {"open cdaudio shareable", 0, "1"},
      {"status cdaudio mode", 0, "open"},
      {"status cdaudio ready", 0, "true"},
      {"status cdaudio media present", 0, "false"},
      {"status cdaudio number of tracks", mci::DeviceNotReady, ""},
      {"status cdaudio length track 1", mci::DeviceNotReady, ""},
      {"status cdaudio current track", mci::DeviceNotReady, ""},
      {"play cdaudio from 1", mci::DeviceNotReady, ""},
      {"stop cdaudio", mci::DeviceNotReady, ""},
  });
  // The drive changes under a device that stays open, so the answers must follow its present state
  // and not the one found at the open.
  cd.drive().notReady();
  converse({
      {"status cdaudio mode", 0, "not ready"},
      {"status cdaudio ready", 0, "false"},
      {"status cdaudio position", mci::DeviceNotReady, ""},
  });
  cd.drive().insert(kTwoTracks);
  converse({
      {"status cdaudio mode", 0, "stopped"},
      {"status cdaudio number of tracks", 0, "2"},
      {"close cdaudio", 0, ""},
  });
}

TEST(CdAudio, PlayPauseStopAndSeekFollowTheClock) {
  rt::test::ScriptedCdAudio cd;
  rt::test::ScriptedCdDrive& drive = cd.drive();
  drive.insert(kTwoTracks);
  converse({
      {"open cdaudio shareable", 0, "1"},
      {"set cdaudio time format tmsf", 0, ""},
      {"play cdaudio from 2", 0, ""},
      {"status cdaudio mode", 0, "playing"},
  });
  drive.advance(2000);
  converse({
      {"status cdaudio position", 0, "02:00:02:00"},
      {"status cdaudio current track", 0, "2"},
      {"pause cdaudio", 0, ""},
      {"status cdaudio mode", 0, "paused"},
  });
  // Time passing while paused must not move the position; the 1000 ms after the resume then bring
  // it from 2 s to 3 s.
  drive.advance(5000);
  converse({
      {"status cdaudio position", 0, "02:00:02:00"},
      {"play cdaudio", 0, ""},
      {"status cdaudio mode", 0, "playing"},
  });
  drive.advance(1000);
  converse({
      {"status cdaudio position", 0, "02:00:03:00"},
      {"stop cdaudio", 0, ""},
      {"status cdaudio mode", 0, "stopped"},
      {"set cdaudio time format ms", 0, ""},
      {"seek cdaudio to 310000", 0, ""},
      {"status cdaudio position", 0, "310000"},
      {"status cdaudio mode", 0, "stopped"},
      {"seek cdaudio to start", 0, ""},
      {"status cdaudio current track", 0, "1"},
      // A position read in milliseconds and sent back lands on the frame it came from.
      {"play cdaudio from 2013", 0, ""},
      {"set cdaudio time format msf", 0, ""},
      {"play cdaudio from 04:58:00 to 05:00:00", 0, ""},
  });
  // The stretch asked for lasts two seconds, so a minute overruns it, and play must stop exactly
  // at its end, the first frame of track 2.
  drive.advance(60000);
  converse({
      {"status cdaudio mode", 0, "stopped"},
      {"status cdaudio position", 0, "05:00:00"},
      {"status cdaudio current track", 0, "2"},
      {"close cdaudio", 0, ""},
  });
  // A play without an end runs to the lead-out, and a play after a pause is sent as resume.
  // Seeking to 310000 ms gives 310 * 75 = frame 23250. 2013 ms is 150.975 frames and goes to 151,
  // which begins at 2013.33 ms; cutting the fraction off would land one frame early.
  EXPECT_EQ(drive.actions(), (QStringList{"play 22500 37501", "pause", "resume", "stop", "seek 23250", "seek 150",
                                          "play 151 37501", "play 22350 22500"}));
}

// 00:02:00 is frame 150, the start of track 1, so the position is in range and the error comes
// from the drive.
TEST(CdAudio, FailingDriveAnswersHardwareError) {
  rt::test::ScriptedCdAudio cd;
  cd.drive().insert(kTwoTracks);
  cd.drive().failAudio(true);
  converse({{"play cdaudio from 00:02:00", mci::Hardware, ""}, {"pause cdaudio", mci::Hardware, ""}});
}

// The refused second open still counts: the first close leaves the device open with tmsf in force,
// and only the second closes it. A third finds nothing open, and a fresh open starts in msf again.
TEST(CdAudio, SecondOpenIsRefusedButKeepsTheDeviceOpenUntilEveryCloseAndFormatResets) {
  rt::test::ScriptedCdAudio cd;
  cd.drive().insert(kTwoTracks);
  converse({
      {"open cdaudio shareable", 0, "1"},
      {"set cdaudio time format tmsf", 0, ""},
      {"open cdaudio shareable", mci::DeviceOpen, ""},
      {"close cdaudio", 0, ""},
      {"status cdaudio time format", 0, "tmsf"},
      {"close cdaudio", 0, ""},
      {"close cdaudio", mci::InvalidDeviceName, ""},
      {"open cdaudio", 0, "1"},
      {"status cdaudio time format", 0, "msf"},
      {"close cdaudio", 0, ""},
  });
  EXPECT_FALSE(rt::cdAudio().isOpen());
}

// The tmsf set by the first command is gone by the second, which reads msf. The play still reaches
// the drive, and the closing after it sends no stop.
TEST(CdAudio, CommandsToAClosedDeviceOpenItForThatCommandOnly) {
  rt::test::ScriptedCdAudio cd;
  cd.drive().insert(kTwoTracks);
  converse({
      {"set cdaudio time format tmsf", 0, ""},
      {"status cdaudio time format", 0, "msf"},
      {"status cdaudio number of tracks", 0, "2"},
      {"play cdaudio from 00:02:00", 0, ""},
  });
  EXPECT_FALSE(rt::cdAudio().isOpen());
  EXPECT_EQ(cd.drive().actions(), QStringList{"play 150 37501"});
}

// The factory returns an empty pointer, which stands for a machine without a drive. Close gives
// another error than the rest because no open succeeded before it.
TEST(CdAudio, NoDriveRefusesOpenAndCommands) {
  auto previous = rt::installCdAudio(std::make_unique<rt::CdAudio>([] { return std::shared_ptr<rt::CdDrive>(); }));
  converse({
      {"open cdaudio shareable", mci::DeviceNotInstalled, ""},
      {"status cdaudio mode", mci::DeviceNotInstalled, ""},
      {"close cdaudio", mci::InvalidDeviceName, ""},
  });
  // The installed service outlives the test, so later tests in the same process would meet the one
  // without a drive.
  rt::installCdAudio(std::move(previous));
}

namespace {

// A silent disc image of three tracks: 3 s, 4 s 10 frames and 1 s 65 frames, after the two-second lead-in.
void writeImage(const rt::test::Sandbox& box) {
  // An audio sector has 2352 bytes and 75 sectors make a second: 225 + 310 + 140 = 675 for the
  // three tracks.
  box.writeFile("silence.bin", QByteArray(675 * 2352, '\0'));
  box.writeFile("disc.cue",
                "FILE \"silence.bin\" BINARY\n"
                "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n"
                "  TRACK 03 AUDIO\n    INDEX 01 00:07:10\n");
  box.writeFile("disc.toc",
                "CD_DA\n"
                "TRACK AUDIO\nFILE \"silence.bin\" 0 00:03:00\n"
                "TRACK AUDIO\nFILE \"silence.bin\" 00:03:00 00:04:10\n"
                "TRACK AUDIO\nFILE \"silence.bin\" 00:07:10 00:01:65\n");
}

}  // namespace

// Both image forms must give the same disc. Track 3 begins at 00:07:10 in the file and, after the
// lead-in, at 00:09:10 on the disc. Its 140 sectors read as 139, 00:01:64, and the whole disc as
// 674, 00:08:74, one frame short as with the scripted disc.
TEST(CdAudio, DiscImageNamedInTheSettingsIsReadAsADisc) {
  for (const char* image : {"disc.cue", "DISC.TOC"}) {
    SCOPED_TRACE(image);
    rt::test::Sandbox box;
    writeImage(box);
    // Leaves only the upper-case name, so the second pass shows that the extension's case does not
    // matter.
    QFile::rename(box.path("disc.toc"), box.path("DISC.TOC"));
    ASSERT_TRUE(rt::Ini::put("Settings", "CDDevice", image, "RAVir98.INI"));
    converse({
        {"open cdaudio shareable", 0, "1"},
        {"status cdaudio mode", 0, "stopped"},
        {"status cdaudio number of tracks", 0, "3"},
        {"status cdaudio position track 1", 0, "00:02:00"},
        {"status cdaudio position track 2", 0, "00:05:00"},
        {"status cdaudio position track 3", 0, "00:09:10"},
        {"status cdaudio length track 1", 0, "00:03:00"},
        {"status cdaudio length track 2", 0, "00:04:10"},
        {"status cdaudio length track 3", 0, "00:01:64"},
        {"status cdaudio length", 0, "00:08:74"},
        {"set cdaudio time format tmsf", 0, ""},
        {"play cdaudio from 3", 0, ""},
        {"status cdaudio mode", 0, "playing"},
        {"status cdaudio current track", 0, "3"},
        {"stop cdaudio", 0, ""},
        {"close cdaudio", 0, ""},
    });
  }
}

// Four failures share one answer: no sheet, a text that is no sheet, tracks spread over two data
// files although both exist, and a sheet whose data file is absent.
TEST(CdAudio, MissingOrUnreadableImageCannotBeOpened) {
  rt::test::Sandbox box;
  box.writeFile("broken.cue", "this is not a cue sheet\n");
  box.writeFile("one.bin", QByteArray(300 * 2352, '\0'));
  box.writeFile("two.bin", QByteArray(300 * 2352, '\0'));
  box.writeFile("twofiles.cue",
                "FILE \"one.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                "FILE \"two.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
  box.writeFile("nodata.cue", "FILE \"absent.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  for (const char* image : {"missing.cue", "broken.cue", "twofiles.cue", "nodata.cue"}) {
    ASSERT_TRUE(rt::Ini::put("Settings", "CDDevice", image, "RAVir98.INI"));
    EXPECT_EQ(SendMCICommand("open cdaudio shareable").error, mci::DeviceNotInstalled) << image;
  }
}

// libcdio reads the data file a sheet names itself: a pipe or a device there is refused before the image
// is handed to it, instead of holding the program in the open.
TEST(CdAudio, AnImageWhoseDataFileIsNoRegularFileCannotBeOpened) {
  for (const char* image : {"disc.cue", "disc.toc"}) {
    for (bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(image) + (pipe ? ", pipe" : ", device"));
      rt::test::Sandbox box;
      writeImage(box);
      // The name must be free first, as neither mkfifo nor link replaces an existing file.
      QFile::remove(box.path("silence.bin"));
      ASSERT_TRUE(pipe ? ::mkfifo(box.path("silence.bin").toLocal8Bit().constData(), 0600) == 0
                       : QFile::link("/dev/zero", box.path("silence.bin")));
      ASSERT_TRUE(rt::Ini::put("Settings", "CDDevice", image, "RAVir98.INI"));
      // Opening a pipe that has no writer blocks, and /dev/zero has no end, so the deadline turns
      // a wrong open into a failure instead of a hung run.
      EXPECT_TRUE(rt::test::completesWithin(20, [] {
        return SendMCICommand("open cdaudio shareable").error == mci::DeviceNotInstalled;
      }));
    }
  }
}
