/*
 * Exercises the file manager's list, its Info, Build, Pack, Release and Fix actions, and its
 * window. Tests make table files in a sandbox, run an action on a row that carries just a label,
 * then check the row's record count and file name, the prompts shown and the programs started. The
 * tables are process-wide objects, so whether one is left open or closed before an action is part
 * of a test's setup. Prompt answers are queued before the action that asks for them. A forked
 * process plays a second user where a lock must come from outside.
 */
#include <QFile>
#include <QTreeWidget>
#include <unistd.h>

#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/Modal.h"
#include "tools/FileManager.h"
#include "tools/MakeTPE.h"
#include "tools/tests/JobTesting.h"

namespace {

using tvp::FileAction;
using tvp::FileRow;

struct FileManager : ::testing::Test {
  void SetUp() override {
    // The import names are shared by the whole process and one test below points ImportAlbums into
    // another file, so each test starts by setting both back.
    tvp::RegisterTables();
    tvp::SetImportAlbumsName(QString());
    tvp::SetImportSongsName(QString());
  }
  // GoogleTest calls this before it destroys the fixture's members, so the tables are closed while
  // box still exists.
  void TearDown() override { tvp::test::closeAllTables(); }

  // Makes the table's file with n records (songs, albums or media) and leaves it closed.
  static void fill(rt::Table& t, int n) {
    tvp::OpenDataFile(t);
    for (int i = 1; i <= n; ++i) {
      // Field 0 gets 1 to n and field 1, where the layout has one, gets "Name 1" to "Name n", so
      // no two records of a fill share a value in either.
      auto r = t.layout().make(t);
      r->set(0, rt::Value(qint64(i)));
      if (t.layout().fieldCount() > 1) r->set(1, rt::Value(QStringLiteral("Name %1").arg(i)));
      EXPECT_TRUE(t.add(*r)) << rt::errorMessage().toStdString();
    }
    t.close();
  }
  // Leaves the table's keys no longer matching their declaration.
  static void dropAnIndex(const rt::Table& t) {
    // Works on the file through a connection of its own, behind the table's back, so the table
    // object learns of the change only when it next opens. A failed ASSERT here returns from this
    // helper alone; the calling test carries on.
    auto c = rt::Connection::open(t.physicalName(), rt::Connection::Mode::ReadWrite);
    // SQLite keeps a null sql for the indexes it makes itself for UNIQUE and PRIMARY KEY, and
    // those cannot be dropped, so the query passes over them.
    rt::Statement names(*c, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL LIMIT 1");
    ASSERT_TRUE(names.step());
    const QString index = names.text(0);
    // The SELECT is still in progress after one step, and SQLite refuses to drop an index while a
    // statement is reading. The name has to be taken out before this reset.
    sqlite3_reset(names.get());
    ASSERT_TRUE(c->exec("DROP INDEX \"" + index + "\""));
  }
  // What Build, Pack and Release say when they cannot have the file to themselves.
  static QString refusal(const QString& error) {
    return "This option requires exclusive file access.\nPlease ensure no other users are in the system. \n"
           "An error occured trying to open the file : Error " + error;
  }
  // Sets the label alone. A count still at "?" after an action is how the tests tell that the row
  // was not counted.
  static FileRow row(const QString& label) {
    FileRow r;
    r.label = label;
    return r;
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
};

TEST_F(FileManager, ListsThirteenTablesByDescriptionAndActsOnTheTaggedOrTheHighlightedRow) {
  tvp::FileManagerList list;
  QStringList shown;
  for (const FileRow& r : list.rows()) shown << r.description + "=" + r.label;
  // Rows are ordered by description, and equal descriptions by label: Album comes before
  // ImportAlbums. The indexes used below depend on this order, 0 being AddWizard and 12 TVPTips.
  EXPECT_EQ(shown, QStringList({"Add Wizard Temporary Files=AddWizard", "Albums=Album", "Albums=ImportAlbums",
                                "Artists=Artists", "Categories=Categories", "Fonts=Fonts", "Labels=Labels",
                                "Media Tyes=Media", "Playlist Details (Songs)=PlaylistDetails",
                                "Playlist Master (Descriptions)=PlaylistMaster", "Songs=ImportSongs", "Songs=Tunavist",
                                "Tips=TVPTips"}));
  EXPECT_EQ(list.rows()[0].records, "?");
  // With nothing tagged the highlighted row is the target; once rows are tagged, the tags decide
  // and the highlight is ignored.
  EXPECT_EQ(list.targets(4), std::vector<int>({4}));
  list.tagAll();
  EXPECT_EQ(list.targets(4).size(), 13u);
  EXPECT_EQ(list.rows()[12].icon, 1);
  // Clearing the tag directly leaves the icon as it was until redrawTicks brings it into line. Row
  // 12 then drops out of the targets, which makes 11 the last.
  list.rows()[12].tag.clear();
  list.redrawTicks();
  EXPECT_EQ(list.rows()[12].icon, 0);
  EXPECT_EQ(list.targets(4).back(), 11);
  list.untagAll();
  // A highlight of -1 stands for no row, so with no tags either there is nothing to act on.
  EXPECT_EQ(list.targets(-1), std::vector<int>());
}

TEST_F(FileManager, InfoFillsTheCountAndFileNameOrTheOpenError) {
  fill(tvp::Tunavist, 3);
  fill(tvp::Media, 2);
  tvp::UseTable(tvp::Media);  // held open by the program
  // Four cases: a closed table, one already open, one whose file was never made, and a label that
  // belongs to no table. Info must leave the first closed and the second open.
  FileRow songs = row("Tunavist"), media = row("Media"), second = row("ImportAlbums"), none = row("Nothing");
  for (FileRow* r : {&songs, &media, &second, &none}) tvp::RunFileAction(FileAction::Info, *r);
  EXPECT_EQ(songs.records, "3");
  EXPECT_EQ(songs.file, box.path("tvpdata.tps"));
  EXPECT_FALSE(tvp::Tunavist.isOpen());
  EXPECT_EQ(media.records, "2");
  EXPECT_EQ(media.file, box.path("tvpmedia.tps"));
  EXPECT_TRUE(tvp::Media.isOpen());
  EXPECT_EQ(second.records, "?");
  EXPECT_EQ(second.file, "Error : File Not Found");
  EXPECT_EQ(none.records, "?");
  EXPECT_EQ(none.file, "");
}

TEST_F(FileManager, BuildPackAndReleaseNeedTheFileToThemselves) {
  fill(tvp::Tunavist, 1);
  fill(tvp::Album, 2);
  tvp::UseTable(tvp::Tunavist);
  for (FileAction action : {FileAction::Build, FileAction::Pack, FileAction::Release}) {
    // One answer per round is enough, because only the held row prompts. Labels has no file and is
    // passed over silently.
    prompts.answer(rt::ButtonOk);
    FileRow held = row("Tunavist"), free = row("Album"), missing = row("Labels");
    for (FileRow* r : {&held, &free, &missing}) tvp::RunFileAction(action, *r);
    EXPECT_EQ(held.records, "?");
    EXPECT_EQ(free.records, "2");
    EXPECT_EQ(missing.records, "?");
    EXPECT_FALSE(tvp::Album.isOpen());
    EXPECT_TRUE(tvp::Tunavist.isOpen());
  }
  // Three actions times one held row.
  ASSERT_EQ(prompts.shown().size(), 3u);
  for (const auto& shown : prompts.shown()) {
    EXPECT_EQ(shown.caption, "File Access Error");
    EXPECT_EQ(shown.text, refusal("File Already Open"));
  }
  EXPECT_FALSE(QFile::exists(box.path("tvplabel.tps")));
}

// Another station: a process of its own that opens a table and keeps it open until it is told to close it,
// and then goes on (a station that closed the table, not one that went).
class OtherStation {
 public:
  // The child reports through said_ and takes its order through told_. The parent's read blocks
  // until the child has tried to open the table, so open_ is settled when the constructor returns.
  // The table must be closed before this runs, since an SQLite connection must not be carried
  // across a fork.
  explicit OtherStation(rt::Table& t) {
    if (::pipe(said_) != 0 || ::pipe(told_) != 0) return;
    process_ = ::fork();
    if (process_ == 0) {
      char c = t.open() ? 'o' : 'n';
      // Leaves with _exit so that the child does not run the exit handlers and static destructors
      // it inherited from the test program.
      if (::write(said_[1], &c, 1) != 1 || ::read(told_[0], &c, 1) != 1) ::_exit(1);
      t.close();
      c = 'c';
      if (::write(said_[1], &c, 1) != 1) ::_exit(1);
      // pause returns after a handled signal, hence the loop; the child ends only when it is
      // killed.
      for (;;) ::pause();
    }
    char c = 0;
    open_ = ::read(said_[0], &c, 1) == 1 && c == 'o';
  }
  ~OtherStation() {
    // The child never ends by itself. Both ends of both pipes stayed open in the parent, so all
    // four are closed here.
    rt::test::killProcess(process_);
    for (int fd : {said_[0], said_[1], told_[0], told_[1]}) ::close(fd);
  }
  bool hasItOpen() const { return open_; }
  void closeIt() {
    // The child overwrites this byte without looking at it; its arrival is the order. Waiting for
    // 'c' means the table is closed before the test goes on, and open_ stays true if the exchange
    // fails.
    char c = 'x';
    open_ = !(::write(told_[1], &c, 1) == 1 && ::read(said_[0], &c, 1) == 1 && c == 'c');
  }

 private:
  int said_[2] = {-1, -1}, told_[2] = {-1, -1};
  pid_t process_ = -1;
  bool open_ = false;
};

// While another station has the albums open, Build, Pack and Release are each refused with the exclusive-access
// message; once it has closed them, Build and Pack go ahead.
TEST_F(FileManager, BuildPackAndReleaseWaitForAnotherStationToCloseTheTable) {
  fill(tvp::Album, 2);
  OtherStation station(tvp::Album);
  ASSERT_TRUE(station.hasItOpen());
  for (FileAction action : {FileAction::Build, FileAction::Pack, FileAction::Release}) {
    prompts.answer(rt::ButtonOk);
    FileRow albums = row("Album");
    tvp::RunFileAction(action, albums);
    EXPECT_EQ(albums.records, "?");
    EXPECT_FALSE(tvp::Album.isOpen());
  }
  // Keys that no longer match, which Build rebuilds without opening the table, do not pass it by.
  dropAnIndex(tvp::Album);
  prompts.answer(rt::ButtonOk);
  FileRow repair = row("Album");
  tvp::RunFileAction(FileAction::Build, repair);
  EXPECT_EQ(repair.records, "?");
  // Three refusals from the loop and one from the repair. The error differs from "File Already
  // Open", which is given when this same process holds the table.
  ASSERT_EQ(prompts.shown().size(), 4u);
  for (const auto& shown : prompts.shown()) {
    EXPECT_EQ(shown.caption, "File Access Error");
    EXPECT_EQ(shown.text, refusal("File Is Already Locked"));
  }

  station.closeIt();
  ASSERT_FALSE(station.hasItOpen());
  for (FileAction action : {FileAction::Build, FileAction::Pack}) {
    FileRow albums = row("Album");
    tvp::RunFileAction(action, albums);
    EXPECT_EQ(albums.records, "2");
  }
  // Still four, so neither action prompted after the other station closed the table.
  EXPECT_EQ(prompts.shown().size(), 4u);
  // An open with an index missing fails with KeysInvalid, as the next test shows, so success here
  // means the dropped index is back.
  EXPECT_TRUE(tvp::Album.open()) << "the keys rebuilt";
}

TEST_F(FileManager, BuildRepairsKeysThatNoLongerMatchButReleaseRefusesSuchAFile) {
  fill(tvp::Album, 2);
  dropAnIndex(tvp::Album);
  ASSERT_FALSE(tvp::Album.open());
  ASSERT_EQ(rt::errorCode(), rt::err::KeysInvalid);

  prompts.answer(rt::ButtonOk);
  FileRow release = row("Album");
  tvp::RunFileAction(FileAction::Release, release);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.endsWith("Error Invalid Key File"));
  EXPECT_EQ(release.records, "?");

  FileRow build = row("Album");
  tvp::RunFileAction(FileAction::Build, build);
  EXPECT_EQ(build.records, "2");
  EXPECT_FALSE(tvp::Album.isOpen());
  EXPECT_TRUE(tvp::Album.open());
  EXPECT_EQ(tvp::Album.send("FULLBUILD"), "off");
}

TEST_F(FileManager, FixStartsTheRepairProgramOncePerTableWithoutWaiting) {
  rt::test::ScriptedProcesses programs;
  // Makes tpsfix available to start; without this, Fix reports that it was not found.
  programs.program("tpsfix");
  fill(tvp::Tunavist, 1);
  fill(tvp::Album, 1);
  fill(tvp::Media, 1);
  tvp::UseTable(tvp::Media);  // Fix does not open the table
  FileRow songs = row("Tunavist"), albums = row("Album"), media = row("Media");
  // The trailing blanks must not reach the command line: "pw  " becomes "?pw" in the arguments,
  // while a row with no owner gives a bare "?".
  albums.owner = "pw  ";
  for (FileRow* r : {&songs, &albums, &media}) tvp::RunFileAction(FileAction::Fix, *r);
  ASSERT_EQ(programs.starts().size(), 3u);
  EXPECT_EQ(programs.starts()[0].arguments, QStringList({"tvpdata.tps?", "?", "/E:tvpdata.tpe?", "/K"}));
  EXPECT_EQ(programs.starts()[1].arguments, QStringList({"tvpalbum.tps?pw", "?pw", "/E:tvpalbum.tpe?pw", "/K"}));
  EXPECT_EQ(programs.starts()[2].arguments, QStringList({"tvpmedia.tps?", "?", "/E:tvpmedia.tpe?", "/K"}));
  for (const auto& s : programs.starts()) {
    EXPECT_EQ(s.program, "tpsfix");
    EXPECT_FALSE(s.waited);
  }
  // The example is an empty data file of the table's structure.
  rt::Table example("Tunavist", "TUN", "tvpdata.tpe", tvp::Tunavist.version(), tvp::Tunavist.layout());
  ASSERT_TRUE(example.open()) << rt::errorMessage().toStdString();
  EXPECT_EQ(example.records(), 0);
  EXPECT_EQ(songs.records, "?");
}

TEST_F(FileManager, FixRefusesFilesItCannotMakeAnExampleFor) {
  rt::test::ScriptedProcesses programs;
  box.writeFile("tvpfont.tps", "not a data file");
  fill(tvp::Album, 1);
  prompts.answer(rt::ButtonOk).answer(rt::ButtonOk).answer(rt::ButtonOk);
  // Each label fails at a different stage: Labels has no file, Fonts has one that is not a data
  // file, and Album is sound but tpsfix was not set up as a program. The texts below follow this
  // order.
  for (const char* label : {"Labels", "Fonts", "Album"}) {
    FileRow r = row(label);
    tvp::RunFileAction(FileAction::Fix, r);
  }
  const QStringList texts{prompts.shown()[0].text, prompts.shown()[1].text, prompts.shown()[2].text};
  EXPECT_EQ(texts, QStringList({"Unable to create TPE Example file.", "Not a TOPSPEED file.", "tpsfix was not found."}));
  EXPECT_EQ(prompts.shown()[0].icon, rt::Icon::Information);
  EXPECT_EQ(prompts.shown()[1].caption, "Error");
  // The failed attempt to start tpsfix for Album is recorded too; the other two rows never got
  // that far.
  EXPECT_EQ(programs.starts().size(), 1u);
  EXPECT_FALSE(QFile::exists(box.path("tvpalbum.tpe"))) << "made for a repair program that did not start";
}

TEST_F(FileManager, FixAsksBeforeWorkingOnATableInsideAFileOfSeveral) {
  rt::test::ScriptedProcesses programs;
  programs.program("tpsfix");
  // The part before the separator names the file and the part after it the table, so the program
  // is later given second.tps and second.tpe with no mention of albums.
  tvp::SetImportAlbumsName("second\\!albums");
  ASSERT_TRUE(tvp::ImportAlbums.create());
  // The same row is run twice: No must start nothing, and Yes lets the repair go ahead.
  prompts.answer(rt::ButtonNo).answer(rt::ButtonYes);
  FileRow r = row("ImportAlbums");
  tvp::RunFileAction(FileAction::Fix, r);
  EXPECT_TRUE(programs.starts().empty());
  tvp::RunFileAction(FileAction::Fix, r);
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Warning");
  EXPECT_EQ(prompts.shown()[0].defaultButton, rt::ButtonNo);
  EXPECT_TRUE(prompts.shown()[0].text.startsWith("This is a multi-table TPS file."));
  ASSERT_EQ(programs.starts().size(), 1u);
  EXPECT_EQ(programs.starts()[0].arguments, QStringList({"second.tps?", "?", "/E:second.tpe?", "/K"}));
  EXPECT_TRUE(QFile::exists(box.path("second.tpe")));
}

TEST_F(FileManager, TheWindowRunsAnActionOverTheHighlightedOrEveryTaggedRowAndKeepsItsColumns) {
  fill(tvp::Tunavist, 4);
  auto text = [](QDialog* d, int row, int column) {
    return d->findChild<QTreeWidget*>("ListQueue")->topLevelItem(row)->text(column);
  };
  // The callback has to be registered first, because the call that shows the window does not
  // return until Done is clicked.
  rt::test::onNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "File Manager");
    EXPECT_EQ(d->findChild<QTreeWidget*>("ListQueue")->topLevelItemCount(), 13);
    // Nothing is tagged yet, so Info reaches only the highlighted first row, which has no file;
    // the songs in row 11 keep their "?" until TagAll.
    rt::test::click(d, "Info");
    EXPECT_EQ(text(d, 0, 3), "Error : File Not Found");
    EXPECT_EQ(text(d, 11, 2), "?");
    rt::test::click(d, "TagAll");
    rt::test::click(d, "Info");
    EXPECT_EQ(text(d, 11, 1), "Songs");
    EXPECT_EQ(text(d, 11, 2), "4");
    EXPECT_EQ(text(d, 11, 3), box.path("tvpdata.tps"));
    d->findChild<QTreeWidget*>("ListQueue")->setColumnWidth(1, 400);
    rt::test::click(d, "Done");
  });
  // The qualifier is needed: inside a test body plain FileManager names the fixture.
  tvp::FileManager();
  // Zero means the callback ran. Otherwise its checks would have been skipped without a failure.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  const QString saved = rt::Ini::get("FileManager", "SRCF?ListQueue", {}, ".\\POSITION.INI");
  EXPECT_FALSE(saved.isEmpty());
  EXPECT_FALSE(rt::Ini::get("FileManager", "SRCFOriginal?ListQueue", {}, ".\\POSITION.INI").isEmpty());

  int width = 0;
  rt::test::onNextModal([&](QDialog* d) {
    // Read while the window is up. If the callback never ran, width would stay 0 and fail the
    // check, which accepts 392 to 408.
    width = d->findChild<QTreeWidget*>("ListQueue")->columnWidth(1);
    rt::test::click(d, "Done");
  });
  tvp::FileManager();
  EXPECT_NEAR(width, 400, 8);
}

}  // namespace
