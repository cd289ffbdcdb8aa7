// What a control shows on the canvas, says in the status bar and keeps across a change of unit.
#include <gtest/gtest.h>

#include "designer/LayoutControl.h"

using namespace bandlay;

TEST(FieldSampleText, PicturesGiveTheirSamples) {
  // A number's width counts signs, currency and separators: "@N-12.2" gives 12 characters, with
  // "#" for digits always shown and "<" for those that may stay blank. A backquote swaps the
  // marks, so "@N~$~10`2" groups with a point and has a decimal comma. Empty or unknown pictures
  // fall back to the second argument.
  const struct { const char* picture; const char* sample; } cases[] = {
      {"@s20", "$$$$$$$$$$$$$$$$$$$$"},
      {"@d6.", "dd.mm.yyyy"},
      {"@D010-", "yyyy-mm-dd"},
      {"@d17", "User"},  // no such date format
      {"@t1_", "hh_mm"},
      {"@T04`", "hh,mm,ss"},
      {"@t3", "hh:mmXM"},
      {"@pPage <<#p", "Page <<#"},
      {"@N-12.2", "-<<<<,<<#.##"},
      {"@N~$~10`2", "$<<.<<#,##"},
      {"@n09", "#########"},
      {"@n_9", "<<<<<<<<#"},
      {"@n7-", "<<,<<#-"},
      {"", "User"},
      {"@E12", "User"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FieldSampleText(QString::fromLatin1(c.picture), QStringLiteral("User")), QString::fromLatin1(c.sample))
        << c.picture;
}

TEST(LayoutControl, DescriptionsByKind) {
  DesignCanvas canvas;
  LayoutControl c(canvas);
  c.USERFIELDNAME = QStringLiteral("Artist");
  c.FIELDNAME = QStringLiteral("TUN:Artist");
  // An image shows its picture text and falls back to the two field names when that is empty; the
  // field kinds show the names even when a picture is set.
  const struct { int kind; const char* picture; const char* text; } cases[] = {
      {KindImage, "cover.bmp", "Image: cover.bmp"},
      {KindImage, "", "Image: Artist/TUN:Artist"},
      {KindBox, "", "Box"},
      {KindString, "Title", "String: Title"},
      {KindGroup, "Songs", "Group: Songs"},
      {KindField, "@s20", "Field: Artist/TUN:Artist"},
      {KindTextField, "", "TextField: Artist/TUN:Artist"},
  };
  for (const auto& k : cases) {
    c.CONTROLTYPE = quint8(k.kind);
    c.PICTURE = QString::fromLatin1(k.picture);
    EXPECT_EQ(c.Description(), QString::fromLatin1(k.text));
  }
}

TEST(LayoutControl, UnitChangesConvertOnlyPositiveValues) {
  DesignCanvas canvas;
  LayoutControl c(canvas);
  // Zero and the -1 of a default size must come through unchanged, since scaling would turn -1
  // into another value.
  c.CTRL->XPOS = 1000, c.CTRL->YPOS = 0, c.CTRL->WIDTH = -1, c.CTRL->HEIGHT = 250;
  c.ConvertUnit(true);
  EXPECT_EQ(c.CTRL->XPOS, 25);
  EXPECT_EQ(c.CTRL->WIDTH, -1);
  EXPECT_EQ(c.CTRL->HEIGHT, 6);
  c.ConvertUnit(false);
  // Rounding makes the round trip lossy: 1000 thousandths of an inch are 25.4 mm, kept as 25, and
  // 25 mm are 984.25 thousandths, kept as 984.
  EXPECT_EQ(c.CTRL->XPOS, 984);
  EXPECT_EQ(c.CTRL->YPOS, 0);
}

TEST(LayoutControl, StoredCheckboxWithoutJustificationShowsRight) {
  DesignCanvas canvas;
  LayoutControl c(canvas);
  LayoutControlRecord r;
  r.justification = QStringLiteral("D");
  c.fromRecord(KindCheckbox, r);
  EXPECT_EQ(c.JUSTIFICATION, QStringLiteral("R"));
  r.justification = QStringLiteral("L");
  // Refills the same control, so the "R" from the first record must give way to the stored "L".
  c.fromRecord(KindCheckbox, r);
  EXPECT_EQ(c.JUSTIFICATION, QStringLiteral("L"));
}

TEST(LayoutControl, CanvasFollowsKindAndDimming) {
  DesignCanvas canvas;
  LayoutControl c(canvas);
  // The canvas item is later looked up by this number, so it is set before the item is created.
  c.CTRL->CTRLNO = 300;
  c.CONTROLTYPE = KindBox;
  c.LINECOLOR = 255;
  c.BOXCOLOR = 16711680;
  c.CreateCanvasControl();
  c.ApplyProperties();
  EXPECT_EQ(c.CompareWithCanvas(), CanvasMatches);
  c.SetDisplayMode(DisplayDimmed);
  EXPECT_EQ(canvas.item(300)->border, ColourLightGrey);
  EXPECT_EQ(canvas.item(300)->fill, ColourNone);
  EXPECT_EQ(c.LINECOLOR, 255) << "dimming leaves the stored colours";
  // The fill comes back from the control's own fields, which is why dimming may change only the
  // canvas item.
  c.SetDisplayMode(DisplayShown);
  EXPECT_EQ(canvas.item(300)->fill, 16711680);

  // Only the field changes and nothing is applied, so the canvas still holds a box.
  c.CONTROLTYPE = KindString;
  EXPECT_EQ(c.CompareWithCanvas(), CanvasKindDiffers) << "a kind changed to another canvas kind";
  c.CONTROLTYPE = KindBox;
  // With the kind back to a box, the rounding is the one difference left.
  c.BOXROUND = 1;
  EXPECT_EQ(c.CompareWithCanvas(), CanvasPropertyDiffers);
}
