/*
 * Exercises the CD player against a scripted drive: a test puts a disc in, opens the player, polls
 * it by hand and checks the display, the list titles and the commands the drive recorded. Disc
 * changes reach the player only through polls, so each drive change is followed by one before the
 * next expectation. Albums, songs, settings and the current album record are program-wide state
 * that the fixture sets up before a player is opened. Later tests use the real window and the
 * setup dialog, where timers, key events and modal dialogs take the place of direct calls.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "disc/CDPlayer.h"
#include "disc/CDSetup.h"
#include "disc/IntegratedCDPlayer.h"
#include "disc/ReadCompactDisc.h"
#include "disc/Register.h"
#include "disc/SendMCICommand.h"
#include "disc/tests/DiscFixture.h"
#include "foundation/LineFiles.h"
#include "foundation/Main.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace {

using tvp::ALB;
using tvp::TUN;

const rt::DiscToc kBlue = disctest::discOf(3);  // tracks at 150, 15225 and 30375; lead-out 45600
const rt::DiscToc kRed = disctest::discOf(2);
// Four tracks, with the lead-out at 45600 + 204 * 75 = 60900. The fixture stores no album with
// this disc's identity, which is what makes it unknown.
const rt::DiscToc kUnknown = disctest::discOf(4);

// The identity the player will find for the disc.
QString identityOf(const rt::DiscToc& toc) {
  // DriveCDIdentity takes only a track count and reads the disc from the program's current CD
  // device. This local device stands in for the fixture's drive until the function returns, so the
  // fixture's own drive is left without a disc.
  rt::test::ScriptedCdAudio device;
  device.drive().insert(toc);
  return tvp::DriveCDIdentity(toc.count());
}

using disctest::DeviceOn;

// Adds two stored albums whose identities match kBlue and kRed, plus helpers to open a player
// without a window and read its list.
struct CDPlayerTest : disctest::DiscFixture {
  void SetUp() override {
    DiscFixture::SetUp();
    // The base fixture opens the song, scratch-row and category tables but not the album table,
    // which addAlbum needs.
    tvp::UseTable(tvp::Album);
    // Must follow the base SetUp, which resets AppSettings. With a setting of 0 the polls in these
    // tests would do nothing.
    tvp::AppSettings.CDTimer = 150;
    tvp::CDPlayerAutoStart() = 0;
    // Album 1 is Blue's; album 2, the last, is where the list starts.
    addAlbum(1, "Blue", identityOf(kBlue), 3);
    // Having the highest number matters: before any disc is identified the list shows this album,
    // so a test can tell the starting list from one chosen by a poll.
    addAlbum(2, "Red", identityOf(kRed), 2);
  }

  // Stores an album and its songs, all on side 1. Song ids are id * 100 + track, so album 2 gets
  // 201 and 202; ids stay distinct while an album has fewer than 100 tracks.
  void addAlbum(qint32 id, const QString& title, const QString& identity, int tracks) {
    tvp::test::addAlbum({.id = id, .artist = "Artist " + title, .title = title, .cdIdentifier = identity});
    for (int t = 1; t <= tracks; ++t)
      addSong(id * 100 + t, id, 1, quint8(t), QStringLiteral("%1 %2").arg(title).arg(t));
  }

  // Starts a player and does by hand what a window would do for the list: give it a row count,
  // then tell it the window is open. No poll happens here, so the disc is still unidentified on
  // return. It expects start() to succeed; the test of a refused start builds its player directly.
  std::unique_ptr<tvp::CDPlayer> open() {
    auto player = std::make_unique<tvp::CDPlayer>();
    EXPECT_TRUE(player->start());
    player->list().setVisibleRows(10);
    player->list().windowOpened();
    return player;
  }

  // The titles the list shows.
  static QStringList shown(tvp::CDPlayer& p) {
    QStringList out;
    for (const tvp::BrowseRow& r : p.list().rows()) out << r.values[2].toText();
    return out;
  }
  static QString selectedTitle(tvp::CDPlayer& p) {
    // selected() counts rows from 1, hence the subtraction; a value of 0 gives an empty title.
    const int row = p.list().selected();
    return row > 0 ? p.list().rows()[size_t(row - 1)].values[2].toText() : QString();
  }
};

TEST_F(CDPlayerTest, OpeningWithADiscInTheDriveIdentifiesItsAlbumAtTheFirstPoll) {
  cd.drive().insert(kBlue);
  auto player = open();
  EXPECT_EQ(player->display().status, "(shared mode)");
  EXPECT_EQ(shown(*player), QStringList({"Red 1", "Red 2"})) << "the album numbered as many as there are albums";

  // The first poll reads the disc and moves the list from the starting album to the matching one.
  // The track length follows from discOf: track 1 lasts 200 + 1 = 201 seconds, shown as 3:21.
  player->poll();
  const tvp::CDPlayerDisplay& d = player->display();
  EXPECT_EQ(d.title, "CD Player - Blue");
  EXPECT_EQ(d.mode, "stopped");
  EXPECT_EQ(d.sync, "Init");
  EXPECT_EQ(d.trackCount, 3);
  EXPECT_EQ(d.track, 1);
  EXPECT_EQ(d.trackLength, "3:21");
  EXPECT_EQ(d.cdLength, "10:05");
  EXPECT_EQ(shown(*player), QStringList({"Blue 1", "Blue 2", "Blue 3"}));

  player->poll();
  EXPECT_EQ(player->display().sync, "") << "Init only for the poll that found the disc";
  // Opening and polling only query the drive; neither may start, stop or pause it.
  EXPECT_TRUE(cd.drive().actions().isEmpty());
}

TEST_F(CDPlayerTest, TimerSettingDecidesWhetherThePlayerPolls) {
  const struct {
    int setting, interval;
  } cases[] = {{0, 0}, {10, 0}, {11, 110}, {150, 1500}, {1000, 10000}};
  for (const auto& c : cases) {
    // An interval of 0 means no polling, and a setting of 10 still gives 0. Above that the setting
    // is in hundredths of a second, so 11 becomes 110 ms and 150 becomes 1500 ms.
    tvp::AppSettings.CDTimer = c.setting;
    EXPECT_EQ(tvp::CDPlayer::timerInterval(), c.interval) << c.setting;
  }

  cd.drive().insert(kBlue);
  tvp::AppSettings.CDTimer = 0;
  auto player = open();
  player->poll();
  EXPECT_EQ(player->display().title, "CD Player") << "a poll with Do Not Check does nothing";
  EXPECT_EQ(player->display().mode, "");
  EXPECT_EQ(shown(*player), QStringList({"Red 1", "Red 2"}));
}

TEST_F(CDPlayerTest, TransportButtonsSendTheDeviceCommands) {
  using Step = void (tvp::CDPlayer::*)();
  using P = tvp::CDPlayer;
  const QString whole = " 45600";
  // Positions are in frames, 75 to the second, and each play runs to the lead-out at 45600.
  // Forward from the start therefore gives 150 + 10 * 75 = 900. A step that is refused adds
  // nothing to the list, so a case can have fewer actions than steps: three nexts and a play yield
  // three plays, the last two both at track 3.
  const struct {
    const char* name;
    std::vector<Step> steps;
    QStringList actions;
  } cases[] = {
      {"play", {&P::play}, {"play 150" + whole}},
      {"next beyond the last track, then play plays the last", {&P::next, &P::next, &P::next, &P::play},
       {"play 15225" + whole, "play 30375" + whole, "play 30375" + whole}},
      {"previous early in track 1 restarts it", {&P::previous}, {"play 150" + whole}},
      {"pause, play, and pause again resumes", {&P::play, &P::pause, &P::play, &P::pause},
       {"play 150" + whole, "pause", "play 150" + whole}},
      {"pause twice resumes", {&P::play, &P::pause, &P::pause}, {"play 150" + whole, "pause", "resume"}},
      {"back in the first ten seconds is refused", {&P::back}, {}},
      {"forward ten seconds", {&P::forward}, {"play 900" + whole}},
      {"stop", {&P::play, &P::stop}, {"play 150" + whole, "stop"}},
  };
  for (const auto& c : cases) {
    // A fresh drive for each case keeps the recorded actions of one case out of the next. It is
    // declared before the player so that the player is destroyed first.
    rt::test::ScriptedCdAudio device;
    device.drive().insert(kBlue);
    auto player = open();
    player->poll();
    for (Step s : c.steps) ((*player).*s)();
    EXPECT_EQ(device.drive().actions(), c.actions) << c.name;
  }
}

TEST_F(CDPlayerTest, EnterOnARowPlaysItsTrackAndPreviousLaterInATrackRestartsIt) {
  cd.drive().insert(kBlue);
  auto player = open();
  player->poll();
  // Row 3 is Blue 3, which starts at 30375. Five seconds in, previous sends that same start again
  // instead of going back to track 2 at 15225.
  player->list().select(3);
  player->playSelected();
  cd.drive().advance(5000);
  player->poll();
  EXPECT_EQ(player->display().trackPosition, "0:05");
  player->previous();
  EXPECT_EQ(cd.drive().actions(), QStringList({"play 30375 45600", "play 30375 45600"}));
}

TEST_F(CDPlayerTest, TrackChangeWhilePlayingMovesTheListAndTheTimes) {
  cd.drive().insert(kBlue);
  auto player = open();
  player->poll();
  player->play();
  player->poll();
  EXPECT_EQ(selectedTitle(*player), "Blue 1");

  // Playing began at 150, so 202 seconds later the drive is at 150 + 202 * 75 = 15300. That is 75
  // frames past the start of track 2, and 15300 / 75 = 204 seconds from the start of the disc, or
  // 3:24.
  cd.drive().advance(202000);  // a second into track 2
  player->poll();
  const tvp::CDPlayerDisplay& d = player->display();
  EXPECT_EQ(d.sync, "Sync");
  EXPECT_EQ(d.track, 2);
  EXPECT_EQ(selectedTitle(*player), "Blue 2");
  EXPECT_EQ(d.trackPosition, "0:01");
  EXPECT_EQ(d.trackLength, "3:22");
  EXPECT_EQ(d.cdPosition, "3:24") << "counted from the start of the disc, lead-in included";
  EXPECT_EQ(d.percentage, 0);

  // Now 102 of track 2's 202 seconds have passed, which is 50 percent. Sync is blank again because
  // the track did not change since the last poll.
  cd.drive().advance(101000);
  player->poll();
  EXPECT_EQ(player->display().sync, "");
  EXPECT_EQ(player->display().trackPosition, "1:42");
  EXPECT_EQ(player->display().percentage, 50);

  // Half-way along the bar: the middle of track 2.
  player->locate(50, 100);
  // Track 2 runs from 15225 to 30375, so its midpoint is 15225 + 7575 = 22800; the command
  // expected is one frame beyond it.
  EXPECT_EQ(cd.drive().actions().last(), "play 22801 45600");
}

TEST_F(CDPlayerTest, TrayOpenShowsNoTracksAndTheNextDiscIsIdentifiedWhenItCloses) {
  cd.drive().insert(kBlue);
  auto player = open();
  player->poll();
  player->play();
  cd.drive().advance(3000);
  player->poll();
  ASSERT_EQ(player->display().title, "CD Player - Blue");

  cd.drive().openTray();
  player->poll();
  EXPECT_EQ(player->display().mode, "open");
  EXPECT_EQ(player->display().title, "CD Player - Blue") << "nothing is identified until a disc is back";

  // The drive goes from open to not ready and then to loaded, with a poll at each state. The
  // player identifies a disc only when the poll before it saw the tray open, so Red is ignored
  // here.
  cd.drive().notReady();
  player->poll();
  cd.drive().insert(kRed);
  player->poll();
  EXPECT_EQ(player->display().title, "CD Player - Blue") << "a disc that came through not ready is not taken";

  // Same disc as before, but this time the open tray is seen by the poll directly before the
  // insert, and Red is taken.
  cd.drive().openTray();
  player->poll();
  cd.drive().insert(kRed);
  player->poll();
  EXPECT_EQ(player->display().sync, "Init");
  EXPECT_EQ(player->display().title, "CD Player - Red");
  EXPECT_EQ(shown(*player), QStringList({"Red 1", "Red 2"}));
}

TEST_F(CDPlayerTest, OpeningWithTheTrayOpenShowsNoDisc) {
  cd.drive().openTray();
  auto player = open();
  player->poll();
  EXPECT_EQ(player->display().title, "CD Player");
  EXPECT_EQ(player->display().trackCount, 0);
  EXPECT_EQ(player->display().trackPosition, "");
  // With the tray open there is no disc to identify, and the album record carries "0" as its
  // identity.
  EXPECT_EQ(ALB().CDIdentifier, "0");
  player->play();
  EXPECT_TRUE(cd.drive().actions().isEmpty());
}

// A two-track disc no album holds, after the list began on a three-song album and after a known disc:
// no album's songs are shown for it, nor the songs of no album, and the title names no album.
TEST_F(CDPlayerTest, UnknownDiscShowsNoSongsOfAnotherAlbum) {
  addAlbum(3, "Green", identityOf(disctest::discOf(5)), 3);
  // A song with album number 0. An unidentified disc leaves the current album number at 0, so a
  // list filtered on that number alone would show this song.
  addSong(900, 0, 1, 1, "Free Song");
  rt::DiscToc unknownTwo;
  // Two tracks like Red, but of 300 and 400 seconds, so the track count matches a stored album
  // while the disc itself does not.
  unknownTwo.starts = {150, 150 + 300 * 75};
  unknownTwo.leadOut = 150 + 700 * 75;
  cd.drive().insert(unknownTwo);
  auto player = open();
  EXPECT_EQ(shown(*player), QStringList({"Green 1", "Green 2", "Green 3"})) << "before the disc is identified";
  player->poll();
  EXPECT_EQ(player->display().trackCount, 2);
  EXPECT_TRUE(shown(*player).isEmpty()) << shown(*player).join(", ").toStdString();
  EXPECT_EQ(player->display().title, "CD Player");

  cd.drive().openTray();
  player->poll();
  cd.drive().insert(kBlue);
  player->poll();
  ASSERT_EQ(player->display().title, "CD Player - Blue");
  cd.drive().openTray();
  player->poll();
  cd.drive().insert(unknownTwo);
  player->poll();
  EXPECT_TRUE(shown(*player).isEmpty()) << shown(*player).join(", ").toStdString();
  EXPECT_EQ(player->display().title, "CD Player");
}

// No readable disc (a device that cannot be opened, or a drive that finds no tracks) shows no songs:
// neither those of the album the list began on, nor of the disc played before, nor of an album stored
// without a disc identity.
TEST_F(CDPlayerTest, NoReadableDiscShowsNoSongs) {
  addAlbum(3, "Typed In", QString(), 2);
  {
    // Replaces the fixture's drive with none until the block ends. The player declared after it
    // goes first, and the scripted drive is back in place for the rest of the test.
    DeviceOn none(nullptr);
    auto player = open();
    player->poll();
    EXPECT_EQ(player->display().trackCount, 0);
    EXPECT_EQ(player->display().title, "CD Player");
    EXPECT_TRUE(shown(*player).isEmpty()) << shown(*player).join(", ").toStdString();
  }
  cd.drive().insert(kBlue);
  auto player = open();
  player->poll();
  ASSERT_EQ(shown(*player), QStringList({"Blue 1", "Blue 2", "Blue 3"}));
  cd.drive().openTray();
  player->poll();
  // A disc with an empty table of contents: the tray has closed, yet there are no tracks to
  // identify or play.
  cd.drive().insert(rt::DiscToc{});
  player->poll();
  EXPECT_EQ(player->display().trackCount, 0);
  EXPECT_TRUE(shown(*player).isEmpty()) << shown(*player).join(", ").toStdString();
  EXPECT_EQ(player->display().title, "CD Player");
  const QStringList before = cd.drive().actions();
  player->play();
  EXPECT_EQ(cd.drive().actions(), before) << "nothing to play";
}

TEST_F(CDPlayerTest, UnknownDiscIsNotOfferedWhileNoWizardCanAddIt) {
  // This test registers neither AlbumWizard nor CDDBWizard, so the player has nothing to run for a
  // new disc and must not ask.
  cd.drive().insert(kUnknown);
  auto player = open();
  player->poll();
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(player->display().trackCount, 4);
  EXPECT_EQ(player->display().status, "(shared mode)");
}

TEST_F(CDPlayerTest, UnknownDiscAsksOnceAndNoStopsAsking) {
  // Empty procedures are enough to make the wizards available, which is what allows the question
  // to be asked.
  for (const char* name : {"AlbumWizard", "CDDBWizard"}) rt::Procedures::add(name, [](rt::Invocation) {});
  cd.drive().insert(kUnknown);
  auto player = open();
  // Answers count the choices from 1, so 3 is No. It has to be queued first because the question
  // is shown from inside poll().
  prompts.answer(3);
  player->poll();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].kind, "choose");
  EXPECT_EQ(prompts.shown()[0].caption, "New CD Found");
  EXPECT_EQ(prompts.shown()[0].text, "Add this CD to the database?");
  EXPECT_EQ(prompts.shown()[0].choices, QStringList({"&Yes", "&CDDB", "&No"}));
  EXPECT_EQ(player->display().status, "(no detection)");
  EXPECT_EQ(ALB().AlbumID, 0);

  cd.drive().openTray();
  player->poll();
  cd.drive().insert(kUnknown);
  player->poll();
  EXPECT_EQ(prompts.shown().size(), 1u) << "no second question in this window";
  // Even a forced refill must stay empty, as the current album number is still 0 after No.
  player->list().forceRefresh();
  player->list().refresh();
  EXPECT_TRUE(shown(*player).isEmpty());
}

TEST_F(CDPlayerTest, WizardRunsWithTheDeviceClosedAndTheListFollowsTheAlbumItLeft) {
  // Shared so that the registered procedures keep the list alive for as long as they exist. Each
  // stub records the state it was called in, then sets album 1 as if it had just stored it.
  auto seen = std::make_shared<QStringList>();
  for (const char* name : {"AlbumWizard", "CDDBWizard"})
    rt::Procedures::add(name, [seen, name](rt::Invocation) {
      *seen << QStringLiteral("%1 autostart %2 device %3")
                   .arg(QLatin1String(name))
                   .arg(tvp::CDPlayerAutoStart())
                   .arg(rt::cdAudio().isOpen() ? "open" : "closed");
      ALB().AlbumID = 1;
    });
  const struct {
    int answer;
    const char* procedure;
  } cases[] = {{1, "AlbumWizard"}, {2, "CDDBWizard"}};
  for (const auto& c : cases) {
    seen->clear();
    // The previous case leaves the flag at 1, so without this reset the second case could pass on
    // a stale value.
    tvp::CDPlayerAutoStart() = 0;
    rt::test::ScriptedCdAudio device;
    device.drive().insert(kUnknown);
    // The disc is already playing when the player opens. The poll must stop it and close the
    // device before the wizard runs, with the autostart flag at 1.
    device.drive().play(150, kUnknown.leadOut);
    auto player = open();
    prompts.answer(c.answer);
    player->poll();
    EXPECT_EQ(*seen, QStringList{QStringLiteral("%1 autostart 1 device closed").arg(c.procedure)});
    EXPECT_EQ(device.drive().actions().last(), "stop") << c.procedure;
    EXPECT_TRUE(rt::cdAudio().isOpen()) << "opened again after the wizard";
    EXPECT_EQ(player->display().status, "(shared mode)");
    // The disc is still kUnknown; Blue's songs appear because the list follows the album number
    // the stub left behind.
    EXPECT_EQ(shown(*player), QStringList({"Blue 1", "Blue 2", "Blue 3"}));
  }
}

TEST_F(CDPlayerTest, DeviceThatCannotBeOpenedAgainAfterAWizardClosesThePlayer) {
  // The stub opens the device itself and leaves it open, so the player cannot get it back when the
  // wizard returns.
  rt::Procedures::add("AlbumWizard", [](rt::Invocation) { tvp::SendMCICommand("open cdaudio shareable"); });
  rt::Procedures::add("CDDBWizard", [](rt::Invocation) {});
  cd.drive().insert(kUnknown);
  auto player = open();
  bool closing = false;
  QObject::connect(player.get(), &tvp::CDPlayer::closeRequested, [&closing] { closing = true; });
  // Two prompts appear within one poll: 1 picks Yes for the new disc, and OK dismisses the error
  // that follows.
  prompts.answer(1).answer(rt::ButtonOk);
  player->poll();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[1].caption, "Error");
  EXPECT_EQ(prompts.shown()[1].text, "CD player not available.\rYou may need to eject and re-insert the CD.");
  EXPECT_TRUE(closing);
}

TEST_F(CDPlayerTest, FailedOpenIsReportedOnlyWhenTheSettingAsksForIt) {
  DeviceOn none(nullptr);
  tvp::AppSettings.UseLog = 1;
  {
    auto player = std::make_unique<tvp::CDPlayer>();
    EXPECT_TRUE(player->start()) << "IgnoreMCIError blank: carry on";
    EXPECT_EQ(player->display().status, "(shared mode)");
  }
  EXPECT_TRUE(prompts.shown().empty());

  // With "1" stored, a failed open is reported and start() returns false; the blank setting above
  // let the player carry on with no message.
  rt::Ini::put("Settings", "IgnoreMCIError", "1", ".\\POSITION.INI");
  QWidget other;
  other.setWindowTitle("Jukebox Notes");
  tvp::VersionText = "Version 9.9";
  prompts.answer(rt::ButtonOk);
  auto player = std::make_unique<tvp::CDPlayer>();
  EXPECT_FALSE(player->start());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text,
            "CD player not available.  Ensure that no other program is using the CD-ROM drive.");
  // The log is closed before it is read back from disk.
  tvp::EventLog().close();
  QStringList labels;
  for (const QString& line : QString::fromUtf8(box.readFile("TVPEvent.LOG")).split("\r\n", Qt::SkipEmptyParts)) {
    // The label is a field of up to 30 characters starting at offset 22 of each line. MCI lines
    // are skipped and repeats dropped, so the expected list gives the order in which labels first
    // appear.
    const QString label = rt::clip(line.mid(22, 30));
    if (!label.startsWith("MCI") && !labels.contains(label)) labels << label;
  }
  EXPECT_EQ(labels, QStringList({"CDPlayer", "CDPlayerError", "Open Windows", "Version", "AppDate", "AppTime", "EndIncident"}));
}

// ------------------------------------------------------------------------------------------ the windows

struct CDPlayerWindowTest : CDPlayerTest {
  void SetUp() override {
    CDPlayerTest::SetUp();
    tvp::registerDiscProcedures();
  }
  // The window must have a QLabel with this object name, since findChild returns null otherwise.
  static QString label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }
};

TEST_F(CDPlayerWindowTest, WindowPollsPlaysFromTheListAndClosesTheDevice) {
  cd.drive().insert(kBlue);
  auto* w = new tvp::IntegratedCDPlayerWindow;
  // The window is not deleted by the test: it deletes itself after Close, and this pointer turning
  // null is how the test sees that.
  QPointer<QWidget> alive(w);
  w->run(rt::Invocation::Started);
  // The timer is not yet sure to be running when run() returns, so the event loop is given time to
  // start it.
  ASSERT_TRUE(rt::test::waitUntil([w] { return w->timer()->isActive(); }));
  EXPECT_EQ(w->timer()->interval(), 1500);
  // Polled directly, not by waiting 1.5 seconds for the timer, so that this is the poll showing
  // Init.
  w->player().poll();
  EXPECT_EQ(w->windowTitle(), "CD Player - Blue");
  EXPECT_EQ(label(w, "TrackCount"), "3");
  EXPECT_EQ(label(w, "Status"), "(shared mode)");
  EXPECT_EQ(label(w, "Sync"), "Init");

  auto* table = w->findChild<QTableView*>("List");
  w->player().list().select(2);
  // Return on the table plays the selected row, here track 2 at 15225. sendEvent delivers it
  // before returning, so the event can live on the stack.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(table, &enter);
  rt::test::click(w, "Pause");
  EXPECT_EQ(cd.drive().actions(), QStringList({"play 15225 45600", "pause"}));

  rt::test::click(w, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&alive] { return alive.isNull(); }));
  EXPECT_FALSE(rt::cdAudio().isOpen());
  EXPECT_NE(rt::Ini::get("IntegratedCDPlayer", "SRCF?List", "", ".\\POSITION.INI"), "");
  EXPECT_NE(rt::Ini::get("IntegratedCDPlayer", "Width", "", ".\\POSITION.INI"), "");
}

TEST_F(CDPlayerWindowTest, SetupStoresTheIntervalOnOkAndPutsTheStoredOneBackOnCancel) {
  // The setting is written to the ini file and loaded, so the dialog starts with the stored and
  // active values equal.
  rt::Ini::put("Settings", "CDTimer", "200", tvp::MainIniName);
  tvp::LoadSettings();
  // The handler has to be in place before CDSetup(), which does not return until the dialog is
  // closed.
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_TRUE(d->findChild<QRadioButton*>("Timer200")->isChecked());
    rt::test::click(d, "Timer0");
    rt::test::click(d, "OK");
  });
  tvp::CDSetup();
  EXPECT_EQ(tvp::AppSettings.CDTimer, 0);
  EXPECT_EQ(rt::Ini::get("Settings", "CDTimer", "", tvp::MainIniName), "0");

  rt::test::onNextModal([](QDialog* d) {
    rt::test::click(d, "Timer1000");
    EXPECT_EQ(tvp::AppSettings.CDTimer, 1000) << "the choice is in force at once";
    rt::test::click(d, "Cancel");
  });
  tvp::CDSetup();
  // Cancel returns to the 0 stored by the first dialog, not to the 200 the test began with.
  EXPECT_EQ(tvp::AppSettings.CDTimer, 0);

  // No button stands for 120, so none is checked, and OK without a choice must leave the stored
  // value alone.
  rt::Ini::put("Settings", "CDTimer", "120", tvp::MainIniName);
  tvp::LoadSettings();
  rt::test::onNextModal([](QDialog* d) {
    for (QRadioButton* r : d->findChildren<QRadioButton*>()) EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    rt::test::click(d, "OK");
  });
  tvp::CDSetup();
  EXPECT_EQ(rt::Ini::get("Settings", "CDTimer", "", tvp::MainIniName), "120");
}

}  // namespace
