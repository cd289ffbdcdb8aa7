// Each add wizard's tracks are its own: a wizard of another station, one run again in this process and one
// started after a station was killed neither show nor take them, and the tracks of a wizard that ended
// without finishing join no album. A wizard that cannot take a number of its own says so and closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <iostream>
#include <limits>
#include <sqlite3.h>
#include <string>

#include "catalogue/Register.h"
#include "disc/AddWizard.h"
#include "disc/tests/AddWizardFixture.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/StepClock.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Paths.h"

namespace {

// Set in the process that plays the other station: the data directory it shares with the test.
const char* const kStationDir = "TVP_WIZARD_STATION";

bool otherStation() { return qEnvironmentVariableIsSet(kStationDir); }

tvp::AddWizardWindow* startWizard(const char* procedure = "AddSingleArtist") {
  tvp::AddWizardWindow* w = disctest::startWizard(procedure);
  EXPECT_NE(w, nullptr) << procedure << " opened";
  return w;
}

// What the user does in the window runs on the window's thread.
void in(tvp::AddWizardWindow* w, const std::function<void()>& act) {
  rt::Thread::Scope scope(w->thread());
  act();
}

// Songs tab, Add: the track typed in the track form, then Cancel in the next one that opens.
void addTrack(tvp::AddWizardWindow* w, const QString& title) {
  rt::test::onNextModal([title](QDialog* d) {
    rt::test::type(d, "AW:Title", title);
    rt::test::click(d, "OK");
  });
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Cancel"); });
  in(w, [w] {
    rt::test::chooseTab(w, "Songs");
    rt::test::click(w, "Insert");
  });
  EXPECT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; }));
}

QStringList shownTitles(tvp::AddWizardWindow* w) {
  QStringList out;
  in(w, [&] {
    w->tracks().list().forceRefresh();
    w->tracks().list().refresh();
    for (const tvp::BrowseRow& r : w->tracks().list().rows()) out << r.values[1].toText().trimmed();
  });
  return out;
}

// The window's OK (with the album titled) or Cancel; returns once the window has gone.
void leave(tvp::AddWizardWindow* w, const char* button, const QString& album = {}) {
  QPointer<QWidget> closing = w;
  in(w, [&] {
    if (!album.isEmpty()) {
      rt::test::chooseTab(w, "General");
      rt::test::type(w, "TUN:Album", album);
    }
    rt::test::click(w, QString::fromLatin1(button));
  });
  EXPECT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); })) << button;
}

// The titles of the songs of the album with that title, in track order.
QStringList songsOf(const QString& album) {
  tvp::AlbumRecord a;
  rt::Cursor albums(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
  albums.setStart();
  while (albums.next(a))
    if (a.Album.text() == album) {
      QStringList out;
      tvp::TunavistRecord s;
      s.AlbumID = a.AlbumID;
      rt::Cursor songs(tvp::Tunavist, tvp::TunavistRecord::KeyAlbumID);
      songs.set(s);
      while (songs.next(s) && s.AlbumID == a.AlbumID) out << s.Title.text();
      return out;
    }
  return {QStringLiteral("<no album %1>").arg(album)};
}

qint64 rowsTitled(const QString& title) {
  qint64 n = 0;
  tvp::AddWizardRecord r;
  rt::Cursor c(tvp::AddWizard, tvp::AddWizardRecord::KeyInstance);
  c.setStart();
  while (c.next(r)) n += r.Title.text() == title ? 1 : 0;
  return n;
}

// The other station plays this: a wizard with the track "FromA", then, when told, its OK as "Album A".
// Its own track is still in its list then, whatever the test's station did meanwhile.
void playTheOtherStation() {
  tvp::AddWizardWindow* w = startWizard();
  if (!w) return;
  addTrack(w, "FromA");
  std::cout << "station: ready" << std::endl;
  std::string told;
  std::getline(std::cin, told);
  EXPECT_EQ(shownTitles(w), QStringList({"FromA"}));
  if (told == "finish") leave(w, "OK", "Album A");
}

// This same test run again as a process of its own on the test's files, playing the other station.
class StationProcess {
 public:
  explicit StationProcess(const QString& dataDir) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStationDir), dataDir);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/proc/self/exe"),
                   {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  }
  ~StationProcess() { kill(); }

  // True once its wizard holds its track.
  bool ready() {
    while (process_.waitForReadyRead(60000))
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine();
        output_ += line;
        if (line.startsWith("station: ready")) return true;
      }
    ADD_FAILURE() << "the other station did not get ready:\n" << output_.toStdString();
    return false;
  }
  // Its wizard's OK; true when it ended with every expectation of its own met.
  bool finish() {
    process_.write("finish\n");
    const bool ended = process_.waitForFinished(60000);
    output_ += process_.readAll();
    EXPECT_TRUE(ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0)
        << output_.toStdString();
    return ended && process_.exitCode() == 0;
  }
  void kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(60000);
  }

 private:
  QProcess process_;
  QByteArray output_;
};

class AddWizardStations : public disctest::DiscFixture {
 protected:
  void SetUp() override {
    if (otherStation()) rt::Paths::setDataDir(qEnvironmentVariable(kStationDir));
    DiscFixture::SetUp();
    for (rt::Table* t : {&tvp::Album, &tvp::Media, &tvp::Artists}) tvp::UseTable(*t);
    tvp::registerDiscProcedures();
    tvp::registerCatalogueProcedures();
    if (!otherStation()) tvp::test::addMedium("CD");
  }
};

}  // namespace

// Station A has a wizard open with its track "FromA" when station B, on the same files, enters and finishes
// "Album B": B's wizard never shows A's track, "Album B" holds B's track alone, and A's track is still in
// A's list, to be stored with "Album A". No track is left behind.
TEST_F(AddWizardStations, AnotherStationsWizardNeitherShowsNorTakesThisOnesTracks) {
  if (otherStation()) return playTheOtherStation();
  StationProcess a(box.dataDir());
  ASSERT_TRUE(a.ready());
  tvp::AddWizardWindow* b = startWizard();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(shownTitles(b).isEmpty());
  addTrack(b, "FromB");
  EXPECT_EQ(shownTitles(b), QStringList({"FromB"}));
  leave(b, "OK", "Album B");
  EXPECT_EQ(songsOf("Album B"), QStringList({"FromB"}));
  EXPECT_TRUE(a.finish());
  EXPECT_EQ(songsOf("Album A"), QStringList({"FromA"}));
  EXPECT_EQ(tvp::AddWizard.records(), 0);
}

// A wizard that ends without finishing, cancelled here or its station killed, leaves no track for another
// wizard to show or store, also when it is run again in this process. Its tracks go with it when it is
// cancelled; a killed station's are taken away by the next wizard started while no other station has the
// tracks' file open, and until then they stay where no wizard reaches them.
TEST_F(AddWizardStations, TheTracksOfAWizardThatEndedWithoutFinishingJoinNoAlbum) {
  if (otherStation()) return playTheOtherStation();
  {
    SCOPED_TRACE("cancelled, and run again in this process");
    tvp::AddWizardWindow* w = startWizard();
    ASSERT_NE(w, nullptr);
    addTrack(w, "Left");
    leave(w, "Cancel");
    EXPECT_EQ(tvp::AddWizard.records(), 0) << "its tracks went with it";
    w = startWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shownTitles(w).isEmpty());
    addTrack(w, "Kept");
    leave(w, "OK", "Second");
    EXPECT_EQ(songsOf("Second"), QStringList({"Kept"}));
  }
  const QString stations = rt::StationPresence::nameFor(tvp::AddWizard.physicalName());
  const struct {
    const char* name;
    bool thirdStation;  // another station has the file open meanwhile
    bool cannotTell;    // no file of the stations can be opened at this station
    const char* album;  // the next wizard's
  } kills[] = {{"its station killed", false, false, "Killed"},
               {"its station killed while a third station has the file open", true, false, "Killed, third open"},
               {"its station killed, and this one cannot tell who else has the file open", false, true,
                "Killed, cannot tell"}};
  for (const auto& k : kills) {
    SCOPED_TRACE(k.name);
    const pid_t third = k.thirdStation ? rt::test::holdingProcess([] {
      auto* tracks = new rt::Table("AddWizard", "AW", "TVPAdWiz", 2, tvp::AddWizardRecord::layout());
      return tracks->open();
    })
                                       : 0;
    StationProcess a(box.dataDir());
    ASSERT_TRUE(a.ready());
    a.kill();
    if (k.cannotTell) {
      tvp::ReleaseTable(tvp::AddWizard);
      ASSERT_TRUE(QFile::remove(stations));
      ASSERT_TRUE(QDir().mkdir(stations));
    }
    tvp::AddWizardWindow* w = startWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shownTitles(w).isEmpty());
    const bool alone = !k.thirdStation && !k.cannotTell;
    EXPECT_EQ(rowsTitled("FromA"), alone ? 0 : 1)
        << (alone ? "taken away: no other station has the file open" : "kept: another station may be holding it");
    addTrack(w, "FromB");
    leave(w, "OK", k.album);
    EXPECT_EQ(songsOf(k.album), QStringList({"FromB"}));
    rt::test::killProcess(third);
    if (k.cannotTell) {
      ASSERT_TRUE(QDir().rmdir(stations));
      tvp::UseTable(tvp::AddWizard);
    }
    w = startWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rowsTitled("FromA"), 0) << "taken away once this station is alone with the file and can tell";
    leave(w, "Cancel");
  }
  EXPECT_EQ(tvp::AddWizard.records(), 0);
}

// A wizard's number is one no row holds: above the highest, and where that is past what ThreadInstance (a
// LONG) holds, the lowest free one. The rows are another station's, which has the file open.
TEST_F(AddWizardStations, ANewNumberIsAboveEveryRowsOrPastTheTopTheLowestFree) {
  const pid_t other = rt::test::holdingProcess([] {
    auto* tracks = new rt::Table("AddWizard", "AW", "TVPAdWiz", 2, tvp::AddWizardRecord::layout());
    return tracks->open();
  });
  ASSERT_GT(other, 0);
  const qint64 top = std::numeric_limits<qint32>::max();
  const struct {
    std::vector<qint64> held;  // by the other station's rows
    qint32 taken;
  } cases[] = {{{}, 1}, {{5, 9}, 10}, {{1, 2, 4, top}, 3}, {{2, top}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken);
    for (const qint64 instance : c.held) disctest::AddWizardFixture::addRow(instance, 1, 1, QStringLiteral("Held"));
    tvp::AddWizardWindow* w = startWizard();
    ASSERT_NE(w, nullptr);
    in(w, [&] { EXPECT_EQ(tvp::ThreadInstance(), c.taken); });
    leave(w, "Cancel");
    EXPECT_EQ(rowsTitled("Held"), qint64(c.held.size())) << "the other station's rows stay";
    for (const qint64 instance : c.held) {
      tvp::AddWizardRecord r;
      r.Instance = instance;
      r.Side = 1;
      r.Track = 1;
      ASSERT_TRUE(tvp::AddWizard.get(r, tvp::AddWizardRecord::KeyInstance));
      ASSERT_TRUE(tvp::AddWizard.remove(r));
    }
  }
  rt::test::killProcess(other);
}

// The wizard takes its number as its window opens. When another station holds the tracks' file past the
// wait, or the file refuses the row that holds the number (a full disk), the user is told and the wizard
// closes, leaving nothing behind.
TEST_F(AddWizardStations, AWizardThatCannotTakeItsNumberSaysSoAndCloses) {
  const QByteArray file = tvp::AddWizard.physicalName().toUtf8();
  const struct {
    const char* name;
    const char* hold;     // run on another connection to the tracks' file while the wizard opens
    const char* release;  // run there afterwards
    const char* caption;
  } cases[] = {
      {"another station holds the file", "BEGIN EXCLUSIVE", "ROLLBACK", "Transaction Framing Error"},
      {"the disk refuses the row",
       "CREATE TRIGGER full BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
       "DROP TRIGGER full", "Process PUT Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sqlite3* station = nullptr;
    ASSERT_EQ(sqlite3_open(file.constData(), &station), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(station, c.hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(station);
    const size_t shown = prompts.shown().size();
    prompts.answer(rt::ButtonOk);
    {
      rt::test::StepClock clock;
      rt::RequestCode() = 0;
      rt::test::onNextModal([](QDialog*) {});
      EXPECT_EQ(tvp::AddSingleArtist(rt::Invocation::Called), rt::ResponseCancelled);
    }
    ASSERT_EQ(prompts.shown().size(), shown + 1);
    EXPECT_EQ(prompts.shown().back().caption, c.caption);
    EXPECT_EQ(sqlite3_exec(station, c.release, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(station);
    sqlite3_close(station);
    EXPECT_EQ(tvp::AddWizard.records(), 0);
    EXPECT_EQ(tvp::Tunavist.records(), 0);
  }
}
