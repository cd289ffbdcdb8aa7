/*
 * Checks that opening one table through its relations opens the whole group, that use counts keep
 * the group open until the last close, and what remains open when a table fails midway. The six
 * catalogue tables form one group and the three designer tables another. Expected lists and counts
 * follow the order of nineTables, not the order of opening. The other tests cover names bound for
 * filters, the fields linking types to designs, and the match between the program's own designer
 * tables and the library's.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "designer/DesignerTables.h"
#include "foundation/CatalogueNames.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/tests/ReportTestSupport.h"
#include "runtime/expr/Expression.h"

namespace {

using rptest::ReportTest;

QStringList openTables() {
  QStringList names;
  for (rt::Table* t : rptest::nineTables())
    if (t->isOpen()) names << t->label();
  return names;
}

// The first six counts belong to the catalogue tables and the last three to the designer tables.
std::vector<int> counts() {
  std::vector<int> c;
  for (rt::Table* t : rptest::nineTables()) c.push_back(rp::Files(*t).useCount());
  return c;
}

TEST_F(ReportTest, OpeningOneTableOpensItsWholeGroup) {
  const QStringList catalogue = {"Tunavist", "Categories", "Album", "PlaylistMaster", "PlaylistDetails", "Media"};
  for (rt::Table* t : {&tvp::Album, &tvp::Categories, &tvp::PlaylistMaster, &tvp::Media}) {
    SCOPED_TRACE(t->label().toStdString());
    // A new directory makes each pass begin without catalogue files, so the whole group has to be
    // created as well as opened. The designer names are set again after the switch.
    rt::test::Sandbox dir;
    rp::NameDesignerTables();
    ASSERT_TRUE(rp::Relations(*t).open());
    EXPECT_EQ(openTables(), catalogue);
    // Each table is counted once per open, whichever table the walk starts from, even where
    // relations lead to it by more than one path.
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0}));
    rp::Relations(*t).close();
    EXPECT_TRUE(openTables().isEmpty());
  }
  ASSERT_TRUE(rp::Relations(rp::R_StdDes).open());
  EXPECT_EQ(openTables(), (QStringList{"R_StdDes", "R_Types", "R_Design"}));
  rp::Relations(rp::R_StdDes).close();
}

TEST_F(ReportTest, UseCountsKeepAGroupOpenUntilItsLastClose) {
  rp::Relations(tvp::Album).open();
  rp::Relations(tvp::Album).open();
  // Two opens bring the counts to 2, so this close only lowers them to 1 and all six tables stay
  // open.
  rp::Relations(tvp::Album).close();
  EXPECT_EQ(openTables().size(), 6);
  rp::Relations(tvp::Album).close();
  EXPECT_TRUE(openTables().isEmpty());
  // A close with every count at 0 changes nothing.
  rp::Relations(tvp::Album).close();
  EXPECT_EQ(counts(), std::vector<int>(9, 0));

  // The three designer managers each raise all three counts.
  for (rt::Table* t : {&rp::R_Design, &rp::R_Types, &rp::R_StdDes}) rp::Relations(*t).open();
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0, 0, 3, 3, 3}));
  rp::Relations(rp::R_Design).close();
  rp::Relations(rp::R_Types).close();
  // Two of the three closes take the counts from 3 down to 1, although R_StdDes itself has not
  // been closed yet.
  EXPECT_EQ(openTables(), (QStringList{"R_StdDes", "R_Types", "R_Design"}));
  rp::Relations(rp::R_StdDes).close();
  EXPECT_TRUE(openTables().isEmpty());
}

TEST_F(ReportTest, AMissingEntryTableIsCreatedAndAFailingTableEndsThePass) {
  // Only the songs file is made beforehand, so the playlist entry file checked below must come
  // from the open.
  ASSERT_TRUE(tvp::Tunavist.create());
  rp::Relations(tvp::Media).open();
  EXPECT_TRUE(QFileInfo(box.path("tvppldet.tps")).isFile());
  EXPECT_EQ(tvp::PlaylistDetails.records(), 0);
  rp::Relations(tvp::Media).close();

  // The walk from Media goes Media, Tunavist, PlaylistDetails, PlaylistMaster, Categories, Album: it stops
  // at Categories, and the tables before it stay open.
  tvp::Categories.inject(rt::Table::Op::Open, rt::err::FileSystem);
  prompts.answer(rt::ButtonOk);
  EXPECT_THROW(rp::Relations(tvp::Media).open(), rt::Halted);
  EXPECT_EQ(rptest::messages(prompts), QStringList{"File Access Error"});
  // Album comes after Categories in the walk and is never reached. The four open tables appear in
  // the order of nineTables. The halt leaves them open, and TearDown sets their counts to zero and
  // closes them.
  EXPECT_EQ(openTables(), (QStringList{"Tunavist", "PlaylistMaster", "PlaylistDetails", "Media"}));
}

TEST_F(ReportTest, OpeningBindsFieldsAndMemosForFilters) {
  rp::Relations(tvp::Album).open();
  rt::Bindings names(&tvp::CatalogueNames());
  // The filter is compiled once and tested twice. It reads the record buffers at each test, so
  // changing the memo alone turns the result from true to false.
  auto filter = rt::Expression::compile(QStringLiteral("TUN:Notes = 'x' AND ALB:AlbumID = 3"), names);
  ASSERT_TRUE(filter);
  tvp::TUN().Notes = "x";
  tvp::ALB().AlbumID = 3;
  EXPECT_TRUE(filter.value().test());
  tvp::TUN().Notes = "y";
  EXPECT_FALSE(filter.value().test());
  rp::Relations(tvp::Album).close();
}

TEST_F(ReportTest, TheDesignsOfATypeAreFoundThroughTheRelationBetweenTypesAndDesigns) {
  int typeField = -1, designField = -1;
  // The relation has to be asked for from types to designs. The two field positions are filled in
  // by the call and then translated into names.
  ASSERT_TRUE(rp::LinkingFields(rp::R_Types, rp::R_Design, &typeField, &designField));
  EXPECT_EQ(rp::R_Types.fieldName(typeField), "R_T:TypeNumber");
  EXPECT_EQ(rp::R_Design.fieldName(designField), "R_D:TypeNumber");
  // The bare side names no fields.
  EXPECT_FALSE(rp::LinkingFields(rp::R_Design, rp::R_Types, &typeField, &designField));
}

// The program declares the library's three tables itself; a file either side creates must open on the other.
TEST(DesignerTableDeclarations, MatchTheLibrarysFieldForFieldAndKeyForKey) {
  const std::pair<const rt::Table*, const rt::Table*> pairs[] = {
      {&rp::R_Design, &bandlay::R_Design}, {&rp::R_Types, &bandlay::R_Types}, {&rp::R_StdDes, &bandlay::R_StdDes}};
  for (auto [ours, library] : pairs) {
    SCOPED_TRACE(ours->label().toStdString());
    EXPECT_EQ(ours->prefix(), library->prefix());
    EXPECT_EQ(ours->version(), library->version());
    const rt::Layout& a = ours->layout();
    const rt::Layout& b = library->layout();
    // The loop uses one index for both layouts, so the sizes must agree before it starts, or it
    // would read past the end of the shorter one. Fields are compared by position, since their
    // order is part of the match.
    ASSERT_EQ(a.fields().size(), b.fields().size());
    for (size_t i = 0; i < a.fields().size(); ++i) {
      EXPECT_EQ(a.fields()[i].name, b.fields()[i].name);
      EXPECT_EQ(a.fields()[i].type, b.fields()[i].type);
      EXPECT_EQ(a.fields()[i].width, b.fields()[i].width);
    }
    ASSERT_EQ(a.keys().size(), b.keys().size());
    for (size_t i = 0; i < a.keys().size(); ++i) {
      EXPECT_EQ(a.keys()[i].name, b.keys()[i].name);
      EXPECT_EQ(a.keys()[i].attrs, b.keys()[i].attrs);
      // The parts are compared as well as the names, since two keys may share a name and
      // attributes and still sort by different fields.
      EXPECT_EQ(a.keys()[i].parts, b.keys()[i].parts);
    }
  }
}

}  // namespace
