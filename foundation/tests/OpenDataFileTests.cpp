/*
 * Checks how OpenDataFile ends for different kinds of trouble with a file: it recovers quietly,
 * recovers after a question, or warns and halts with rt::Halted. The first tests inject error
 * codes into a table, mostly through the shared runner expectOpenAsTheCaseSays; later ones make
 * real trouble with damaged key pages, a full disk and foreign files. Scripted prompts give the
 * user's answers and record the messages, which are compared with the expected ones. Tables are
 * registered before they are opened, and the files go into a scratch directory.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "foundation/LineFiles.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/WriteEventLog.h"
#include "foundation/tests/OpenCases.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/FullDisk.h"
#include "runtime/testsupport/PageDamage.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/values/Paths.h"
#include "runtime/view/View.h"

namespace {

using Op = rt::Table::Op;
using tvp::test::OpenCase;

// Each row gives the file's presence, the injected failures as operation, code and number of
// times, the answers, the captions and the halt text. With 32 injected once, the first open fails
// and the second succeeds without a message; injected twice, it uses up the second try too and the
// program halts. Code 5 halts after a single failure.
const OpenCase kCases[] = {
    {"locked once: recovered", true, {{Op::Open, 32, 1}}, {}, {}, nullptr},
    {"locked twice", true, {{Op::Open, 32, 2}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"},
    {"missing: created", false, {}, {}, {}, nullptr},
    {"missing, creation fails", false, {{Op::Create, 90, 1}}, {rt::ButtonOk}, {"File Creation Error"}, "File Creation Error!"},
    {"missing, created file does not open", false, {{Op::Open, 2, 2}, {Op::Open, 36, 1}}, {rt::ButtonOk},
     {"File Creation Error"}, "File Creation Error!"},
    {"keys invalid: rebuilt", true, {{Op::Open, 46, 1}}, {rt::ButtonYes}, {"Invalid Key"}, nullptr},
    {"keys invalid: no rebuild", true, {{Op::Open, 46, 1}}, {rt::ButtonNo}, {"Invalid Key"}, "Invalid Key!"},
    {"keys invalid, rebuild fails", true, {{Op::Open, 46, 1}, {Op::Rebuild, 90, 1}}, {rt::ButtonYes, rt::ButtonOk},
     {"Invalid Key", "Key Rebuild Error"}, "Error Rebuilding Key!"},
    {"layout differs: upgraded", true, {{Op::Open, 47, 1}}, {}, {}, nullptr},
    {"layout differs after upgrade", true, {{Op::Open, 47, 2}}, {rt::ButtonOk}, {"Invalid File"}, "Invalid File!"},
    {"upgrade fails", true, {{Op::Open, 47, 1}, {Op::Upgrade, 47, 1}, {Op::Open, 47, 1}}, {rt::ButtonOk}, {"Invalid File"},
     "Invalid File!"},
    {"invalid data file: upgraded", true, {{Op::Open, 36, 1}}, {}, {}, nullptr},
    {"invalid key length twice", true, {{Op::Open, 88, 2}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"},
    {"file-system error twice", true, {{Op::Open, 90, 2}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"},
    {"any other error: no second try", true, {{Op::Open, 5, 1}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"},
};

TEST(OpenDataFile, FollowsTheFailureTableForEveryInjectedError) {
  tvp::RegisterTables();
  for (const OpenCase& c : kCases) tvp::test::expectOpenAsTheCaseSays(tvp::Album, c, [] { tvp::OpenDataFile(tvp::Album); });
}

// The designer never converts a file, the report printing program only through the upgrade library's
// open, and a program may forbid creating a missing file.
TEST(OpenDataFile, TheRulesDecideWhetherAFileIsConvertedOrCreated) {
  tvp::RegisterTables();
  using tvp::Conversion;
  // Under Never a 47 is reported and not upgraded, though a missing file is still created.
  const tvp::OpenRules never{rt::SharedAccess, Conversion::Never};
  // Under ByOpen a 47 is converted quietly, but a 36 halts with Disk Error, where the default
  // rules upgrade the file.
  const tvp::OpenRules byOpen{rt::SharedAccess, Conversion::ByOpen};
  const tvp::OpenRules noCreation{rt::SharedAccess, Conversion::ByOpen, false};
  const struct {
    tvp::OpenRules rules;
    OpenCase c;
  } cases[] = {
      {never, {"never: layout differs", true, {{Op::Open, 47, 1}}, {rt::ButtonOk}, {"Invalid File"}, "Invalid File!"}},
      {never, {"never: invalid data file", true, {{Op::Open, 36, 1}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"}},
      {never, {"never: missing is created", false, {}, {}, {}, nullptr}},
      {byOpen, {"by open: layout differs", true, {{Op::Open, 47, 1}}, {}, {}, nullptr}},
      {byOpen, {"by open: conversion fails", true, {{Op::Open, 47, 1}, {Op::Upgrade, 47, 1}}, {rt::ButtonOk},
                {"Invalid File"}, "Invalid File!"}},
      {byOpen, {"by open: invalid data file", true, {{Op::Open, 36, 1}}, {rt::ButtonOk}, {"File Access Error"}, "Disk Error"}},
      {noCreation, {"no creation: missing", false, {}, {rt::ButtonOk}, {"File Creation Error"}, "File Creation Error!"}},
      {noCreation, {"no creation: present", true, {}, {}, {}, nullptr}},
  };
  for (const auto& [rules, c] : cases)
    tvp::test::expectOpenAsTheCaseSays(tvp::Album, c, [&rules = rules] { tvp::OpenDataFile(tvp::Album, rules); });
}

TEST(OpenDataFile, WarningsNameTheFileAndTheDriversError) {
  rt::test::Sandbox box;
  tvp::RegisterTables();
  ASSERT_TRUE(tvp::Tunavist.create());
  // The file exists, so the failure comes from the injection alone, and two of them use up the
  // second try. The message must quote the driver's own text and code, 28, and not the table's
  // code 90.
  tvp::Tunavist.inject(Op::Open, rt::StoreError{90, rt::errorText(90), "28", "No space left on device", {}, {}}, 2);
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  EXPECT_THROW(tvp::OpenDataFile(tvp::Tunavist), rt::Halted);
  ASSERT_FALSE(prompts.shown().empty());
  EXPECT_EQ(prompts.shown()[0].text,
            "File (" + box.path("tvpdata.tps") + ") could not be opened.  Error: No space left on device (28).");
}

// A key damaged where the open looks (its top and its edges) is found at open; one damaged deeper by the
// first read that meets it, through a cursor or a list's view. Either way warning 2 asks, Yes rebuilds the
// keys and the work goes on with every song; No ends the program.
TEST(OpenDataFile, DamagedKeysAreOfferedForRebuildAtOpenOrByTheReadThatMeetsThem) {
  tvp::RegisterTables();
  // Enough songs for the key to have pages below its top; damagePages must report at least one
  // page hit.
  constexpr int kSongs = 3000;
  // Names where the damage is met. Open has no branch of its own: after the open has had the key
  // rebuilt, the songs are read through the view.
  enum Reader { Open, Cursor, View };
  const struct {
    const char* name;
    rt::test::Pages pages;
    Reader reader;
    int answer;
    const char* halt;
  } cases[] = {
      {"top of a key, found at open", rt::test::Pages::Root, Open, rt::ButtonYes, nullptr},
      {"inside a key, met by a cursor", rt::test::Pages::Inner, Cursor, rt::ButtonYes, nullptr},
      {"inside a key, met by a list", rt::test::Pages::Inner, View, rt::ButtonYes, nullptr},
      {"inside a key, rebuild refused", rt::test::Pages::Inner, View, rt::ButtonNo, "Invalid Key!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    rt::test::ScriptedPrompts prompts;
    tvp::OpenDataFile(tvp::Tunavist);
    {
      rt::WriteTransaction write({&tvp::Tunavist});
      ASSERT_TRUE(write.begun());
      for (int i = 1; i <= kSongs; ++i) {
        tvp::TunavistRecord s;
        s.ID = i;
        // Zeros pad the number to five digits so that text order equals number order: Artist 00002
        // comes before Artist 00010, while Artist 10 would sort before Artist 2. Reading by artist
        // therefore gives the IDs 1, 2, 3 and so on.
        s.Artist = QStringLiteral("Artist %1").arg(i, 5, 10, QLatin1Char('0'));
        s.Title = QStringLiteral("Title %1").arg(i);
        ASSERT_TRUE(tvp::Tunavist.add(s));
      }
      ASSERT_TRUE(write.commit());
    }
    tvp::Tunavist.close();
    ASSERT_GT(rt::test::damagePages(box.path("tvpdata.tps"), "records_SongsByArtist", c.pages), 0);

    prompts.answer(c.answer);
    // Each song read must have the next ID, so a rebuild in the middle of reading may neither skip
    // nor repeat one.
    int read = 0;
    try {
      tvp::OpenDataFile(tvp::Tunavist);
      tvp::TunavistRecord s;
      if (c.reader == Cursor) {
        rt::Cursor cursor(tvp::Tunavist, tvp::TunavistRecord::SongsByArtist);
        cursor.setStart();
        while (cursor.next(s)) ASSERT_EQ(s.ID, ++read);
      } else {
        rt::View view(tvp::Tunavist, s);
        view.setKey(tvp::TunavistRecord::SongsByArtist);
        ASSERT_TRUE(view.open());
        while (view.next()) ASSERT_EQ(s.ID, ++read);
      }
      // The loop would also end on an error, so NoRecord shows that it reached the end.
      EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
    } catch (const rt::Halted& h) {
      EXPECT_EQ(h.text, c.halt ? c.halt : "");
    }
    tvp::Tunavist.close();
    // After a No the halt cuts the reading short. Without a halt all 3000 would be read, and the
    // check would fail.
    if (c.halt)
      EXPECT_LT(read, kSongs);
    else
      EXPECT_EQ(read, kSongs);
    QStringList messages;
    for (const auto& shown : prompts.shown())
      if (shown.kind == "message") messages << shown.caption + ": " + shown.text;
    // An exact list: the question comes up once, with no second one after the rebuild.
    EXPECT_EQ(messages, QStringList{"Invalid Key: " + box.path("tvpdata.tps") +
                                    " key file is invalid.  Do you want to rebuild the key?"});
  }
}

TEST(OpenDataFile, AMissingEventLogIsCreated) {
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  tvp::OpenDataFile(tvp::EventLog());
  tvp::EventLogRecord e;
  e.LogDate = "DEC 14,2026";
  e.LogTime = "10:00";
  e.LogLabel = "Start";
  e.LogData = "text";
  ASSERT_TRUE(tvp::EventLog().append(e.line()));
  tvp::EventLog().close();
  const QByteArray log = box.readFile("TVPEvent.LOG");
  // A line is 102 characters and two bytes of line end.
  EXPECT_EQ(log.size(), 102 + 2);
  EXPECT_TRUE(log.startsWith("DEC 14,2026 10:00     Start"));
}

QStringList messageCaptions(const rt::test::ScriptedPrompts& prompts) {
  QStringList captions;
  for (const auto& s : prompts.shown())
    if (s.kind == "message") captions << s.caption;
  return captions;
}

// Every table's file whose creation the disk refused: the program ends with the creation error, leaving
// nothing that the next open would take for a damaged file, and once there is room the next open makes
// the file, whichever program opens it. The event log made on the full disk takes its lines then too.
TEST(OpenDataFile, EveryFileWhoseCreationTheDiskRefusedIsMadeByTheNextOpenOnceThereIsRoom) {
  rt::test::Sandbox box;
  tvp::RegisterTables();
  rt::test::FullDisk::eachKind(box.path("disk"), [&](rt::test::FullDisk& disk) {
    rt::Paths::setDataDir(disk.directory());
    // Both import tables have a settable file name. They are moved to the test's disk, with a
    // prefix that keeps them apart from tvpalbum.tps and tvpdata.tps in the same directory, and
    // the old names are put back at the end.
    const QString importAlbums = tvp::ImportAlbums.fileName(), importSongs = tvp::ImportSongs.fileName();
    tvp::SetImportAlbumsName(disk.directory() + "/other-tvpalbum.tps");
    tvp::SetImportSongsName(disk.directory() + "/other-tvpdata.tps");
    using tvp::Conversion;
    const struct {
      const char* program;
      tvp::OpenRules rules;
    } programs[] = {{"main program", {}},
                    {"report program", {rt::SharedAccess, Conversion::ByOpen}},
                    {"designer", {rt::SharedAccess, Conversion::Never}}};
    for (const auto& [program, rules] : programs) {
      SCOPED_TRACE(program);
      for (rt::Table* t : tvp::AllTables()) {
        SCOPED_TRACE(t->label().toStdString());
        disk.fill();
        {
          rt::test::ScriptedPrompts prompts;
          prompts.answer(rt::ButtonOk);
          EXPECT_THROW(tvp::OpenDataFile(*t, rules), rt::Halted);
          EXPECT_EQ(messageCaptions(prompts), QStringList{"File Creation Error"});
        }
        disk.makeRoom();
        // A half-made file left here would be taken by the next open for an existing one; hidden
        // files are listed as well.
        EXPECT_EQ(QDir(disk.directory()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "nothing stays";
        // No answers are queued, so creating the file now must not ask anything.
        rt::test::ScriptedPrompts quiet;
        tvp::OpenDataFile(*t, rules);
        EXPECT_TRUE(t->isOpen());
        EXPECT_EQ(t->records(), 0);
        t->close();
        QFile::remove(t->physicalName());
        // The presence file beside the data file goes too, or the next table's check for an empty
        // directory could find it.
        QFile::remove(rt::StationPresence::nameFor(t->physicalName()));
      }
    }
    tvp::SetImportAlbumsName(importAlbums);
    tvp::SetImportSongsName(importSongs);

    rt::test::ScriptedPrompts quiet;
    tvp::AppSettings.UseLog = 1;
    disk.fill();
    tvp::WriteEventLog("Refused", "no room");
    disk.makeRoom();
    tvp::WriteEventLog("Written", "room");
    tvp::EventLog().close();
    tvp::AppSettings.UseLog = 0;
    QFile log(disk.directory() + "/TVPEvent.LOG");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // The refused line may or may not be there, so at least one line of 104 bytes is required, and
    // the size must be a multiple of 104: no cut line may remain before the later one.
    ASSERT_GE(lines.size(), 102 + 2);
    EXPECT_EQ(lines.size() % (102 + 2), 0) << "whole lines";
    // The last 104 bytes are the last line, and its label starts at offset 22: 11 for the date, a
    // blank, 10 for the time.
    EXPECT_EQ(lines.right(102 + 2).mid(22, 30).trimmed(), "Written");
    EXPECT_TRUE(quiet.shown().empty());
  });
}

// A file the program did not make is never made afresh in its place: an empty one, a damaged one, and one
// with the start of a data file and no more are reported as they were, and left as they are.
TEST(OpenDataFile, AnEmptyOrDamagedFileOfSomeoneElseIsReportedAndLeftAsItIs) {
  tvp::RegisterTables();
  const struct {
    const char* name;
    // In the last case the length 16 keeps the zero that ends the text. With the 84 zeros it makes
    // 100 bytes, the length of a SQLite header, with nothing after it.
    QByteArray bytes;
  } cases[] = {{"empty", QByteArray()},
               {"damaged", QByteArray(5000, 'x')},
               {"a data file's start only", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox box;
    box.writeFile("tvpplist.tps", c.bytes);
    rt::test::ScriptedPrompts prompts;
    prompts.answer(rt::ButtonOk);
    try {
      tvp::OpenDataFile(tvp::PlaylistMaster);
      ADD_FAILURE() << "the file was taken";
    } catch (const rt::Halted& h) {
      EXPECT_EQ(h.text, "Disk Error");
    }
    // File Access Error, not File Creation Error: an existing file counts as present even when it
    // is empty.
    EXPECT_EQ(messageCaptions(prompts), QStringList{"File Access Error"});
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown()[0].text.startsWith("File (" + box.path("tvpplist.tps") + ") could not be opened."))
        << prompts.shown()[0].text.toStdString();
    EXPECT_EQ(box.readFile("tvpplist.tps"), c.bytes);
    EXPECT_FALSE(tvp::PlaylistMaster.isOpen());
  }
}

}  // namespace
