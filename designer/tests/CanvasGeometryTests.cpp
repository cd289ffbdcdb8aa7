// Placing canvas controls, the handles round a selection and their drags, in both design units.
#include <gtest/gtest.h>

#include "designer/SizingHandles.h"

using namespace bandlay;

namespace {

struct Item {
  DesignCanvas canvas;
  ControlGeometry g{canvas};
  explicit Item(bool mm = false) {
    canvas.setMillimetres(mm);
    g.Create(200, CanvasKind::Box);
    canvas.item(200)->visible = true;
  }
};

}  // namespace

TEST(ControlGeometry, WindowValuesWithinTheToleranceAreNotWrittenAgain) {
  Item t;
  t.g.SetPosition(0, 0, 1003, 500, 2000, 300, 0, 0);
  EXPECT_EQ(t.g.XPOS, 1003);  // the report value is kept
  EXPECT_EQ(t.g.WINXPOS, 1000);  // the window's grid
  t.canvas.item(200)->x = 1003;  // as if something wrote it exactly
  t.g.SetPosition(0, 0, 1000, 500, 2000, 300, 0, 0);
  EXPECT_EQ(t.canvas.item(200)->x, 1003) << "a difference within 6 thousandths is left";

  Item mm(true);
  mm.g.SetPosition(0, 0, 25, 10, 50, 8, 0, 0);
  mm.canvas.item(200)->x = 26;
  mm.g.SetPosition(0, 0, 25, 10, 50, 8, 0, 0);
  EXPECT_EQ(mm.canvas.item(200)->x, 25) << "in millimetres every difference is rewritten";
}

TEST(ControlGeometry, NegativePositionsAndDefaultSizes) {
  Item t;
  t.g.SetPosition(500, 400, -20, -1, -1, -1, 1500, 0);
  EXPECT_EQ(t.g.XPOS, 0);
  EXPECT_EQ(t.g.YPOS, 0);
  EXPECT_EQ(t.g.WIDTH, -1) << "a default size is stored as it is";
  EXPECT_NEAR(t.g.WINWIDTH, 1500, 6);
  EXPECT_NEAR(t.g.WINXPOS, 500, 6);
}

TEST(ControlGeometry, MouseInWeighsByArea) {
  Item t;
  t.g.SetPosition(0, 0, 1000, 1000, 0, 500, 0, 0);
  t.canvas.setMouse(1000, 1200);
  EXPECT_EQ(t.g.MouseIn(), 1) << "a control of width 0 still has weight 1";
  t.canvas.setMouse(999, 1200);
  EXPECT_EQ(t.g.MouseIn(), 0);
}

TEST(ControlGeometry, ResizeKeepsTheReportPositionNonNegative) {
  struct Case {
    int flags, x, y, w, h;
    int xpos, ypos, width, height;
  } cases[] = {
      {DragTop, 0, 800, 0, 700, 1000, 300, 2000, 700},    // top edge up by 200 from window y 1000 (band at 500)
      {DragTop, 0, 100, 0, 1400, 1000, 0, 2000, 1400},    // past the band's top: stops at it, height follows
      {DragBottom, 0, 0, 0, -5, 1000, 500, 2000, 0},      // never a negative height
      {DragLeft, 1600, 0, 1400, 0, 1100, 500, 1400, 500}, // left edge right by 100 (band at 500)
      {DragMove, 400, 400, 0, 0, 0, 0, 2000, 500},        // moved beyond the band's corner: stops at it
  };
  for (const Case& c : cases) {
    Item t;
    t.g.SetPosition(500, 500, 1000, 500, 2000, 500, 0, 0);  // window 1500,1000
    t.g.Resize(c.x, c.y, c.w, c.h, c.flags);
    EXPECT_EQ(t.g.XPOS, c.xpos) << c.flags;
    EXPECT_EQ(t.g.YPOS, c.ypos) << c.flags;
    EXPECT_EQ(t.g.WIDTH, c.width) << c.flags;
    EXPECT_EQ(t.g.HEIGHT, c.height) << c.flags;
  }
}

TEST(SizingHandles, SquaresLieInsideTheItem) {
  Item t;
  t.g.SetPosition(0, 0, 1000, 2000, 50, 500, 0, 0);
  ASSERT_EQ(t.g.WINWIDTH, 52);  // 50 on the grid
  qint32 next = 300;
  SizingHandles h(t.canvas);
  h.Init(&t.g, next);
  EXPECT_EQ(next, 309);
  // (52 - 70) / 2 = -9: the middle squares start left of the control, over all of it.
  EXPECT_NEAR(h.region(SizingHandles::N)->WINXPOS, 1000 - 9, 6);
  EXPECT_NEAR(h.region(SizingHandles::SE)->WINXPOS, 1000 + 52 - 70, 6);
  EXPECT_NEAR(h.region(SizingHandles::SE)->WINYPOS, 2000 + 500 - 70, 6);
  const CanvasItem* box = t.canvas.item(h.region(SizingHandles::Box)->CTRLNO);
  EXPECT_EQ(box->x, 1000);
  EXPECT_EQ(box->width, 52);
  EXPECT_EQ(box->border, -1);
  EXPECT_EQ(t.canvas.item(300)->fill, HandleRed);
}

TEST(SizingHandles, ThePaperKeepsItsTopLeftCorner) {
  DesignCanvas canvas;
  ControlGeometry paper(canvas);
  paper.Create(100, CanvasKind::Box);
  canvas.item(100)->visible = true;
  paper.SetPosition(0, 0, 0, 0, 8500, 11700, 0, 0);
  qint32 next = 101;
  SizingHandles h(canvas);
  h.Init(&paper, next);
  h.Show(SelectPaper);
  auto hitAt = [&](int x, int y) {
    canvas.setMouse(x, y);
    return h.HitRegion();
  };
  EXPECT_EQ(hitAt(8480, 11680), 6);   // SE
  EXPECT_EQ(hitAt(4250, 11680), 2);   // S
  EXPECT_EQ(hitAt(8480, 5850), 4);    // E
  EXPECT_EQ(hitAt(10, 10), 0);        // NW is inactive
  EXPECT_EQ(hitAt(4000, 4000), 0) << "grabbing the paper's outline does not move it";
}

TEST(SizingHandles, HitCodesOfAControl) {
  Item t;
  t.g.SetPosition(0, 0, 1000, 1000, 2000, 1000, 0, 0);
  qint32 next = 300;
  SizingHandles h(t.canvas);
  h.Init(&t.g, next);
  h.Show(SelectControl);
  const struct { int x, y, code; } cases[] = {
      {1010, 1010, 9}, {2990, 1010, 5}, {1010, 1990, 10}, {2990, 1990, 6},
      {2000, 1010, 1}, {2000, 1990, 2}, {2990, 1500, 4}, {1010, 1500, 8}, {2000, 1500, 16}, {500, 500, 0},
  };
  for (const auto& c : cases) {
    t.canvas.setMouse(c.x, c.y);
    EXPECT_EQ(h.HitRegion(), c.code) << c.x << "," << c.y;
  }
}

TEST(SizingHandles, DragMovesTheOutlineAndCommitAppliesIt) {
  // Control at 1000,1000 in a band at 500,500 (so at 500,500 in its band), 2000 x 1000.
  struct Case {
    bool mm;
    int flags, mx, my;       // mouse after a start at 2000,1500 (thousandths) or 50,40 (mm)
    int x, y, w, h;          // outline
    int xpos, ypos;          // report position after the commit
  } cases[] = {
      {false, DragTop, 2000, 1300, 1000, 800, 2000, 1200, 500, 300},
      {false, DragTop, 2000, 0, 1000, 500, 2000, 1500, 500, 0},   // stops at the band's top; the bottom stays
      {false, DragBottom, 2000, 1400, 1000, 1000, 2000, 900, 500, 500},
      {false, DragRight, 2500, 1500, 1000, 1000, 2500, 1000, 500, 500},
      {false, DragLeft, 4500, 1500, 3000, 1000, 0, 1000, 2500, 500},  // past the right edge: width 0 there
      {false, DragLeft, 0, 1500, 500, 1000, 2500, 1000, 0, 500},      // stops at the band's left; the right stays
      {false, DragMove, 1000, 1000, 500, 500, 2000, 1000, 0, 0},      // clamped at the band's corner
      {true, DragRight, 55, 40, 25, 25, 55, 25, 12, 12},
      {true, DragMove, 40, 30, 15, 15, 50, 25, 2, 2},
  };
  for (const Case& c : cases) {
    DesignCanvas canvas;
    canvas.setMillimetres(c.mm);
    ControlGeometry g(canvas);
    g.Create(200, CanvasKind::Box);
    if (c.mm) g.SetPosition(13, 13, 12, 12, 50, 25, 0, 0);
    else g.SetPosition(500, 500, 500, 500, 2000, 1000, 0, 0);
    qint32 next = 300;
    SizingHandles h(canvas);
    h.Init(&g, next);
    canvas.setMouse(c.mx, c.my);
    const int sx = c.mm ? 50 : 2000, sy = c.mm ? 40 : 1500;
    h.Drag(sx, sy, c.flags);
    const CanvasItem* box = canvas.item(h.region(SizingHandles::Box)->CTRLNO);
    EXPECT_EQ(box->x, c.x) << c.flags << (c.mm ? " mm" : "");
    EXPECT_EQ(box->y, c.y) << c.flags;
    EXPECT_EQ(box->width, c.w) << c.flags;
    EXPECT_EQ(box->height, c.h) << c.flags;
    h.Drag(sx, sy, c.flags | DragCommit);
    EXPECT_EQ(g.XPOS, c.xpos) << c.flags;
    EXPECT_EQ(g.YPOS, c.ypos) << c.flags;
    EXPECT_EQ(g.WINWIDTH, c.w) << c.flags;
  }
}
