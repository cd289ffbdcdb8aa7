// Every field the report printing program's members name, and every field the shipped report types let a
// design show, is declared by a catalogue table: a misspelt name fails here instead of printing as empty.
#include <gtest/gtest.h>

#include <QFile>

#include "designer/DesignerTables.h"
#include "reportprint/DesignerTables.h"
#include "foundation/CatalogueNames.h"
#include "reportprint/Register.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/NameUses.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace {

// The catalogue's tables and the designer tables the program opens itself.
rt::Table* reportTable(const QString& prefix) {
  for (rt::Table* t : {&rp::R_Design, &rp::R_StdDes, &rp::R_Types})
    if (t->prefix().compare(prefix, Qt::CaseInsensitive) == 0) return t;
  return tvp::TableNamed(prefix);
}

TEST(FieldNames, EveryNameTheReportMembersAndTheShippedReportTypesUseIsDeclared) {
  rt::test::Sandbox box;
  rp::registerReportPrintProcedures();
  EXPECT_TRUE(rt::NameUses::all().count(QStringLiteral("LayoutSongsByTitle")));
  QStringList undeclared = tvp::UndeclaredNamesOfDefinitions(reportTable);

  ASSERT_TRUE(QFile::copy(QStringLiteral(TVP_BIN_DIR "/RPTNEW1.TPS"), rt::Paths::dataFile(QStringLiteral("RPTNEW1.TPS"))));
  rt::Table offered(QStringLiteral("AllFields"), QStringLiteral("I_F"), QStringLiteral("RPTNEW1.TPS\\!AllFields"),
                    bandlay::I_F.version(), bandlay::AllFieldsRecord::layout());
  ASSERT_TRUE(offered.open(rt::ReadOnlyShared));
  bandlay::AllFieldsRecord field(offered);
  rt::Cursor fields(offered, bandlay::AllFieldsRecord::FieldNumberKey);
  fields.setStart();
  int shipped = 0;
  for (; fields.next(field); ++shipped)
    for (const QString& name : tvp::UndeclaredNames({rt::NameUse::Kind::Field, rt::clip(field.FieldName)}, reportTable))
      undeclared << QStringLiteral("RPTNEW1.TPS: ") + name;
  offered.close();
  EXPECT_GT(shipped, 0);
  EXPECT_TRUE(undeclared.isEmpty()) << undeclared.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
