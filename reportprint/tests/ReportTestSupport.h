#pragma once
// A catalogue directory of its own for each test, the table dictionary started with the designer's
// table names, and every table closed with its use count back at zero when the test ends.
#include <gtest/gtest.h>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "reportprint/DesignerNames.h"
#include "reportprint/DesignerTables.h"
#include "reportprint/ReportProgramStart.h"
#include "reportprint/TableDictionary.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace rptest {

inline const std::vector<rt::Table*>& nineTables() {
  static const std::vector<rt::Table*> all{&tvp::Tunavist,       &tvp::Categories, &tvp::Album,
                                           &tvp::PlaylistMaster, &tvp::PlaylistDetails, &tvp::Media,
                                           &rp::R_StdDes,        &rp::R_Types,     &rp::R_Design};
  return all;
}

struct ReportTest : ::testing::Test {
  void SetUp() override {
    rp::RegisterReportTables();
    rp::DictionaryStart();
    rp::NameDesignerTables();
  }
  void TearDown() override {
    for (rt::Table* t : nineTables()) {
      tvp::FileUseCount(*t) = 0;
      t->clearInjections();
      t->close();
    }
    rp::DictionaryEnd();
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;  // a prompt no test scripted fails the test
};

// Captions of the messages shown, halts left out.
inline QStringList messages(const rt::test::ScriptedPrompts& script) {
  QStringList captions;
  for (const auto& s : script.shown())
    if (s.kind == QLatin1String("message")) captions << s.caption;
  return captions;
}

// Adds a design of a report type (types are added when missing); returns its design number.
inline qint32 addDesign(qint32 type, const QString& typeName, const QString& name) {
  tvp::TableUse use{&rp::R_Types, &rp::R_Design};
  rp::TypeRecord t;
  t.TypeNumber = type;
  if (!rp::R_Types.get(t, rp::TypeRecord::TypeNumberKey)) {
    t.clear();
    t.TypeNumber = type;
    t.TypeName = typeName;
    EXPECT_TRUE(rp::R_Types.add(t));
  }
  rp::DesignRecord d;
  d.DesignNumber = qint32(rp::R_Design.records()) + 1;
  d.TypeNumber = type;
  d.DesignName = name;
  EXPECT_TRUE(rp::R_Design.add(d));
  return d.DesignNumber;
}

}  // namespace rptest
