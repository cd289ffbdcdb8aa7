// The tracks of an add wizard are its station's: the same account on the same machine. Two wizards open at
// once never share them, at one station or two; a wizard that ended without finishing (cancelled, its
// program ended or killed, also while its OK was storing the album) leaves them to the next wizard its
// station starts, here or in another program, which lists and stores them; another account's or another
// machine's wizard never does. A wizard that cannot take a number of its own says so and closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <iostream>
#include <limits>
#include <sqlite3.h>
#include <string>

#include <unistd.h>

#include "catalogue/Register.h"
#include "disc/AddWizard.h"
#include "disc/tests/AddWizardFixture.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/StationProcess.h"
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

// The window's OK (with the album titled), its Cancel or Escape; returns once the window has gone.
void leave(tvp::AddWizardWindow* w, const QString& how, const QString& album = {}) {
  QPointer<QWidget> closing = w;
  in(w, [&] {
    if (!album.isEmpty()) {
      rt::test::chooseTab(w, "General");
      rt::test::type(w, "TUN:Album", album);
    }
    if (how == QLatin1String("Escape"))
      rt::test::press(w, Qt::Key_Escape);
    else
      rt::test::click(w, how);
  });
  EXPECT_TRUE(rt::test::waitUntil([&] { return closing.isNull(); })) << how.toStdString();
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

const QStringList kTheirs = {"A1", "A2", "A3"};

// The other station plays what the test tells it, a line at a time, and answers each with a line
// "station: " and what its wizard lists (titles joined by "|"):
//   start            its wizard opens
//   add TITLE        a track typed on the Songs tab
//   cancel           its Cancel
//   ok ALBUM         its OK with the album so titled (the answer: the album's songs)
//   end              its program ends, its wizard open or not
void playTheOtherStation() {
  tvp::AddWizardWindow* w = nullptr;
  auto answer = [](const QStringList& said) { std::cout << "station: " << said.join('|').toStdString() << std::endl; };
  for (std::string line; std::getline(std::cin, line);) {
    const QString told = QString::fromStdString(line);
    if (told == "start") {
      w = startWizard();
      if (!w) return;
      answer(shownTitles(w));
    } else if (told.startsWith("add ") && w) {
      addTrack(w, told.mid(4));
      answer(shownTitles(w));
    } else if (told == "cancel" && w) {
      leave(w, "Cancel");
      w = nullptr;
      answer({});
    } else if (told.startsWith("ok ") && w) {
      leave(w, "OK", told.mid(3));
      w = nullptr;
      answer(songsOf(told.mid(3)));
    } else if (told == "end") {
      return;
    } else {
      ADD_FAILURE() << "told " << line;
      return;
    }
  }
}

using rt::test::cannotPlay;
using rt::test::nameOf;
using rt::test::Station;

// This same test run again as a process of its own on the test's files, playing the other station.
class StationProcess : public rt::test::StationProcess {
 public:
  explicit StationProcess(const QString& dataDir, Station as = Station::ThisOne)
      : rt::test::StationProcess(kStationDir, dataDir, as) {}
};

// The album stored by a wizard started here, which lists those tracks.
void storeHere(const QString& album, const QStringList& listed) {
  tvp::AddWizardWindow* w = startWizard();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(shownTitles(w), listed);
  leave(w, "OK", album);
  EXPECT_EQ(songsOf(album), listed);
}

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
// A's list, to be stored with "Album A". A is another program of this station, another account or another
// machine. No track is left behind.
TEST_F(AddWizardStations, AnotherStationsWizardNeitherShowsNorTakesThisOnesTracks) {
  if (otherStation()) return playTheOtherStation();
  for (const Station as : {Station::ThisOne, Station::AnotherAccount, Station::AnotherMachine}) {
    SCOPED_TRACE(nameOf(as));
    if (const QString why = cannotPlay(as); !why.isEmpty()) {
      std::cout << nameOf(as) << " not played: " << why.toStdString() << std::endl;
      continue;
    }
    const QString albumA = QStringLiteral("Album A %1").arg(int(as)), albumB = QStringLiteral("Album B %1").arg(int(as));
    StationProcess a(box.dataDir(), as);
    EXPECT_EQ(a.ask("start"), "");
    EXPECT_EQ(a.ask("add FromA"), "FromA");
    tvp::AddWizardWindow* b = startWizard();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(shownTitles(b).isEmpty());
    addTrack(b, "FromB");
    EXPECT_EQ(shownTitles(b), QStringList({"FromB"}));
    leave(b, "OK", albumB);
    EXPECT_EQ(songsOf(albumB), QStringList({"FromB"}));
    EXPECT_EQ(a.ask("add FromA2"), "FromA|FromA2") << "its own tracks, whatever this station did meanwhile";
    EXPECT_EQ(a.ask("ok " + albumA), "FromA|FromA2");
    EXPECT_TRUE(a.end());
    EXPECT_EQ(songsOf(albumA), QStringList({"FromA", "FromA2"}));
    EXPECT_EQ(tvp::AddWizard.records(), 0);
  }
}

// The tracks of a wizard of this station that ended without finishing are listed by the next wizard the
// station starts and stored with its album: cancelled here, and in another program of this station that
// cancelled it, ended with it open or was killed (also while OK was storing the album, which stores nothing
// of it then, and while a third station has the file open). Where this station cannot tell whether the other
// program's wizard is still open, its tracks are kept and listed by none until it can.
TEST_F(AddWizardStations, TheTracksOfAWizardThatEndedWithoutFinishingAreItsStationsNextWizards) {
  if (otherStation()) return playTheOtherStation();
  {
    SCOPED_TRACE("cancelled here, then cancelled again with one more");
    tvp::AddWizardWindow* w = startWizard();
    ASSERT_NE(w, nullptr);
    for (const QString& t : kTheirs) addTrack(w, t);
    leave(w, "Cancel");
    EXPECT_EQ(tvp::AddWizard.records(), 4) << "three tracks and the row that holds their number";
    w = startWizard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shownTitles(w), kTheirs);
    addTrack(w, "A4");
    leave(w, "Escape");
    storeHere("Here", kTheirs + QStringList{"A4"});
    EXPECT_EQ(tvp::AddWizard.records(), 0);
  }
  const QString journal = tvp::Tunavist.physicalName() + QStringLiteral("-journal");
  const QString stations = rt::StationPresence::nameFor(tvp::AddWizard.physicalName());
  const QByteArray songsFile = QFile::encodeName(tvp::Tunavist.physicalName());
  const struct {
    const char* name;
    const char* last;   // what it was told after its tracks: "kill" has it killed
    bool storing;       // its OK is storing the album as it is killed
    bool thirdStation;  // another station has the file open meanwhile
    bool cannotTell;    // no file of the stations can be opened at this station at first
  } endings[] = {
      {"cancelled, then its program ended", "cancel", false, false, false},
      {"its program ended with the wizard open", "end", false, false, false},
      {"its program killed", "kill", false, false, false},
      {"its program killed while its OK was storing the album", "kill", true, false, false},
      {"its program killed while a third station has the file open", "kill", false, true, false},
      {"its program killed, and this station cannot tell at first whether it is", "kill", false, false, true},
  };
  int n = 0;
  for (const auto& e : endings) {
    SCOPED_TRACE(e.name);
    const QString album = QStringLiteral("Album %1").arg(++n);
    const pid_t third = e.thirdStation ? rt::test::holdingProcess([] {
      auto* tracks = new rt::Table("AddWizard", "AW", "TVPAdWiz", 2, tvp::AddWizardRecord::layout());
      return tracks->open();
    })
                                       : 0;
    {
      StationProcess a(box.dataDir());
      EXPECT_EQ(a.ask("start"), "");
      QString listed;
      for (const QString& t : kTheirs) listed = a.ask("add " + t);
      EXPECT_EQ(listed, kTheirs.join('|'));
      if (e.storing) {
        // Its songs come slowly: it is killed with the album and the first song written, not committed.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(songsFile.constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER slow AFTER INSERT ON records BEGIN SELECT count(*) FROM (WITH RECURSIVE "
                               "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000000) SELECT x FROM c); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        a.tell("ok " + album);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(journal); }, 60000)) << "its OK began storing";
      }
      if (QString(e.last) == "kill")
        a.kill();
      else if (QString(e.last) == "cancel")
        EXPECT_EQ(a.ask("cancel"), "");
      if (QString(e.last) != "kill") EXPECT_TRUE(a.end());
    }
    if (e.storing) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(songsFile.constData(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER slow", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
      EXPECT_EQ(songsOf(album), QStringList({"<no album " + album + ">"})) << "nothing of its OK is stored";
    }
    if (e.cannotTell) {
      tvp::ReleaseTable(tvp::AddWizard);
      ASSERT_TRUE(QFile::remove(stations));
      ASSERT_TRUE(QDir().mkdir(stations));
      tvp::UseTable(tvp::AddWizard);
      tvp::AddWizardWindow* w = startWizard();
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(shownTitles(w).isEmpty());
      leave(w, "Cancel");
      EXPECT_EQ(rowsTitled("A1"), 1) << "kept: the wizard it belongs to may be open";
      tvp::ReleaseTable(tvp::AddWizard);
      ASSERT_TRUE(QDir().rmdir(stations));
      tvp::UseTable(tvp::AddWizard);
    }
    storeHere(album, kTheirs);
    rt::test::killProcess(third);
    EXPECT_EQ(tvp::AddWizard.records(), 0);
  }
}

// Another account's or another machine's wizard that ended without finishing (cancelled, or its program
// killed) leaves its tracks to its own station: this one's wizards list none of them, take none away, also
// once alone with the file, and that station's next wizard lists and stores them. Nor does its wizard list
// the tracks this station left.
TEST_F(AddWizardStations, AnotherStationsLeftTracksAreNeverListedHereNorThisStationsThere) {
  if (otherStation()) return playTheOtherStation();
  for (const Station as : {Station::AnotherAccount, Station::AnotherMachine}) {
    SCOPED_TRACE(nameOf(as));
    if (const QString why = cannotPlay(as); !why.isEmpty()) {
      std::cout << nameOf(as) << " not played: " << why.toStdString() << std::endl;
      continue;
    }
    const QString theirs = QStringLiteral("Theirs %1").arg(int(as)), ours = QStringLiteral("Ours %1").arg(int(as));
    {
      tvp::AddWizardWindow* w = startWizard();
      ASSERT_NE(w, nullptr);
      addTrack(w, "Mine");
      leave(w, "Escape");
    }
    {
      StationProcess a(box.dataDir(), as);
      EXPECT_EQ(a.ask("start"), "") << "this station's tracks are not its";
      for (const QString& t : kTheirs) a.ask("add " + t);
      EXPECT_EQ(a.ask("cancel"), "");
      EXPECT_EQ(a.ask("start"), kTheirs.join('|'));
      EXPECT_EQ(a.ask("cancel"), "");
      storeHere(ours, {"Mine"});
      EXPECT_EQ(rowsTitled("A1"), 1);
      EXPECT_EQ(a.ask("start"), kTheirs.join('|')) << "its station's next wizard, this station's in between";
      EXPECT_EQ(a.ask("add A4"), (kTheirs + QStringList{"A4"}).join('|'));
      a.kill();
    }
    EXPECT_TRUE(tvp::AddWizard.aloneWithIt());
    storeHere(ours + " again", {});
    EXPECT_EQ(rowsTitled("A4"), 1) << "kept for its station, also with no other station about";
    StationProcess a(box.dataDir(), as);
    EXPECT_EQ(a.ask("start"), (kTheirs + QStringList{"A4"}).join('|'));
    EXPECT_EQ(a.ask("ok " + theirs), (kTheirs + QStringList{"A4"}).join('|'));
    EXPECT_TRUE(a.end());
    EXPECT_EQ(songsOf(theirs), kTheirs + QStringList{"A4"});
    EXPECT_EQ(tvp::AddWizard.records(), 0);
  }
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

// What keeps a wizard from writing the tracks' file: another station holding it past the wait, or a disk that
// refuses every write (the file's triggers play it). Made on a connection of its own, ended as it goes.
class TracksFileHeld {
 public:
  enum How { ByAnotherStation, ByAFullDisk };
  static constexpr How kHows[] = {ByAnotherStation, ByAFullDisk};
  static const char* nameOf(How how) {
    return how == ByAnotherStation ? "another station holds the file" : "the disk refuses";
  }

  explicit TracksFileHeld(How how) : how_(how) {
    EXPECT_EQ(sqlite3_open(tvp::AddWizard.physicalName().toUtf8().constData(), &db_), SQLITE_OK);
    QByteArray sql = "BEGIN EXCLUSIVE";
    if (how == ByAFullDisk) {
      sql.clear();
      for (const char* write : {"INSERT", "UPDATE", "DELETE"})
        sql += QByteArray("CREATE TRIGGER full") + write + " BEFORE " + write +
               " ON records BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    }
    EXPECT_EQ(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~TracksFileHeld() {
    const char* sql = how_ == ByAnotherStation ? "ROLLBACK"
                                               : "DROP TRIGGER fullINSERT; DROP TRIGGER fullUPDATE; DROP TRIGGER fullDELETE";
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    sqlite3_close(db_);
  }
  TracksFileHeld(const TracksFileHeld&) = delete;
  TracksFileHeld& operator=(const TracksFileHeld&) = delete;

 private:
  How how_;
  sqlite3* db_ = nullptr;
};

// The wizard takes its number as its window opens. When another station holds the tracks' file past the
// wait, or the file refuses the row that holds the number (a full disk), the user is told and the wizard
// closes, leaving nothing behind.
TEST_F(AddWizardStations, AWizardThatCannotTakeItsNumberSaysSoAndCloses) {
  for (const TracksFileHeld::How how : TracksFileHeld::kHows) {
    SCOPED_TRACE(TracksFileHeld::nameOf(how));
    const size_t shown = prompts.shown().size();
    {
      TracksFileHeld held(how);
      prompts.answer(rt::ButtonOk);
      rt::test::StepClock clock;
      rt::RequestCode() = 0;
      rt::test::onNextModal([](QDialog*) {});
      EXPECT_EQ(tvp::AddSingleArtist(rt::Invocation::Called), rt::ResponseCancelled);
    }
    ASSERT_EQ(prompts.shown().size(), shown + 1);
    EXPECT_EQ(prompts.shown().back().caption,
              how == TracksFileHeld::ByAnotherStation ? "Transaction Framing Error" : "Process PUT Error");
    EXPECT_EQ(tvp::AddWizard.records(), 0);
    EXPECT_EQ(tvp::Tunavist.records(), 0);
  }
}

// A wizard whose close cannot write (another station holds the tracks' file past the wait, or the disk refuses)
// leaves its tracks to its station all the same, and says nothing: the next wizard lists and stores them. One
// closed so with none leaves its row, which lists nothing and goes with the next wizard started.
TEST_F(AddWizardStations, AWizardWhoseCloseCannotWriteLeavesItsTracksToItsStationAllTheSame) {
  int n = 0;
  for (const TracksFileHeld::How how : TracksFileHeld::kHows) {
    for (const bool tracks : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, with %2")
                       .arg(QString::fromLatin1(TracksFileHeld::nameOf(how)), tracks ? "a track" : "none")
                       .toStdString());
      tvp::AddWizardWindow* w = startWizard();
      ASSERT_NE(w, nullptr);
      if (tracks) addTrack(w, "Kept");
      const size_t shown = prompts.shown().size();
      {
        TracksFileHeld held(how);
        rt::test::StepClock clock;
        leave(w, "Cancel");
      }
      EXPECT_EQ(prompts.shown().size(), shown);
      EXPECT_EQ(tvp::AddWizard.records(), tracks ? 2 : 1);
      storeHere(QStringLiteral("Album %1").arg(++n), tracks ? QStringList{"Kept"} : QStringList{});
      EXPECT_EQ(tvp::AddWizard.records(), 0);
    }
  }
}
