/*
 * Tests how a delivered file of report types replaces the installed ones. A text description is
 * written as the update file RPTNEW1.TPS, and UpdateNewReports then backs up the installed tables
 * to RPTDES1.TPB, replaces them and removes both files, returning 1. On a failure it returns 2 and
 * keeps both files, and the user is asked whether to restore. Failures are provoked by injected
 * table errors or spoiled files, and scripted prompts give the answers and record what was shown.
 */
#include <QDir>
#include <QFile>
#include <functional>

#include "designer/DesignerTexts.h"
#include "designer/ReportTypes.h"
#include "designer/tests/DesignerFixture.h"
#include "runtime/store/Connection.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/HoldingProcess.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/values/Paths.h"

namespace bandlay::test {
namespace {

// One item to a line. Details and fields become rows of their own tables, "offer 1 1-2" gives type
// 1 the fields 1 to 2, and the text after "#" is dropped. Type 3 has no detail line, so its number
// of details is 0.
const char* const Delivered =
    "type 1 Songs\n"
    "type 3 Albums\n"
    "detail 1 1 Detail\n"
    "detail 1 2 Group header\n"
    "field 1 TUN:Artist 10 31 L 0 @s50 Song artist\n"
    "field 2 ALB:Album 10 31 L 0 @s50 Album title   # comment\n"
    "offer 1 1-2\n"
    "offer 3 2\n";

// Reads one field of every record as text. The table is released again before returning, so this
// check does not itself hold a table open when the next update wants to replace it.
template <class R>
QStringList rows(rt::Table& t, const QString& field) {
  QStringList out;
  UseDesignerTable(t);
  R r(t);
  rt::Cursor c(t, 0);
  c.setStart();
  while (c.next(r)) out << r.get(field).toText();
  ReleaseDesignerTable(t);
  return out;
}

class ReportTypes : public DesignerFixture {
 protected:
  // Puts the update where UpdateNewReports looks for it. A successful update removes the file, so
  // a test that wants a second one has to deliver again.
  void deliver() {
    QString error;
    ASSERT_TRUE(WriteReportTypesFile(Delivered, rt::Paths::dataFile("RPTNEW1.TPS"), &error)) << error.toStdString();
  }
  // The installed report types before the update: one type of its own, and one paper format.
  void install() {
    UseDesignerTable(R_Types);
    R_TypesRecord t(R_Types);
    t.TypeNumber = 9;
    t.TypeName = "Old";
    ASSERT_TRUE(R_Types.add(t));
    ReleaseDesignerTable(R_Types);
    UseDesignerTable(R_Pformats);
    R_PformatsRecord p(R_Pformats);
    p.FormatName = "A4";
    ASSERT_TRUE(R_Pformats.add(p));
    ReleaseDesignerTable(R_Pformats);
  }
  QStringList types() { return rows<R_TypesRecord>(R_Types, "TypeName"); }
  bool exists(const char* name) { return QFile::exists(rt::Paths::dataFile(name)); }
};

TEST_F(ReportTypes, TheDescriptionBecomesTheUpdateTables) {
  deliver();
  ASSERT_EQ(UpdateNewReports(), 1);
  EXPECT_EQ(types(), (QStringList{"Songs", "Albums"}));
  EXPECT_EQ(rows<BonTypesRecord>(BonTypes, "DetailName"), (QStringList{"Detail", "Group header"}));
  EXPECT_EQ(rows<AllFieldsRecord>(AllFields, "UserFieldName"), (QStringList{"Song artist", "Album title"}));
  // Three rows from two offer lines: fields 1 and 2 for type 1, then field 2 for type 3.
  EXPECT_EQ(rows<FonTypesRecord>(FonTypes, "FieldNumber"), (QStringList{"1", "2", "2"}));
  EXPECT_EQ(rows<R_TypesRecord>(R_Types, "NumberOfDetails"), (QStringList{"2", "0"}));
  QString error;
  // A description with a mistake is refused with its line number, and no file is left behind that
  // could be taken for an update.
  EXPECT_FALSE(WriteReportTypesFile("type x Songs\n", sandbox.path("bad.tps"), &error));
  EXPECT_EQ(error, "line 1: type number");
  EXPECT_FALSE(exists("bad.tps"));
}

TEST_F(ReportTypes, WithoutAnUpdateNothingIsWritten) {
  rt::test::ScriptedPrompts script;
  EXPECT_EQ(UpdateNewReports(), 1);
  // Not even an empty table file may appear: without an update the call has to return before it
  // opens anything.
  EXPECT_EQ(QDir(sandbox.dataDir()).entryList(QDir::Files), QStringList());
}

// The description holds no paper formats, so the user's own A4 must survive, while the old type 9
// goes. No answer is scripted, as a successful update asks nothing.
TEST_F(ReportTypes, AnUpdateReplacesTheTypesKeepsPaperFormatsAndRemovesItself) {
  install();
  deliver();
  rt::test::ScriptedPrompts script;
  EXPECT_EQ(UpdateNewReports(), 1);
  EXPECT_EQ(types(), (QStringList{"Songs", "Albums"}));
  EXPECT_EQ(rows<R_PformatsRecord>(R_Pformats, "FormatName"), QStringList{"A4"});
  EXPECT_FALSE(exists("RPTNEW1.TPS"));
  EXPECT_FALSE(exists("RPTDES1.TPB"));
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(ReportTypes, AFailedUpdateAsksAndRestoresTheBackup) {
  for (int answer : {rt::ButtonYes, rt::ButtonNo}) {
    // A sandbox for each answer, so that the backup and update left by the first round are not
    // found by the second.
    rt::test::Sandbox own;
    install();
    deliver();
    rt::test::ScriptedPrompts script;
    script.answer(answer);
    // The types are replaced before this table is reached, so the failure comes halfway. That is
    // what makes the two answers differ: Yes brings "Old" back, No leaves the new types in place.
    BonTypes.inject(rt::Table::Op::Open, rt::err::Locked);  // another station holds a table
    EXPECT_EQ(UpdateNewReports(), 2);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, DesignerText("MsgThisImportFailed"));
    EXPECT_EQ(script.shown()[0].defaultButton, rt::ButtonYes);
    if (answer == rt::ButtonYes)
      EXPECT_EQ(types(), QStringList{"Old"});
    else
      EXPECT_EQ(types(), (QStringList{"Songs", "Albums"}));  // the pairs that worked stay replaced
    EXPECT_TRUE(rows<BonTypesRecord>(BonTypes, "DetailName").isEmpty());
    EXPECT_EQ(rows<R_PformatsRecord>(R_Pformats, "FormatName"), QStringList{"A4"});
    EXPECT_TRUE(exists("RPTNEW1.TPS"));
    EXPECT_TRUE(exists("RPTDES1.TPB"));
  }
}

TEST_F(ReportTypes, AnUpdateFileThatCannotBeReadWhollyReplacesNothing) {
  // Makes a step that runs SQL on the delivered update file, so the installed tables stay as they
  // were and just the source of the update is damaged.
  auto change = [](const char* sql) {
    return [sql](const rt::test::Sandbox&) {
      auto c = rt::Connection::open(rt::Paths::dataFile("RPTNEW1.TPS"), rt::Connection::Mode::ReadWrite);
      ASSERT_TRUE(c && c->exec(QString::fromLatin1(sql))) << sql;
    };
  };
  const struct {
    const char* what;
    std::function<void(const rt::test::Sandbox&)> spoil;
  } cases[] = {
      {"a table held by another station", [](const rt::test::Sandbox&) { I_B.inject(rt::Table::Op::Open, rt::err::Locked); }},
      {"a table missing", change("DROP TABLE BonTypes; DELETE FROM _tables WHERE name = 'BonTypes'")},
      {"a table of another structure", change("UPDATE _tables SET layout = 'other' WHERE name = 'AllFields'")},
      {"no data file at all", [](const rt::test::Sandbox& in) { in.writeFile("RPTNEW1.TPS", "not a data file"); }},
  };
  for (const auto& c : cases) {
    rt::test::Sandbox own;
    install();
    deliver();
    // Comes after deliver, since most of the cases alter the file that deliver has written.
    c.spoil(own);
    rt::test::ScriptedPrompts script;
    // The answer is No so that a restore cannot hide a replacement: if the types are still "Old",
    // nothing was written. The update must therefore be checked as a whole before the first table
    // is replaced.
    script.answer(rt::ButtonNo);
    EXPECT_EQ(UpdateNewReports(), 2) << c.what;
    ASSERT_EQ(script.shown().size(), 1u) << c.what;
    EXPECT_EQ(script.shown()[0].text, DesignerText("MsgThisImportFailed")) << c.what;
    EXPECT_EQ(types(), QStringList{"Old"}) << c.what << ": without a restore the types are still the installed ones";
    EXPECT_TRUE(exists("RPTNEW1.TPS")) << c.what;
    EXPECT_TRUE(exists("RPTDES1.TPB")) << c.what;
  }
}

// Three runs in a row. The first fails and leaves its backup, the second finds the backup, is told
// No and changes nothing, and the third is told Yes, restores and updates.
TEST_F(ReportTypes, ALeftOverBackupIsRestoredOnlyWhenTheUserWants) {
  install();
  deliver();
  {
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonNo);
    // The injected error is used up by the first run, so the third one can open the table again.
    AllFields.inject(rt::Table::Op::Open, rt::err::Locked);  // another station holds a table
    ASSERT_EQ(UpdateNewReports(), 2);
  }
  {
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonNo);
    EXPECT_EQ(UpdateNewReports(), 2);
    // A backup left over is asked about before the waiting update is tried, and with another
    // message than a failure in the current run.
    EXPECT_EQ(script.shown().at(0).text, DesignerText("MsgLastImportFailed"));
    EXPECT_EQ(script.shown().at(0).caption, "Error during import");
    EXPECT_EQ(types(), (QStringList{"Songs", "Albums"}));
  }
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonYes);
  EXPECT_EQ(UpdateNewReports(), 1);  // restored, then the update runs again and succeeds
  EXPECT_EQ(types(), (QStringList{"Songs", "Albums"}));
  EXPECT_EQ(rows<AllFieldsRecord>(AllFields, "FieldName").size(), 2);
  EXPECT_FALSE(exists("RPTDES1.TPB"));
  EXPECT_FALSE(exists("RPTNEW1.TPS"));
}

// The update and its backup go with the files of the stations the store made beside them as they were opened;
// the one of a file another station (a process of its own) still has open stays for that station, and goes with
// the next update once that station has gone.
TEST_F(ReportTypes, TheUpdateAndItsBackupTakeTheirFilesOfTheStationsWithThemUnlessAnotherStationHasThemOpen) {
  install();
  deliver();
  {
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonNo);
    AllFields.inject(rt::Table::Op::Open, rt::err::Locked);  // a failed update leaves its backup
    ASSERT_EQ(UpdateNewReports(), 2);
  }
  const QString update = rt::Paths::dataFile("RPTNEW1.TPS");
  const pid_t station = rt::test::holdingProcess([update] {
    // The table object is not deleted on purpose: it has to stay open for as long as the process
    // lives. The path names a table inside the update file, so the whole file counts as in use.
    return (new rt::Table("Other", "OTH", update + "\\!LTypes", 1, R_TypesRecord::layout()))->open(rt::ReadOnlyShared);
  });
  ASSERT_GT(station, 0);
  {
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonYes);
    EXPECT_EQ(UpdateNewReports(), 1);  // the backup restored, then the update
  }
  EXPECT_FALSE(exists("RPTDES1.TPB"));
  EXPECT_FALSE(exists("RPTDES1.TPB-stations"));
  EXPECT_FALSE(exists("RPTNEW1.TPS"));
  // The update itself is gone although the station has it open; just the file beside it that
  // records the stations stays.
  EXPECT_TRUE(exists("RPTNEW1.TPS-stations")) << "the other station has the update open";

  // With the station gone, a new update can clear away the stations file that the last one had to
  // leave.
  rt::test::killProcess(station);
  deliver();
  rt::test::ScriptedPrompts script;
  EXPECT_EQ(UpdateNewReports(), 1);
  EXPECT_FALSE(exists("RPTNEW1.TPS"));
  EXPECT_FALSE(exists("RPTNEW1.TPS-stations"));
  EXPECT_FALSE(exists("RPTDES1.TPB-stations"));
}

TEST_F(ReportTypes, AFailedBackupStopsTheUpdateBeforeAnyTableIsTouched) {
  install();
  deliver();
  // A directory with the backup's name makes writing the backup fail. As nothing could then be
  // restored, the update must stop there, leaving the types as they are and the update file for
  // another try.
  ASSERT_TRUE(QDir(sandbox.dataDir()).mkdir("RPTDES1.TPB"));  // no backup can be written there
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk);
  EXPECT_EQ(UpdateNewReports(), 2);
  EXPECT_EQ(script.shown().at(0).caption, "Error during import");
  EXPECT_TRUE(script.shown().at(0).text.contains("no backup"));
  EXPECT_EQ(types(), QStringList{"Old"});
  EXPECT_TRUE(exists("RPTNEW1.TPS"));
}

TEST_F(ReportTypes, AFailedRestoreIsReported) {
  install();
  // The file is taken for a left-over backup because it exists, and its content is first read when
  // the user agrees to restore. No update is delivered, so the failure comes from the restore
  // alone.
  sandbox.writeFile("RPTDES1.TPB", "not a data file");
  rt::test::ScriptedPrompts script;
  // The answers are used in order: Yes to the question whether to restore, then OK to the message
  // that it failed.
  script.answer(rt::ButtonYes).answer(rt::ButtonOk);
  EXPECT_EQ(UpdateNewReports(), 2);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_TRUE(script.shown()[1].text.startsWith("Could not restore backup.  Error reported: 36, "));
  EXPECT_EQ(types(), QStringList{"Old"});
}

// Starting a report is enough to install the shipped types in an empty directory, even for a
// design that does not exist. The lists and the count of 54 fields follow the shipped description,
// so a change there has to be made here too.
TEST_F(ReportTypes, AFreshDirectoryReceivesTheShippedTypesOnItsFirstReport) {
  RDREPORTSTART("Songs", "none");
  RDREPORTEND();
  const QStringList shipped = types();
  EXPECT_EQ(shipped, (QStringList{"Songs", "Covers", "Albums", "Categories", "Media", "Playlist"}));
  EXPECT_FALSE(exists("RPTNEW1.TPS"));
  EXPECT_FALSE(exists("RPTNEW1.TPS-stations"));
  const QStringList fields = rows<AllFieldsRecord>(AllFields, "FieldName");
  EXPECT_EQ(fields.size(), 54);
  for (const char* name : {"TUN:DoNotPlay", "ALB:AssociatedImage", "CAT:Category", "MED:Media", "PLD:Notes"})
    EXPECT_TRUE(fields.contains(name)) << name;
}

}  // namespace
}  // namespace bandlay::test
