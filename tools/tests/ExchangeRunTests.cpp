#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <limits>
#include <map>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <random>
#include <csignal>

#include "foundation/ReferentialIntegrity.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/AnotherTurn.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/FileSizeLimit.h"
#include "runtime/testsupport/FrameWithLists.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/MemoryInChild.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/OtherAccount.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/QtPrompts.h"
#include "runtime/testsupport/SmallFileSystem.h"
#include "runtime/ui/Progress.h"
#include "runtime/values/Date.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Picture.h"
#include "tools/AssignImportFields.h"
#include "tools/CsvExchange.h"
#include "tools/ExportFields.h"
#include "tools/Register.h"
#include "tools/tests/HostileCatalogue.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::AlbumRecord;
using tvp::CategoriesRecord;
using tvp::ExportFieldList;
using tvp::ImportAssignment;
using tvp::TunavistRecord;

constexpr qint32 Time345 = (3 * 60 + 45) * 100 + 1;

struct Exchange : tvp::test::CatalogueTest {
  void SetUp() override {
    CatalogueTest::SetUp();
    tvp::UseTable(tvp::Categories);
  }

  static void addCategory(qint64 id, const QString& name) { tvp::test::addCategory(id, name); }
  // The one song a catalogue has before an import, which the import leaves as it is.
  static void addKeptSong() {
    addSong([](TunavistRecord& s) {
      s.ID = 1;
      s.Title = "Kept";
    });
  }
  static std::vector<CategoriesRecord> categories() {
    return all<CategoriesRecord>(tvp::Categories, CategoriesRecord::KeyCategoryID);
  }
  static QStringList lines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
  }
  // Imports a file with the assignment the test makes; the album question is answered No.
  int import(const QString& path, const std::function<void(ImportAssignment&)>& assign, bool answerQuestion = true) {
    tvp::CsvImport in;
    const qint64 size = in.ImportOpenFile(path);
    EXPECT_GT(size, 0);
    ImportAssignment a;
    EXPECT_TRUE(a.load(in));
    assign(a);
    if (answerQuestion) prompts.answer(rt::ButtonNo);
    const int response = tvp::RunImport(in, a, size);
    in.ImportCloseFile();
    return response;
  }
  static int targetIndex(const ImportAssignment& a, const QString& name) {
    for (size_t i = 0; i < a.targets().size(); ++i)
      if (a.targets()[i].target == name) return int(i);
    return -1;
  }
  // Assigns the file's fields in order to the targets named.
  static std::function<void(ImportAssignment&)> inOrder(const QStringList& targets) {
    return [targets](ImportAssignment& a) {
      for (int i = 0; i < targets.size(); ++i) a.assign(targetIndex(a, targets[i]), i);
    };
  }
  // Every song exported with every field under a header line, then imported into an empty catalogue in
  // another directory (the data directory until the test puts it back), albums made for the songs; the
  // number of lines the file has, 0 when the export failed.
  int intoAnEmptyCatalogue() {
    const QString path = box.path("songs.csv");
    tvp::ExportFieldList fields(tvp::SongExport());
    if (tvp::RunExport(tvp::SongExport(), fields.chosen(), true, path) != rt::ResponseCompleted) return 0;
    tvp::test::closeAllTables();
    QDir().mkpath(box.path("empty"));
    rt::Paths::setDataDir(box.path("empty"));
    SetUp();
    prompts.answer(rt::ButtonYes).answer(1);
    EXPECT_EQ(import(path, [](ImportAssignment& a) { a.autoAssign(); }, false), rt::ResponseCompleted);
    return int(lines(path).size());
  }
  static TunavistRecord songTitled(const QString& title) {
    for (const TunavistRecord& s : songs())
      if (s.Title == title) return s;
    ADD_FAILURE() << "no song " << title.toStdString();
    return TunavistRecord();
  }
};

TEST_F(Exchange, SongsGoOutAndComeBackWithEveryFieldAndAwkwardTexts) {
  addCategory(5, "Jazz, \"cool\"");
  const TunavistRecord first = addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "Band, \"The\"";
    s.Title = "  Leading blanks";
    s.Mix = "12\" mix";
    s.Album = "Greatest";
    s.Media = "CD";
    s.FileNumber = "000123";
    s.ReleaseDate = 1987;
    s.CategoryID = 5;
    s.ChartNumber = 4;
    s.TrackNumber = 3;
    s.Side = 2;
    s.Time = Time345;
    s.UserDefinedKeyField = "key";
    s.AdditionalInformation1 = "one, two";
    s.AdditionalInformation3 = "\"\"";
    s.BeatsPerMinute = 120;
    s.Style = "Swing";
    s.Recording = "Studio \"A\"";
    s.Composer = "Someone";
    s.PerformanceNotes = "fine";
    s.LastPlayed = 80000;
    s.Skips = 2;
    s.EndType = "Fade";
    s.InOut = "in";
    s.Notes = "line one,\r\n\"line\" two\nthree";
    s.Rating = 9;
    s.Live = 1;
    s.DoNotPlay = 1;
    s.AssociatedWAVFile = "/music/a,b.wav";
  });
  const TunavistRecord second = addSong([](TunavistRecord& s) {
    s.ID = 2;
    s.Artist = "Zed";
    s.Title = "Nothing else";
  });

  const QString path = box.path("songs.csv");
  tvp::ExportFieldList fields(tvp::SongExport());
  EXPECT_EQ(tvp::RunExport(tvp::SongExport(), fields.chosen(), true, path), rt::ResponseCompleted);
  const QStringList written = lines(path);
  ASSERT_GE(written.size(), 3);
  QStringList names;
  for (const tvp::ExportField& f : tvp::SongExport().fields) names << "\"" + f.name + "\"";
  EXPECT_EQ(written[0], names.join(","));
  EXPECT_TRUE(written[1].startsWith(R"("Band, ""The""","  Leading blanks","12"" mix","Greatest","CD","000123",1987,5,4,3,2,)"))
      << written[1].toStdString();
  EXPECT_TRUE(written.join("\n").contains(R"(,"Jazz, ""cool""")"));

  prompts.answer(rt::ButtonNo);
  EXPECT_EQ(import(path, [](ImportAssignment& a) { a.autoAssign(); }, false), rt::ResponseCompleted);
  EXPECT_EQ(prompts.shown().back().caption, "Import Complete");
  ASSERT_EQ(songs().size(), 4u);
  EXPECT_EQ(categories().size(), 1u);
  for (const TunavistRecord* original : {&first, &second}) {
    TunavistRecord copy = song(original->ID + 2);
    EXPECT_EQ(copy.AlbumID, 0);
    copy.ID = original->ID;
    for (int i = 0; i < copy.layout().fieldCount() + 3; ++i)
      EXPECT_EQ(copy.get(i).toText(), original->get(i).toText()) << copy.layout().fields()[size_t(i)].name.toStdString();
  }
}

// The song fields the export writes and the albums the songs belong to, by song, with the category
// and the album told by name: identifiers may be renumbered, what they refer to may not change.
static std::map<QString, QStringList> exportedView() {
  std::map<QString, QStringList> out;
  std::map<qint32, QStringList> albumSongs;
  for (const TunavistRecord& s : tvp::test::CatalogueTest::all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
    albumSongs[s.AlbumID] << s.Artist.text() + '|' + s.Title.text();
  for (const TunavistRecord& s : tvp::test::CatalogueTest::all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) {
    QStringList fields;
    for (const tvp::ExportField& f : tvp::SongExport().fields) {
      if (f.name == "CAT:Category") {
        CategoriesRecord c;
        c.CategoryID = s.CategoryID;
        fields << (s.CategoryID != 0 && tvp::Categories.get(c, CategoriesRecord::KeyCategoryID) ? c.Category.text() : "-");
      } else if (f.name != "TUN:CategoryID") {
        fields << f.name + '=' + s.get(f.name.mid(4)).toText();
      }
    }
    AlbumRecord a;
    a.AlbumID = s.AlbumID;
    EXPECT_TRUE(tvp::Album.get(a, AlbumRecord::KeyAlbumID)) << s.Title.text().toStdString();
    QStringList companions = albumSongs[s.AlbumID];
    companions.sort();
    fields << "album=" + a.Artist.text() + '|' + a.Album.text() + '|' + a.FileNumber.text() << companions;
    out[s.Artist.text() + '|' + s.Title.text()] = fields;
  }
  return out;
}

TEST_F(Exchange, AHostileCatalogueComesBackWholeThroughItsOwnExport) {
  tvp::test::addHostileCategories();
  tvp::test::addHostileSongs(60);
  const auto before = exportedView();
  ASSERT_EQ(before.size(), 60u);
  ASSERT_GT(intoAnEmptyCatalogue(), 0);
  EXPECT_EQ(prompts.captions(), QStringList({"Import Complete", "Housekeeping"}));
  const auto after = exportedView();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [song, values] : before) {
    ASSERT_TRUE(after.count(song)) << song.toStdString();
    EXPECT_EQ(after.at(song).join("\n").toStdString(), values.join("\n").toStdString());
  }
  QStringList names;
  for (const CategoriesRecord& c : categories()) names << c.Category.text();
  names.sort();
  // A category no song names is not in a file of songs.
  EXPECT_EQ(names, QStringList({"Classical", "Jazz, \"cool\"", "Pop", "rock", "\u00c9lectro \u2013 new"}));
  rt::Paths::setDataDir(box.dataDir());
}

// Albums are made again from a file of songs by the song that follows another of its title: the songs
// of a compilation go out together, while two artists' albums of one title in one box stay apart.
TEST_F(Exchange, ACompilationComesBackAsOneAlbumAndTwoArtistsAlbumsOfOneTitleAsTwo) {
  const struct {
    qint32 album;
    const char* artist;
    const char* title;
    const char* number;
    std::vector<std::pair<const char*, const char*>> songs;  // artist, title
  } albums[] = {
      {1, "Various", "Summer Hits", "000777", {{"Cat", "s3"}, {"Ann", "s1"}, {"Bob", "s2"}}},
      {2, "Ann", "Greatest Hits", "7", {{"Ann", "a1"}, {"Ann", "a2"}}},
      {3, "Ann", "Zed side", "8", {{"Ann", "zz"}}},
      {4, "Bob", "Greatest Hits", "7", {{"Bob", "b1"}, {"Bob", "b2"}}},
  };
  qint32 id = 0;
  for (const auto& a : albums) {
    addAlbum([&](AlbumRecord& r) {
      r.AlbumID = a.album;
      r.Artist = a.artist;
      r.Album = a.title;
      r.FileNumber = a.number;
    });
    quint8 track = 0;
    for (const auto& [artist, title] : a.songs)
      addSong([&](TunavistRecord& r) {
        r.ID = ++id;
        r.AlbumID = a.album;
        r.Artist = artist;
        r.Title = title;
        r.Album = a.title;
        r.FileNumber = a.number;
        r.TrackNumber = ++track;
      });
  }
  EXPECT_EQ(intoAnEmptyCatalogue(), 1 + id) << "every song once";
  std::map<QString, QStringList> made;
  for (const TunavistRecord& s : songs()) {
    AlbumRecord a;
    a.AlbumID = s.AlbumID;
    ASSERT_TRUE(tvp::Album.get(a, AlbumRecord::KeyAlbumID)) << s.Title.text().toStdString();
    made[a.Artist.text() + '/' + a.Album.text() + '|' + a.FileNumber.text()] << s.Title.text();
  }
  QStringList albumsMade;
  for (auto& [album, titles] : made) {
    titles.sort();
    albumsMade << album + ": " + titles.join(' ');
  }
  EXPECT_EQ(albumsMade.join('\n').toStdString(),
            "Ann/Greatest Hits|7: a1 a2\nAnn/Zed side|8: zz\nBob/Greatest Hits|7: b1 b2\nVarious/Summer Hits|000777: s1 s2 s3");
  rt::Paths::setDataDir(box.dataDir());
}

TEST_F(Exchange, ChangedPicturesAndAHeaderlessFileComeBackThroughTheSamePictures) {
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "A";
    s.Time = Time345;
    s.LastPlayed = 75000;
    s.ReleaseDate = 72000;
  });
  tvp::ExportFieldList fields(tvp::SongExport());
  auto& chosen = fields.chosen();
  chosen.erase(chosen.begin() + 1, chosen.end());
  for (const auto& [name, picture] : {std::pair{"TUN:Time", "@n9"}, {"TUN:LastPlayed", "@d6"}, {"TUN:ReleaseDate", "@d17"}})
    chosen.push_back({false, name, picture});
  const QString path = box.path("songs.csv");
  tvp::RunExport(tvp::SongExport(), chosen, false, path);
  EXPECT_EQ(lines(path).size(), 1);
  EXPECT_TRUE(lines(path)[0].startsWith("\"A\"," + QString::number(Time345) + ",\""));

  import(path, [](ImportAssignment& a) {
    inOrder({"TUN:Artist", "TUN:Time", "TUN:LastPlayed", "TUN:ReleaseDate"})(a);
    a.fields()[2].picture = "@d6";
    a.fields()[3].picture = "@d17";
  });
  const TunavistRecord back = song(2);
  EXPECT_EQ(back.Artist, "A");
  EXPECT_EQ(back.Time, Time345);
  EXPECT_EQ(back.LastPlayed, 75000);
  EXPECT_EQ(back.ReleaseDate, 72000);
}

// The export window, started from a list in the frame: OK, the save dialog, the progress window, and the
// window closes. The keys are then back in the list (typing goes into its locator, Alt+F opens the frame's
// File menu), whether the save dialog was given a name or cancelled, and whether the window system activates
// no window as those windows close or the frame before they have returned.
TEST_F(Exchange, AfterTheExportWindowAndItsSaveDialogTheKeysAreBackInTheListItWasStartedFrom) {
  for (int i = 0; i < 60; ++i) addSong([i](TunavistRecord& s) { s.Title = QStringLiteral("Song %1").arg(i); });
  auto scripted = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const QString path = box.path("songs.csv");
  const struct {
    const char* what;
    std::function<void(QDialog*)> save;
    int lines;
  } ways[] = {
      {"a name given", [&](QDialog* d) { rt::test::type(d, "fileNameEdit", path, rt::test::Leave::Enter); }, 61},
      {"cancelled", [](QDialog* d) { rt::test::press(d, Qt::Key_Escape); }, 0},
  };
  for (const auto& way : ways) {
    for (const rt::test::Meanwhile meanwhile :
         {rt::test::Meanwhile::NoWindowActivated, rt::test::Meanwhile::FrameActivatedBeforeItReturns}) {
      SCOPED_TRACE(std::string(way.what) + ", " + rt::test::describe(meanwhile));
      QFile::remove(path);
      rt::test::FrameWithLists f(meanwhile);
      std::shared_ptr<rt::Thread> exporting;
      f.enterInLocator([&] {
        exporting = rt::Thread::create();
        rt::Thread::Scope in(*exporting);
        tvp::ChooseSongExportFields(rt::Invocation::Started);
      });
      QPointer<QWidget> window = f.area().findChild<QWidget*>(QStringLiteral("ChooseSongExportFields"));
      ASSERT_TRUE(window);
      rt::test::onNextModal(way.save);
      rt::test::click(window, "OK");
      ASSERT_TRUE(rt::test::waitUntil([&] { return !window; })) << "the export window closes";
      EXPECT_EQ(QFileInfo::exists(path) ? int(lines(path).size()) : 0, way.lines);
      f.expectKeysInLocator();
    }
  }
  rt::installPrompts(std::move(scripted));
}

TEST_F(Exchange, AlbumsGoOutInTitleThenArtistOrderAndReadBack) {
  const QString path = box.path("albums.csv");
  tvp::ExportFieldList fields(tvp::AlbumExport());
  tvp::RunExport(tvp::AlbumExport(), fields.chosen(), true, path);
  EXPECT_EQ(lines(path).size(), 1);  // the header alone for an empty table

  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 1;
    a.Artist = "Zed";
    a.Album = "Hits";
    a.Notes = "two\r\nlines, \"quoted\"";
    a.TotalTime = Time345;
  });
  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 2;
    a.Artist = "Abba, \"the\"";
    a.Album = "Hits";
    a.ReleaseDate = 1976;
    a.Rating = 7;
  });
  addAlbum([](AlbumRecord& a) {
    a.AlbumID = 3;
    a.Artist = "Mid";
    a.Album = "Best";
  });
  tvp::RunExport(tvp::AlbumExport(), fields.chosen(), true, path);
  tvp::CsvImport in;
  ASSERT_GT(in.ImportOpenFile(path), 0);
  std::vector<QStringList> records;
  while (in.ImportReadLine()) {
    QStringList r;
    while (in.ImportNextField()) r << in.field();
    records.push_back(r);
  }
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0][0], "ALB:Artist");
  EXPECT_EQ(records[0].size(), 15);
  QStringList order;
  for (size_t i = 1; i < records.size(); ++i) order << records[i][0] + "/" + records[i][1];
  EXPECT_EQ(order, QStringList({"Mid/Best", "Abba, \"the\"/Hits", "Zed/Hits"}));
  EXPECT_EQ(records[2][4], "1976");
  EXPECT_EQ(records[2][12], "7");
  EXPECT_EQ(records[3][13], "two\r\nlines, \"quoted\"");
  EXPECT_EQ(records[3][14], QString::number(Time345));
}

TEST_F(Exchange, ImportedFieldsFollowTheTargetRules) {
  addCategory(5, "Rock");
  box.writeFile("in.csv",
                "D,jazz,3:45,300," + QByteArray(60, 'x') + "\r\n"
                "d,JAZZ,\"3:45\",7,b\r\n"
                "\r\n"
                "C,5,0:03:45,1\r\n"
                "B,,22501\r\n");
  EXPECT_EQ(import(box.path("in.csv"), inOrder({"TUN:Media", "TUN:CategoryID", "TUN:Time", "TUN:TrackNumber", "TUN:Artist"})),
            rt::ResponseCompleted);
  const auto imported = all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID);
  ASSERT_EQ(imported.size(), 4u);  // the blank line adds nothing and ends nothing
  const auto cats = categories();
  ASSERT_EQ(cats.size(), 2u);
  EXPECT_EQ(cats[1].Category, "jazz");
  EXPECT_EQ(cats[1].CategoryID, 6);
  const struct {
    const char* media;
    qint64 category;
    qint32 time;
    int track;
    QString artist;
  } expected[] = {{"Cassette (DBX)", 6, Time345, 44, QString(50, 'x')},
                  {"d", 6, Time345, 7, "b"},
                  {"Cassette (Dolby-C)", 5, Time345, 1, ""},
                  {"Cassette (Dolby-B)", 0, Time345, 0, ""}};
  for (size_t i = 0; i < imported.size(); ++i) {
    EXPECT_EQ(imported[i].ID, qint32(i + 1));
    EXPECT_EQ(imported[i].Media, expected[i].media) << i;
    EXPECT_EQ(imported[i].CategoryID, expected[i].category) << i;
    EXPECT_EQ(imported[i].Time, expected[i].time) << i;
    EXPECT_EQ(imported[i].TrackNumber, expected[i].track) << i;
    EXPECT_EQ(imported[i].Artist.text(), expected[i].artist) << i;
  }

  // The same minutes and seconds read as a time are hours and minutes.
  box.writeFile("t.csv", "\"3:45\"\r\n");
  import(box.path("t.csv"), [](ImportAssignment& a) {
    a.assign(targetIndex(a, "TUN:Time"), 0);
    a.fields()[0].picture = "@T4";
  });
  EXPECT_EQ(song(5).Time, (3 * 3600 + 45 * 60) * 100 + 1);
}

// A category written as a number a song cannot hold (below zero, past 2,147,483,647) is a category's name:
// it is found or made by that name under a number a song holds, and the song takes that number.
TEST_F(Exchange, ACategoryNumberASongCannotHoldIsTakenAsAName) {
  box.writeFile("in.csv", "-5\r\n3000000000\r\n2147483647\r\n2147483648\r\n-5\r\n");
  EXPECT_EQ(import(box.path("in.csv"), inOrder({"TUN:CategoryID"})), rt::ResponseCompleted);
  std::vector<qint64> songs;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) songs.push_back(s.CategoryID);
  EXPECT_EQ(songs, (std::vector<qint64>{2, 3, 2147483647, 4, 2}));
  QStringList made;
  for (const CategoriesRecord& cat : categories()) made << QString::number(cat.CategoryID) + "/" + cat.Category.text();
  EXPECT_EQ(made, QStringList({"2/-5", "3/3000000000", "4/2147483648", "2147483647/2147483647"}));
}

// Records too damaged to be read that hold the highest song and category numbers stop no import, run after
// run: new songs and categories are numbered above them and every row of the file is stored as it stands. A
// character outside the 16-bit range at a field's last place comes in whole.
TEST_F(Exchange, AnImportNumbersAboveDamagedHighestRecordsAndStoresEveryRowRunAfterRun) {
  addCategory(4, "Pop");
  addCategory(5, "Rock");
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Title = "First";
  });
  addSong([](TunavistRecord& s) {
    s.ID = 2;
    s.Title = "Highest";
  });
  for (rt::Table* t : {&tvp::Tunavist, &tvp::Categories}) {
    auto other = rt::Connection::open(t->physicalName(), rt::Connection::Mode::ReadWrite);
    const QString highest = t == &tvp::Tunavist ? "Notes = x'00ff' WHERE ID = 2" : "Category = x'00ff' WHERE CategoryID = 5";
    ASSERT_TRUE(other && other->exec("UPDATE " + rt::quoted(t->sqlTable()) + " SET " + highest));
  }
  const QString note = QString::fromUcs4(U"\U0001F3B5");
  QFile file(box.path("in.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("Song A,jazz," + QString(49, 'a') + note + "\r\nSong B,Pop,b\r\n").toUtf8());
  file.close();
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(import(box.path("in.csv"), inOrder({"TUN:Title", "TUN:CategoryID", "TUN:Artist"})), rt::ResponseCompleted);
  EXPECT_EQ(prompts.captions(), QStringList({"Import Complete", "Import Complete"}));
  QStringList rows;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
    rows << QString::number(s.ID) + "/" + s.Title.text() + "/" + QString::number(s.CategoryID) + "/" + s.Artist.text();
  const QString a = QString(49, 'a') + note;
  EXPECT_EQ(rows, QStringList({"1/First/0/", "3/Song A/6/" + a, "4/Song B/4/b", "5/Song A/6/" + a, "6/Song B/4/b"}));
  ASSERT_EQ(categories().size(), 2u);
  EXPECT_EQ(categories()[1].CategoryID, 6);
  EXPECT_EQ(categories()[1].Category, "jazz");
  // The reads above met the damaged records: each file's is named once.
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk);
  EXPECT_TRUE(rt::test::waitUntil([&] { return prompts.captions().count("Damaged Record") == 2; }));
}

// Auto assigns and nothing more: a file read through Auto stores what it stores assigned by hand, a
// quoted song time as minutes and seconds, a date as the export writes it as that day.
TEST_F(Exchange, AutoAndAssigningByHandStoreTheSameValues) {
  const QByteArray day = rt::formatPicture(rt::Value(qint64(80000)), "@d17-").toUtf8();
  box.writeFile("in.csv", "\"TUN:Time\",\"TUN:LastPlayed\",\"TUN:CategoryID\"\r\n\"3:45\",\"" + day + "\",\"9\"\r\n"
                          "3:45,80000,9\r\n\"0:03:45\",\"\",\"0\"\r\n");
  QStringList stored[2];
  for (const bool byAuto : {true, false}) {
    const qint32 first = qint32(tvp::Tunavist.records()) + 1;
    import(box.path("in.csv"), [&](ImportAssignment& a) {
      if (byAuto) return a.autoAssign();
      inOrder({"TUN:Time", "TUN:LastPlayed", "TUN:CategoryID"})(a);
      a.stripHeader = true;
    });
    for (qint32 id = first; id < first + 3; ++id)
      stored[byAuto] << QStringLiteral("%1 %2 %3").arg(song(id).Time).arg(song(id).LastPlayed).arg(song(id).CategoryID);
  }
  EXPECT_EQ(stored[true], QStringList({"22501 80000 9", "22501 80000 9", "22501 0 0"}));
  EXPECT_EQ(stored[false], stored[true]);
  ASSERT_EQ(categories().size(), 1u);
  EXPECT_EQ(categories()[0].Category, "9") << "a number naming no category adds it under that number";
}

// Files as other programs write them (see tests/data/make_csv_fixtures.py), each imported with its header
// assigned by Auto: the records read back, and what the import tells at its end.
TEST_F(Exchange, FilesWrittenByOtherProgramsComeInRecordForRecord) {
  const QString bandRows = "Band, The|Song \"Two\"|line one\nline two|3;Bj\u00f6rk|J\u00f3ga||7;|No artist|a, b, \"c\"|0";
  struct Case {
    const char* file;
    QString records;  // artist|title|notes|track, in ID order, separated by ";"
    QString message;  // the start of the one message at the end, if any
  } cases[] = {
      {"excel.csv", bandRows, {}},
      {"quote-all-lf.csv", bandRows, {}},
      {"cr-only.csv", bandRows, {}},
      {"bom.csv", bandRows, {}},
      {"utf16-le.csv", bandRows, {}},
      {"utf16-be.csv", bandRows, {}},
      {"utf16-le-unmarked.csv", bandRows, {}},
      {"utf16-be-unmarked.csv", bandRows, {}},
      {"cp1252.csv", "Caf\u00e9 \u20ac \u2019 \u2013 \u201c \u201d \u2026|Cr\u00e8me|na\u00efve|1;Se\u00f1or|\u00dcn\u00efc\u00f6d\u00e9||2", {}},
      {"ragged.csv", "One|First|note|1;Two|Second||0;Three|Third|n|3", {}},
      {"long-field.csv", "One|First||1;Three|Third||3;Four|Fourth||4",
       "Line 3: the record is longer than 16000 characters; it was left out"},
      {"unclosed.csv", "One|First||1;Two|Second,,2||0;Three|Third||3",
       "Line 3: a quoted field has no closing quote; it was read to the end of its line."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    tvp::test::closeAllTables();
    QFile::remove(box.path("tvpdata.tps"));
    QFile::remove(box.path("TVPCAT.tps"));
    SetUp();
    const size_t before = prompts.shown().size();
    if (!c.message.isEmpty()) prompts.answer(rt::ButtonOk);
    EXPECT_EQ(import(QStringLiteral(TVP_TEST_DATA "/") + c.file, [](ImportAssignment& a) { a.autoAssign(); }),
              rt::ResponseCompleted);
    QStringList got;
    for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
      got << QStringList{s.Artist.text(), s.Title.text(), s.Notes.text(), QString::number(s.TrackNumber)}.join('|');
    EXPECT_EQ(got.join(';').toStdString(), c.records.toStdString());
    const std::vector<rt::test::ScriptedPrompts::Shown> shown(prompts.shown().begin() + qsizetype(before),
                                                              prompts.shown().end());
    ASSERT_EQ(shown.size(), c.message.isEmpty() ? 1u : 2u);
    if (!c.message.isEmpty()) EXPECT_TRUE(shown[0].text.startsWith(c.message)) << shown[0].text.toStdString();
    EXPECT_EQ(shown.back().caption, "Import Complete");
  }
}

// A sheet LibreOffice Calc saved as "Unicode" text, chosen in the import: the window shows its fields as
// the sheet holds them, Auto assigns each by its header, and the songs come in as the sheet's, the song
// times it took for clock times and the one time the import cannot be sure of told at the end.
TEST_F(Exchange, AUnicodeFileShowsInTheWindowAsWrittenAndAutoAssignsIt) {
  tvp::registerToolsProcedures();
  prompts.answerFile(QStringLiteral(TVP_TEST_DATA "/calc-unicode.csv"))
      .answer(rt::ButtonOk)
      .answer(rt::ButtonOk)
      .answer(rt::ButtonNo);
  QStringList header, first, assigned;
  rt::test::onNextModal([&](QDialog* d) {
    auto* fields = d->findChild<QTreeWidget*>("ImportFields");
    auto* targets = d->findChild<QTreeWidget*>("Targets");
    for (int i = 0; i < fields->topLevelItemCount(); ++i) header << fields->topLevelItem(i)->text(2);
    rt::test::click(d, "Auto");
    for (int i = 0; i < targets->topLevelItemCount(); ++i)
      if (!targets->topLevelItem(i)->text(2).isEmpty()) assigned << targets->topLevelItem(i)->text(0);
    rt::test::click(d, "Next");
    for (int i = 0; i < fields->topLevelItemCount(); ++i) first << fields->topLevelItem(i)->text(2);
    rt::test::click(d, "OK");
    if (!rt::test::waitUntil([d] { return !d->isVisible(); }, 2000)) d->reject();
  });
  tvp::AssignImportFields(rt::Invocation::Called);
  EXPECT_EQ(header, QStringList({"TUN:Artist", "TUN:Title", "TUN:Album", "TUN:Time", "TUN:ReleaseDate",
                                 "TUN:CategoryID", "TUN:TrackNumber"}));
  EXPECT_EQ(assigned, QStringList({"TUN:Artist", "TUN:Title", "TUN:Album", "TUN:ReleaseDate", "TUN:CategoryID",
                                   "TUN:TrackNumber", "TUN:Time"}));
  EXPECT_EQ(first, QStringList({"Bj\u00f6rk", "J\u00f3ga", "Homogenic", "05:05:00 AM", "1997-09-22", "Pop", "3"}));
  QStringList stored;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
    stored << s.Artist.text() + "/" + s.Title.text();
  EXPECT_EQ(stored.size(), 7);
  EXPECT_EQ(stored.value(0), "Bj\u00f6rk/J\u00f3ga");
  EXPECT_EQ(stored.value(6), "Se\u00f1or Coconut/Smooth Operator");
  EXPECT_EQ(song(1).Time, (5 * 60 + 5) * 100 + 1);
  EXPECT_TRUE(prompts.done());
  ASSERT_GE(prompts.shown().size(), 3u);
  EXPECT_TRUE(prompts.shown()[1].text.startsWith("Line 2: TUN:Time \"05:05:00 AM\" was read as minutes and seconds"));
  EXPECT_TRUE(prompts.shown()[2].text.startsWith("Line 8: TUN:Time \"3.5\" could not be read"));
}

// A file of tab-separated fields is one field a line: Auto finds no name of a song field in it.
TEST_F(Exchange, ATabSeparatedFileIsOneFieldALine) {
  tvp::CsvImport in;
  ASSERT_GT(in.ImportOpenFile(QStringLiteral(TVP_TEST_DATA "/excel-tab.csv")), 0);
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  ASSERT_EQ(a.fields().size(), 1u);
  EXPECT_EQ(a.fields()[0].value, "TUN:Artist\tTUN:Title\tTUN:Notes\tTUN:TrackNumber");
  a.autoAssign();
  EXPECT_FALSE(a.anyAssigned());
  in.ImportCloseFile();
}

// Dates, song times and values no reading makes sense of, in files written by Python's csv module and as
// a spreadsheet saves them (see tests/data/make_csv_fixtures.py), each imported with its header by Auto:
// the values stored, and the messages at the end naming each value that could not be read and each song
// time read in a way the user may not expect (one message for each kind).
TEST_F(Exchange, DatesAndTimesAsOtherProgramsWriteThemAreReadAndWhatCannotBeReadIsNamed) {
  const auto day = [](int y, int m, int d) { return QString::number(rt::dayNumber(QDate(y, m, d))); };
  const auto time = [](int h, int m, int s) { return QString::number(((h * 60 + m) * 60 + s) * 100 + 1); };
  const QString iso = day(2001, 2, 3);
  struct Case {
    const char* file;
    QStringList fields;  // shown after the title of each song
    QStringList songs;
    QStringList messages;
  } cases[] = {
      {"iso-dates.csv",
       {"ReleaseDate", "LastPlayed"},
       {"Both|" + iso + "|" + day(2020, 12, 31), "Year|1987|0", "Leap day|" + day(2000, 2, 29) + "|4"},
       {}},
      {"long-times.csv",
       {"Time"},
       {"Mix|" + time(0, 25, 10), "Song|" + time(0, 3, 45), "Hours|" + time(1, 2, 3), "Value|30",
        "Minutes|" + time(0, 5, 0), "Long mix|" + time(2, 5, 0), "None|0"},
       {}},
      {"unreadable.csv",
       {"ReleaseDate", "LastPlayed", "Time", "TrackNumber"},
       {"Good|" + iso + "|" + iso + "|" + time(0, 3, 45) + "|7", "Bad date|2001|0|0|1", "Bad time|0|0|0|2",
        "Bad number|0|0|0|0", "Half number|0|0|0|12"},
       {"Line 3: TUN:ReleaseDate \"2001-02-30\" could not be read; 2001 was stored, and the rest of the record was "
        "imported.\r\rThe same for 4 more:\rLine 3: TUN:LastPlayed \"some day\", 0 stored\rLine 4: TUN:Time "
        "\"long\", 0 stored\rLine 5: TUN:TrackNumber \"seven\", 0 stored\rLine 6: TUN:TrackNumber \"12b\", 12 stored"}},
      // A sheet LibreOffice Calc saved as "Unicode" text (UTF-16 with its mark): song times typed as minutes
      // and seconds, which it took for clock times (5:05 saved as 05:05:00 AM), ISO dates, categories by name,
      // and a time typed as 3.5, which the minutes rule reads as 3:05 though it may mean three and a half
      // minutes.
      {"calc-unicode.csv",
       {"Artist", "Album", "Time", "ReleaseDate", "TrackNumber"},
       {"J\u00f3ga|Bj\u00f6rk|Homogenic|" + time(0, 5, 5) + "|" + day(1997, 9, 22) + "|3",
        "So What|Miles Davis|Kind of Blue|" + time(0, 9, 22) + "|" + day(1959, 8, 17) + "|1",
        "Eres|Caf\u00e9 Tacvba|Cuatro Caminos|" + time(0, 4, 37) + "|" + day(2003, 6, 3) + "|2",
        "Hopp\u00edpolla|Sigur R\u00f3s|Takk...|" + time(0, 4, 28) + "|" + day(2005, 9, 12) + "|2",
        "Ace of Spades|Mot\u00f6rhead|Ace of Spades|" + time(0, 2, 49) + "|" + day(1980, 11, 8) + "|1",
        "Le temps de l'amour|Fran\u00e7oise Hardy|Fran\u00e7oise Hardy|" + time(0, 2, 26) + "|" + day(1962, 11, 1) + "|4",
        "Smooth Operator|Se\u00f1or Coconut|Fiesta Songs|" + time(0, 3, 5) + "|" + day(2003, 1, 1) + "|5"},
       {"Line 2: TUN:Time \"05:05:00 AM\" was read as minutes and seconds typed as 5:05, which a spreadsheet writes "
        "as a time of day; 0:05:05 was stored.\r\rThe same for 5 more:\rLine 3: TUN:Time \"09:22:00 AM\", 0:09:22 "
        "stored\rLine 4: TUN:Time \"04:37:00 AM\", 0:04:37 stored\rLine 5: TUN:Time \"04:28:00 AM\", 0:04:28 "
        "stored\rLine 6: TUN:Time \"02:49:00 AM\", 0:02:49 stored\rLine 7: TUN:Time \"02:26:00 AM\", 0:02:26 stored",
        "Line 8: TUN:Time \"3.5\" could not be read; 0:03:05 was stored, and the rest of the record was imported."}},
      // Clock times a spreadsheet made of song times typed as 0:03:45 and 1:02:03, which read as written,
      // and of one typed as 12:00, which is twelve minutes.
      {"calc-cp1252.csv",
       {"Artist", "Time"},
       {"Se\u00f1or|Caf\u00e9|" + time(0, 3, 45), "Long|\u00dcn\u00efc\u00f6d\u00e9|" + time(1, 2, 3),
        "Twelve|Noon|" + time(0, 12, 0)},
       {"Line 4: TUN:Time \"12:00:00 PM\" was read as minutes and seconds typed as 12:00, which a spreadsheet "
        "writes as a time of day; 0:12:00 was stored."}},
      // Song lengths typed into Calc as 3:45, 25:10 and 12:05, saved as 03:45:00 AM, 25:10:00 and 12:05:00 PM,
      // beside lengths typed with their seconds: each comes back as typed, but for 25:10:00, which is also how
      // the export writes a length of a day and more: read as written, and named with the other reading.
      {"calc-song-times.csv",
       {"Artist", "Time"},
       {"J\u00f3ga|Bj\u00f6rk|" + time(0, 3, 45), "Long mix|Se\u00f1or Coconut|" + time(25, 10, 0),
        "Twelve|Mot\u00f6rhead|" + time(0, 12, 5), "Hours|Sigur R\u00f3s|" + time(1, 2, 3),
        "Seconds|Caf\u00e9 Tacvba|" + time(0, 3, 45)},
       {"Line 2: TUN:Time \"03:45:00 AM\" was read as minutes and seconds typed as 3:45, which a spreadsheet writes "
        "as a time of day; 0:03:45 was stored.\r\rThe same for 1 more:\rLine 4: TUN:Time \"12:05:00 PM\", 0:12:05 "
        "stored",
        "Line 3: TUN:Time \"25:10:00\" was read as hours, minutes and seconds; 25:10:00 was stored. Minutes and "
        "seconds typed as 25:10 would be 0:25:10."}},
      // Song lengths typed into Calc (the title says how) and saved by it with English settings of the USA,
      // clock times with AM or PM, and of the UK, clock times of 24 hours: each that shows how it was typed
      // comes back as typed; the export's own form of a length of ten hours and more (of a day and more too),
      // and a length under an hour with no seconds, read as written and are named with the other reading; a
      // negative time and four numbers store none and are named.
      {"calc-typed-times.csv",
       {"Time"},
       {"Typed 3:45|" + time(0, 3, 45), "Typed 25:10|" + time(25, 10, 0), "Typed 12:05|" + time(0, 12, 5),
        "Typed 1:02:03|" + time(1, 2, 3), "Typed 0:03:45|" + time(0, 3, 45), "Typed 13:30|" + time(0, 13, 30),
        "Typed 0:45|" + time(0, 45, 0), "Typed 125:00|" + time(125, 0, 0), "Typed -3|0", "Typed 3:45:00:00|0",
        "Typed 5|" + time(0, 5, 0)},
       {"Line 2: TUN:Time \"03:45:00 AM\" was read as minutes and seconds typed as 3:45, which a spreadsheet writes "
        "as a time of day; 0:03:45 was stored.\r\rThe same for 2 more:\rLine 4: TUN:Time \"12:05:00 PM\", 0:12:05 "
        "stored\rLine 7: TUN:Time \"01:30:00 PM\", 0:13:30 stored",
        "Line 3: TUN:Time \"25:10:00\" was read as hours, minutes and seconds; 25:10:00 was stored. Minutes and "
        "seconds typed as 25:10 would be 0:25:10.\r\rThe same for 2 more:\rLine 8: TUN:Time \"12:45:00 AM\", "
        "0:45:00 stored\rLine 9: TUN:Time \"125:00:00\", 125:00:00 stored",
        "Line 10: TUN:Time \"-3\" could not be read; 0 was stored, and the rest of the record was imported.\r\rThe "
        "same for 1 more:\rLine 11: TUN:Time \"3:45:00:00\", 0 stored"}},
      {"calc-typed-times-24h.csv",
       {"Time"},
       {"Typed 3:45|" + time(0, 3, 45), "Typed 25:10|" + time(25, 10, 0), "Typed 12:05|" + time(12, 5, 0),
        "Typed 1:02:03|" + time(1, 2, 3), "Typed 0:03:45|" + time(0, 3, 45), "Typed 13:30|" + time(13, 30, 0),
        "Typed 0:45|" + time(0, 45, 0), "Typed 125:00|" + time(125, 0, 0), "Typed -3|0", "Typed 3:45:00:00|0",
        "Typed 5|" + time(0, 5, 0)},
       {"Line 2: TUN:Time \"03:45:00\" was read as minutes and seconds typed as 3:45, which a spreadsheet writes as "
        "a time of day; 0:03:45 was stored.",
        "Line 3: TUN:Time \"25:10:00\" was read as hours, minutes and seconds; 25:10:00 was stored. Minutes and "
        "seconds typed as 25:10 would be 0:25:10.\r\rThe same for 4 more:\rLine 4: TUN:Time \"12:05:00\", 12:05:00 "
        "stored\rLine 7: TUN:Time \"13:30:00\", 13:30:00 stored\rLine 8: TUN:Time \"00:45:00\", 0:45:00 "
        "stored\rLine 9: TUN:Time \"125:00:00\", 125:00:00 stored",
        "Line 10: TUN:Time \"-3\" could not be read; 0 was stored, and the rest of the record was imported.\r\rThe "
        "same for 1 more:\rLine 11: TUN:Time \"3:45:00:00\", 0 stored"}},
      // Song lengths of a day and more as the export writes them, written by Python's csv module in UTF-16 (a
      // title holding a semicolon): each comes back as written, named with the reading minutes and seconds typed
      // into a sheet would have; one longer than a song time holds stores none and is named.
      {"day-long-times.csv",
       {"Time"},
       {"Day|" + time(24, 0, 0), "Mix; long|" + time(25, 10, 0), "Days|" + time(60, 0, 0),
        "Longest|" + time(5965, 13, 56), "Too long|0", "Afternoon|" + time(13, 2, 3), "Typed|" + time(0, 25, 10)},
       {"Line 2: TUN:Time \"24:00:00\" was read as hours, minutes and seconds; 24:00:00 was stored. Minutes and "
        "seconds typed as 24:00 would be 0:24:00.\r\rThe same for 2 more:\rLine 3: TUN:Time \"25:10:00\", 25:10:00 "
        "stored\rLine 4: TUN:Time \"60:00:00\", 60:00:00 stored",
        "Line 6: TUN:Time \"5965:13:57\" could not be read; 0 was stored, and the rest of the record was "
        "imported."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const qint32 first = qint32(tvp::Tunavist.records()) + 1;
    const size_t before = prompts.shown().size();
    for (int i = 0; i < c.messages.size(); ++i) prompts.answer(rt::ButtonOk);
    EXPECT_EQ(import(QStringLiteral(TVP_TEST_DATA "/") + c.file, [](ImportAssignment& a) { a.autoAssign(); }),
              rt::ResponseCompleted);
    QStringList got;
    for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) {
      if (s.ID < first) continue;
      QStringList values{s.Title.text()};
      for (const QString& f : c.fields) values << s.get(f).toText();
      got << values.join('|');
    }
    EXPECT_EQ(got, c.songs);
    const std::vector<rt::test::ScriptedPrompts::Shown> shown(prompts.shown().begin() + qsizetype(before),
                                                              prompts.shown().end());
    ASSERT_EQ(shown.size(), size_t(c.messages.size()) + 1);
    for (int i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(shown[size_t(i)].caption, "Import File");
      EXPECT_EQ(shown[size_t(i)].text.toStdString(), c.messages[i].toStdString());
    }
    EXPECT_EQ(shown.back().caption, "Import Complete");
  }
}

// A file whose first line separates its fields by semicolons or tabs is told before anything is imported,
// and the window never opens; a semicolon inside quotes, or beside commas, is a file's own business.
TEST_F(Exchange, AFileSeparatedByAnotherCharacterIsToldAndNothingIsImported) {
  const struct {
    const char* file;
    const char* separators;
  } refused[] = {{"semicolon.csv", "semicolons"}, {"excel-tab.csv", "tabs"}, {"calc-cp1252-semicolon.csv", "semicolons"}};
  for (const auto& r : refused) {
    const QString path = QStringLiteral(TVP_TEST_DATA "/") + r.file;
    prompts.answerFile(path).answer(rt::ButtonOk);
    tvp::AssignImportFields(rt::Invocation::Called);
    ASSERT_TRUE(prompts.done()) << r.file;
    EXPECT_EQ(prompts.shown().back().caption, "Import File");
    EXPECT_EQ(prompts.shown().back().text,
              path + " is not comma-separated: its first line holds " + r.separators +
                  " and no comma between its fields. Nothing was imported; save the file with commas between the "
                  "fields and import it again.");
  }
  EXPECT_EQ(tvp::Tunavist.records(), 0);

  box.writeFile("one.csv", "\"TUN:Title;TUN:Notes\"\r\n\"a;b\"\r\n");
  box.writeFile("both.csv", "TUN:Title;x,TUN:Notes\r\na;b,c\r\n");
  for (const char* file : {"one.csv", "both.csv"}) {
    prompts.answerFile(box.path(file));
    bool opened = false;
    rt::test::onNextModal([&](QDialog* d) {
      opened = d->windowTitle() == "Assign fields for Import...";
      rt::test::click(d, "Cancel");
    });
    tvp::AssignImportFields(rt::Invocation::Called);
    EXPECT_TRUE(opened) << file;
  }
  EXPECT_TRUE(prompts.done());
}

// A file that is no text the import reads (the sheet chosen instead of the text saved from it, text of four
// bytes a character) is told before anything is imported, and the window never opens: zips of each kind (a
// sheet LibreOffice saved, one whose first entry is stored, as office programs store their "mimetype", one
// whose first entry is deflated, a workbook in the Office Open XML layout), an older office file, a PDF,
// UTF-32 with and without its mark, and a compressed file told by its control bytes (see
// tests/data/make_csv_fixtures.py).
TEST_F(Exchange, AFileThatIsNoTextTheImportReadsIsToldAndNothingIsImported) {
  for (const char* file : {"calc-sheet.ods", "zip-stored-first.csv", "zip-deflated-first.csv", "sheet.xlsx",
                           "old-office.xls", "document.pdf", "utf32.csv", "utf32-be-unmarked.csv", "excel.csv.gz"}) {
    const QString path = QStringLiteral(TVP_TEST_DATA "/") + file;
    prompts.answerFile(path).answer(rt::ButtonOk);
    tvp::AssignImportFields(rt::Invocation::Called);
    ASSERT_TRUE(prompts.done()) << file;
    EXPECT_EQ(prompts.shown().back().caption, "Import File");
    EXPECT_EQ(prompts.shown().back().text,
              path + " is not a text file the import can read. Nothing was imported; save it as comma-separated "
                     "text (in UTF-8, UTF-16 or the Windows character set) and import that file.");
  }
  EXPECT_EQ(tvp::Tunavist.records(), 0);
}

// UTF-16 without a byte-order mark whose first character is no ASCII one, in either order: the window opens
// with the file's first record, and the songs come in as written.
TEST_F(Exchange, UnmarkedUtf16ThatBeginsWithAnAccentedLetterIsRead) {
  tvp::registerToolsProcedures();
  for (const char* file : {"utf16-le-unmarked-accent.csv", "utf16-be-unmarked-accent.csv"}) {
    SCOPED_TRACE(file);
    const QString path = QStringLiteral(TVP_TEST_DATA "/") + file;
    const qint32 first = qint32(tvp::Tunavist.records()) + 1;
    prompts.answerFile(path).answer(rt::ButtonNo);
    QStringList shown;
    rt::test::onNextModal([&](QDialog* d) {
      auto* fields = d->findChild<QTreeWidget*>("ImportFields");
      auto* targets = d->findChild<QTreeWidget*>("Targets");
      for (int i = 0; i < fields->topLevelItemCount(); ++i) shown << fields->topLevelItem(i)->text(2);
      for (const auto& [target, field] : {std::pair{"TUN:Artist", 0}, {"TUN:Title", 1}, {"TUN:TrackNumber", 2}}) {
        QTreeWidgetItem* row = targets->findItems(target, Qt::MatchExactly).value(0);
        targets->scrollToItem(row);
        rt::test::clickOn(targets->viewport(), targets->visualItemRect(row).center());
        rt::test::clickOn(fields->viewport(), fields->visualItemRect(fields->topLevelItem(field)).center());
        rt::test::click(d, "Assign");
      }
      rt::test::click(d, "OK");
      if (!rt::test::waitUntil([d] { return !d->isVisible(); }, 2000)) d->reject();
    });
    tvp::AssignImportFields(rt::Invocation::Called);
    EXPECT_EQ(shown, QStringList({"\u00c9mile \u00d8rkester", "\u00d8nske", "3"}));
    QStringList stored;
    for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
      if (s.ID >= first) stored << s.Artist.text() + "|" + s.Title.text() + "|" + QString::number(s.TrackNumber);
    EXPECT_EQ(stored, QStringList({"\u00c9mile \u00d8rkester|\u00d8nske|3", "\u00c5ngstr\u00f6m|\u00c6ble, \"r\u00f8d\"|4"}));
    EXPECT_TRUE(prompts.done());
  }
}

// A NUL inside a line (a zero byte in UTF-8, a zero character in UTF-16) is left out of the text, which keeps
// the characters around it; the line is named at the end, and the records after it come in.
TEST_F(Exchange, ANulInsideALineIsLeftOutAndTheLineNamed) {
  const QString utf16 = "TUN:Artist,TUN:Title,TUN:Album\r\nBj\u00f6rk,J\u00f3ga,Homo" + QString(QChar(0)) +
                        "genic\r\nSigur R\u00f3s,Hopp\u00edpolla,Takk\r\n";
  box.writeFile("nul-utf16.csv", "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(utf16)));
  for (const QString& path : {QStringLiteral(TVP_TEST_DATA "/nul.csv"), box.path("nul-utf16.csv")}) {
    SCOPED_TRACE(path.toStdString());
    const qint32 first = qint32(tvp::Tunavist.records()) + 1;
    const size_t before = prompts.shown().size();
    prompts.answer(rt::ButtonOk);
    EXPECT_EQ(import(path, [](ImportAssignment& a) { a.autoAssign(); }), rt::ResponseCompleted);
    QStringList stored;
    for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID))
      if (s.ID >= first) stored << s.Artist.text() + "|" + s.Title.text() + "|" + s.Album.text();
    EXPECT_EQ(stored, QStringList({"Bj\u00f6rk|J\u00f3ga|Homogenic", "Sigur R\u00f3s|Hopp\u00edpolla|Takk"}));
    ASSERT_EQ(prompts.shown().size(), before + 2);
    EXPECT_EQ(prompts.shown()[before].caption, "Import File");
    EXPECT_EQ(prompts.shown()[before].text, "Line 2 holds a NUL character (a zero byte), which no text of a song can "
                                            "hold; it was left out, and the rest of the record was imported.");
  }
}

// Every song length the export writes reads back as it was, of a day and more too, up to the longest a song
// holds (whose hundredths the export's picture leaves out); a whole number of minutes of an hour or more,
// which a sheet may also have made of minutes and seconds, is named with the reading taken.
TEST_F(Exchange, EverySongLengthTheExportWritesReadsBackAsItWas) {
  const qint32 lengths[] = {rt::timeValue(0, 0, 1),    rt::timeValue(0, 3, 45),  rt::timeValue(0, 3, 0),
                            rt::timeValue(0, 45, 0),   rt::timeValue(0, 59, 59), rt::timeValue(1, 2, 3),
                            rt::timeValue(1, 2, 0),    rt::timeValue(9, 59, 0),  rt::timeValue(12, 5, 0),
                            rt::timeValue(23, 59, 59), 0,                        rt::timeValue(24, 0, 0),
                            rt::timeValue(25, 10, 0),  rt::timeValue(60, 0, 0),  rt::timeValue(99, 59, 59),
                            std::numeric_limits<qint32>::max()};
  qint32 id = 0;
  for (const qint32 length : lengths)
    addSong([&](TunavistRecord& s) {
      s.ID = ++id;
      s.Artist = QStringLiteral("Artist %1").arg(id, 2, 10, QLatin1Char('0'));
      s.Time = length;
    });
  ExportFieldList fields(tvp::SongExport());
  std::vector<tvp::ExportFieldRow> chosen;
  for (const auto& f : fields.chosen())
    if (f.name == "TUN:Artist" || f.name == "TUN:Time") chosen.push_back(f);
  ASSERT_EQ(tvp::RunExport(tvp::SongExport(), chosen, true, box.path("times.csv")), rt::ResponseCompleted);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(import(box.path("times.csv"), [](ImportAssignment& a) { a.autoAssign(); }), rt::ResponseCompleted);
  const auto toWholeSeconds = [](qint32 time) { return time == 0 ? 0 : (time - 1) / 100 * 100 + 1; };
  for (qint32 i = 0; i < id; ++i)
    EXPECT_EQ(song(id + 1 + i).Time, toWholeSeconds(song(i + 1).Time)) << song(i + 1).Artist.text().toStdString();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].text, "Line 8: TUN:Time \"1:02:00\" was read as hours, minutes and seconds; 1:02:00 "
                                     "was stored. Minutes and seconds typed as 1:02 would be 0:01:02.\r\rThe same "
                                     "for 5 more:\rLine 9: TUN:Time \"9:59:00\", 9:59:00 stored\rLine 10: TUN:Time "
                                     "\"12:05:00\", 12:05:00 stored\rLine 13: TUN:Time \"24:00:00\", 24:00:00 "
                                     "stored\rLine 14: TUN:Time \"25:10:00\", 25:10:00 stored\rLine 15: TUN:Time "
                                     "\"60:00:00\", 60:00:00 stored");
}

TEST_F(Exchange, ACancelledImportKeepsTheSongsAddedAndAsksNothing) {
  QByteArray file;
  for (int i = 1; i <= 60; ++i) file += QByteArray("\"Song ") + QByteArray::number(i) + "\"\r\n";
  box.writeFile("in.csv", file);
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(box.path("in.csv"));
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  a.assign(targetIndex(a, "TUN:Title"), 0);
  {
    tvp::SongImport run(in, a, size);
    rt::TickedJob job;
    run.attach(job);
    ASSERT_TRUE(job.begin());
    EXPECT_TRUE(job.tick());
    EXPECT_EQ(job.percentText("% Completed"), " 42% Completed");
    EXPECT_FALSE(tvp::UndoUnfinishedImport()) << "a run going on is no unfinished one";
    job.cancel();
    EXPECT_EQ(run.end(), rt::ResponseCancelled);
  }
  EXPECT_EQ(songs().size(), 25u);
  EXPECT_EQ(song(25).Title, "Song 25");
  EXPECT_TRUE(prompts.shown().empty());
}

// A file of that many songs in 97 artists and 5 categories by name, with a header the import assigns by.
QByteArray bigImportFile(int songs) {
  QByteArray file = "\"TUN:Artist\",\"TUN:Title\",\"TUN:CategoryID\"\r\n";
  for (int i = 1; i <= songs; ++i)
    file += "\"Artist " + QByteArray::number(i % 97) + "\",\"Song " + QByteArray::number(i) + "\",\"Style " +
            QByteArray::number(i % 5) + "\"\r\n";
  return file;
}

// Runs the import of the file in this process, its fields assigned by its header line, slice by slice as its
// window does, `afterSlice` after each; then `ended` with the run ended.
void importHere(const QString& path, const std::function<void(rt::TickedJob&)>& afterSlice,
                const std::function<void(tvp::SongImport&)>& ended = {}) {
  tvp::UseTable(tvp::Categories);
  tvp::UseTable(tvp::Tunavist);
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(path);
  ImportAssignment a;
  a.load(in);
  a.autoAssign();
  tvp::SongImport run(in, a, size);
  rt::TickedJob job;
  run.attach(job);
  if (job.begin())
    for (bool more = true; more;) {
      more = job.slice(50);
      afterSlice(job);
    }
  run.end();
  if (ended) ended(run);
}

// Under the address sanitizer a limit on the address space would measure its shadow and its quarantine of freed
// memory, not the import: there the child runs without one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceLimited = false;
#else
constexpr bool AddressSpaceLimited = true;
#endif

// A second process importing the file in slices as its window runs them, calling `afterSlice` with the
// records read so far after each slice; with `addressSpace`, in no more address space than it had at its start
// and that many bytes (ulimit -v). The tables of this process are to be closed before.
pid_t importInChild(const QString& path, const std::function<void(qint64 done)>& afterSlice, qint64 addressSpace = 0) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (AddressSpaceLimited && addressSpace > 0) {
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    rlimit l{};
    getrlimit(RLIMIT_AS, &l);
    l.rlim_cur = rlim_t(statm.readLine().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE) + addressSpace);
    setrlimit(RLIMIT_AS, &l);
  }
  importHere(path, [&](rt::TickedJob& job) { afterSlice(job.processed()); });
  _exit(0);
}

// An import in a second process (importInChild) that tells this one how many records it has read after each
// slice.
struct TellingImport {
  pid_t pid = -1;
  int progress = -1;
  qint64 done = 0;
  explicit TellingImport(const QString& path, qint64 addressSpace = 0) {
    int p[2];
    if (pipe(p) != 0) return;
    pid = importInChild(
        path,
        [w = p[1]](qint64 n) {
          if (write(w, &n, sizeof n) != sizeof n) _exit(0);
        },
        addressSpace);
    close(p[1]);
    progress = p[0];
  }
  ~TellingImport() {
    if (progress >= 0) close(progress);
  }
  TellingImport(const TellingImport&) = delete;
  TellingImport& operator=(const TellingImport&) = delete;
  // Follows the import until it has read that many records, or to its end.
  qint64 follow(qint64 records = std::numeric_limits<qint64>::max()) {
    while (done < records && read(progress, &done, sizeof done) == sizeof done) {
    }
    return done;
  }
};

// The import killed at a random point of its run and the program started again: what the killed run
// had stored is taken back with a message (or it is all there when the run had ended), and importing the
// file again brings every song in once. In a process of little memory the run has committed parts of its
// songs by then: they go back all together.
TEST_F(Exchange, AnImportKilledAnywhereIsTakenBackAtTheNextStartAndComesInOnceWhenRunAgain) {
  constexpr int Songs = 60000;
  box.writeFile("big.csv", bigImportFile(Songs));
  addKeptSong();
  std::mt19937 random(std::random_device{}());
  struct Round {
    int from, to;
    qint64 addressSpace;
  };
  // Early in the run, late in it, and anywhere; then in little memory.
  for (const Round& r : {Round{1000, 20000, 0}, Round{40000, 59000, 0}, Round{1, Songs, 0},
                         Round{20000, 59000, qint64(16) << 20}, Round{1, Songs, qint64(16) << 20}}) {
    const int killAt = std::uniform_int_distribution<int>(r.from, r.to)(random);
    SCOPED_TRACE(killAt);
    SCOPED_TRACE(r.addressSpace > 0 ? "in little memory" : "");
    tvp::test::closeAllTables();
    {
      TellingImport child(box.path("big.csv"), r.addressSpace);
      ASSERT_GT(child.pid, 0);
      child.follow(killAt);
      kill(child.pid, SIGKILL);
      waitpid(child.pid, nullptr, 0);
    }

    SetUp();
    const qint64 left = tvp::Tunavist.records() - 1;
    const bool ended = left == Songs;
    if (AddressSpaceLimited && r.addressSpace > 0 && killAt >= 20000) EXPECT_GT(left, 0) << "parts of the songs were in the file";
    const size_t shownBefore = prompts.shown().size();
    if (left > 0 && !ended) prompts.answer(rt::ButtonOk);
    EXPECT_EQ(tvp::UndoUnfinishedImport(), left > 0 && !ended) << left << " songs were left";
    EXPECT_EQ(prompts.shown().size() - shownBefore, left > 0 && !ended ? 1u : 0u) << "no half import goes unsaid";
    EXPECT_EQ(tvp::Tunavist.records(), ended ? Songs + 1 : 1);
    if (!ended) EXPECT_EQ(categories().size(), 0u);

    if (!ended) {
      EXPECT_EQ(import(box.path("big.csv"), [](ImportAssignment& a) { a.autoAssign(); }), rt::ResponseCompleted);
      EXPECT_EQ(tvp::Tunavist.records(), Songs + 1);
      EXPECT_EQ(categories().size(), 5u);
    }
    // The next round starts from the one song that was there before.
    tvp::test::closeAllTables();
    QFile::remove(box.path("tvpdata.tps"));
    QFile::remove(box.path("TVPCAT.tps"));
    SetUp();
    addKeptSong();
  }
}

// Another station adds songs and a category between two batches of an import, which is then killed in
// the middle of its third: the next start takes out what the import added and nothing of the other
// station's. The importing process commits its batches when something else of it takes its turn of the event
// loop, as a list refreshed meanwhile does.
TEST_F(Exchange, TheUndoOfAKilledImportKeepsWhatAnotherStationAddedBetweenItsBatches) {
  box.writeFile("big.csv", bigImportFile(60000));
  addKeptSong();
  tvp::test::closeAllTables();
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  // After each slice the child says how far it is and waits for a word: 'n' for the next slice, 'c' to
  // read the songs (which commits its batch) and say so.
  const pid_t child = importInChild(box.path("big.csv"), [&](qint64 done) {
    if (write(up[1], &done, sizeof done) != sizeof done) _exit(0);
    for (;;) {
      char go = 0;
      if (read(down[0], &go, 1) != 1) _exit(0);
      if (go == 'n') return;
      rt::test::anotherTurn();
      if (tvp::Tunavist.records() < 0 || write(up[1], &done, sizeof done) != sizeof done) _exit(0);
    }
  });
  close(up[1]);
  close(down[0]);
  // A child that ended or died is past every mark.
  const auto heard = [&] {
    qint64 done = 0;
    if (read(up[0], &done, sizeof done) == sizeof done) return done;
    ADD_FAILURE() << "the import ended before it was killed";
    return std::numeric_limits<qint64>::max();
  };
  const auto say = [&](char go) { EXPECT_EQ(write(down[1], &go, 1), 1); };
  QList<qint32> others;
  QString takenName;
  for (int round = 1; round <= 2; ++round) {
    while (heard() < round * 3000) say('n');
    say('c');
    heard();
    tvp::UseTable(tvp::Categories);
    tvp::UseTable(tvp::Tunavist);
    addCategory(100 + round, QStringLiteral("Other %1").arg(round));
    const qint32 highest = all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID).back().ID;
    // The second time the other station files a song under a category the import has added.
    qint32 taken = 0;
    for (const CategoriesRecord& c : categories())
      if (round == 2 && !QString(c.Category).startsWith(QStringLiteral("Other")) && !taken) {
        taken = c.CategoryID;
        takenName = c.Category;
      }
    for (qint32 id : {highest + 1, highest + 2}) {
      tvp::test::addSong({.id = id, .title = QStringLiteral("Other %1").arg(id), .category = taken});
      others << id;
    }
    tvp::test::closeAllTables();
    say('n');
  }
  while (heard() < 9000) say('n');
  // The child waits for its word in the middle of a batch.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(up[0]);
  close(down[1]);

  SetUp();
  const std::vector<TunavistRecord> before = all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID);
  ASSERT_GT(before.size(), 5u);
  EXPECT_GT(others[2], others[1] + 1) << "the import's second batch lies between the other station's songs";
  prompts.answer(rt::ButtonOk);
  EXPECT_TRUE(tvp::UndoUnfinishedImport());
  EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral(" %1 song(s)").arg(before.size() - 5)))
      << prompts.shown().back().text.toStdString();
  QList<qint32> left;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) left << s.ID;
  EXPECT_EQ(left, QList<qint32>({1}) + others);
  QStringList names;
  for (const CategoriesRecord& c : categories()) names << c.Category;
  ASSERT_FALSE(takenName.isEmpty()) << "the import had added categories by its second batch";
  QStringList expected({"Other 1", "Other 2", takenName});
  names.sort();
  expected.sort();
  EXPECT_EQ(names, expected);
}

// At the top of the numbers a song may take, an import stores every song of its file under the free numbers
// below, each one the field holds and none twice, and a record another program left past the top moves
// nothing; the first category it makes in an empty category table is still number 2. Killed in the middle,
// its undo takes back exactly the songs it put between those there before.
TEST_F(Exchange, AnImportAtTheTopOfTheNumbersFillsTheFreeOnesBelowAndItsUndoTakesBackOnlyThose) {
  constexpr qint64 top = std::numeric_limits<qint32>::max();
  constexpr int Songs = 100;
  box.writeFile("in.csv", bigImportFile(Songs));
  struct Case {
    const char* what;
    std::vector<qint64> stored;  // the songs there before, by number; raw: past what the field holds
    std::vector<qint64> raw;
    std::vector<qint64> imported;  // the numbers the file's songs take
  };
  std::vector<qint64> odd, evenBelow200;
  for (qint64 id = 1; id < 200; id += 2) odd.push_back(id);
  for (qint64 id = 2; id <= 200; id += 2) evenBelow200.push_back(id);
  std::vector<qint64> second;
  for (qint64 id = 2; id <= Songs + 1; ++id) second.push_back(id);
  odd.push_back(top);
  const Case cases[] = {
      {"the highest song at the top, every other number below taken", odd, {}, evenBelow200},
      {"a song another program numbered past the top", {1}, {3000000000}, second},
  };
  // The numbers of the songs stored, read as stored: a song past the top is none a list reads.
  const auto numbers = [](const QString& where) {
    std::vector<qint64> out;
    auto c = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
    rt::Statement st(*c, "SELECT ID FROM records WHERE " + where + " ORDER BY ID");
    while (st.step()) out.push_back(st.integer(0));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qsizetype shown = prompts.captions().size();
    for (qint64 id : c.stored) tvp::test::addSong({.id = qint32(id), .title = QStringLiteral("Before %1").arg(id)});
    {
      auto other = rt::Connection::open(tvp::Tunavist.physicalName(), rt::Connection::Mode::ReadWrite);
      for (qint64 id : c.raw)
        ASSERT_TRUE(other && other->exec(QStringLiteral("INSERT INTO records(ID) VALUES(%1)").arg(id)));
    }
    EXPECT_EQ(import(box.path("in.csv"), [](ImportAssignment& a) { a.autoAssign(); }), rt::ResponseCompleted);
    EXPECT_EQ(prompts.captions().mid(shown), QStringList({"Import Complete"}));
    EXPECT_EQ(numbers("Title LIKE 'Song %'"), c.imported);
    EXPECT_EQ(numbers("Title LIKE 'Before %'"), c.stored) << "the songs there before are as they were";
    QStringList made;
    for (const CategoriesRecord& cat : categories())
      made << QString::number(cat.CategoryID) + "/" + cat.Category.text();
    EXPECT_EQ(made, QStringList({"2/Style 1", "3/Style 2", "4/Style 3", "5/Style 4", "6/Style 0"}));
    tvp::test::closeAllTables();
    QFile::remove(box.path("tvpdata.tps"));
    QFile::remove(box.path("TVPCAT.tps"));
    SetUp();
  }

  // Killed after its first slices went in between those there before (and on above them): the next start
  // takes back those.
  constexpr qint64 Bytes = 10000;  // read before it is killed, some 200 songs
  box.writeFile("big.csv", bigImportFile(20000));
  for (qint64 id : odd) tvp::test::addSong({.id = qint32(id), .title = QStringLiteral("Before %1").arg(id)});
  tvp::test::closeAllTables();
  int up[2];
  ASSERT_EQ(pipe(up), 0);
  // Each slice is committed (as something else of the program taking its turn has it) before it is told.
  const pid_t child = importInChild(box.path("big.csv"), [&](qint64 done) {
    rt::test::anotherTurn();
    if (tvp::Tunavist.records() < 0 || write(up[1], &done, sizeof done) != sizeof done) _exit(0);
    if (done >= Bytes) pause();
  });
  close(up[1]);
  qint64 done = 0;
  while (done < Bytes && read(up[0], &done, sizeof done) == sizeof done) {
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(up[0]);
  SetUp();
  const std::vector<qint64> left = numbers("Title LIKE 'Song %'");
  ASSERT_GE(left.size(), 150u) << "the songs it had committed";
  ASSERT_LT(left.size(), 20000u) << "killed before its end";
  EXPECT_EQ(left.front(), 2);
  EXPECT_GT(left.back(), 200) << "in the free numbers below, and above the highest of them";
  prompts.answer(rt::ButtonOk);
  EXPECT_TRUE(tvp::UndoUnfinishedImport());
  EXPECT_EQ(numbers("1"), odd) << "every song before it, and none of its own";
}

// Processes that keep every processor of the machine busy while they live, as other programs do.
struct BusyLoops {
  std::vector<pid_t> loops;
  explicit BusyLoops(int n) {
    for (int i = 0; i < n; ++i) {
      const pid_t child = fork();
      if (child == 0)
        for (;;) asm volatile("");
      loops.push_back(child);
    }
  }
  ~BusyLoops() {
    for (pid_t p : loops) rt::test::killProcess(p);
  }
};

// Station A imports 100,000 songs in slices as its window runs them, with eight busy loops beside it; all along
// station B (this process) saves a song in its form, twenty times, and adds a category: every save gets through
// within the transaction's wait, with nothing of it lost, and A's import goes on to its end with every song.
TEST_F(Exchange, AnotherStationSavesItsFormsWhileAHundredThousandSongsAreImportedUnderLoad) {
  constexpr int Songs = 100000, Saves = 20;
  box.writeFile("big.csv", bigImportFile(Songs));
  addKeptSong();
  tvp::test::closeAllTables();
  const BusyLoops load(8);
  TellingImport a(box.path("big.csv"));
  ASSERT_GT(a.pid, 0);
  const auto reaped = qScopeGuard([&a] {
    kill(a.pid, SIGKILL);
    waitpid(a.pid, nullptr, 0);
  });
  int saved = 0;
  qint64 seenFirst = 0, seenLast = 0;
  for (int i = 1; i <= Saves; ++i) {
    ASSERT_GE(a.follow(Songs / 10 + qint64(i) * Songs / 25), Songs / 10 + qint64(i) * Songs / 25)
        << "the import ended before save " << i;
    SetUp();
    TunavistRecord& tun = tvp::TUN();
    tun.ID = 1;
    tvp::Tunavist.watch();
    ASSERT_TRUE(tvp::Tunavist.get(tun, TunavistRecord::KeyID)) << "the songs read while the import writes";
    tvp::RIKeySnapshot key = tvp::RISaveKeyTunavist();
    tun.Title = QStringLiteral("Saved at station B, %1").arg(i);
    if (tvp::RIUpdateTunavist(key, true) == tvp::RIDone) ++saved;
    if (i == 1) tvp::test::addCategory(500, QStringLiteral("Added at station B"));
    (i == 1 ? seenFirst : seenLast) = tvp::Tunavist.records();
    tvp::test::closeAllTables();
  }
  EXPECT_EQ(saved, Saves) << rt::errorMessage().toStdString();
  EXPECT_TRUE(prompts.shown().empty()) << prompts.shown()[0].text.toStdString();
  EXPECT_GT(seenFirst, 1) << "the import committed its songs before letting B in";
  EXPECT_LT(seenLast, Songs + 1) << "B got in in the middle of the import";

  a.follow();
  int status = 0;
  ASSERT_EQ(waitpid(a.pid, &status, 0), a.pid);
  ASSERT_TRUE(WIFEXITED(status));
  SetUp();
  EXPECT_EQ(tvp::Tunavist.records(), Songs + 1);
  EXPECT_EQ(song(1).Title, QStringLiteral("Saved at station B, %1").arg(Saves));
  EXPECT_EQ(categories().size(), 6u) << "the import's five and B's";
  EXPECT_FALSE(tvp::UndoUnfinishedImport());
}

// Station A beside the one song there is: a second process importing a big file (big.csv) that stops in
// the middle of its run with a batch committed and waits there; station B has a small file (small.csv).
// The tables of this process are closed; returns A.
pid_t importStoppedHalfway(Exchange& t) {
  t.box.writeFile("big.csv", bigImportFile(20000));
  t.box.writeFile("small.csv", "\"B1\"\r\n\"B2\"\r\n");
  t.addKeptSong();
  tvp::test::closeAllTables();
  int up[2];
  if (pipe(up) != 0) return -1;
  const pid_t a = importInChild(t.box.path("big.csv"), [&](qint64 done) {
    if (done < 3000) return;
    // Another turn of the event loop commits the batch with its mark; then A waits in the middle of its run.
    rt::test::anotherTurn();
    const char ready = tvp::Tunavist.records() > 1 ? 'r' : 'x';
    if (write(up[1], &ready, 1) != 1) _exit(0);
    for (;;) pause();
  });
  close(up[1]);
  char ready = 0;
  EXPECT_EQ(read(up[0], &ready, 1), 1);
  close(up[0]);
  EXPECT_EQ(ready, 'r');
  return a;
}

// Station A imports a big file and stops in the middle of it with a batch committed; station B (this
// process) starts an import meanwhile and is refused, and its start finds no unfinished import either.
// Then A is killed: the next import takes A's lock over, takes A's songs back first and imports its own.
TEST_F(Exchange, ASecondImportWhileOneRunsIsRefusedAndTheLockOfAKilledOneIsTakenOver) {
  const pid_t a = importStoppedHalfway(*this);
  ASSERT_GT(a, 0);

  SetUp();
  const qint64 whileRunning = tvp::Tunavist.records();
  EXPECT_GT(whileRunning, 1);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(import(box.path("small.csv"), inOrder({"TUN:Title"}), false), rt::ResponseCancelled);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Import File");
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("Another import of songs is going on")) << prompts.shown()[0].text.toStdString();
  EXPECT_EQ(tvp::Tunavist.records(), whileRunning) << "the refused import added nothing";
  EXPECT_FALSE(tvp::UndoUnfinishedImport()) << "an import going on at another station is no unfinished one";
  EXPECT_EQ(tvp::Tunavist.records(), whileRunning);

  kill(a, SIGKILL);
  int status = 0;
  waitpid(a, &status, 0);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(import(box.path("small.csv"), inOrder({"TUN:Title"})), rt::ResponseCompleted);
  EXPECT_EQ(prompts.captions().mid(1), QStringList({"Import File", "Import Complete"}));
  EXPECT_TRUE(prompts.shown()[1].text.contains(QStringLiteral(" %1 song(s)").arg(whileRunning - 1)))
      << prompts.shown()[1].text.toStdString();
  QStringList titles;
  for (const TunavistRecord& s : all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID)) titles << s.Title.text();
  EXPECT_EQ(titles, QStringList({"Kept", "B1", "B2"}));
  EXPECT_EQ(categories().size(), 0u);
  EXPECT_FALSE(tvp::UndoUnfinishedImport()) << "the import that ran to its end left no mark";
}

// Stations sharing a folder run as different accounts. The lock a killed import of another account left
// (that account's file, 0644) is taken over all the same: the next start takes the killed import's songs
// back and an import runs. A directory in the lock's place is no import going on: the lock cannot be made.
TEST_F(Exchange, TheLockOfAKilledImportOfAnotherAccountIsTakenOverAndADirectoryInItsPlaceIsNoImport) {
  const pid_t a = importStoppedHalfway(*this);
  ASSERT_GT(a, 0);
  kill(a, SIGKILL);
  int status = 0;
  waitpid(a, &status, 0);
  const QString lock = box.path("tvpdata.tps.import");
  ASSERT_TRUE(QFileInfo(lock).isFile());
  SCOPED_TRACE(rt::test::giveToAnotherAccount(lock).toStdString());
  rt::test::WithoutOverride plain;

  SetUp();
  const qint64 left = tvp::Tunavist.records() - 1;
  ASSERT_GT(left, 0);
  prompts.answer(rt::ButtonOk);
  EXPECT_TRUE(tvp::UndoUnfinishedImport());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral(" %1 song(s)").arg(left))) << prompts.shown()[0].text.toStdString();
  EXPECT_EQ(tvp::Tunavist.records(), 1);
  EXPECT_FALSE(QFileInfo::exists(lock)) << "the lock is let go with the start's undo";
  EXPECT_EQ(import(box.path("small.csv"), inOrder({"TUN:Title"})), rt::ResponseCompleted);
  EXPECT_EQ(tvp::Tunavist.records(), 3);

  ASSERT_TRUE(QDir().mkdir(lock));
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(import(box.path("small.csv"), inOrder({"TUN:Title"}), false), rt::ResponseCancelled);
  EXPECT_EQ(prompts.shown().back().caption, "Import File");
  EXPECT_EQ(prompts.shown().back().text,
            "The import cannot begin: " + QDir::toNativeSeparators(lock) + " cannot be created: File exists.");
  EXPECT_FALSE(tvp::UndoUnfinishedImport());
  EXPECT_EQ(tvp::Tunavist.records(), 3);
  EXPECT_TRUE(QFileInfo(lock).isDir()) << "what stands in the lock's place stays";
}

// Another process reading the songs file in a read transaction of its own until it is killed, as a long report at
// another station does; under another account of the machine where asked. The tables of this process hold no
// lock as it starts.
pid_t readerOfTheSongs(bool anotherAccount = false) {
  const QString file = tvp::Tunavist.physicalName();
  // Stations sharing a folder pass through the folders above it.
  const QString sandbox = QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
  if (anotherAccount) QFile::setPermissions(sandbox, QFile::permissions(sandbox) | QFile::ExeOther);
  return rt::test::holdingProcess([file, anotherAccount] {
    if (anotherAccount && (setgid(rt::test::kAnotherAccount) != 0 || setuid(rt::test::kAnotherAccount) != 0)) return false;
    auto* c = rt::Connection::open(file, rt::Connection::Mode::ReadOnly).release();
    return c && c->exec(QStringLiteral("BEGIN")) && rt::Statement(*c, QStringLiteral("SELECT count(*) FROM records")).step();
  });
}

const QString WaitingForAReader = QStringLiteral("Waiting for another station to finish reading");

// The lock an import holds beside the songs, which a removal of its mark in the background holds too.
QString importLock() { return tvp::Tunavist.physicalName() + QStringLiteral(".import"); }

// The event loop turns until the removal of an import's mark in the background has ended (its lock gone).
bool markTakenAwayInTheBackground() {
  return QTest::qWaitFor([] { return !QFileInfo::exists(importLock()); }, 60000);
}

// Another station reads the songs file in one read transaction across the import's commit. The import's window
// says that it waits for that station to finish reading, and nothing is rolled back for the reader: once it is
// done every song is stored and the question asked. Cancel in the wait ends the import as Cancel does, without
// the question, and tells what is stored and what is not, truly: the songs read since the last part committed
// are not; those of the parts committed before stay, also while the reader keeps the import from taking its mark
// away (which it does once the reader is done, and no start takes them back), and the next import waits for that.
TEST_F(Exchange, AnImportWhoseCommitAnotherStationsReadHoldsUpWaitsForItAndCancelKeepsWhatIsStored) {
  constexpr int Songs = 3000;
  box.writeFile("big.csv", bigImportFile(Songs));
  box.writeFile("small.csv", "\"B1\"\r\n");
  const QString file = QDir::toNativeSeparators(box.path("big.csv"));
  const QString parts = "1000 song(s) of " + file + " are stored, up to its line 1001; the songs of the lines after "
                        "it are not.";
  struct Case {
    const char* what;
    bool cancel;           // Cancel is pressed in the wait; else the reader ends
    qint64 partFirst;      // a part of that many songs is committed before the reader comes; 0: it is there before
    bool anotherAccount;   // the reader runs under another account
    QString told;          // in the message the import ends with
    qint64 stored;         // songs of the import in the file once the reader has gone and the next start is over
  };
  const Case cases[] = {
      {"the reader is done", false, 0, false, {}, Songs},
      {"Cancel in the wait", true, 0, false, "None of the songs of " + file + " is stored.", 0},
      {"Cancel in the wait, a part committed before", true, 1000, false, parts, 1000},
      {"Cancel in the wait, a part committed before, the reader of another account", true, 1000, true, parts, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::test::ScriptedPrompts prompts;
    addKeptSong();
    pid_t reader = c.partFirst == 0 ? readerOfTheSongs(c.anotherAccount) : -1;
    const auto reaped = qScopeGuard([&reader] { rt::test::killProcess(reader); });
    bool saidSo = false;
    rt::test::onNextModal(
        [&](QDialog* d) {
          auto* w = dynamic_cast<rt::ProgressWindow*>(d);
          ASSERT_NE(w, nullptr);
          w->runInSlices(0);
          // Something else of this program, not the import's window: each of its turns has the part so far
          // committed first.
          auto* look = new QTimer;
          QObject::connect(w, &QObject::destroyed, look, &QObject::deleteLater);
          QObject::connect(look, &QTimer::timeout, w, [&, w, look] {
            if (reader < 0 && w->job().processed() > c.partFirst) {
              EXPECT_FALSE(rt::inTransaction());
              reader = readerOfTheSongs(c.anotherAccount);
              ASSERT_GT(reader, 0);
            }
            if (w->findChild<QLabel*>(QStringLiteral("Line"))->text() != WaitingForAReader) return;
            saidSo = true;
            look->stop();
            if (c.cancel)
              rt::test::click(w, QStringLiteral("Cancel"));
            else
              rt::test::killProcess(std::exchange(reader, -1));
          });
          look->start(0);
        },
        QStringLiteral("AssignImportFields"));
    prompts.answer(c.cancel ? rt::ButtonOk : rt::ButtonNo);
    const int response = import(box.path("big.csv"), [](ImportAssignment& a) { a.autoAssign(); }, false);
    EXPECT_TRUE(saidSo) << "the window said what it waited for";
    EXPECT_EQ(response, c.cancel ? rt::ResponseCancelled : rt::ResponseCompleted);
    ASSERT_EQ(prompts.captions(), QStringList(c.cancel ? "Import File" : "Import Complete"));
    if (c.cancel) {
      EXPECT_EQ(prompts.shown()[0].text, "The import was cancelled while another station was reading the songs "
                                         "file: the songs read since the last ones stored could not be stored.\r" + c.told);
    }
    EXPECT_EQ(tvp::Tunavist.records() - 1, c.stored) << "as the message said";
    if (c.partFirst > 0) {
      // While the reader reads on, the import's mark stays in the songs file, and the next import waits.
      EXPECT_TRUE(QFileInfo::exists(importLock()));
      prompts.answer(rt::ButtonOk);
      EXPECT_EQ(import(box.path("small.csv"), inOrder({"TUN:Title"}), false), rt::ResponseCancelled);
      ASSERT_EQ(prompts.shown().size(), 2u);
      EXPECT_TRUE(prompts.shown()[1].text.startsWith("An import of songs that ended while another station was reading"))
          << prompts.shown()[1].text.toStdString();
      EXPECT_EQ(tvp::Tunavist.records() - 1, c.stored);
    }
    rt::test::killProcess(std::exchange(reader, -1));
    EXPECT_TRUE(markTakenAwayInTheBackground());
    // The next start of the program.
    EXPECT_FALSE(tvp::UndoUnfinishedImport());
    EXPECT_EQ(prompts.shown().size(), c.partFirst > 0 ? 2u : 1u) << "nothing more to tell";
    EXPECT_EQ(tvp::Tunavist.records() - 1, c.stored);
    tvp::test::closeAllTables();
    QFile::remove(box.path("tvpdata.tps"));
    QFile::remove(box.path("TVPCAT.tps"));
    SetUp();
  }
}

// An import cancelled while another station's read held up its commit keeps the parts committed before, and the
// program is killed before the reader is done, its mark still in the songs file. The next start takes none of
// those songs back, whether the reader is done by then or reads on (the mark then taken away once it is done, in
// the background), and under whichever account the start runs.
TEST_F(Exchange, SongsAnImportKeptWhenCancelledStayWhenTheProgramIsKilledBeforeItsMarkIsTakenAway) {
  box.writeFile("big.csv", bigImportFile(3000));
  struct Case {
    const char* what;
    bool readsOn;         // the reader is still there as the program starts again
    bool anotherAccount;  // the lock left behind is another account's, and the start runs as a plain account
  };
  for (const Case c : {Case{"the reader done before the start", false, false},
                       Case{"the reader reading on past the start", true, false},
                       Case{"the start under another account", false, true}}) {
    SCOPED_TRACE(c.what);
    addKeptSong();
    tvp::test::closeAllTables();
    int up[2], down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    // The importing station: once a part is committed the reader comes, and at the end Cancel is pressed in the
    // wait; then it says how many songs it told the user are stored, and waits to be killed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      prompts.answer(rt::ButtonOk);
      char word = 'p';
      qint64 stored = -1;
      importHere(
          box.path("big.csv"),
          [&](rt::TickedJob& job) {
            if (word == 'p' && job.processed() > 1000) {
              rt::test::anotherTurn();
              if (write(up[1], &word, 1) != 1 || read(down[0], &word, 1) != 1) _exit(1);
            }
            if (!job.waiting().isEmpty()) job.cancel();
          },
          [&](tvp::SongImport& run) {
            if (prompts.shown().size() == 1 && prompts.shown()[0].text.startsWith("The import was cancelled"))
              stored = run.stored();
          });
      if (write(up[1], &stored, sizeof stored) != sizeof stored) _exit(1);
      for (;;) pause();
    }
    pid_t reader = -1;
    const auto reaped = qScopeGuard([&] {
      rt::test::killProcess(reader);
      rt::test::killProcess(child);
      for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
    });
    char word = 0;
    ASSERT_EQ(read(up[0], &word, 1), 1);
    reader = readerOfTheSongs();
    ASSERT_GT(reader, 0);
    word = 'r';
    ASSERT_EQ(write(down[1], &word, 1), 1);
    qint64 stored = 0;
    ASSERT_EQ(read(up[0], &stored, sizeof stored), qint64(sizeof stored));
    ASSERT_GE(stored, 1000) << "the import told that the part committed before the reader came is stored";
    ASSERT_LT(stored, 3000);
    ASSERT_TRUE(QFileInfo::exists(importLock())) << "its mark is left to the background";
    rt::test::killProcess(child);
    if (!c.readsOn) rt::test::killProcess(std::exchange(reader, -1));
    SCOPED_TRACE(c.anotherAccount ? rt::test::giveToAnotherAccount(importLock()).toStdString() : "");
    std::optional<rt::test::WithoutOverride> plain;
    if (c.anotherAccount) plain.emplace();

    // The next start of the program.
    SetUp();
    EXPECT_EQ(tvp::Tunavist.records(), stored + 1);
    EXPECT_FALSE(tvp::UndoUnfinishedImport());
    EXPECT_TRUE(prompts.shown().empty()) << "the user was told as the import ended";
    EXPECT_EQ(tvp::Tunavist.records(), stored + 1) << "none of the songs kept is taken back";
    EXPECT_EQ(QFileInfo::exists(importLock()), c.readsOn) << "the mark is taken away once the songs file lets it";
    rt::test::killProcess(std::exchange(reader, -1));
    EXPECT_TRUE(markTakenAwayInTheBackground());
    EXPECT_FALSE(tvp::UndoUnfinishedImport());
    EXPECT_EQ(tvp::Tunavist.records(), stored + 1);
    plain.reset();
    tvp::test::closeAllTables();
    QFile::remove(box.path("tvpdata.tps"));
    QFile::remove(box.path("TVPCAT.tps"));
    SetUp();
  }
}

// A file of that many songs, each with a long note, the title naming its line.
QByteArray noisyImportFile(int songs) {
  QByteArray file;
  for (int i = 1; i <= songs; ++i) file += "\"Line " + QByteArray::number(i) + "\",\"" + QByteArray(1500, 'n') + "\"\r\n";
  return file;
}

// Imports such a file: the first batch of songs is committed, then `fill` takes the room the rest would
// need, and the import runs on until it stops. A second import then meets the disk as full, `fillRest` taking
// whatever room the first left (the part it rolled back gives some back, and a part of the second, smaller on a
// busy machine, could fit there). Then the room comes back (`free`): what is told, what stays and what the
// catalogue takes afterwards.
void importUntilFull(Exchange& t, const QString& csv, const std::function<void()>& fill,
                     const std::function<void()>& free, const QString& systemText,
                     const std::function<void()>& fillRest = {}) {
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(csv);
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  Exchange::inOrder({"TUN:Title", "TUN:Notes"})(a);
  t.prompts.answer(rt::ButtonOk);
  {
    tvp::SongImport run(in, a, size);
    rt::TickedJob job;
    run.attach(job);
    ASSERT_TRUE(job.begin());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(job.tick());
    job.pause()();
    rt::test::anotherTurn();
    ASSERT_EQ(tvp::Tunavist.records(), 101) << "another turn of the event loop commits the batch going on";
    fill();
    while (job.tick()) {
    }
    EXPECT_EQ(run.end(), rt::ResponseCompleted) << "a song that cannot be added ends the import as completed";
  }
  in.ImportCloseFile();
  ASSERT_EQ(t.prompts.shown().size(), 1u);
  const std::vector<TunavistRecord> left = Exchange::all<TunavistRecord>(tvp::Tunavist, TunavistRecord::KeyID);
  ASSERT_GE(left.size(), 101u);
  const QString file = QDir::toNativeSeparators(csv);
  // The songs read after the last part committed are lost with its commit, and the message says which stay.
  const QString stored = QStringLiteral("%1 song(s) of %2 are stored, up to its line %1; the songs of the lines "
                                        "after it are not.")
                             .arg(left.size() - 1)
                             .arg(file);
  EXPECT_EQ(t.prompts.shown()[0].caption, "Cannot ADD to Tunavist!");
  EXPECT_EQ(t.prompts.shown()[0].icon, rt::Icon::Hand);
  EXPECT_TRUE(t.prompts.shown()[0].text.startsWith("Error #90 - ")) << t.prompts.shown()[0].text.toStdString();
  EXPECT_TRUE(t.prompts.shown()[0].text.contains(systemText)) << t.prompts.shown()[0].text.toStdString();
  EXPECT_TRUE(t.prompts.shown()[0].text.endsWith("\r" + stored)) << t.prompts.shown()[0].text.toStdString();
  EXPECT_LT(left.size(), 3001u) << "a full disk takes not all of them";

  // Through the window, onto the disk still full: nothing stored is said, and the catalogue is not called
  // updated.
  if (fillRest) fillRest();
  {
    t.prompts.answer(rt::ButtonOk);
    tvp::CsvImport full;
    const qint64 fullSize = full.ImportOpenFile(csv);
    ImportAssignment b;
    ASSERT_TRUE(b.load(full));
    Exchange::inOrder({"TUN:Title", "TUN:Notes"})(b);
    EXPECT_EQ(tvp::RunImport(full, b, fullSize), rt::ResponseCompleted);
    full.ImportCloseFile();
    ASSERT_EQ(t.prompts.captions(), QStringList({"Cannot ADD to Tunavist!", "Cannot ADD to Tunavist!"}));
    EXPECT_TRUE(t.prompts.shown()[1].text.endsWith("\rNone of the songs of " + file + " is stored."))
        << t.prompts.shown()[1].text.toStdString();
    EXPECT_EQ(tvp::Tunavist.records(), qint64(left.size()));
  }
  free();

  // The songs of the batches committed before stay, in file order from the first line, and no mark
  // takes them back at the next start.
  for (size_t i = 1; i < left.size(); ++i) {
    EXPECT_EQ(left[i].ID, qint32(i + 1));
    EXPECT_EQ(left[i].Title, QStringLiteral("Line %1").arg(i)) << i;
    EXPECT_EQ(left[i].Notes.text().size(), 1500) << i;
  }
  EXPECT_FALSE(tvp::UndoUnfinishedImport());
  EXPECT_EQ(tvp::Tunavist.records(), qint64(left.size()));

  // With room again the catalogue is whole and takes new songs, by hand and by an import.
  tvp::test::addSong({.id = qint32(left.size()) + 1, .title = QStringLiteral("By hand")});
  t.prompts.answer(rt::ButtonNo);
  tvp::CsvImport again;
  const qint64 againSize = again.ImportOpenFile(csv);
  ImportAssignment b;
  ASSERT_TRUE(b.load(again));
  Exchange::inOrder({"TUN:Title"})(b);
  EXPECT_EQ(tvp::RunImport(again, b, againSize), rt::ResponseCompleted);
  again.ImportCloseFile();
  EXPECT_EQ(tvp::Tunavist.records(), qint64(left.size()) + 1 + 3000);
  const QString songsFile = tvp::Tunavist.physicalName();
  tvp::test::closeAllTables();
  auto c = rt::Connection::open(songsFile, rt::Connection::Mode::ReadOnly);
  rt::Statement check(*c, QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
}

// A songs file that may not grow past its size, as the system refuses to a process over its limit: the
// failed write is told in the system's words.
TEST_F(Exchange, AnImportThatCannotWriteSaysWhatTheSystemSaidAndKeepsTheSongsAddedBefore) {
  box.writeFile("big.csv", noisyImportFile(3000));
  addKeptSong();
  std::optional<rt::test::FileSizeLimit> limit;
  importUntilFull(
      *this, box.path("big.csv"), [&] { limit.emplace(QFileInfo(tvp::Tunavist.physicalName()).size()); },
      [&] { limit->release(); }, QString::fromLocal8Bit(std::strerror(EFBIG)));
}

// A small file system of its own in the sandbox; the tables on it are closed before it goes.
struct SmallFileSystem : rt::test::SmallFileSystem {
  explicit SmallFileSystem(const QString& where) : rt::test::SmallFileSystem(where, "2m") {}
  ~SmallFileSystem() { tvp::test::closeAllTables(); }
};

TEST_F(Exchange, AnImportOntoAFullDiskSaysSoAndTheCatalogueTakesSongsOnceThereIsRoom) {
  box.writeFile("big.csv", noisyImportFile(3000));
  tvp::test::closeAllTables();
  SmallFileSystem small(box.path("small"));
  if (!small.mounted) GTEST_SKIP() << "no file system can be mounted here: " << small.refused.toStdString();
  rt::Paths::setDataDir(small.path);
  SetUp();
  addKeptSong();
  // What the system says of a full disk.
  importUntilFull(
      *this, box.path("big.csv"), [] {},
      [&] {
        small.empty();
        ASSERT_TRUE(small.grow("64m"));
      },
      QString::fromLocal8Bit(std::strerror(ENOSPC)),
      // The room for the import's lock file, less than a part's journal needs.
      [&] { small.fill(8192); });
  rt::Paths::setDataDir(box.dataDir());
}

// What this process holds now (its resident memory; under the address sanitizer its heap, which holds all
// an import takes: rt::test::heldMiB) or its resident memory at its peak, in bytes.
qint64 residentMemory() { return qint64(rt::test::heldMiB() * (1 << 20)); }
qint64 peakMemory() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// An import of the file with its fields in order to the targets named, in slices as its window runs them but
// without the window (which could not paint in a process forked from one that has painted); the songs it stored.
qint64 importInSlices(const QString& path, const QStringList& targets) {
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(path);
  ImportAssignment a;
  if (!a.load(in)) return -1;
  Exchange::inOrder(targets)(a);
  tvp::SongImport run(in, a, size);
  rt::TickedJob job;
  run.attach(job);
  if (job.begin())
    while (job.slice(rt::ProgressWindow::SliceMs)) {
    }
  run.end();
  in.ImportCloseFile();
  return run.stored();
}

// The import keeps no more than the memory it has: in a process whose address space may grow by far less than
// the songs file it makes (as under ulimit -v), every song of the file is stored, in parts, and nothing is said;
// once the import has ended, what its cache took is given back.
TEST_F(Exchange, AnImportStoresEverySongInTheMemoryItHasAndGivesTheCacheBack) {
  constexpr int Songs = 30000;
  box.writeFile("big.csv", noisyImportFile(Songs));
  box.writeFile("small.csv", noisyImportFile(10));
  addKeptSong();
  constexpr qint64 MiB = 1 << 20;
  const QStringList targets{"TUN:Title", "TUN:Notes"};
  EXPECT_TRUE(rt::test::completesWithin(
      300,
      [&] {
        // What any import opens is there before.
        importInSlices(box.path("small.csv"), targets);
        const qint64 before = residentMemory();
        const qint64 stored = importInSlices(box.path("big.csv"), targets);
        const qint64 after = residentMemory(), peak = peakMemory();
        const qint64 file = QFileInfo(tvp::Tunavist.physicalName()).size();
        std::fprintf(stderr, "songs file %lld MiB; resident %lld MiB before, %lld MiB at the peak, %lld MiB after\n",
                     file / MiB, before / MiB, peak / MiB, after / MiB);
        for (const auto& p : prompts.shown()) std::fprintf(stderr, "%s: %s\n", qPrintable(p.caption), qPrintable(p.text));
        return stored == Songs && tvp::Tunavist.records() == Songs + 11 && prompts.shown().empty() &&
               file > 48 * MiB && peak - before > 12 * MiB && after - before < 4 * MiB;
      },
      40 * MiB));
}

TEST_F(Exchange, AlbumsAreMadeForTheImportedSongsWhenTheUserAgrees) {
  box.writeFile("in.csv", "\"Artist\",\"Album\"\r\n\"Band A\",\"Greatest\"\r\n\"Band A\",\"Greatest\"\r\n");
  tvp::CsvImport in;
  const qint64 size = in.ImportOpenFile(box.path("in.csv"));
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  a.assign(targetIndex(a, "TUN:Artist"), 0);
  a.assign(targetIndex(a, "TUN:Album"), 1);
  a.stripHeader = true;
  prompts.answer(rt::ButtonYes).answer(1);  // make albums; Proceed
  EXPECT_EQ(tvp::RunImport(in, a, size), rt::ResponseCompleted);
  EXPECT_EQ(prompts.captions(), QStringList({"Import Complete", "Housekeeping"}));
  EXPECT_EQ(prompts.shown()[0].defaultButton, rt::ButtonYes);
  ASSERT_EQ(albums().size(), 1u);
  EXPECT_EQ(albums()[0].Album, "Greatest");
  for (const TunavistRecord& s : songs()) EXPECT_EQ(s.AlbumID, albums()[0].AlbumID);
}

TEST_F(Exchange, TheFieldListsAddWithoutDuplicatesRemoveAndShift) {
  ExportFieldList l(tvp::AlbumExport());
  ASSERT_EQ(l.chosen().size(), 15u);
  for (auto& r : l.chosen()) r.mark = r.name != "ALB:Notes" && r.name != "ALB:Artist";
  l.remove();
  ASSERT_EQ(l.chosen().size(), 2u);
  l.chosen()[0].picture = "@s5";
  l.chosen()[0].mark = false;
  l.all()[0].mark = l.all()[1].mark = true;
  l.add();
  QStringList names;
  for (const auto& r : l.chosen()) names << r.name + (r.mark ? "*" : "") + r.picture;
  EXPECT_EQ(names, QStringList({"ALB:Artist*@s5", "ALB:Notes@s255", "ALB:Album@s50"}));
  EXPECT_EQ(l.shiftUp(0), 0);
  EXPECT_EQ(l.shiftDown(0), 1);
  EXPECT_EQ(l.shiftDown(2), 2);
  EXPECT_EQ(l.chosen()[1].name, "ALB:Artist");
  const struct {
    const char* picture;
    const char* shown;
  } displays[] = {{"@s50", "Alpha-numeric"}, {"@N30.9", "Numeric"}, {"@d17-", "@d17-"}};
  for (const auto& d : displays) EXPECT_EQ(ExportFieldList::pictureDisplay(d.picture), d.shown);
}

TEST_F(Exchange, AutoAssignsAnExportHeaderButNotAfterNext) {
  box.writeFile("in.csv", "\"TUN:Title\",\"TUN:LastPlayed\",\"Other\"\r\n\"x\",\"y\",5\r\n\"z\",\"w\",6\r\n");
  tvp::CsvImport in;
  ASSERT_GT(in.ImportOpenFile(box.path("in.csv")), 0);
  ImportAssignment a;
  ASSERT_TRUE(a.load(in));
  QStringList pictures;
  for (const auto& f : a.fields()) pictures << f.name + " " + f.picture + " " + f.value;
  EXPECT_EQ(pictures, QStringList({"Field_1 @S1000 TUN:Title", "Field_2 @S1000 TUN:LastPlayed", "Field_3 @N30.9 Other"}));
  a.autoAssign();
  EXPECT_TRUE(a.stripHeader);
  EXPECT_EQ(a.targets()[size_t(targetIndex(a, "TUN:Title"))].field, 0);
  EXPECT_EQ(a.targets()[size_t(targetIndex(a, "TUN:LastPlayed"))].field, 1);
  EXPECT_EQ(a.fields()[1].picture, "@S1000") << "Auto only assigns";
  EXPECT_EQ(a.firstTargetOf(0), targetIndex(a, "TUN:Title"));
  EXPECT_EQ(a.firstTargetOf(2), -1);

  EXPECT_TRUE(a.next(in));
  EXPECT_EQ(a.recordNumber(), 2);
  EXPECT_EQ(a.fields()[2].value, "5");
  EXPECT_FALSE(a.autoAvailable());
  EXPECT_TRUE(a.next(in));
  EXPECT_FALSE(a.next(in));
  EXPECT_EQ(a.recordNumber(), 3);
}

// Auto and Unassign each answer a key of their own (Alt+U and Alt+S), typed in the order a user works:
// Auto, Next to look at a line, Unassign of the target chosen, OK.
TEST_F(Exchange, AutoAndUnassignAnswerTheirOwnKeys) {
  tvp::registerToolsProcedures();
  box.writeFile("in.csv", "\"TUN:Title\",\"TUN:Artist\"\r\n\"One\",\"Band\"\r\n\"Two\",\"Band\"\r\n");
  prompts.answerFile(box.path("in.csv")).answer(rt::ButtonNo);
  rt::test::onNextModal([&](QDialog* d) {
    auto* targets = d->findChild<QTreeWidget*>("Targets");
    const auto assigned = [targets](int row) { return targets->topLevelItem(row)->text(2); };
    rt::test::press(d, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(rt::test::waitUntil([&] { return assigned(0) == "Field_2"; }, 2000)) << "Artist assigned by Auto";
    EXPECT_EQ(assigned(1), "Field_1") << "Title assigned by Auto";
    rt::test::press(d, Qt::Key_N, Qt::AltModifier);
    rt::test::clickOn(targets->viewport(), targets->visualItemRect(targets->topLevelItem(0)).center());
    rt::test::press(d, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(rt::test::waitUntil([&] { return assigned(0).isEmpty(); }, 2000)) << "Artist unassigned";
    rt::test::press(d, Qt::Key_O, Qt::AltModifier);
    if (!rt::test::waitUntil([d] { return !d->isVisible(); }, 2000)) d->reject();
  });
  tvp::AssignImportFields(rt::Invocation::Called);
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  QStringList stored;
  for (const TunavistRecord& s : songs()) stored << s.Title.text() + "/" + s.Artist.text();
  EXPECT_EQ(stored, QStringList({"One/", "Two/"}));
  EXPECT_TRUE(prompts.done());
}

TEST_F(Exchange, TheWindowsExportAndImportThroughTheirButtons) {
  tvp::registerToolsProcedures();
  for (const char* name : {"ChooseSongExportFields", "ChooseAlbumExportFields", "AssignImportFields"})
    EXPECT_TRUE(rt::Procedures::has(name)) << name;
  addSong([](TunavistRecord& s) {
    s.ID = 1;
    s.Artist = "A, B";
    s.Title = "T";
  });
  const QString path = box.path("out.csv");
  prompts.answer(rt::ButtonOk).answerFile(path);
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Choose Fields for Export...");
    auto* chosen = d->findChild<QListWidget*>("ExportFields");
    chosen->selectAll();
    rt::test::click(d, "Remove");
    EXPECT_EQ(chosen->count(), 0);
    rt::test::click(d, "OK");  // nothing to export: the window stays
    auto* all = d->findChild<QListWidget*>("AllFields");
    all->item(1)->setSelected(true);
    all->item(0)->setSelected(true);
    rt::test::click(d, "Add");
    rt::test::click(d, "Add");
    EXPECT_EQ(chosen->count(), 2);
    chosen->setCurrentRow(1);
    EXPECT_EQ(d->findChild<QLabel*>("PictureDisplay")->text(), "Alpha-numeric");
    rt::test::click(d, "ShiftUp");
    rt::test::tick(d, "Header", false);
    rt::test::click(d, "OK");
  });
  tvp::ChooseSongExportFields(rt::Invocation::Called);
  EXPECT_EQ(prompts.shown()[0].caption, "No Fields Selected for Export!");
  EXPECT_EQ(lines(path), QStringList({R"("T","A, B")"}));

  prompts.answerFile(path).answer(rt::ButtonNo);
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Assign fields for Import...");
    auto* fields = d->findChild<QTreeWidget*>("ImportFields");
    auto* targets = d->findChild<QTreeWidget*>("Targets");
    ASSERT_EQ(fields->topLevelItemCount(), 2);
    EXPECT_EQ(fields->topLevelItem(1)->text(2), "A, B");
    EXPECT_EQ(fields->topLevelItem(1)->text(1), "Alpha-num");
    EXPECT_EQ(targets->topLevelItemCount(), 30);
    targets->setCurrentItem(targets->topLevelItem(1));  // TUN:Title
    rt::test::click(d, "Assign");
    EXPECT_EQ(targets->topLevelItem(1)->text(1), "=");
    EXPECT_EQ(targets->topLevelItem(1)->text(2), "Field_1");
    fields->setCurrentItem(fields->topLevelItem(1));
    targets->setCurrentItem(targets->topLevelItem(0));  // TUN:Artist
    rt::test::click(d, "Assign");
    rt::test::click(d, "OK");
  });
  tvp::AssignImportFields(rt::Invocation::Called);
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_EQ(song(2).Title, "T");
  EXPECT_EQ(song(2).Artist, "A, B");
  EXPECT_TRUE(prompts.done());
}

}  // namespace
