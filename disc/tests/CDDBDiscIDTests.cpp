/*
 * Checks the figures worked out from a disc's track starts and lengths: the identifier, the query
 * line, the album identity text and the conversions beneath them. Positions and lengths are in
 * frames, 75 to the second. CDDBDiscID returns the identifier and hands the playing time back
 * through its second argument; DiscQueryLine then takes identifier, queue and playing time
 * together. One test follows the whole path from the answers of a scripted drive.
 */
#include <gtest/gtest.h>

#include "disc/CDDBDiscID.h"
#include "runtime/devices/CdAudio.h"
#include "runtime/devices/ScriptedCdDrive.h"
#include "runtime/ui/Thread.h"

using namespace tvp;

// The identifier joins the digit total of the start seconds, the length in seconds and the track
// count, in hexadecimal. For the two tracks the starts are 2 s and 300 s, so 2 + 3 = 5; the
// lead-out at frame 37501 is 500 s, less the first start 498 = 0x1f2; hence 05, 01f2, 02.
TEST(CDDBDiscID, IdentifierAndPlayingTimeOfDiscs) {
  // 270 modulo 255 is 15, the leading 0f. The lead-out at frame 676 still lies in second 9, so the
  // length is 0.
  const TrackQueue thirtyNines(30, DiscTrack{675, 0});  // 30 starts at 9 s: digit total 270
  struct Case {
    const char* name;
    TrackQueue queue;
    const char* id;
    qint32 playingTime;
  } const cases[] = {
      {"two tracks", {{150, 22500}, {22500, 15000}}, "0501f202", 49800},
      {"lead-out from last start + length + 1", {{150, 22390}, {22540, 15040}}, "0501f302", 49900},
      {"digit total taken modulo 255", thirtyNines, "0f00001e", 0},
      {"one track", {{150, 74 * 4500}}, "02115801", 444000},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the 0 expected for thirty tracks can't be a value left unwritten.
    qint32 playingTime = -1;
    EXPECT_EQ(CDDBDiscID(c.queue, playingTime), QString::fromLatin1(c.id)) << c.name;
    EXPECT_EQ(playingTime, c.playingTime) << c.name;
  }
}

TEST(CDDBDiscID, EmptyQueueGivesNoIdentifierAndKeepsPlayingTime) {
  qint32 playingTime = 49800;
  const QString id = CDDBDiscID({}, playingTime);
  EXPECT_EQ(id, "");
  EXPECT_EQ(playingTime, 49800);
  // Without a first track the last figure is 498 + 2 = 500.
  EXPECT_EQ(DiscQueryLine(id, {}, playingTime), " 0 500");
}

TEST(DiscQueryLine, WorkedExampleAndTheLimitOf255Characters) {
  EXPECT_EQ(DiscQueryLine("0501f202", {{150, 22500}, {22500, 15000}}, 49800), "0501f202 2 150 22500 500");
  // Blanks that pad the identifier must not reach the line.
  EXPECT_EQ(DiscQueryLine("0501f202        ", {{150, 22500}, {22500, 15000}}, 49800), "0501f202 2 150 22500 500");

  // The last figure is the lead-out's offset in seconds, whatever the first track's pregap.
  for (const quint32 first : {150u, 182u, 2400u, 33000u}) {
    // With a start of 2400 (32 s) and a playing time of 500 s the line must end in 532; a fixed 2
    // s would give 502.
    const TrackQueue queue{{first, 22500}, {first + 22500, 15000}};
    qint32 playingTime = 0;
    const QString id = CDDBDiscID(queue, playingTime);
    const quint32 leadOut = first + 22500 + 15000 + 1;
    EXPECT_TRUE(DiscQueryLine(id, queue, playingTime).endsWith(QStringLiteral(" %1").arg(leadOut / 75))) << first;
  }

  // 34 tracks whose starts have six digits: 8 + 3 + 34 × 7 + 6 = 255 characters.
  TrackQueue queue;
  for (int i = 0; i < 34; ++i) queue << DiscTrack{quint32(100000 + 1000 * i), 1000};
  // Moves the lead-out to frame 933001, which is 12440 s.
  queue.last().TrackLength = 800000;
  qint32 playingTime = 0;
  const QString id = CDDBDiscID(queue, playingTime);
  const QString line = DiscQueryLine(id, queue, playingTime);
  EXPECT_EQ(line.size(), 255);
  EXPECT_TRUE(line.startsWith(id + " 34 100000 101000 "));
  EXPECT_TRUE(line.endsWith(" 133000 12440"));

  // A seventh digit in one start makes 256 characters, so the error text replaces the whole line.
  queue.first().TrackPosition = 1000000;
  EXPECT_EQ(DiscQueryLine(id, queue, playingTime), "Error.  CDDB command line must be rebuilt from details.");
}

// The text is the track count padded to two places, the disc length, then no more than three track
// lengths: the fourth length of the first case is left out.
TEST(CDIdentity, TrackCountDiscLengthAndFirstThreeTrackLengths) {
  struct Case {
    int tracks;
    qint32 disc;
    QList<qint32> lengths;
    const char* identity;
  } const cases[] = {
      {12, 273001, {20501, 25001, 30001, 99901}, "12273001205012500130001"},
      {9, 273001, {20501, 25001, 30001}, " 9273001205012500130001"},
      {1, 20501, {20501}, " 12050120501"},
      {2, 45501, {20501, 25001}, " 2455012050125001"},
      {12, 445001, {120001, 120001, 120001}, "124450011200011200011200"},  // cut to 24
      {0, 0, {}, " 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(CDIdentity(c.tracks, c.disc, c.lengths), QString::fromLatin1(c.identity)) << c.identity;
}

TEST(DiscConversions, TimesFramesAndHexadecimal) {
  // Times are hundredths of a second plus one: 03:25:00 is 205 s, so 20501. That leaves 0 for text
  // that holds no time. 74 frames are dropped, while 99 carry into the next second.
  struct TimeCase {
    const char* text;
    qint32 time;
  } const times[] = {
      {"03:25:00", 20501}, {"45:30:74", 273001}, {"59:59:99", 360001}, {"00:59:99", 6001},
      {"74:10:00", 445001}, {"Error:276", 0},    {"", 0},
  };
  for (const TimeCase& c : times) EXPECT_EQ(MCITimeToTime(QString::fromLatin1(c.text)), c.time) << c.text;

  struct FramesCase {
    const char* text;
    qint32 frames;
  } const frames[] = {{"00:02:00", 150}, {"05:00:00", 22500}, {"03:20:00", 15000}, {"08:20:01", 37501},
                      {"Error:263", 0},  {"12", 0}};
  for (const FramesCase& c : frames) {
    EXPECT_EQ(MSFTextToFrames(QString::fromLatin1(c.text)), c.frames) << c.text;
    const MSF msf = FramesToMSF(c.frames);
    EXPECT_EQ(60 * msf.minutes + msf.seconds, c.frames / 75) << c.text;
    EXPECT_EQ(msf.minutes * 4500 + msf.seconds * 75 + msf.frames, c.frames) << c.text;
  }
  // Frame 4499 is the last one before minute 1.
  const MSF last = FramesToMSF(4499);
  EXPECT_EQ(last.minutes, 0);
  EXPECT_EQ(last.seconds, 59);
  EXPECT_EQ(last.frames, 74);

  struct DigitCase {
    qint32 n, sum;
  } const digits[] = {{300, 3}, {2, 2}, {123456, 21}, {0, 0}, {-5, 0}};
  for (const DigitCase& c : digits) EXPECT_EQ(DigitSum(c.n), c.sum) << c.n;

  // With false the second argument is a least width, not a limit: 255 at 4 is padded to 00FF,
  // while 0x1ff at 2 keeps its three digits.
  EXPECT_EQ(NumberToHex(0x0501f202, 4, true), "0501F202");
  EXPECT_EQ(NumberToHex(255, 4, false), "00FF");
  EXPECT_EQ(NumberToHex(0, 2, false), "00");
  EXPECT_EQ(NumberToHex(0x1ff, 2, false), "1FF");
}

TEST(PQUEUE, EachLogicalThreadHasItsOwnQueue) {
  PQUEUE() = {{150, 22500}};
  auto other = rt::Thread::create();
  {
    // Makes the other thread current until the block ends, so the check after it sees the first
    // queue again.
    rt::Thread::Scope scope(*other);
    EXPECT_TRUE(PQUEUE().isEmpty());
    PQUEUE() << DiscTrack{150, 1000} << DiscTrack{1150, 2000};
    EXPECT_EQ(PQUEUE().size(), 2);
  }
  ASSERT_EQ(PQUEUE().size(), 1);
  EXPECT_EQ(PQUEUE()[0].TrackLength, 22500u);
  PQUEUE().clear();
}

// The drive's answers read the way the disc reading reads them give the figures of the worked example:
// the last track's length is one frame short of the lead-out, and the identifier adds that frame back.
TEST(CDDBDiscID, TrackQueueReadFromTheDriveGivesTheWorkedExample) {
  rt::test::ScriptedCdAudio cd;
  // Two track starts, then the lead-out.
  cd.drive().insert({{150, 22500}, 37501});
  const auto ask = [](const QString& command) { return rt::SendMCICommand(command).answer; };
  ask("open cdaudio shareable");
  ask("set cdaudio time format tmsf");
  const int count = ask("status cdaudio number of tracks").toInt();
  QList<qint32> lengths;
  // CDIdentity uses three lengths at most, so no more are asked for.
  for (int n = 1; n <= qMin(count, 3); ++n) lengths << MCITimeToTime(ask(QString("status cdaudio length track %1").arg(n)));
  // Track 1 runs from frame 150 to 22500, which is 298 s or 29801; track 2 has 15000 frames, 200 s
  // or 20001; the disc has 498 s or 49801.
  EXPECT_EQ(CDIdentity(count, MCITimeToTime(ask("status cdaudio length")), lengths), " 2498012980120001");

  // Positions must come as minutes, seconds and frames; in tmsf the track number would stand in
  // front.
  ask("set cdaudio time format msf");
  TrackQueue queue;
  for (int n = 1; n <= count; ++n)
    queue << DiscTrack{quint32(MSFTextToFrames(ask(QString("status cdaudio position track %1").arg(n)))),
                       quint32(MSFTextToFrames(ask(QString("status cdaudio length track %1").arg(n))))};
  ask("close cdaudio");

  qint32 playingTime = 0;
  const QString id = CDDBDiscID(queue, playingTime);
  EXPECT_EQ(id, "0501f202");
  EXPECT_EQ(playingTime, 49800);
  EXPECT_EQ(DiscQueryLine(id, queue, playingTime), "0501f202 2 150 22500 500");
}
