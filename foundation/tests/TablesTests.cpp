/*
 * Checks how the catalogue's tables are declared and how they open, store, order and close: record
 * sizes, name lookup, keys, use counts, buffers for each logical thread, the owner password and
 * the conversion of an older file. Tests that work with files use the Catalogue fixture, which
 * registers the tables in a sandbox of their own and closes them afterwards. That matters because
 * the tables are global objects, so an open table or a leftover use count would carry into the
 * next test. The CatalogueTables tests look only at declarations and names and open no table.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

#include "foundation/CatalogueNames.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Upgrade.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/UnknownName.h"

namespace {

// Closes each table however many users it has, then sets the counts to 0 to match, even after a
// test stopped halfway. Configuration is passed over for the count, as the tests open and close it
// directly and not through UseTable.
void closeAll() {
  for (rt::Table* t : tvp::AllTables()) {
    t->close();
    if (t != &tvp::Configuration) tvp::FileUseCount(*t) = 0;
  }
}

// The members exist before SetUp and outlast TearDown, so the tables are registered and closed
// while the sandbox directory is there.
struct Catalogue : ::testing::Test {
  void SetUp() override { tvp::RegisterTables(); }
  void TearDown() override { closeAll(); }
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;  // no prompt is expected unless a test scripts one
};

TEST(CatalogueTables, RecordSizesAndVersionsAreTheDeclaredOnes) {
  // Size and version describe the files already on disk, so a change to a record that alters
  // either one shows up here. The import tables repeat the figures of the tables they mirror: 796
  // and 4 for albums, 797 and 8 for songs.
  struct Row {
    const rt::Table* table;
    int size;
    int version;
  } rows[] = {{&tvp::Tunavist, 797, 8},      {&tvp::Album, 796, 4},          {&tvp::Categories, 36, 1},
              {&tvp::Media, 20, 1},          {&tvp::Artists, 54, 0},         {&tvp::Configuration, 120, 1},
              {&tvp::PlaylistMaster, 38, 1}, {&tvp::PlaylistDetails, 65, 2}, {&tvp::Labels, 622, 2},
              {&tvp::Fonts, 134, 1},         {&tvp::AddWizard, 113, 2},      {&tvp::TVPTips, 1028, 0},
              {&tvp::ImportAlbums, 796, 4},  {&tvp::ImportSongs, 797, 8}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.table->layout().recordSize(), r.size) << r.table->label().toStdString();
    EXPECT_EQ(r.table->version(), r.version) << r.table->label().toStdString();
  }
  EXPECT_EQ(tvp::AllTables().size(), 14u);
  EXPECT_EQ(tvp::Tunavist.field("TUN:Notes"), 32);
  // An import table shares the record type of its main table but has a prefix of its own, so field
  // 0 reads IS:Artist here.
  EXPECT_EQ(tvp::ImportSongs.fieldName(0), "IS:Artist");
  EXPECT_EQ(tvp::ImportAlbums.keyName(tvp::AlbumRecord::KeyAlbum), "IA:KeyAlbum");
  // Tables are found by prefix in either letter case.
  EXPECT_EQ(tvp::TableNamed("pla"), &tvp::PlaylistDetails);
}

// A name of the program's own resolves to its table and field or fails loudly; a definition's names are
// checked field by field, key by key, and in a filter only where the prefix is a table's (the rest are
// a procedure's variables).
TEST(CatalogueTables, NamesOfTheProgramsOwnResolveOrAreReportedAsUndeclared) {
  const tvp::NamedField artist = tvp::FieldNamed(QStringLiteral("cat:category"));
  EXPECT_EQ(artist.table, &tvp::Categories);
  EXPECT_EQ(artist.field, 1);
  // In turn: a misspelt field, an unknown prefix, no prefix, nothing at all, and a name with a
  // good prefix that is no field.
  for (const char* bad : {"TUN:Artst", "TUX:Artist", "Artist", "", "TUN:SongsByArtist"})
    EXPECT_THROW(tvp::FieldNamed(QString::fromLatin1(bad)), rt::UnknownName) << bad;

  using Kind = rt::NameUse::Kind;
  // undeclared lists the names expected back, empty when all resolve. The kind matters: ALB:Album
  // is a field, so it is reported when asked for as a key. In a filter, GLO:Side passes because
  // GLO is no table's prefix, while TUN:Medium is reported. A filter that breaks off after its
  // operator comes back whole.
  struct Case {
    Kind kind;
    const char* text;
    QStringList undeclared;
  };
  const Case cases[] = {
      {Kind::Field, "TUN:PerformanceNotes", {}},
      {Kind::Field, "PLA:Notes", {"PLA:Notes"}},
      {Kind::Field, "Notes", {"Notes"}},
      {Kind::Key, "alb:keyalbum", {}},
      {Kind::Key, "ALB:Album", {"ALB:Album"}},
      {Kind::Expression, "TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID AND GLO:Side = TUN:Side", {}},
      {Kind::Expression, "UPPER(TUN:Medium) = UPPER(MED:Media) OR ALB:Tracks > 0", {"TUN:Medium", "ALB:Tracks"}},
      {Kind::Expression, "TUN:Side = ", {"TUN:Side = "}},
  };
  for (const Case& c : cases) EXPECT_EQ(tvp::UndeclaredNames({c.kind, QString::fromLatin1(c.text)}), c.undeclared) << c.text;

  try {
    // The first name is declared, so the exception has to be about the second. It is caught by
    // hand because both the name it carries and the procedure in its message are checked.
    tvp::RequireDeclared({{Kind::Key, "TUN:KeyID"}, {Kind::Field, "TUN:Titel"}}, QStringLiteral("UpdateSong"));
    ADD_FAILURE() << "no exception";
  } catch (const rt::UnknownName& e) {
    EXPECT_EQ(e.name(), "TUN:Titel");
    EXPECT_NE(std::string(e.what()).find("UpdateSong"), std::string::npos);
  }
}

TEST_F(Catalogue, RegistrationNamesEveryTableWithTheUpgradeLibrary) {
  EXPECT_TRUE(rt::ds_DriverAdded("Tps"));
  for (rt::Table* t : tvp::AllTables()) EXPECT_TRUE(rt::ds_Registered(*t)) << t->label().toStdString();
}

TEST_F(Catalogue, EveryTableIsCreatedInAnEmptyDirectoryAndOpensAgainUnchanged) {
  // The import tables use the same file names as the main ones and therefore need another
  // directory, or two tables would share one file. One path is absolute and the other relative
  // with a backslash; both must end up under other/.
  QDir(box.dataDir()).mkpath("other");
  tvp::SetImportAlbumsName(box.dataDir() + "/other/tvpalbum.tps");
  tvp::SetImportSongsName("other\\tvpdata.tps");
  const QStringList files{"tvpdata.tps", "tvpalbum.tps", "TVPCAT.tps", "tvpmedia.tps", "TVPARTST.tps", "TVPConf.tps",
                          "tvpplist.tps", "tvppldet.tps", "tvplabel.tps", "tvpfont.tps", "TVPAdWiz.tps", "TVPTIPS.tps",
                          "other/tvpalbum.tps", "other/tvpdata.tps"};
  for (rt::Table* t : tvp::AllTables()) tvp::OpenDataFile(*t);
  closeAll();
  QHash<QString, QByteArray> first;
  for (const QString& f : files) {
    EXPECT_TRUE(QFile::exists(box.path(f))) << f.toStdString();
    // Keeps the bytes of each new file, so that the comparison at the end shows whether merely
    // opening and closing it changes anything.
    first.insert(f, box.readFile(f));
  }
  for (rt::Table* t : tvp::AllTables()) {
    tvp::OpenDataFile(*t);
    EXPECT_TRUE(t->isOpen());
    EXPECT_EQ(t->records(), 0);
  }
  tvp::OpenDataFile(tvp::Album);  // already open counts as success
  closeAll();
  for (const QString& f : files) EXPECT_EQ(box.readFile(f), first.value(f)) << f.toStdString();
  EXPECT_TRUE(prompts.shown().empty());
}

// Songs whose values differ only in case, trailing blanks, and numbers that sort differently as text.
tvp::TunavistRecord randomSong(QRandomGenerator& g, int id) {
  // A small pool on purpose: equal values come up often, so the later parts of a key get to decide
  // the order.
  static const char* words[] = {"", "abba", "ABBA", "Abba  ", "b", "B ", "zz", "Zebra", "a b", "ab"};
  auto word = [&] { return QString::fromLatin1(words[g.bounded(int(std::size(words)))]); };
  // 0 is listed twice to make empty values more frequent. 9, 10 and 100 would sort as 10, 100, 9
  // if taken as text, and 255 is the largest value that still fits the quint8 fields.
  static const int numbers[] = {0, 0, 1, 9, 10, 100, 255};
  auto number = [&] { return numbers[g.bounded(int(std::size(numbers)))]; };
  tvp::TunavistRecord s;
  s.Artist = word();
  s.Title = word();
  s.Mix = word();
  s.Album = word();
  s.Media = word();
  s.FileNumber = word();
  s.UserDefinedKeyField = word();
  s.CategoryID = number();
  s.ChartNumber = quint8(number());
  s.Side = quint8(number());
  s.TrackNumber = quint8(number());
  s.BeatsPerMinute = number();
  s.AlbumID = number();
  s.ID = id;
  return s;
}

TEST_F(Catalogue, EverySongKeyOrdersCaseBlindWithNumbersNumericallyAndLeavesOutEmptyKeys) {
  tvp::UseTable(tvp::Tunavist);
  QRandomGenerator g(7);
  std::vector<tvp::TunavistRecord> all;
  for (int id = 1; id <= 300; ++id) {
    tvp::TunavistRecord s = randomSong(g, id);
    ASSERT_TRUE(tvp::Tunavist.add(s)) << rt::errorMessage().toStdString();
    all.push_back(s);
  }
  const auto& layout = tvp::TunavistRecord::layout();
  // For each key, works out the expected order in memory from the declared key parts and compares
  // it with what a cursor on that key delivers.
  for (size_t k = 0; k < layout.keys().size(); ++k) {
    const rt::KeyDef& key = layout.keys()[k];
    // A key counts as empty only if all its parts are blank or zero; one filled part keeps the
    // record in.
    auto empty = [&](const tvp::TunavistRecord& r) {
      return std::all_of(key.parts.begin(), key.parts.end(), [&](int p) { return !r.get(p).truth(); });
    };
    std::vector<tvp::TunavistRecord> expected;
    for (const auto& s : all)
      if (!key.noEmpty() || !empty(s)) expected.push_back(s);
    // The songs are in ID order, and a stable sort keeps that order among equals. The cursor must
    // therefore return songs with equal keys in the order they were added. The first part that
    // differs decides, and later parts are not looked at.
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      for (int p : key.parts)
        if (int c = rt::compareKeyValues(a.get(p), b.get(p))) return c < 0;
      return false;
    });
    // The index of a key in the layout is also the number by which the cursor knows it.
    rt::Cursor c(tvp::Tunavist, int(k));
    c.setStart();
    QList<int> got, want;
    tvp::TunavistRecord r;
    while (c.next(r)) got << r.ID;
    for (const auto& s : expected) want << s.ID;
    EXPECT_EQ(got, want) << tvp::Tunavist.keyName(int(k)).toStdString();
  }
  tvp::ReleaseTable(tvp::Tunavist);
}

TEST_F(Catalogue, AlbumsWithoutACDIdentityAreAllStoredAndADuplicateNamesItsKey) {
  tvp::TableUse use{&tvp::Album};
  // Neither album gets a CD identifier, so both are blank there; that must not count as a
  // duplicate when the second is added.
  tvp::AlbumRecord a, b;
  a.AlbumID = 1;
  a.Artist = "Abba";
  a.Album = "Arrival";
  b.AlbumID = 2;
  b.Artist = "Abba";
  b.Album = "Voulez-Vous";
  ASSERT_TRUE(tvp::Album.add(a));
  ASSERT_TRUE(tvp::Album.add(b)) << rt::errorMessage().toStdString();
  // The copy keeps the artist "Abba" and gets a new AlbumID, so the clash comes from the title:
  // "ARRIVAL " equals "Arrival" once letter case and the trailing blank are ignored.
  tvp::AlbumRecord c = b;
  c.AlbumID = 3;
  c.Album = "ARRIVAL ";
  EXPECT_FALSE(tvp::Album.add(c));
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);
  EXPECT_EQ(rt::lastError().key, "ALB:KeyAlbum");
  EXPECT_TRUE(tvp::Album.duplicate(c, tvp::AlbumRecord::KeyArtist));
}

TEST_F(Catalogue, UseCountsOpenOnceAndCloseWithTheLastUser) {
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 0);
  tvp::UseTable(tvp::Tunavist);
  tvp::TUN().ID = 1;
  ASSERT_TRUE(tvp::Tunavist.add(tvp::TUN()));
  // A second user finds the table open: its own open would fail with 52, so none is tried.
  tvp::Tunavist.inject(rt::Table::Op::Open, rt::err::FileSystem);
  tvp::UseTable(tvp::Tunavist);
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 2);
  // Brings the count from 2 to 1, so the table has to stay open; the next release is the one that
  // closes it.
  tvp::ReleaseTable(tvp::Tunavist);
  EXPECT_TRUE(tvp::Tunavist.isOpen());
  tvp::ReleaseTable(tvp::Tunavist);
  EXPECT_FALSE(tvp::Tunavist.isOpen());
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 0);
  tvp::Tunavist.open();  // uses up the injected error
}

TEST_F(Catalogue, EachLogicalThreadHasItsOwnBuffers) {
  tvp::TUN().Artist = "frame";
  auto started = rt::Thread::create();
  {
    // Until the end of this block TUN() means the buffer of the started thread, so "list" must not
    // overwrite "frame".
    rt::Thread::Scope in(*started);
    EXPECT_TRUE(tvp::TUN().Artist.isBlank()) << "a started procedure begins with cleared buffers";
    tvp::TUN().Artist = "list";
  }
  EXPECT_EQ(tvp::TUN().Artist.text(), "frame");
  // Addresses are compared, as the lookup by table and the accessor have to give the same buffer
  // and not two with equal contents.
  EXPECT_EQ(&tvp::Buffers().of(tvp::ImportSongs), &tvp::IS());
  EXPECT_EQ(&tvp::IS().table(), &tvp::ImportSongs);
  tvp::IS() = tvp::TUN();  // a transfer copies the values; each buffer stays with its table
  EXPECT_EQ(tvp::IS().Artist.text(), "frame");
  EXPECT_EQ(&tvp::IS().table(), &tvp::ImportSongs);
  // These buffers belong to the thread that runs the tests and would otherwise keep their values
  // for the next one.
  tvp::IS().clear();
  tvp::TUN().clear();
}

TEST_F(Catalogue, ConfigurationIsStoredUnderTheOwnerPasswordOfTheSetting) {
  tvp::OpenDataFile(tvp::Configuration);
  tvp::ConfigurationRecord cf;
  cf.DataType = "Registered";
  cf.DataValue = "private value";
  ASSERT_TRUE(tvp::Configuration.add(cf));
  tvp::Configuration.close();
  // Searches the raw bytes of the file, so the value must not be stored as readable text.
  EXPECT_FALSE(box.readFile("TVPConf.tps").contains("private value"));

  rt::Ini::put("Global Settings", "ConfigurationOwner", "another", "RAVir98.INI");
  // The owner is taken from the setting at registration, so a changed setting takes effect only
  // after the tables are registered again. The same goes for its removal below.
  tvp::RegisterTables();
  EXPECT_FALSE(tvp::Configuration.open());
  EXPECT_EQ(rt::errorCode(), rt::err::InvalidFile);
  rt::Ini::remove("Global Settings", "ConfigurationOwner", "RAVir98.INI");
  tvp::RegisterTables();
  tvp::OpenDataFile(tvp::Configuration);
  cf.clear();
  // Stored as "Registered" and looked up in lower case, so the key has to ignore letter case.
  cf.DataType = "registered";
  ASSERT_TRUE(tvp::Configuration.get(cf, tvp::ConfigurationRecord::KeyDataType));
  EXPECT_EQ(cf.DataValue.text(), "private value");
}

TEST_F(Catalogue, WithoutTheOwnerPasswordTheWarningSaysWhichSettingHoldsIt) {
  tvp::Configuration.setOwner(QString());  // neither the settings nor an installation default hold it
  prompts.answer(rt::ButtonOk);
  try {
    tvp::OpenDataFile(tvp::Configuration);
    ADD_FAILURE() << "the program goes on without the owner password";
  } catch (const rt::Halted& h) {
    EXPECT_EQ(h.text, "Disk Error");
  }
  // Gives the table its owner back; the table is global, and the empty one would otherwise stay
  // for later tests.
  tvp::RegisterTables();
  ASSERT_GE(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "File Access Error");
  EXPECT_EQ(prompts.shown()[0].text, "File (" + box.path("TVPConf.tps") +
                                         ") could not be opened.  Error: No owner password: set \"ConfigurationOwner\" "
                                         "in section \"Global Settings\" of RAVir98.INI (36).");
  EXPECT_FALSE(QFile::exists(box.path("TVPConf.tps"))) << "a file made without the password could never be read";
}

TEST_F(Catalogue, AnOlderAlbumFileIsConvertedOnOpenWithItsData) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(TVP_TEST_DATA "/tvpalbum-v3.tps"), box.path("tvpalbum.tps")));
  // QFile::copy also copies the permissions, and the test data may be read-only, while the
  // conversion has to write to the file.
  QFile::setPermissions(box.path("tvpalbum.tps"), QFile::ReadOwner | QFile::WriteOwner);
  // Opens the table, which is where the conversion takes place, and releases it at the end of the
  // test.
  tvp::TableUse use{&tvp::Album};
  EXPECT_EQ(tvp::Album.records(), 3);
  tvp::AlbumRecord& alb = tvp::ALB();
  alb.AlbumID = 3;
  ASSERT_TRUE(tvp::Album.get(alb, tvp::AlbumRecord::KeyAlbumID));
  EXPECT_EQ(alb.Artist.text(), "Queen");
  EXPECT_EQ(alb.CategoryID, 3);
  EXPECT_EQ(alb.CDIdentifier.text(), "0B0C1F2A");
  EXPECT_EQ(alb.Notes.text(), "third");
  EXPECT_EQ(alb.Rating, 4);
  EXPECT_TRUE(alb.XCCD.isBlank());
  EXPECT_EQ(alb.TotalTime, 0);
  EXPECT_TRUE(prompts.shown().empty());
  // The keys the older structure lacked work on the converted data.
  rt::Cursor byCategory(tvp::Album, tvp::AlbumRecord::KeyCategory);
  byCategory.setStart();
  QStringList titles;
  while (byCategory.next(alb)) titles << alb.Album.text();
  EXPECT_EQ(titles, QStringList({"A Night at the Opera", "Arrival", "Computer World"}));
}

}  // namespace
