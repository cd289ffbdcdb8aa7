/*
 * Stores designs in the designer tables, then prints them through RDREPORTSTART, RDREADTOREPORT
 * and RDREPORTEND and checks the report that results. The calls have an order: the start names a
 * type and a design, a ReadSettings call sets up the report and the control counter, and then a
 * band is read by repeated calls until one returns 0. Controls bound to a field come back one per
 * call with their number and name, while fixed ones are created on the way. The counter runs on
 * from band to band, so the numbers expected here depend on which bands were read before.
 */
#include "designer/LayoutBand.h"
#include "designer/LayoutControl.h"
#include "designer/PrintBinding.h"
#include "designer/tests/DesignerFixture.h"
#include "runtime/report/ReportFont.h"

#include <climits>

namespace bandlay::test {
namespace {

using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Report;

// Gives a control a known place and size, so that a test changes just the values it is about. The
// units are those of the design's scale: 1000 wide is one inch in a design of thousandths, but
// 1000 mm once the scale is "M".
LayoutControlRecord control(const QString& field, const QString& text = {}) {
  LayoutControlRecord c;
  c.x = 10;
  c.y = 20;
  c.width = 1000;
  c.height = 150;
  c.fieldName = field;
  c.text = text;
  return c;
}

// The slot ties the band to a part of the report: SlotFirstDetail answers to detail number 1,
// SlotFirstDetail + 1 to number 2. Width -1 stands for the detail area's width, so a test that
// wants another width has to set it afterwards.
DesignBand band(int type, int slot, std::vector<DesignBand::Control> controls) {
  DesignBand b{type, {}, std::move(controls)};
  b.band.slot = quint8(slot);
  b.band.x = 500;
  b.band.y = 300;
  b.band.width = -1;
  b.band.height = 400;
  return b;
}

// A "Songs" design with controls of every kind spread over four bands.
DesignLayout songsDesign() {
  DesignLayout d;
  d.report.orientation = "L";
  d.report.detailX = 500;
  d.report.detailY = 1000;
  d.report.detailWidth = 7000;
  d.report.detailHeight = 8000;
  // A null field name makes the control unbound: it is created in the band, but its name is not
  // handed back to the caller.
  LayoutControlRecord box = control({});
  box.lineColour = 255;
  box.fillColour = 16711680;
  box.rounded = 1;
  LayoutControlRecord courier = control("tun:Title", "@s50");
  courier.fontName = "Courier New";
  LayoutControlRecord small = control("TUN:Notes", "@s255");
  small.fontSize = 8;
  small.resizable = 1;
  small.justification = "C";
  small.transparent = 1;
  // Width and height of -1 ask for the control's own size, which the checkbox made from this
  // record has to work out from its content.
  LayoutControlRecord sized = control("TUN:Live", "Live");
  sized.width = -1;
  sized.height = -1;
  // The list is deliberately not in printing order. Controls are numbered by kind and, within a
  // kind, in the order listed, so the text field that stands first here comes out last, as 112,
  // after the images 106 and 107, the fields 108 to 110 and the checkbox 111.
  DesignBand detail = band(BandDetail, SlotFirstDetail,
                           {{KindTextField, small},
                            {KindImage, control({}, "logo.png")},
                            {KindField, control("TUN:Artist", "@n-12,2,")},
                            {KindImage, control("ALB:AssociatedImage")},
                            {KindField, control({}, "@s10")},
                            {KindField, courier},
                            {KindCheckbox, sized}});
  detail.band.pageBefore = 1;
  detail.band.withPrior = 2;
  // The order of the bands in the design does not matter for printing: a band is found by the part
  // and detail number asked for, so the detail band may stand before the page header.
  d.bands = {detail,
             band(BandPageHeader, SlotPageHeader,
                  {{KindString, control({}, "Songs")}, {KindField, control("Pagenumber", "@n3")}, {KindBox, box}}),
             band(BandPageFooter, SlotPageFooter, {{KindLine, control({})}, {KindString, control({}, "end")}}),
             band(BandDetail, SlotFirstDetail + 1, {{KindGroup, control({}, "Artist")}})};
  return d;
}

// Holds a report with one band of each common sort and the two variables that RDREADTOREPORT
// writes its answer to. The variables keep their values between calls, as the numbering needs: a
// test must pass the same counter for the whole report.
class PrintBinding : public DesignerFixture {
 protected:
  // The sizes here are placeholders that differ from the design's, so a rectangle check fails if
  // the design's geometry was not applied. The group is added before its header is asked for, as
  // groupHeader refers to it by index 0.
  PrintBinding() {
    header = &report.pageHeader({0, 0, 100, 100});
    footer = &report.pageFooter({0, 0, 100, 100});
    report.addGroup([] { return rt::Value(); });
    group = &report.groupHeader(0, {0, 0, 100, 100});
    detail = &report.detail(300);
  }

  // Every (number, name) a band hands back, until it says it has no more.
  std::vector<std::pair<qint32, QString>> layBand(ReadPart what, int detailNumber, Band* b) {
    std::vector<std::pair<qint32, QString>> got;
    // The guard ends the loop after 100 calls, so a binding that keeps returning 1 shows up as a
    // failed expectation and not as a test that hangs.
    for (int guard = 0; guard < 100 && RDREADTOREPORT(report, what, detailNumber, b, counter, name) == 1; ++guard)
      got.emplace_back(counter, name);
    // The call that returns 0 must also clear the name, or a caller could bind the last field a
    // second time.
    EXPECT_TRUE(name.isEmpty());
    return got;
  }

  Report report;
  // Tests add further bands to the report while they hold these pointers, so the report has to
  // keep its bands in place as it grows.
  Band *header, *footer, *group, *detail;
  qint32 counter = 0;
  QString name;
};

// Reads the bands in the order header, footer, detail 1, detail 2. That gives the numbers 101 to
// 103, 104 and 105, 106 to 112, and 113; reading them in another order would change every number
// checked below.
TEST_F(PrintBinding, DressesTheReportBandByBand) {
  storeDesign(1, "Songs", 12, "Main", songsDesign());
  // The type is stored as "Songs" and asked for as "songs": the lookup must not depend on case.
  RDREPORTSTART("songs", "Main");
  // A leftover value, to show that ReadSettings sets the counter to 100 whatever it held before,
  // which makes the first control 101.
  counter = 37;
  EXPECT_EQ(RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name), 0);
  EXPECT_EQ(counter, 100);
  EXPECT_TRUE(report.landscape);
  EXPECT_EQ(report.detailArea, MilRect(500, 1000, 7000, 8000));
  EXPECT_EQ(report.font.face, "Arial");  // the design names no font
  EXPECT_TRUE(report.font.bold);
  EXPECT_EQ(report.font.size, 10);
  EXPECT_EQ(report.font.colour, QColor(Qt::black));

  // Fixed controls are created in passing: the header and footer hand nothing back.
  EXPECT_TRUE(layBand(ReadPageHeader, 0, header).empty());
  EXPECT_EQ(header->rect, MilRect(500, 300, 7000, 400));  // width -1: the detail area's
  ASSERT_EQ(header->controls().size(), 3u);
  std::vector<std::pair<int, Control::Kind>> made;
  for (const Control& c : header->controls()) made.emplace_back(c.number, c.kind);
  // Within a band by control kind: box (2), string (5), field (6).
  EXPECT_EQ(made, (std::vector<std::pair<int, Control::Kind>>{
                      {101, Control::Kind::Box}, {102, Control::Kind::Text}, {103, Control::Kind::Text}}));
  const Control& box = header->controls().front();
  // Stored colours hold red in the lowest byte and blue in the third: 255 is pure red, and
  // 16711680, which is 255 * 65536, is pure blue.
  EXPECT_EQ(box.lineColour, QColor(255, 0, 0));
  EXPECT_EQ(box.fillColour, QColor(0, 0, 255));
  EXPECT_TRUE(box.rounded);
  // The field name "Pagenumber" is not handed back for binding. The control shows the page number
  // by itself, which is why the header returned an empty list although it has a field.
  EXPECT_TRUE(header->control(103)->showsPageNumber);
  EXPECT_TRUE(layBand(ReadPageFooter, 0, footer).empty());
  EXPECT_EQ(footer->controls().size(), 2u);

  // Names come back in upper case however the design spells them. 106 and 109 are missing from the
  // list: the fixed image and the field without a name use up a number but have nothing to bind.
  EXPECT_EQ(layBand(ReadDetail, 1, detail), (std::vector<std::pair<qint32, QString>>{{107, "ALB:ASSOCIATEDIMAGE"},
                                                                                     {108, "TUN:ARTIST"},
                                                                                     {110, "TUN:TITLE"},
                                                                                     {111, "TUN:LIVE"},
                                                                                     {112, "TUN:NOTES"}}));
  EXPECT_TRUE(detail->pageBefore);
  EXPECT_FALSE(detail->pageAfter);
  EXPECT_EQ(detail->withPrior, 2);
  EXPECT_EQ(detail->control(106)->text, "logo.png");
  EXPECT_EQ(detail->control(106)->kind, Control::Kind::Image);
  // A bound image has no file name of its own, unlike 106, whose text is the stored one; its
  // picture comes from the field named to the caller.
  EXPECT_TRUE(detail->control(107)->text.isEmpty());
  EXPECT_EQ(detail->control(108)->picture, "@n-12`2,");  // only the first comma
  EXPECT_EQ(detail->control(108)->rect, MilRect(10, 20, 1000, 150));
  EXPECT_EQ(detail->control(109)->picture, "@s10");     // no field name: nothing to bind
  const rt::report::ReportFont courier = *detail->control(110)->font;
  EXPECT_EQ(courier.face, "Courier New");
  // The control's record sets just the font name, so size and bold come from the report's font set
  // by ReadSettings.
  EXPECT_EQ(courier.size, 10);
  EXPECT_TRUE(courier.bold);
  const Control& check = *detail->control(111);
  EXPECT_EQ(check.kind, Control::Kind::Check);
  EXPECT_EQ(check.text, "Live");
  EXPECT_GT(check.rect.w, rt::report::Mils(0));  // -1: its own size
  const Control& notes = *detail->control(112);
  EXPECT_TRUE(notes.multiLine);
  EXPECT_TRUE(notes.picture.isEmpty()) << "a text field prints its text whole, through no picture";
  EXPECT_TRUE(notes.grows) << "a resizable text field grows with its text";
  EXPECT_EQ(notes.font->size, 8);
  EXPECT_EQ(notes.font->face, "Arial");
  EXPECT_EQ(notes.align, rt::report::Align::Center);
  EXPECT_FALSE(notes.background.isValid());  // transparent

  // Detail number 2 is laid into the group header band: the number picks the design's band, and
  // the caller picks the report band that receives it.
  EXPECT_TRUE(layBand(ReadDetail, 2, group).empty());
  ASSERT_EQ(group->controls().size(), 1u);
  EXPECT_EQ(group->controls().front().number, 113);
  EXPECT_EQ(group->controls().front().text, "Artist");
  // The design has no third detail band, so the call creates nothing, and the control made by the
  // call before is still the single one.
  EXPECT_TRUE(layBand(ReadDetail, 3, group).empty());
  EXPECT_EQ(group->controls().size(), 1u);
  RDREPORTEND();
}

// Covers an unknown type and a known type with an unknown design. Both leave the report as the
// program built it: portrait, bands visible, no controls. The counter is still set to 100, so
// numbering done by the caller starts from the same place with or without a design.
TEST_F(PrintBinding, AMissingTypeOrDesignCreatesNothing) {
  storeDesign(1, "Songs", 12, "Main", songsDesign());
  for (auto [type, design] : {std::pair<const char*, const char*>{"Albums", "Main"}, {"Songs", "Other"}}) {
    Report r;
    Band& d = r.detail(300);
    RDREPORTSTART(type, design);
    EXPECT_EQ(RDREADTOREPORT(r, ReadSettings, 0, nullptr, counter, name), 0);
    EXPECT_EQ(counter, 100);
    EXPECT_FALSE(r.landscape);
    EXPECT_EQ(RDREADTOREPORT(r, ReadDetail, 1, &d, counter, name), 0);
    EXPECT_TRUE(d.controls().empty());
    EXPECT_TRUE(d.visible) << "without a design the report prints its own bands";
    EXPECT_EQ(counter, 100);
    RDREPORTEND();
  }
}

// A band the design leaves out is not drawn in the designer, and it does not print either.
TEST_F(PrintBinding, OnlyTheBandsOfTheDesignPrint) {
  storeDesign(1, "Songs", 12, "Main", songsDesign());
  Band& form = report.pageForm({0, 0, 100, 100});
  Band& third = report.detail(300);
  RDREPORTSTART("Songs", "Main");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  // Pairs a part and detail number with the report band it is laid into. Detail 3 and the page
  // form have no counterpart in the Songs design, so these two must end up invisible.
  const struct {
    ReadPart what;
    int detailNumber;
    Band* band;
    bool prints;
  } cases[] = {{ReadPageHeader, 0, header, true}, {ReadPageFooter, 0, footer, true}, {ReadDetail, 2, group, true},
               {ReadDetail, 1, detail, true},     {ReadDetail, 3, &third, false},   {ReadPageForm, 0, &form, false}};
  for (const auto& c : cases) {
    layBand(c.what, c.detailNumber, c.band);
    EXPECT_EQ(c.band->visible, c.prints) << c.what << " " << c.detailNumber;
  }
  RDREPORTEND();
}

// The counter must still be 100 at the end: a call that is not understood may neither create a
// control nor use up a number, or later controls would be numbered differently.
TEST_F(PrintBinding, OtherCallsDoNothing) {
  storeDesign(1, "Songs", 12, "Main", songsDesign());
  RDREPORTSTART("Songs", "Main");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  // Parts the library does not know, and a detail band without its number.
  for (auto [what, detailNumber] : {std::pair{ReadClosing, 0}, {ReadPart(2), 0}, {ReadPart(3), 0}, {ReadPart(8), 1},
                                    {ReadDetail, 0}}) {
    EXPECT_EQ(RDREADTOREPORT(report, what, detailNumber, detail, counter, name), 0) << what;
    EXPECT_TRUE(detail->controls().empty()) << what;
  }
  EXPECT_EQ(counter, 100);
  RDREPORTEND();
}

// Lengths are converted with 25.4 mm to the inch and rounded to the nearest thousandth: 10 mm is
// 393.7, giving 394, 190 mm is 7480.3, giving 7480, and 25 mm is 984.25, giving 984.
TEST_F(PrintBinding, MillimetreDesignsAreLaidOutInThousandthsOfAnInch) {
  DesignLayout d;
  d.report.scale = "M";
  d.report.detailX = 10;
  d.report.detailWidth = 190;
  d.report.fontName = "Times New Roman";
  // Style 400 is the normal weight. It has to be stored to get a font that is not bold, as a
  // design that leaves the style unset prints bold.
  d.report.fontStyle = 400;
  d.report.fontSize = 12;
  d.report.fontColour = 255;
  LayoutControlRecord c = control("TUN:Artist", "@s50");
  c.x = 25;
  c.width = -1;
  d.bands = {band(BandDetail, SlotFirstDetail, {{KindField, c}})};
  d.bands[0].band.height = -1;
  storeDesign(1, "Songs", 1, "mm", d);
  RDREPORTSTART("Songs", "mm");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  EXPECT_EQ(report.detailArea.x.value(), 394);
  EXPECT_EQ(report.detailArea.w.value(), 7480);
  EXPECT_EQ(report.font.face, "Times New Roman");
  EXPECT_EQ(report.font.size, 12);
  EXPECT_FALSE(report.font.bold);
  EXPECT_EQ(report.font.colour, QColor(255, 0, 0));
  EXPECT_EQ(layBand(ReadDetail, 1, detail).size(), 1u);
  const Control& field = detail->controls().front();
  EXPECT_EQ(field.rect.x.value(), 984);
  EXPECT_GT(field.rect.w.value(), 0);
  // No stored height: as high as its content and 5 mm more, as the designer draws it.
  EXPECT_EQ(detail->rect.h, field.rect.bottom() + rt::report::Mils::fromMillimetres(5));
  RDREPORTEND();
}

// A band whose design leaves its height to the default prints as high as the designer draws it, from the
// same rule: two rows of fields never overprint the next record.
TEST_F(PrintBinding, DefaultHeightBandsPrintAsTheDesignerDrawsThem) {
  DesignLayout d;
  LayoutControlRecord first = control("TUN:Artist", "@s40"), second = control("TUN:Title", "@s40");
  second.y = 400;
  second.height = -1;
  DesignBand rows = band(BandDetail, SlotFirstDetail, {{KindField, first}, {KindField, second}});
  rows.band.height = -1;
  // A band without controls. It takes no numbers, so the two fields of the detail band are 101 and
  // 102 although the header is read first.
  DesignBand head = band(BandPageHeader, SlotPageHeader, {});
  head.band.height = -1;
  d.bands = {rows, head};
  storeDesign(1, "Songs", 3, "Two rows", d);
  RDREPORTSTART("Songs", "Two rows");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  layBand(ReadPageHeader, 0, header);
  EXPECT_EQ(header->rect.h.value(), DefaultBandHeight(BandPageHeader, false, 0));
  layBand(ReadDetail, 1, detail);
  const Control& lower = *detail->control(102);
  EXPECT_EQ(lower.rect.h, NaturalSize(CanvasKind::Text, FieldSampleText("@s40", {}), *lower.font).h)
      << "a default height is the one the designer draws";
  EXPECT_EQ(detail->rect.h.value(), DefaultBandHeight(BandDetail, false, lower.rect.bottom().value()));
  // The gap below the lowest control is 200 thousandths here, where a millimetre design leaves 5
  // mm.
  EXPECT_EQ(detail->rect.h.value(), lower.rect.bottom().value() + 200);
  RDREPORTEND();
}

// Paper is stored upright and turned for landscape: 210 by 297 mm becomes 8268 by 11693
// thousandths, and with orientation "L" the two change places. Sizes already in thousandths are
// taken as they are.
TEST_F(PrintBinding, PagesTakeTheDesignsPaper) {
  const struct { const char* scale; const char* orientation; qint32 w, h; int milsW, milsH; } cases[] = {
      {"M", "P", 210, 297, 8268, 11693},  // A4
      {"M", "L", 210, 297, 11693, 8268},  // A4 lying
      {"1", "P", 8500, 14000, 8500, 14000},
  };
  qint32 number = 1;
  for (const auto& c : cases) {
    // A fresh report for each case, so that paper and orientation of the case before cannot make
    // this one pass.
    Report own;
    DesignLayout d;
    d.report.scale = c.scale, d.report.orientation = c.orientation;
    d.report.paperWidth = c.w, d.report.paperHeight = c.h;
    const QString design = QStringLiteral("Paper %1").arg(number);
    storeDesign(1, "Songs", number++, design, d);
    RDREPORTSTART("Songs", design);
    RDREADTOREPORT(own, ReadSettings, 0, nullptr, counter, name);
    EXPECT_EQ(own.paperSize(), (rt::report::MilSize{rt::report::Mils(c.milsW), rt::report::Mils(c.milsH)})) << design.toStdString();
    RDREPORTEND();
  }
}

// Stored values at the ends of the integer range must not overflow when they are added up.
// Positions and sizes are held between 0 and 100000 before any sum is made: INT_MAX becomes 100000
// and INT_MIN becomes 0.
TEST_F(PrintBinding, HugeStoredGeometryIsHeldToThePage) {
  DesignLayout d;
  d.report.detailX = INT_MAX, d.report.detailWidth = INT_MIN, d.report.paperHeight = INT_MAX;
  LayoutControlRecord huge = control("TUN:Artist", "@s999999999");
  huge.x = INT_MIN, huge.y = INT_MAX, huge.width = INT_MAX, huge.height = INT_MAX;
  DesignBand b = band(BandDetail, SlotFirstDetail, {{KindField, huge}});
  b.band.y = INT_MIN, b.band.height = INT_MAX;
  d.bands = {b};
  storeDesign(1, "Songs", 4, "Huge", d);
  RDREPORTSTART("Songs", "Huge");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  EXPECT_EQ(report.detailArea, MilRect(100000, 0, 0, 0));
  EXPECT_EQ(layBand(ReadDetail, 1, detail).size(), 1u);
  EXPECT_EQ(detail->rect.y.value(), 0);
  const Control& c = detail->controls().front();
  EXPECT_EQ(c.rect, MilRect(0, 100000, 100000, 100000));
  // The bottom is 100000 + 100000 = 200000, so the band grows past the limit for a single stored
  // value. The design has a paper height but no width, which counts as having no paper, so nothing
  // cuts the band back.
  EXPECT_EQ(detail->rect.h, c.rect.bottom()) << "a design without a paper: the band holds its control";
  EXPECT_EQ(c.picture, "@s65535");
  RDREPORTEND();
}

// The tables are shared by use count. The designer's own use makes 1, the start makes it 2, and
// the first end brings it back to 1. The second end has no start to match and must not take away
// the designer's use, which would close the table under an open window.
TEST_F(PrintBinding, EndReleasesOnlyWhatItsStartsOpened) {
  storeDesign(1, "Songs", 12, "Main", songsDesign());
  RDREPORTEND();  // without a start: nothing to release
  EXPECT_EQ(DesignerUseCount(R_Design), 0);
  UseDesignerTable(R_Design);  // a designer window holds the design table
  RDREPORTSTART("Songs", "Main");
  EXPECT_EQ(DesignerUseCount(R_Design), 2);
  EXPECT_TRUE(Contents.isOpen());
  RDREPORTEND();
  RDREPORTEND();
  EXPECT_EQ(DesignerUseCount(R_Design), 1);
  EXPECT_TRUE(R_Design.isOpen());
  EXPECT_FALSE(Contents.isOpen());
  EXPECT_EQ(DesignerUseCount(Contents), 0);
  RDREPORTSTART("Songs", "Main");
  EXPECT_TRUE(Contents.isOpen());
  RDREPORTEND();
  ReleaseDesignerTable(R_Design);
}

TEST_F(PrintBinding, ADesignSavedMidwayDoesNotDisturbALayoutInProgress) {
  storeDesign(1, "Songs", 12, "Main", songsDesign());
  RDREPORTSTART("Songs", "Main");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  // The first of five bound controls is taken before the save, so the layout is in the middle of
  // the band when its records change.
  ASSERT_EQ(RDREADTOREPORT(report, ReadDetail, 1, detail, counter, name), 1);
  UseDesignerTable(Contents);
  // Replaces the records of design 12 with those of an empty design. The four remaining controls
  // must still come, so the layout may not depend on what the table holds after it has begun.
  ASSERT_TRUE(WriteDesignRecords(Contents, 12, MakeRun(DesignLayout{})));
  ReleaseDesignerTable(Contents);
  int more = 0;
  while (RDREADTOREPORT(report, ReadDetail, 1, detail, counter, name) == 1) ++more;
  EXPECT_EQ(more, 4);
  RDREPORTEND();
}

// A band prints as high as its controls reach, whatever height it was given, so that a tall field never
// prints over the band below it; and a band stored larger than a page holds (by another program, or an
// older designer) prints within the room it has: a stacked detail band within the detail area, a detail
// band of fixed position and a page band within the paper.
TEST_F(PrintBinding, BandsHoldTheirControlsAndStayWithinThePage) {
  // The detail area starts 800 from the left and 1000 from the top of an 8500 by 11700 paper. The
  // expected sizes follow from these: 8500 - 800 = 7700 is the widest a detail band can be, and
  // 9700 - 200 = 9500 is the height left to a stacked band placed 200 down.
  DesignLayout d;
  d.report.paperWidth = 8500, d.report.paperHeight = 11700;
  d.report.detailX = 800, d.report.detailY = 1000, d.report.detailWidth = 6900, d.report.detailHeight = 9700;
  LayoutControlRecord tall = control("TUN:Artist", "@s40");
  tall.y = 100, tall.height = 2000;
  DesignBand rows = band(BandDetail, SlotFirstDetail, {{KindField, tall}});
  rows.band.x = 0, rows.band.y = 0, rows.band.height = 300;
  DesignBand huge = band(BandDetail, SlotFirstDetail + 1, {});
  huge.band.x = 0, huge.band.y = 200, huge.band.width = 20000, huge.band.height = 50000;
  DesignBand fixed = band(BandDetail, SlotFirstDetail + 2, {});
  // The position of a fixed band also counts from the top of the detail area, so 9000 lies 10000
  // down the paper. That leaves 1700 of the 9000 asked for.
  fixed.band.absolute = 1, fixed.band.x = 100, fixed.band.y = 9000, fixed.band.height = 9000;
  LayoutControlRecord title = control("TUN:Title", "@s40");
  title.y = 100, title.height = 500;
  DesignBand head = band(BandPageHeader, SlotPageHeader, {{KindField, title}});
  head.band.y = 300, head.band.height = 200;
  d.bands = {head, rows, huge, fixed};
  storeDesign(1, "Songs", 3, "Tall", d);
  RDREPORTSTART("Songs", "Tall");
  RDREADTOREPORT(report, ReadSettings, 0, nullptr, counter, name);
  layBand(ReadPageHeader, 0, header);
  // The field reaches 100 + 500 = 600, more than the 200 stored for the band.
  EXPECT_EQ(header->rect.h.value(), 600) << "the header holds its field";
  layBand(ReadDetail, 1, detail);
  EXPECT_EQ(detail->rect.h.value(), 2100) << "300 high, grown to hold its field";
  Band* second = &report.detail(300);
  layBand(ReadDetail, 2, second);
  EXPECT_EQ(second->rect, MilRect(0, 200, 7700, 9500)) << "within the detail area's height and the paper's width";
  Band* third = &report.detail(300);
  layBand(ReadDetail, 3, third);
  EXPECT_EQ(third->rect.y.value() + third->rect.h.value(), 11700 - 1000) << "down to the paper's edge";
  RDREPORTEND();
}

}  // namespace
}  // namespace bandlay::test
