// The report properties: a paper format chosen, the unit changed, the orientation handed back.
#include <gtest/gtest.h>

#include "designer/ReportPropertiesDialog.h"

using namespace bandlay;

TEST(ReportProperties, APaperFormatSetsPaperAndDetailArea) {
  ReportPropertiesModel m{ReportPropertiesRequest{}};
  m.choosePaper({QStringLiteral("A4"), QStringLiteral("Millimeter"), QStringLiteral("Portrait"), 210, 297});
  const ReportPropertiesRequest r = m.result();
  EXPECT_EQ(r.scale, QStringLiteral("M"));
  EXPECT_EQ((std::vector<qint32>{r.detailX, r.detailY, r.detailWidth, r.detailHeight}),
            (std::vector<qint32>{20, 20, 170, 257}));
  EXPECT_FALSE(m.paperEditable);
  m.choosePaper({QString(), QStringLiteral("1/1000 inch"), QStringLiteral("Portrait"), 8500, 11700});
  EXPECT_TRUE(m.paperEditable);
  EXPECT_EQ(m.result().detailWidth, 6900);
}

TEST(ReportProperties, UnitChangesConvertByForty) {
  ReportPropertiesModel m{ReportPropertiesRequest{}};
  m.changeUnit(QStringLiteral("Millimeter"));
  EXPECT_EQ(m.values.paperWidth, 213) << "212.5 rounds away from zero";
  EXPECT_EQ(m.values.paperHeight, 293);
  EXPECT_EQ(m.values.detailX, 20);
  EXPECT_EQ(m.limits().width, 213 - 20);
  m.changeUnit(QStringLiteral("1/1000 inch"));
  EXPECT_EQ(m.values.paperWidth, 8520);
}

TEST(ReportProperties, AnUnknownOrientationIsLandscape) {
  ReportPropertiesModel m{ReportPropertiesRequest{}};
  m.choosePaper({QStringLiteral("Brev"), QStringLiteral("Millimeter"), QStringLiteral("Stående"), 210, 297});
  EXPECT_EQ(m.result().orientation, QStringLiteral("L"));
  m.choosePaper({QStringLiteral("Letter"), QStringLiteral("1/1000 inch"), QStringLiteral("Portrait"), 8500, 11000});
  EXPECT_EQ(m.result().orientation, QStringLiteral("P"));
}
