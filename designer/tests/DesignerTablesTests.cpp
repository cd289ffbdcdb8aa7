/*
 * Checks how the designer's tables get their names, open, close and recover, working on files in a
 * sandbox folder. A changed file name reaches the tables only through SETRPTDESFILENAMES, and a
 * use count decides when a table opens and closes. Failures are injected into a table, and the
 * prompts they raise are answered by a script set up beforehand.
 */
#include <QFile>

#include "designer/tests/DesignerFixture.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace bandlay::test {
namespace {

class DesignerTables : public DesignerFixture {};

TEST_F(DesignerTables, NamesAreBuiltFromTheClippedInputs) {
  // The trailing blanks must not reach the built names, while the stored name keeps them, as the
  // last check shows.
  setRptDes1Name(QStringLiteral("rptdes1.tps     "));
  setLayoutfileName(QStringLiteral("sub\\r_layout.tps  "));
  SETRPTDESFILENAMES();
  EXPECT_EQ(rTypesName(), "rptdes1.tps\\!LTypes");
  EXPECT_EQ(rDesignName(), "sub\\r_layout.tps\\!Layouts");
  EXPECT_EQ(rStdDesName(), "sub\\r_layout.tps\\!StdDesign");
  EXPECT_EQ(BonTypes.sqlTable(), "BonTypes");
  EXPECT_EQ(R_Pformats.sqlTable(), "PaperFor");
  EXPECT_EQ(Contents.sqlTable(), "Contents");
  EXPECT_TRUE(Contents.physicalName().endsWith("/sub/r_layout.tps"));
  EXPECT_EQ(rptDes1Name(), "rptdes1.tps     ");
}

TEST_F(DesignerTables, AMissingLayoutFileIsCreatedEmptyOnFirstUse) {
  UseDesignerTable(R_Design);
  EXPECT_TRUE(QFile::exists(sandbox.path("r_layout.tps")));
  EXPECT_EQ(R_Design.records(), 0);
  // A second use only raises the count to 2, so the first release leaves the table open and the
  // second closes it.
  UseDesignerTable(R_Design);
  EXPECT_EQ(DesignerUseCount(R_Design), 2);
  ReleaseDesignerTable(R_Design);
  EXPECT_TRUE(R_Design.isOpen());
  ReleaseDesignerTable(R_Design);
  EXPECT_FALSE(R_Design.isOpen());
  // One release more than there were uses: the count stays at 0 instead of falling to -1, which
  // would upset the next use.
  ReleaseDesignerTable(R_Design);
  EXPECT_EQ(DesignerUseCount(R_Design), 0);
}

TEST_F(DesignerTables, FileNamesFindTheirFileInAnyLetterCase) {
  setRptDes1Name(QStringLiteral("RPTDES1.TPS"));
  SETRPTDESFILENAMES();
  UseDesignerTable(R_Types);
  R_TypesRecord t(R_Types);
  t.TypeNumber = 1;
  t.TypeName = "Songs";
  ASSERT_TRUE(R_Types.add(t));
  ReleaseDesignerTable(R_Types);
  setRptDes1Name(QStringLiteral("rptdes1.tps"));
  SETRPTDESFILENAMES();
  UseDesignerTable(R_Types);
  EXPECT_EQ(R_Types.records(), 1);
  ReleaseDesignerTable(R_Types);
  // Shows that the lower-case name opened the existing file and made no second one. This needs a
  // file system that tells letter case apart.
  EXPECT_FALSE(QFile::exists(sandbox.path("rptdes1.tps")));
  EXPECT_EQ(CaseBlindFile(sandbox.path("RptDes1.Tps")), sandbox.path("RPTDES1.TPS"));
  EXPECT_EQ(CaseBlindFile(sandbox.path("none.tps")), sandbox.path("none.tps"));
}

TEST_F(DesignerTables, InvalidKeysAreRebuiltWhenTheUserAgrees) {
  // Creates the file first, so the injected error meets a table that already exists.
  UseDesignerTable(R_Design);
  ReleaseDesignerTable(R_Design);
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonYes);
  R_Design.inject(rt::Table::Op::Open, rt::err::KeysInvalid);
  UseDesignerTable(R_Design);
  EXPECT_TRUE(R_Design.isOpen());
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.shown()[0].text.contains("r_layout.tps"));
  ReleaseDesignerTable(R_Design);
}

TEST_F(DesignerTables, AFileThatStillDoesNotOpenEndsTheProgram) {
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk);
  R_Types.inject(rt::Table::Op::Open, rt::err::InvalidFile);
  EXPECT_THROW(UseDesignerTable(R_Types), rt::Halted);
  // A failed open must not count as a use.
  EXPECT_EQ(DesignerUseCount(R_Types), 0);
}

TEST_F(DesignerTables, RebuildingKeysSkipsATableHeldElsewhere) {
  for (rt::Table* t : {&R_Types, &R_Design}) {
    UseDesignerTable(*t);
    ReleaseDesignerTable(*t);
  }
  // A second table object on the same file, opened exclusively, keeps RDREBUILDKEYS from getting
  // at R_Types.
  rt::Table holder("R_Types", "R_T", sandbox.path("rptdes1.tps") + QStringLiteral("\\!LTypes"), 1, R_TypesRecord::layout());
  ASSERT_TRUE(holder.open(rt::ExclusiveAccess));
  R_Design.inject(rt::Table::Op::Rebuild, rt::err::FileSystem);  // a failed rebuild is not reported either
  RDREBUILDKEYS();
  holder.close();
  R_Design.clearInjections();
  EXPECT_FALSE(R_Types.isOpen());
  EXPECT_FALSE(R_Design.isOpen());
  UseDesignerTable(R_Design);
  EXPECT_TRUE(R_Design.isOpen());
}

}  // namespace
}  // namespace bandlay::test
