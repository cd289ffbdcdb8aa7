// Favourite fonts turned into descriptions and fonts, the keys of both tables, and new-label priming.
#include <QLineEdit>

#include "foundation/OpenDataFile.h"
#include "labels/FavoriteFont.h"
#include "labels/LabelRecords.h"
#include "labels/tests/LabelsFixture.h"
#include "runtime/store/Error.h"

using namespace tvp;
using namespace tvp::test;

namespace {

// Checks how a stored font row, found by its id, becomes a description, a control's font or a
// report font, and how a label record is primed. Rows are written through the fixture's other,
// while the helpers look them up in Fonts, so the fixture takes that table into use after the base
// set-up and releases it before the base tear-down. The last test works on a record in memory
// alone.
class FavoriteFonts : public LabelsTest {
 protected:
  void SetUp() override {
    LabelsTest::SetUp();
    UseTable(Fonts);
  }
  void TearDown() override {
    ReleaseTable(Fonts);
    LabelsTest::TearDown();
  }
};

TEST_F(FavoriteFonts, DescriptionNamesTheFontOrTheDefault) {
  other->addFont(1, "Arial", "12", "255", "700");
  // Full 32-character texts overrun the limit: 32 F, a space and 32 digits already make 65
  // characters, so the 60 kept are the F's, the space and 27 ones, and neither colour nor style is
  // reached.
  other->addFont(2, QString(32, 'F'), QString(32, '1'), QString(32, '2'), "400");
  // Added and removed again, so that id 3 stands for a deleted font, beside 0 for none and 99 for
  // a number never used.
  other->addFont(3, "Gone", "10", "0", "400");
  other->removeFont(3);
  struct Case {
    qint64 id;
    QString expected;
  } cases[] = {
      {1, "Arial 12  Colour:  255  Style:  700"},
      {0, "Default Font"},
      {3, "Default Font"},
      {99, "Default Font"},
      {2, (QString(32, 'F') + ' ' + QString(32, '1') + "  Colour:  ").left(60)},
  };
  for (const Case& c : cases) EXPECT_EQ(FavoriteFontDescription(c.id), c.expected) << c.id;
}

TEST_F(FavoriteFonts, AppliedFontsReplaceTheDesignedOneUntilTheyAreGone) {
  // The style is the weight plus flags: 4796 is 700 for bold and 4096 for italic. The colour keeps
  // red in its low byte, so 255 is pure red.
  other->addFont(1, "Liberation Serif", "18", "255", QString::number(700 + 4096));
  other->addFont(2, "Liberation Mono", "not a size", "blue", "400");
  QLineEdit e;
  const QFont designed = e.font();

  ApplyFavoriteFont(1, &e);
  EXPECT_EQ(e.font().family(), "Liberation Serif");
  EXPECT_EQ(e.font().pointSizeF(), 18);
  EXPECT_TRUE(e.font().bold());
  EXPECT_TRUE(e.font().italic());
  EXPECT_EQ(e.palette().color(QPalette::Text), QColor(255, 0, 0));

  // The size falls back to the designed one and not to the 18 of font 1, so applying a favourite
  // starts from the designed font, not from the last one applied.
  ApplyFavoriteFont(2, &e);
  EXPECT_EQ(e.font().family(), "Liberation Mono");
  EXPECT_EQ(e.font().pointSizeF(), designed.pointSizeF()) << "a size that is no number keeps the size";
  EXPECT_FALSE(e.font().bold());

  other->removeFont(2);
  ApplyFavoriteFont(2, &e);
  EXPECT_EQ(e.font(), designed);
  // Font 1 goes on first so that id 0 has something to undo.
  ApplyFavoriteFont(1, &e);
  ApplyFavoriteFont(0, &e);
  EXPECT_EQ(e.font(), designed);
}

TEST_F(FavoriteFonts, ReportFontsTakeTheStoredTextsAndKeepTheirOwnForNone) {
  // 0xFF0000 has only the high byte set, which is blue. The two flags added to the normal weight
  // 400 stand for underline and strike-out.
  other->addFont(4, "Arial", "14", QString::number(0xFF0000), QString::number(400 + 8192 + 16384));
  rt::report::ReportFont f("Times New Roman", 36, true);
  ApplyFavoriteFont(0, f);
  EXPECT_EQ(f, rt::report::ReportFont("Times New Roman", 36, true));
  ApplyFavoriteFont(4, f);
  EXPECT_EQ(f.face, "Arial");
  EXPECT_EQ(f.size, 14);
  // The font began bold, so the stored style replaces the old attributes instead of adding to
  // them.
  EXPECT_FALSE(f.bold);
  EXPECT_TRUE(f.underline);
  EXPECT_TRUE(f.strikeOut);
  EXPECT_EQ(f.colour, QColor(0, 0, 255));
}

TEST_F(FavoriteFonts, FontDialogChoicesBecomeTheStoredTextsAndBack) {
  QFont chosen("Liberation Sans");
  chosen.setPointSize(12);
  chosen.setBold(true);
  chosen.setItalic(true);
  FontsRecord f;
  // Three different bytes show the order: 12, 34, 56 is stored as 0x563412, with blue highest.
  SetFontTexts(f, chosen, QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(f.TypeFace.text(), "Liberation Sans");
  EXPECT_EQ(f.Size.text(), "12");
  EXPECT_EQ(f.Colour.text(), QString::number(0x563412));
  EXPECT_EQ(f.Style.text(), "4796");
  const rt::report::ReportFont back = FontOfTexts(f);
  EXPECT_TRUE(back.bold && back.italic && !back.underline);
  EXPECT_EQ(back.colour, QColor(0x12, 0x34, 0x56));
}

TEST_F(FavoriteFonts, KeysRefuseRepeatedDescriptionsAndFontsIgnoringCase) {
  other->addLabel(1, "", "CD");
  other->addLabel(2, "", "Cassette");
  other->addLabel(3, "Summer Mix", "CD");
  LabelsRecord l(other->labels);
  l.LabelID = 4;
  l.LabelDescription = "SUMMER mix";
  EXPECT_FALSE(other->labels.add(l));
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);

  other->addFont(1, "Arial", "12", "0", "400");
  FontsRecord f(other->fonts);
  f.FontID = 2;
  f.TypeFace = "ARIAL";
  f.Size = "12";
  f.Colour = "0";
  f.Style = "400";
  EXPECT_FALSE(other->fonts.add(f));
  EXPECT_EQ(rt::errorCode(), rt::err::DuplicateKey);
  // Another style alone makes the font a new one. Number 2 is still free because the refused add
  // stored nothing.
  f.Style = "700";
  EXPECT_TRUE(other->fonts.add(f));
}

TEST_F(FavoriteFonts, ANewLabelIsAThumbnailCassetteWithoutDescriptionKeepingTheRest) {
  LabelsRecord l;
  l.LabelType = "CD";
  l.LabelDescription = "Original";
  l.CDTitle = "Title";
  l.CDSpineFontID = 7;
  l.ImageName = "/pictures/cover.png";
  l.ImageSize = "Actual";
  l.ImageSizeX = 0;
  l.CDCoverText = "Back";
  PrimeNewLabel(l);
  EXPECT_EQ(l.LabelType.text(), "Cassette");
  EXPECT_TRUE(l.LabelDescription.isBlank());
  EXPECT_EQ(l.ImageSize.text(), "Thumbnail");
  EXPECT_EQ(l.ImageSizeX, 1000);
  EXPECT_EQ(l.ImageSizeY.text(), "1000");
  EXPECT_EQ(l.CDTitle.text(), "Title");
  EXPECT_EQ(l.CDSpineFontID, 7);
  EXPECT_EQ(l.ImageName.text(), "/pictures/cover.png");
  EXPECT_EQ(l.CDCoverText.text(), "Back");
  EXPECT_FALSE(EditedAsCDLabel(l));
  // The type must match exactly, unlike the keys, which ignore case.
  l.LabelType = "cd";
  EXPECT_FALSE(EditedAsCDLabel(l));
  l.LabelType = "CD";
  EXPECT_TRUE(EditedAsCDLabel(l));
}

}  // namespace
