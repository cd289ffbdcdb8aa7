/*
 * Tests the copying of albums with their songs between the catalogue and a second one, in both
 * directions. The usual test fills one side with album(), sets the range of file numbers, calls
 * run() to drive the job, and reads the second catalogue back with secondAlbums() and
 * secondSongs(). The second catalogue's file names and the range are settings shared with the job,
 * so they must be in place before it starts. Tests about slices, message boxes and other stations
 * go through RunAlbumExport() or RunAlbumImport() instead, because they need the progress window
 * and an event loop that turns between slices.
 */
#include <QApplication>
#include <QtEndian>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <QFile>
#include <QLineEdit>
#include <limits>
#include <map>
#include <sqlite3.h>

#include "catalogue/FileNumberRange.h"
#include "foundation/FrameCommandTable.h"
#include "runtime/store/Transaction.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Progress.h"
#include "runtime/values/Paths.h"
#include "tools/AlbumTransfer.h"
#include "tools/Register.h"
#include "tools/tests/HostileCatalogue.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::TransferDirection;
using tvp::TunavistRecord;
using tvp::test::drive;

// Names the second catalogue in the directory "other" before each test and takes the names away
// after it, since they are settings outside the fixture and would otherwise reach the next test.
struct Transfer : tvp::test::CatalogueTest {
  void SetUp() override {
    CatalogueTest::SetUp();
    QDir(box.dataDir()).mkpath("other");
    name(other());
  }
  void TearDown() override {
    CatalogueTest::TearDown();
    name(QString());
  }
  QString other() const { return box.path("other"); }
  // A null directory clears both names, which the refusal test uses for its case of no second
  // catalogue named. Both files are named together, so albums and songs cannot end up in different
  // directories.
  static void name(const QString& dir) {
    tvp::SetImportAlbumsName(dir.isNull() ? QString() : tvp::SecondCatalogueFile(dir, "tvpalbum.tps"));
    tvp::SetImportSongsName(dir.isNull() ? QString() : tvp::SecondCatalogueFile(dir, "tvpdata.tps"));
  }
  // The transfer takes its bounds from these two settings and not from an argument, so they have
  // to be set before run().
  static void range(const QString& from, const QString& to) {
    tvp::StartingFileNumber() = from;
    tvp::EndingFileNumber() = to;
  }
  static tvp::test::Driven run(TransferDirection d, int cancelAfter = -1) {
    // A refused transfer is a null pointer. The test is then marked failed but goes on with an
    // empty result, as there is no job to drive.
    auto transfer = tvp::AlbumTransfer(d);
    EXPECT_TRUE(transfer);
    return transfer ? drive(std::move(transfer), cancelAfter) : tvp::test::Driven{};
  }
  // An album in a table of the album layout, with songs (side, track, title) in a table of the song layout.
  static void album(rt::Table& albums, rt::Table& songs, qint32 id, const QString& fileNumber,
                    const std::vector<std::tuple<int, int, QString>>& tracks = {}) {
    // The record is bound to the table handed in, which lets one helper fill either catalogue.
    AlbumRecord a(albums);
    a.AlbumID = id;
    a.Album = QStringLiteral("Album %1").arg(fileNumber);
    a.FileNumber = fileNumber;
    a.Notes = QStringLiteral("notes of ") + fileNumber;
    a.CDIdentifier = QStringLiteral("cd ") + fileNumber;
    // In a helper ASSERT_TRUE returns from the helper only: after a failed add the test is marked
    // failed but its body runs on.
    ASSERT_TRUE(albums.add(a)) << rt::errorMessage().toStdString();
    for (const auto& [side, track, title] : tracks) {
      TunavistRecord s(songs);
      // The identifier is made of album, side and track: album 7, side 2, track 1 gives 721. It
      // stays unique while side and track are below 10.
      s.ID = id * 100 + side * 10 + track;
      s.AlbumID = id;
      s.Side = quint8(side);
      s.TrackNumber = quint8(track);
      s.Title = title;
      s.Notes = QStringLiteral("about ") + title;
      ASSERT_TRUE(songs.add(s)) << rt::errorMessage().toStdString();
    }
  }
  // The second catalogue's records, read with the tables opened for the look only.
  template <class R>
  static std::vector<R> second(rt::Table& t, int key) {
    EXPECT_TRUE(t.open());
    auto out = all<R>(t, key);
    // Closed again at once, because a transfer refuses a second catalogue whose table is already
    // open.
    t.close();
    return out;
  }
  static std::vector<AlbumRecord> secondAlbums() { return second<AlbumRecord>(tvp::ImportAlbums, AlbumRecord::KeyAlbumID); }
  static std::vector<TunavistRecord> secondSongs() { return second<TunavistRecord>(tvp::ImportSongs, TunavistRecord::KeyID); }
};

TEST_F(Transfer, ExportCreatesTheSecondCatalogueAndCopiesTheRangeWithNewIdentifiers) {
  album(tvp::Album, tvp::Tunavist, 7, "10", {{2, 1, "B1"}, {1, 2, "A2"}, {1, 1, "A1"}});
  album(tvp::Album, tvp::Tunavist, 8, "3", {{1, 1, "Three"}});
  album(tvp::Album, tvp::Tunavist, 9, "1");
  // File numbers are compared as text: "1" and "10" lie between "1" and "2", while "3" does not.
  range("1", "2");
  const auto done = run(TransferDirection::Export);
  EXPECT_EQ(done.response, rt::ResponseCompleted);
  EXPECT_TRUE(QFile::exists(other() + "/tvpalbum.tps"));
  EXPECT_TRUE(QFile::exists(other() + "/tvpdata.tps"));

  const auto albums = secondAlbums();
  ASSERT_EQ(albums.size(), 2u);
  // The copies are numbered from 1 in the order of their file numbers, not of their old
  // identifiers: "1" was album 9 and "10" was album 7.
  EXPECT_EQ(albums[0].AlbumID, 1);
  EXPECT_EQ(albums[0].FileNumber.text(), "1");
  EXPECT_EQ(albums[1].AlbumID, 2);
  EXPECT_EQ(albums[1].FileNumber.text(), "10");
  EXPECT_EQ(albums[1].CDIdentifier.text(), "cd 10");
  EXPECT_EQ(albums[1].Notes.text(), "notes of 10");

  const auto songs = secondSongs();
  ASSERT_EQ(songs.size(), 3u);
  // The songs were added as B1, A2, A1; the copies come out by side and then track.
  const char* order[] = {"A1", "A2", "B1"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(songs[size_t(i)].ID, i + 1);
    EXPECT_EQ(songs[size_t(i)].AlbumID, 2);
    EXPECT_EQ(songs[size_t(i)].Title.text(), order[i]);
    EXPECT_EQ(songs[size_t(i)].Notes.text(), QStringLiteral("about ") + order[i]);
  }
  // Qualified because the local variables hide the fixture's functions of the same names. The
  // source keeps its 3 albums and 4 songs.
  EXPECT_EQ(Transfer::albums().size(), 3u);
  EXPECT_EQ(Transfer::songs().size(), 4u);
  EXPECT_FALSE(tvp::ImportAlbums.isOpen());
}

TEST_F(Transfer, ImportContinuesTheCatalogueIdentifiersAndReportsAlbumsItHoldsAlready) {
  ASSERT_TRUE(tvp::ImportAlbums.create() && tvp::ImportAlbums.open());
  ASSERT_TRUE(tvp::ImportSongs.create() && tvp::ImportSongs.open());
  album(tvp::ImportAlbums, tvp::ImportSongs, 1, "A", {{1, 1, "New one"}, {1, 2, "New two"}});
  album(tvp::ImportAlbums, tvp::ImportSongs, 2, "B", {{1, 1, "Held"}});
  tvp::ImportAlbums.close();
  tvp::ImportSongs.close();
  // album() titles this one "Album B" with file number "B", just like the second album to be
  // imported, so that one will clash with it.
  album(tvp::Album, tvp::Tunavist, 50, "B", {{1, 1, "Mine"}});
  // The bounds are in small letters and the file numbers in capitals, so this range also shows
  // that letter case does not count.
  range("a", "b");
  // the second catalogue lies where it cannot be written: an import only reads it
  tvp::ImportAlbums.inject(rt::Table::Op::Open, rt::err::AccessDenied);
  tvp::ImportSongs.inject(rt::Table::Op::Open, rt::err::AccessDenied);
  prompts.answer(rt::ButtonOk);
  const auto done = run(TransferDirection::Import);
  EXPECT_EQ(done.response, rt::ResponseCompleted);

  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Error");
  // 52 is the number the refused album would have had: 50 was the highest held, and album A took
  // 51.
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("Error adding album, database record #52:\r"));
  EXPECT_TRUE(prompts.shown()[0].text.contains("ALB:KeyAlbum"));
  const auto albums = Transfer::albums();
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(albums[1].AlbumID, 51);
  EXPECT_EQ(albums[1].FileNumber.text(), "A");
  const auto songs = all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID);
  ASSERT_EQ(songs.size(), 3u);  // the album refused brought no song
  EXPECT_EQ(songs[0].AlbumID, 50);
  // The song held already has the identifier 50 * 100 + 1 * 10 + 1 = 5011, so the two brought in
  // go on with 5012 and 5013.
  EXPECT_EQ(songs[1].ID, 5012);
  EXPECT_EQ(songs[1].AlbumID, 51);
  EXPECT_EQ(songs[2].ID, 5013);
  EXPECT_EQ(songs[2].AlbumID, 51);
  EXPECT_EQ(songs[2].Title.text(), "New two");
}

// At the top of the numbers an album and a song may take, the albums and songs brought in take the free
// numbers below, each one the field holds and none twice, the songs filed under their new albums.
TEST_F(Transfer, AtTheTopOfTheNumbersTheAlbumsAndSongsBroughtInTakeTheFreeNumbersBelow) {
  constexpr qint32 top = std::numeric_limits<qint32>::max();
  ASSERT_TRUE(tvp::ImportAlbums.create() && tvp::ImportAlbums.open());
  ASSERT_TRUE(tvp::ImportSongs.create() && tvp::ImportSongs.open());
  album(tvp::ImportAlbums, tvp::ImportSongs, 1, "A", {{1, 1, "A1"}, {1, 2, "A2"}, {1, 3, "A3"}});
  album(tvp::ImportAlbums, tvp::ImportSongs, 2, "B", {{1, 1, "B1"}, {1, 2, "B2"}});
  tvp::ImportAlbums.close();
  tvp::ImportSongs.close();
  album(tvp::Album, tvp::Tunavist, 1, "M", {{1, 1, "Mine"}});
  tvp::test::addAlbum({.id = top, .artist = "Top", .title = "Top"});
  // Song 3 leaves a gap below it and the song at the top leaves no highest number + 1 to give.
  // Together with song 111 of album 1 these are the numbers already taken.
  for (qint32 id : {3, top}) tvp::test::addSong({.id = id, .title = QStringLiteral("Before %1").arg(id)});
  range("a", "b");
  const auto done = run(TransferDirection::Import);
  EXPECT_EQ(done.response, rt::ResponseCompleted);
  EXPECT_TRUE(prompts.shown().empty());
  std::vector<std::pair<qint32, QString>> albums, songs;
  for (const AlbumRecord& a : Transfer::albums()) albums.push_back({a.AlbumID, a.FileNumber.text()});
  // Albums 1 and top are taken, so A and B get 2 and 3. The album at the top was added without a
  // file number.
  EXPECT_EQ(albums, (std::vector<std::pair<qint32, QString>>{{1, "M"}, {2, "A"}, {3, "B"}, {top, ""}}));
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
    songs.push_back({s.ID, QString::number(s.AlbumID) + "/" + s.Title.text()});
  // The five songs take 1, 2, 4, 5 and 6, passing over the 3 that is held. The number before the
  // slash is the album each is filed under, so A3 must still follow album 2 after the gap.
  EXPECT_EQ(songs, (std::vector<std::pair<qint32, QString>>{{1, "2/A1"}, {2, "2/A2"}, {3, "0/Before 3"}, {4, "2/A3"},
                                                              {5, "3/B1"}, {6, "3/B2"}, {111, "1/Mine"},
                                                              {top, "0/Before " + QString::number(top)}}));
}

// A message box as the user meets it: the event loop turns until it is answered. It records how deep
// boxes came to lie inside one another and whether the progress window was still up under it; past a
// bound it stops waiting, so that a run that keeps asking ends instead of hanging.
struct WaitingPrompts : rt::Prompts {
  int message(const rt::Message& m) override {
    shown.push_back(m);
    // depth counts the boxes not yet answered. The event loop below lets other work run, so a box
    // opened during the wait would raise it to 2.
    deepest = std::max(deepest, ++depth);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<rt::ProgressWindow*>(w) && w->isVisible()) underProgress = true;
    if (shown.size() <= 100) {
      QEventLoop answer;
      QTimer::singleShot(20, &answer, &QEventLoop::quit);
      answer.exec();
    }
    --depth;
    return rt::ButtonOk;
  }
  int choose(const QString&, const QString&, rt::Icon, const QStringList&, int, bool) override { return 0; }
  QString openFile(const rt::FileRequest&) override { return {}; }
  QString saveFile(const rt::FileRequest&) override { return {}; }
  QString chooseDirectory(const QString&, const QString&) override { return {}; }
  bool chooseFont(QFont&, QColor&, const QString&) override { return false; }
  bool chooseColour(QColor&) override { return false; }
  bool printerSetup(QPrinter&) override { return false; }
  // A halt must not return to its caller, so it leaves by an exception.
  [[noreturn]] void halt(const QString& text, int code) override { throw rt::Halted{text, code}; }

  std::vector<rt::Message> shown;
  int depth = 0;
  int deepest = 0;
  bool underProgress = false;
};

TEST_F(Transfer, AnImportOfAlbumsAllThereAlreadyTellsThemOnceAfterTheRunInItsWindow) {
  constexpr int kAlbums = 40;
  ASSERT_TRUE(tvp::ImportAlbums.create() && tvp::ImportAlbums.open());
  ASSERT_TRUE(tvp::ImportSongs.create() && tvp::ImportSongs.open());
  for (qint32 id = 1; id <= kAlbums; ++id) {
    // The numbers run from "201" to "240", which as text all lie between "2" and "3".
    const QString number = QStringLiteral("2%1").arg(id, 2, 10, QLatin1Char('0'));
    album(tvp::ImportAlbums, tvp::ImportSongs, id, number, {{1, 1, "a"}, {1, 2, "b"}});
    // The same album goes into the catalogue itself, so each of the 40 imports meets one that is
    // there already.
    album(tvp::Album, tvp::Tunavist, id, number, {{1, 1, "a"}, {1, 2, "b"}});
  }
  tvp::ImportAlbums.close();
  tvp::ImportSongs.close();
  range("2", "3");

  // installPrompts() takes ownership, and the plain pointer is kept to read the record afterwards.
  auto* waiting = new WaitingPrompts;
  auto scripted = rt::installPrompts(std::unique_ptr<rt::Prompts>(waiting));
  tvp::RunAlbumImport();
  // Copied before the scripted prompts are put back: the waiting ones are handed out by that call
  // and destroyed with its unused result.
  const WaitingPrompts seen = *waiting;
  rt::installPrompts(std::move(scripted));

  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(seen.deepest, 1);
  EXPECT_FALSE(seen.underProgress);
  ASSERT_EQ(seen.shown.size(), 1u);
  const QString text = seen.shown[0].text;
  EXPECT_EQ(seen.shown[0].caption, "Error");
  // The highest album held is 40, so the first one refused is reported as #41.
  EXPECT_TRUE(text.startsWith("Error adding album, database record #41:\r")) << text.toStdString();
  EXPECT_TRUE(text.contains("ALB:KeyAlbum"));
  // The other 39 are gathered in the same message. Their numbers start at #42, so the count moves
  // on after a refusal although nothing was stored under 41.
  EXPECT_TRUE(text.contains(QStringLiteral("The same for %1 more:\r#42 ").arg(kAlbums - 1))) << text.toStdString();
  EXPECT_EQ(albums().size(), size_t(kAlbums));
  EXPECT_EQ(songs().size(), size_t(2 * kAlbums));
}

// How many transactions have been committed to a file: its header's change counter.
static quint32 commitsTo(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray header = f.read(28);
  // SQLite keeps the counter as a big-endian 32-bit number at offset 24, hence the 28 bytes. A
  // file that is missing or shorter counts as 0.
  return header.size() < 28 ? 0 : qFromBigEndian<quint32>(header.constData() + 24);
}

// The target takes the albums of a slice in one transaction, and between two slices of the window another
// station can write its files.
TEST_F(Transfer, TheTargetIsWrittenInATransactionASliceAndIsFreeBetweenSlices) {
  for (qint32 id = 1; id <= 60; ++id)
    album(tvp::Album, tvp::Tunavist, id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')), {{1, 1, "a"}, {1, 2, "b"}});
  // No album lies in this range, so the run makes the files and copies nothing. The counters read
  // next are then the base for the real export.
  range("x", "x");
  run(TransferDirection::Export);  // the target's files, empty
  const QStringList files{other() + "/tvpalbum.tps", other() + "/tvpdata.tps"};
  // Another station: its own connections, which this process's store does not know.
  std::vector<quint32> before;
  std::vector<sqlite3*> stations;
  for (const QString& f : files) {
    before.push_back(commitsTo(f));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(f).constData(), &db), SQLITE_OK);
    // The station waits only about 20 ms for a lock, so a transaction kept open from one slice to
    // the next would soon show up as refused.
    sqlite3_busy_timeout(db, 20);
    stations.push_back(db);
  }
  int turns = 0, refused = 0;
  rt::test::onNextModal(
      [&](QDialog* d) {
        auto* w = dynamic_cast<rt::ProgressWindow*>(d);
        ASSERT_NE(w, nullptr);
        // The 60 albums take three slices this way: 25, 25 and 10.
        w->runInSlices(0);  // a tick of 25 albums a slice
        auto* between = new QTimer(w);
        QObject::connect(between, &QTimer::timeout, w, [&] {
          ++turns;
          // Taking the exclusive lock needs the whole file free. The rollback lets it go without a
          // change, so the station adds nothing to the commits counted at the end.
          for (sqlite3* db : stations)
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE; ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) ++refused;
        });
        // With no delay the timer fires whenever the event loop gets a turn, which is between
        // slices. The window is its parent, so it ends with the window.
        between->start(0);
      },
      "RunAlbumExport");
  range("001", "060");
  QElapsedTimer clock;
  clock.start();
  tvp::RunAlbumExport();
  // A slice that runs past the batch's time (a slow or busy machine) is committed within it as well.
  const quint32 commits = 3 + quint32(clock.elapsed() / rt::WriteBatch::MaxMs);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(secondAlbums().size(), 60u);
  EXPECT_EQ(secondSongs().size(), 120u);
  EXPECT_GE(turns, 2) << "the event loop ran between the slices";
  EXPECT_EQ(refused, 0);
  for (sqlite3* db : stations) sqlite3_close(db);
  // Each file is measured against its own counter from before the run, as creating the files has
  // moved the counters already.
  for (qsizetype i = 0; i < files.size(); ++i)
    EXPECT_LE(commitsTo(files[i]) - before[size_t(i)], commits) << files[i].toStdString() << ": 60 albums, 3 slices";
}

// Another station adding albums and songs between two slices of an import, each under the highest number
// + 1 as it finds the file: the albums and songs brought in take the numbers after those, and every one of
// them and of the station's is stored.
TEST_F(Transfer, AnotherStationAddingBetweenSlicesTakesNoNumberTheImportGives) {
  ASSERT_TRUE(tvp::ImportAlbums.create() && tvp::ImportAlbums.open());
  ASSERT_TRUE(tvp::ImportSongs.create() && tvp::ImportSongs.open());
  for (qint32 id = 1; id <= 60; ++id)
    album(tvp::ImportAlbums, tvp::ImportSongs, id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')), {{1, 1, "a"}, {1, 2, "b"}});
  tvp::ImportAlbums.close();
  tvp::ImportSongs.close();
  album(tvp::Album, tvp::Tunavist, 1, "mine", {{1, 1, "Mine"}});
  std::vector<sqlite3*> stations;
  // The order matters: the statements below write albums through stations[0] and songs through
  // stations[1].
  for (rt::Table* t : {static_cast<rt::Table*>(&tvp::Album), static_cast<rt::Table*>(&tvp::Tunavist)}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(t->physicalName()).constData(), &db), SQLITE_OK);
    // This station has to get its records in, so it waits up to two seconds for the import to let
    // go of the file.
    sqlite3_busy_timeout(db, 2000);
    stations.push_back(db);
  }
  int added = 0;
  rt::test::onNextModal(
      [&](QDialog* d) {
        auto* w = dynamic_cast<rt::ProgressWindow*>(d);
        ASSERT_NE(w, nullptr);
        w->runInSlices(0);
        auto* between = new QTimer(w);
        QObject::connect(between, &QTimer::timeout, w, [&] {
          // Finding the highest number and storing the next one is a single statement, so no other
          // writer can get in between. A turn counts only when both the album and the song went
          // in; an album stored without its song would upset the comparison with added further
          // down.
          if (sqlite3_exec(stations[0], "INSERT INTO records(AlbumID) SELECT max(AlbumID) + 1 FROM records", nullptr,
                           nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(stations[1], "INSERT INTO records(ID, Title, _f_Title) SELECT max(ID) + 1, 'Theirs', 'THEIRS' FROM records",
                           nullptr, nullptr, nullptr) == SQLITE_OK)
            ++added;
        });
        between->start(0);
      },
      "RunAlbumImport");
  range("001", "060");
  tvp::RunAlbumImport();
  for (sqlite3* db : stations) sqlite3_close(db);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.shown().front().text.toStdString();
  EXPECT_GE(added, 2) << "the station added between the slices";
  int imported = 0, theirs = 0;
  // The station stores nothing but a number, so a blank file number marks its albums. The others
  // are the 60 brought in and the one titled "Album mine", 61 in all.
  for (const AlbumRecord& a : Transfer::albums()) (a.FileNumber.isBlank() ? theirs : imported) += 1;
  EXPECT_EQ(imported, 61);
  EXPECT_EQ(theirs, added);
  std::map<QString, int> songs;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) ++songs[s.Title.text()];
  // Counting by title shows a lost or doubled song on either side, whatever numbers the songs were
  // given.
  EXPECT_EQ(songs, (std::map<QString, int>{{"Mine", 1}, {"Theirs", added}, {"a", 60}, {"b", 60}}));
}

TEST_F(Transfer, ASecondExportOfTheRangeAddsNothingAndSaysNothing) {
  album(tvp::Album, tvp::Tunavist, 1, "1", {{1, 1, "One"}});
  album(tvp::Album, tvp::Tunavist, 2, "2", {{1, 1, "Two"}});
  range("1", "2");
  run(TransferDirection::Export);
  // The target now holds both albums. An export passes over them without a word, where an import
  // reports such albums.
  run(TransferDirection::Export);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(secondAlbums().size(), 2u);
  EXPECT_EQ(secondSongs().size(), 2u);
}

// Every field of every album and song but the identifiers, and the album each song belongs to, told by
// its title and file number.
static std::map<QString, QString> catalogueView() {
  std::map<QString, QString> out;
  std::map<qint32, QString> albumOf;
  for (const AlbumRecord& a : Transfer::all<AlbumRecord>(tvp::Album, AlbumRecord::KeyAlbumID)) {
    QStringList fields;
    for (int i = 0; i < int(a.layout().fields().size()); ++i)
      if (a.layout().fields()[size_t(i)].name != "AlbumID") fields << a.get(i).toText();
    // The albums have to be read before the songs, whose entries look up their album's name here
    // by its identifier.
    albumOf[a.AlbumID] = a.Album.text() + '|' + a.FileNumber.text();
    out["album " + albumOf[a.AlbumID]] = fields.join('\n');
  }
  for (const TunavistRecord& s : Transfer::all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) {
    QStringList fields{"on " + albumOf[s.AlbumID]};
    for (int i = 0; i < int(s.layout().fields().size()); ++i) {
      const QString& name = s.layout().fields()[size_t(i)].name;
      if (name != "ID" && name != "AlbumID") fields << s.get(i).toText();
    }
    // Artist and title make the key, so two songs alike in both would share one entry and the
    // later would replace the earlier.
    out["song " + s.Artist.text() + '|' + s.Title.text()] = fields.join('\n');
  }
  return out;
}

TEST_F(Transfer, AHostileCatalogueComesBackWholeThroughTheSecondCatalogue) {
  tvp::test::addHostileSongs(40);
  const auto before = catalogueView();
  range("0", "9");
  EXPECT_EQ(run(TransferDirection::Export).response, rt::ResponseCompleted);

  // The import goes into a new, empty catalogue: the tables are closed, the data directory is
  // moved and the base class sets up there, while the second catalogue stays where the export
  // wrote it.
  tvp::test::closeAllTables();
  QDir().mkpath(box.path("empty"));
  rt::Paths::setDataDir(box.path("empty"));
  CatalogueTest::SetUp();
  name(other());
  EXPECT_EQ(run(TransferDirection::Import).response, rt::ResponseCompleted);
  const auto after = catalogueView();
  EXPECT_TRUE(prompts.shown().empty());
  // Equal sizes rule out records that came in addition; the loop then rules out missing or altered
  // ones.
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [what, fields] : before) {
    ASSERT_TRUE(after.count(what)) << what.toStdString();
    EXPECT_EQ(after.at(what).toStdString(), fields.toStdString()) << what.toStdString();
  }
  // The data directory is a setting outside the fixture, so it is put back for whatever runs next.
  rt::Paths::setDataDir(box.dataDir());
}

TEST_F(Transfer, ARangeWithoutAlbumsEndsAtOnceAndFiftyAlbumsShowFivePercent) {
  for (qint32 id = 1; id <= 50; ++id) album(tvp::Album, tvp::Tunavist, id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
  range("x", "y");
  auto done = run(TransferDirection::Export);
  // The file numbers are all digits and none lies between "x" and "y". The job ends before its
  // first tick and answers cancelled, yet the target's files exist, as the read below can open
  // them.
  EXPECT_EQ(done.ticks, 0);
  EXPECT_EQ(done.response, rt::ResponseCancelled);
  EXPECT_TRUE(secondAlbums().empty());

  album(tvp::Album, tvp::Tunavist, 51, "", {{1, 1, "Unnumbered"}});
  range("", "");
  done = run(TransferDirection::Export);
  EXPECT_EQ(done.response, rt::ResponseCompleted);
  ASSERT_EQ(secondAlbums().size(), 1u);
  EXPECT_EQ(secondAlbums()[0].Album.text(), "Album");
  EXPECT_EQ(secondSongs().size(), 1u);

  range("", "999");
  done = run(TransferDirection::Export);
  // The percentage is not a share of the range: with all 51 albums done the last text still reads
  // 5%.
  EXPECT_EQ(done.percents.back(), "  5% Completed");
  EXPECT_EQ(secondAlbums().size(), 51u);
  EXPECT_TRUE(prompts.shown().empty()) << "the unnumbered album there already is passed over quietly";
}

TEST_F(Transfer, AFailingTargetUndoesTheAlbumInHandAndStopsKeepingTheAlbumsBefore) {
  album(tvp::Album, tvp::Tunavist, 1, "1", {{1, 1, "Fine"}});
  album(tvp::Album, tvp::Tunavist, 2, "2", {{1, 1, "Before"}, {1, 2, "Boom"}});
  album(tvp::Album, tvp::Tunavist, 3, "3", {{1, 1, "After"}});
  range("x", "x");
  // The files must exist before the trigger can be put into the songs file, and a range without
  // albums makes them without copying.
  run(TransferDirection::Export);  // creates the target
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(other() + "/tvpdata.tps").constData(), &db), SQLITE_OK);
  // Makes the second song of album 2 fail. By then that album and its song "Before" have already
  // been added in this run, so there is something to undo.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER boom BEFORE INSERT ON records WHEN NEW.Title = 'Boom' "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  range("1", "3");
  prompts.answer(rt::ButtonOk);
  const auto done = run(TransferDirection::Export);
  // A run stopped by an error still answers completed; the message is what tells the user that
  // albums are left out.
  EXPECT_EQ(done.response, rt::ResponseCompleted);
  ASSERT_EQ(prompts.shown().size(), 1u);
  const QString text = prompts.shown()[0].text;
  // "Fine" took number 1 and "Before" number 2, so "Boom" would have been song 3.
  EXPECT_TRUE(text.startsWith("Error adding song, database record #3 to " + other() + "/tvpdata.tps:\r")) << text.toStdString();
  EXPECT_TRUE(text.contains("disk full"));
  EXPECT_TRUE(text.endsWith("The transfer was stopped. This album was not copied; the 1 album(s) copied before it were kept."));

  const auto albums = secondAlbums();
  // Album 2 is gone together with its first song, album 3 was not begun, and album 1 keeps its
  // song.
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(albums[0].FileNumber.text(), "1");
  const auto songs = secondSongs();
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(songs[0].Title.text(), "Fine");
  EXPECT_EQ(Transfer::albums().size(), 3u);
  EXPECT_EQ(Transfer::songs().size(), 4u);
}

TEST_F(Transfer, ASecondCatalogueThatCannotBeUsedIsRefusedBeforeAnythingIsCopied) {
  album(tvp::Album, tvp::Tunavist, 1, "1", {{1, 1, "One"}});
  range("1", "1");
  // A plain file in the place of a directory: no catalogue can be created below it.
  box.writeFile("blocker", "not a directory");
  const struct {
    const char* what;
    TransferDirection direction;
    QString dir;
    const char* reason;
  } cases[] = {
      {"import from a directory without catalogue", TransferDirection::Import, other(), "cannot be opened"},
      {"export below a file", TransferDirection::Export, box.path("blocker"), "cannot be opened"},
      {"the catalogue's own directory", TransferDirection::Export, "", "is a file of this catalogue"},
      {"the catalogue's own directory, named", TransferDirection::Import, box.dataDir() + "/", "is a file of this catalogue"},
      {"no second catalogue named", TransferDirection::Export, QString(), "No file is named for ImportAlbums."},
  };
  for (const auto& c : cases) {
    name(c.dir);
    prompts.answer(rt::ButtonOk);
    // Set to the opposite first, so that the check below proves the refusal itself answers
    // cancelled.
    rt::ResponseCode() = rt::ResponseCompleted;
    EXPECT_FALSE(tvp::AlbumTransfer(c.direction)) << c.what;
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled) << c.what;
    // The messages of all cases add up in one list; the last one belongs to the case in hand.
    EXPECT_TRUE(prompts.shown().back().text.startsWith("The albums cannot be transferred.\r")) << c.what;
    EXPECT_TRUE(prompts.shown().back().text.contains(c.reason)) << c.what << prompts.shown().back().text.toStdString();
  }
  // The import that found no catalogue in this directory must not have made one there.
  EXPECT_FALSE(QFile::exists(other() + "/tvpalbum.tps"));
  EXPECT_EQ(albums().size(), 1u);
  EXPECT_EQ(songs().size(), 1u);

  name(other());
  // With the table open before the transfer starts, it counts as used by another window. The
  // refusal must leave it open for its holder, which the last line checks.
  ASSERT_TRUE(tvp::ImportAlbums.create() && tvp::ImportAlbums.open());
  prompts.answer(rt::ButtonOk);
  EXPECT_FALSE(tvp::AlbumTransfer(TransferDirection::Export));
  EXPECT_TRUE(prompts.shown().back().text.contains("is in use by another window"));
  EXPECT_TRUE(tvp::ImportAlbums.isOpen());
}

TEST_F(Transfer, CancelKeepsTheAlbumsCopiedSoFarEachWithAllItsSongs) {
  for (qint32 id = 1; id <= 60; ++id)
    album(tvp::Album, tvp::Tunavist, id, QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')), {{1, 1, "a"}, {2, 1, "b"}});
  range("001", "060");
  // Cancelled after one tick, which takes 25 albums. With two songs each that makes 50 songs, and
  // no album is left with only one of its two.
  const auto done = run(TransferDirection::Export, 1);
  EXPECT_EQ(done.response, rt::ResponseCancelled);
  EXPECT_EQ(secondAlbums().size(), 25u);
  EXPECT_EQ(secondSongs().size(), 50u);
}

TEST_F(Transfer, TheWindowNamesTheFilesInTheChosenDirectoryAndRunsTheExport) {
  tvp::registerToolsProcedures();
  album(tvp::Album, tvp::Tunavist, 1, "1", {{1, 1, "One"}});
  range("1", "1");
  // With no names set, the path starts out empty, and the file names checked at the end can only
  // come from the window.
  name(QString());
  prompts.answerFile(other());
  // The handler has to be in place before the call, which does not come back until the modal
  // window has closed.
  rt::test::onNextModal(
      [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Export Albums and Related Songs");
        EXPECT_EQ(d->findChild<QLineEdit*>("Path")->text(), "");
        rt::test::click(d, "ChoosePath");
        // OK runs the export itself, so the albums are in the target by the time the call returns.
        rt::test::click(d, "OK");
      },
      "ExportAlbumsSelection");
  EXPECT_TRUE(rt::Procedures::call("ExportAlbumsSelection"));
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(tvp::ImportAlbums.fileName(), other() + "/tvpalbum.tps");
  EXPECT_EQ(tvp::ImportSongs.fileName(), other() + "/tvpdata.tps");
  EXPECT_EQ(secondAlbums().size(), 1u);
}

TEST(BulkJobs, TheFramesCommandsReachThem) {
  tvp::registerToolsProcedures();
  int found = 0;
  for (const tvp::FrameCommand& c : tvp::FrameCommandTable()) {
    // Some commands have no procedure; they are passed over before the name is read.
    if (!c.procedure) continue;
    const QString procedure = QString::fromLatin1(c.procedure);
    if (!QStringList{"DeleteWAVMP3Files", "DeleteAlbumsSelection", "ExportAlbumsSelection", "ImportAlbumsSelection"}
             .contains(procedure))
      continue;
    ++found;
    EXPECT_EQ(c.action, tvp::FrameAction::Start) << c.procedure;
    EXPECT_TRUE(tvp::FrameCommandAvailable(c)) << c.procedure;
  }
  // The loop says nothing about a command that is missing from the table. Only this count shows
  // that all four were met.
  EXPECT_EQ(found, 4);
}

}  // namespace
