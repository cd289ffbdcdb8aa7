// Editing a design on the canvas: selecting, tagging, dragging, walking, band layout and units.
#include <gtest/gtest.h>

#include <QPoint>
#include <Qt>

#include "designer/LayoutDesigner.h"

using namespace bandlay;

namespace {

struct Designer : ::testing::Test {
  DesignCanvas canvas;
  LayoutDesigner d{canvas};

  void SetUp() override {
    std::vector<DetailBandRow> details(2);
    details[0] = {1, QStringLiteral("Songs"), {}};
    details[1] = {2, QStringLiteral("Totals"), {}};
    details[1].defaults.withPrior = 1;
    d.Init(1, details);
    d.ShowAllBands();
  }
  ~Designer() override { setSelectNewBandDialog(nullptr); }

  // A control of the kind at a point in a band (canvas units relative to the band).
  qint32 place(qint32 slot, int kind, int x, int y) {
    LayoutBand* b = d.band(slot);
    canvas.setMouse(b->CTRL->WINXPOS + x, b->CTRL->WINYPOS + y);
    return d.PlaceControlAtMouse(slot, d.NewControl(kind))->CTRL->CTRLNO;
  }
  int event(CanvasEvent::Type type, int x, int y) {
    CanvasEvent e;
    e.type = type, e.x = x, e.y = y;
    return d.HandleEvent(e);
  }
  int press(int x, int y, bool ctrl = false) {
    return event(ctrl ? CanvasEvent::CtrlLeftPress : CanvasEvent::LeftPress, x, y);
  }
  void key(int k, bool shift = false, bool control = false) {
    CanvasEvent e;
    e.type = CanvasEvent::Key, e.key = k, e.shift = shift, e.control = control;
    d.HandleEvent(e);
  }
  // The middle of a control on the canvas.
  QPoint centre(qint32 slot, qint32 number) {
    const ControlGeometry& g = *d.control(slot, number)->CTRL;
    return {g.WINXPOS + g.WINWIDTH / 2, g.WINYPOS + g.WINHEIGHT / 2};
  }
};

}  // namespace

TEST_F(Designer, BandsTakeTheirSlotsAndDefaults) {
  ASSERT_EQ(d.BANDS.size(), 5u);
  EXPECT_EQ(d.band(4)->BANDNAME, QStringLiteral("Songs"));
  EXPECT_EQ(d.band(5)->DETAILNO, 2);
  EXPECT_EQ(d.band(5)->WITHPRIOR, 1);
  EXPECT_EQ(d.band(2)->CTRL->WINHEIGHT, 198) << "a page header 200 high (on the grid)";
  // Detail bands stack in the detail area: the first at its top, the second below it.
  EXPECT_NEAR(d.band(4)->CTRL->WINYPOS, 1000, 6);
  EXPECT_NEAR(d.band(4)->CTRL->WINHEIGHT, 200, 6);
  EXPECT_NEAR(d.band(5)->CTRL->WINYPOS, 1200, 6);
  EXPECT_NEAR(d.band(4)->CTRL->WINWIDTH, 6900, 6) << "width 0 is the detail area's";
  EXPECT_FALSE(d.CanInsertBand());
}

TEST_F(Designer, ADetailBandGrowsWithItsContent) {
  const qint32 box = place(4, KindBox, 100, 0);
  LayoutControl* c = d.control(4, box);
  c->CTRL->HEIGHT = 350;
  d.Refresh();
  EXPECT_NEAR(d.band(4)->CTRL->WINHEIGHT, 550, 6);
  EXPECT_NEAR(d.band(5)->CTRL->WINYPOS, 1550, 6);
}

TEST_F(Designer, CtrlClickTagsAndAlignLeftLinesThemUp) {
  const qint32 a = place(4, KindBox, 100, 20), b = place(4, KindBox, 1500, 20), c = place(5, KindBox, 3000, 20);
  const QPoint pa = centre(4, a), pb = centre(4, b), pc = centre(5, c);
  press(pa.x(), pa.y());
  press(pb.x(), pb.y(), true);
  press(pc.x(), pc.y(), true);
  EXPECT_EQ(d.CURRENTCONTROL, c);
  EXPECT_EQ(d.TaggedCount(), 2);
  EXPECT_EQ(canvas.item(d.TAGGEDCTRLS[0].handles->firstNumber())->fill, HandleBlue);
  const int left = d.control(5, c)->CTRL->WINXPOS;
  d.AlignLeft();
  EXPECT_NEAR(d.control(4, a)->CTRL->WINXPOS, left, 6);
  EXPECT_NEAR(d.control(4, b)->CTRL->WINXPOS, left, 6);
  // Clicking the selected control again makes the last tagged one the selection.
  press(pc.x(), pc.y(), true);
  EXPECT_EQ(d.CURRENTCONTROL, b);
  EXPECT_EQ(d.TaggedCount(), 1);
  // A plain click elsewhere drops the tags.
  press(200, 200);
  EXPECT_EQ(d.TaggedCount(), 0);
  EXPECT_EQ(d.SELECTEDCTRL, SelectPaper);
}

TEST_F(Designer, ADragShowsOnlyPastTheDeadZone) {
  const qint32 box = place(4, KindBox, 1000, 20);
  const QPoint p = centre(4, box);
  press(p.x(), p.y());  // selects
  const qint32 x0 = d.control(4, box)->CTRL->XPOS;
  for (const auto& [dx, moved] : {std::pair{30, false}, std::pair{41, true}}) {
    press(p.x(), p.y());  // on the selection: a drag by the outline
    ASSERT_EQ(d.ISDRAGGING, DragMove);
    event(CanvasEvent::MouseMove, p.x() + dx, p.y());
    event(CanvasEvent::MouseUp, p.x() + dx, p.y());
    EXPECT_EQ(d.control(4, box)->CTRL->XPOS != x0, moved) << dx;
    EXPECT_EQ(d.ISDRAGGING, 0);
  }
  EXPECT_TRUE(d.IsChanged());
}

TEST_F(Designer, KeysMoveAndResizeTheSelection) {
  const qint32 box = place(4, KindBox, 1000, 100);
  const QPoint p = centre(4, box);
  press(p.x(), p.y());
  key(Qt::Key_Right);
  key(Qt::Key_Up);
  EXPECT_EQ(d.control(4, box)->CTRL->XPOS, 1040);
  EXPECT_EQ(d.control(4, box)->CTRL->YPOS, 60);
  const qint32 w = d.control(4, box)->CTRL->WINWIDTH;
  key(Qt::Key_Right, false, true);
  EXPECT_EQ(d.control(4, box)->CTRL->WIDTH, w + 40);
  key(Qt::Key_Delete);
  EXPECT_EQ(d.control(4, box), nullptr);
  EXPECT_EQ(d.SELECTEDCTRL, SelectBand);
}

TEST_F(Designer, TabWalksTheItemsAndReturnsToThePaper) {
  const qint32 last = place(5, KindBox, 100, 20);
  std::vector<std::pair<int, qint32>> seen;
  d.ResetState(ResetTags);
  d.SetView(QStringLiteral("B"));
  for (int i = 0; i < 8; ++i) {
    key(Qt::Key_Tab);
    seen.emplace_back(d.SELECTEDCTRL, d.SELECTEDCTRL == SelectControl ? d.CURRENTCONTROL : d.CURRENTBAND);
  }
  const std::vector<std::pair<int, qint32>> expected = {
      {SelectDetailArea, 0}, {SelectBand, 2}, {SelectBand, 3}, {SelectBand, 4},
      {SelectBand, 5},       {SelectControl, last}, {SelectPaper, 0}, {SelectDetailArea, 0}};
  EXPECT_EQ(seen, expected);
  key(Qt::Key_Tab, true);
  EXPECT_EQ(d.SELECTEDCTRL, SelectPaper);
  key(Qt::Key_Tab, true);
  EXPECT_EQ(d.CURRENTCONTROL, last) << "backwards from the paper: the last band's last control";
}

TEST_F(Designer, FormViewEditsOnlyThePageForm) {
  d.SetView(QStringLiteral("F"));
  EXPECT_FALSE(canvas.item(d.band(4)->CTRL->CTRLNO)->visible);
  const ControlGeometry& detail = *d.band(4)->CTRL;
  press(detail.WINXPOS + 10, detail.WINYPOS + 10);  // lies inside the page form too
  EXPECT_EQ(d.SELECTEDCTRL, SelectBand);
  EXPECT_EQ(d.CURRENTBAND, 1);
  d.SetView(QStringLiteral("B"));
  EXPECT_EQ(canvas.item(d.band(1)->CTRL->CTRLNO)->border, ColourLightGrey);
}

TEST_F(Designer, UnitsSwitchBothWays) {
  d.SetScale(QStringLiteral("M"));
  EXPECT_EQ(d.GetStep(), 1);
  EXPECT_EQ(d.PAPERCTRL->WIDTH, 216);
  EXPECT_EQ(d.band(2)->CTRL->WINHEIGHT, 5) << "page header of default height in millimetres";
  d.SetScale(QStringLiteral("1"));
  EXPECT_EQ(d.GetStep(), 39);
}

TEST_F(Designer, DeletedBandsCanBeInsertedAgain) {
  press(d.band(3)->CTRL->WINXPOS + 50, d.band(3)->CTRL->WINYPOS + 50);
  ASSERT_EQ(d.CURRENTBAND, 3);
  key(Qt::Key_Delete);
  EXPECT_FALSE(d.band(3)->PRESENT);
  EXPECT_TRUE(d.CanInsertBand());
  QString offered;
  setSelectNewBandDialog([&](QString& names) {
    offered = names;
    return 1;
  });
  d.InsertBand();
  EXPECT_EQ(offered, QStringLiteral("PageFooter"));
  EXPECT_TRUE(d.band(3)->PRESENT);
  EXPECT_EQ(d.CURRENTBAND, 3);
}

// A page band past its paper comes back inside the paper's margins; one that fits stays where it is.
TEST(PageBandOnPaper, BandsPastThePaperComeBackInsideItsMargins) {
  struct Case {
    const char* what;
    int type;
    BandPlace band;
    qint32 paperWidth, paperHeight;
    bool mm;
    BandPlace expected;
  };
  const Case cases[] = {
      {"a footer that fits", BandPageFooter, {800, 10700, 6900, 200}, 8500, 11700, false, {800, 10700, 6900, 200}},
      {"a footer below an A4 landscape paper", BandPageFooter, {20, 272, 175, 5}, 297, 210, true, {20, 185, 175, 5}},
      {"a footer half off a Letter paper", BandPageFooter, {800, 10906, -1, 197}, 8500, 11000, false, {800, 10003, -1, 197}},
      {"a default height past the bottom", BandPageHeader, {800, 11650, 6900, -1}, 8500, 11700, false, {800, 10700, 6900, -1}},
      {"a header wider than the paper", BandPageHeader, {800, 800, 9000, 200}, 8500, 11000, false, {800, 800, 6900, 200}},
      {"a page form taller than the paper", BandPageForm, {20, 20, 175, 257}, 297, 210, true, {20, 20, 257, 170}},
      {"a page form of default height", BandPageForm, {800, 800, 6900, -1}, 11000, 8500, false, {800, 800, 9400, 6900}},
  };
  for (const Case& c : cases) {
    const BandPlace got = PageBandOnPaper(c.type, c.band, c.mm ? 257 : 6900, c.paperWidth, c.paperHeight, c.mm);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
}

// The room a band lies in, and a band or control kept within it: a size at most what is left from its place,
// never turned into the default size; default sizes stay. A page footer reaching into the detail area starts
// no higher than where the page header and one record's bands end, its bottom staying where it was.
TEST(KeptInRoom, PlacesAndSizesStayWithinTheRoomOfTheirBand) {
  const struct {
    const char* what;
    int type;
    bool absolute;
    BandPlace band;
    BandPlace expected;
  } cases[] = {
      // A Letter paper with the detail area at 800, 1000, 6900 x 9700, whose page footer starts at 1600 at
      // the highest.
      {"a stacked detail band higher than the detail area", BandDetail, false, {0, 200, 8000, 50000}, {0, 200, 7700, 9500}},
      {"a stacked band of default size", BandDetail, false, {0, 0, -1, -1}, {0, 0, -1, -1}},
      {"a fixed detail band past the paper's bottom", BandDetail, true, {100, 9000, 500, 9000}, {100, 9000, 500, 1700}},
      {"a band below its room", BandDetail, false, {0, 12000, 100, 300}, {0, 9700, 100, 0}},
      {"a page header reaching into the detail area", BandPageHeader, false, {800, 800, 6900, 900}, {800, 800, 6900, 200}},
      {"a page footer past the paper's bottom", BandPageFooter, false, {800, 10700, 6900, 5000}, {800, 10700, 6900, 1000}},
      {"a page footer reaching up into the records", BandPageFooter, false, {800, 1211, 6900, 9687}, {800, 1600, 6900, 9298}},
      {"a page footer from the paper's top down", BandPageFooter, false, {800, 0, 6900, 10900}, {800, 1600, 6900, 9300}},
      {"a page footer wholly among the records", BandPageFooter, false, {800, 1100, 6900, 200}, {800, 1600, 6900, 200}},
      {"a page footer of default height among the records", BandPageFooter, false, {800, 1100, 6900, -1}, {800, 1600, 6900, -1}},
      {"a page footer below the records", BandPageFooter, false, {800, 1600, 6900, 9100}, {800, 1600, 6900, 9100}},
      {"a page footer above the detail area", BandPageFooter, false, {800, 100, 6900, 900}, {800, 100, 6900, 900}},
  };
  const PageRoom page{8500, 11700, 800, 1000, 9700, 1600};
  for (const auto& c : cases) {
    const qint32 bottom = c.band.height < 0 ? c.band.y + 200 : c.band.y + c.band.height;
    const BandRoom room = RoomOfBand(c.type, c.absolute, c.band.y, bottom, page);
    const BandPlace got = KeptInRoom(c.band, room);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
  // Where that top is: below one record's bands and the page header, and no lower than the detail area's end.
  EXPECT_EQ(FooterTop(1000, 9700, 1000, 600), 1600) << "the header above the detail area";
  EXPECT_EQ(FooterTop(1000, 9700, 2000, 600), 2000) << "the header among the records";
  EXPECT_EQ(FooterTop(1000, 9700, 800, 12000), 10700) << "records higher than the detail area";
  EXPECT_EQ(FooterTop(1000, 9700, 0, 0), 1000) << "no header, no detail band";
}
