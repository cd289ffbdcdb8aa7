// Every field, key and filter that the main program's own definitions name is declared by one of its
// tables: a misspelt name fails here instead of reading as empty in a window or report nobody opened.
#include <gtest/gtest.h>

#include "apps/tvpi/Procedures.h"
#include "foundation/CatalogueNames.h"
#include "foundation/Tables.h"
#include "runtime/store/NameUses.h"
#include "runtime/testsupport/Sandbox.h"

namespace {

TEST(FieldNames, EveryNameTheMainProgramsDefinitionsUseIsDeclared) {
  rt::test::Sandbox box;
  tvpi::registerProcedures();
  tvp::RegisterTables();
  for (const char* definition : {"BrowseSongs", "UpdateCategories", "PrintTUN:SongsByArtist", "UpdateLabels",
                                 "ChooseSongExportFields", "Report wizard columns", "CD label"})
    EXPECT_TRUE(rt::NameUses::all().count(QString::fromLatin1(definition))) << definition;
  const QStringList undeclared = tvp::UndeclaredNamesOfDefinitions();
  EXPECT_TRUE(undeclared.isEmpty()) << undeclared.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
