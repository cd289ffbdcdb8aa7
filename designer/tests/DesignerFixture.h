#pragma once
// A catalogue directory of its own with the report printing program's file names set, and every
// library table closed again afterwards.
#include <gtest/gtest.h>

#include "designer/Bandlay.h"
#include "designer/DesignerTables.h"
#include "designer/LayoutRecords.h"
#include "runtime/testsupport/Sandbox.h"

namespace bandlay::test {

class DesignerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setRptDes1Name(QStringLiteral("rptdes1.tps"));
    setLayoutfileName(QStringLiteral("r_layout.tps"));
    SETRPTDESFILENAMES();
  }
  void TearDown() override {
    RDREPORTEND();
    for (rt::Table* t : {&R_Types, &BonTypes, &AllFields, &FonTypes, &R_Pformats, &R_Design, &Contents, &R_StdDes,
                         &E_Design, &E_Content, &I_T, &I_O, &I_B, &I_F}) {
      while (DesignerUseCount(*t) > 0) ReleaseDesignerTable(*t);
      t->close();
    }
  }

  // Adds a report type and a design of it holding `design`; returns the design number.
  qint32 storeDesign(qint32 type, const QString& typeName, qint32 number, const QString& name, const DesignLayout& design) {
    UseDesignerTable(R_Types);
    UseDesignerTable(R_Design);
    UseDesignerTable(Contents);
    R_TypesRecord t(R_Types);
    t.TypeNumber = type;
    t.TypeName = typeName;
    if (!R_Types.get(t, R_TypesRecord::TypeNumberKey)) {
      t.TypeName = typeName;
      EXPECT_TRUE(R_Types.add(t)) << rt::errorMessage().toStdString();
    }
    R_DesignRecord d(R_Design);
    d.DesignNumber = number;
    d.TypeNumber = type;
    d.DesignName = name;
    EXPECT_TRUE(R_Design.add(d)) << rt::errorMessage().toStdString();
    EXPECT_TRUE(WriteDesignRecords(Contents, number, MakeRun(design))) << rt::errorMessage().toStdString();
    ReleaseDesignerTable(Contents);
    ReleaseDesignerTable(R_Design);
    ReleaseDesignerTable(R_Types);
    return number;
  }

  rt::test::Sandbox sandbox;
};

}  // namespace bandlay::test
