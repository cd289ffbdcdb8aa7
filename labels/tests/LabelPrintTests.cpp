// Label layouts on the page, the label print run (preview question, preview, print to PDF in copies,
// nothing to print) and the label previews over the unsaved buffer.
#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>

#include "foundation/OpenDataFile.h"
#include "foundation/ReportPreviewWindow.h"
#include "foundation/Settings.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelRecords.h"
#include "labels/tests/LabelsFixture.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/report/Printout.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/PdfText.h"
#include "runtime/ui/Procedure.h"

using namespace tvp;
using namespace tvp::test;
using rt::report::Align;
using rt::report::BoxItem;
using rt::report::ImageItem;
using rt::report::LineItem;
using rt::report::MilRect;
using rt::report::Page;
using rt::report::TextItem;

namespace {

// Every position of a label layout is measured from the page area, a quarter inch in from the paper's edges.
MilRect onPaper(int x, int y, int w, int h) { return MilRect(x + 250, y + 250, w, h); }

// Collects the items of one kind in the order the page holds them. The pointers lead into
// page.items, so they hold good only while that page lives and its item list is left unchanged.
template <class T>
std::vector<const T*> itemsOf(const Page& page) {
  std::vector<const T*> out;
  for (const auto& item : page.items)
    if (const T* t = std::get_if<T>(&item)) out.push_back(t);
  return out;
}
// The items would be gone with the page before they were looked at.
template <class T>
std::vector<const T*> itemsOf(const Page&& page) = delete;
const TextItem* textAt(const Page&& page, int x, int y) = delete;

// Takes the place as the layout states it and adds the 250 mils itself: textAt(page, 401, 73)
// looks for a text at 651, 323 on the paper. The match is exact, the first one wins, and a text
// moved by a single mil gives null.
const TextItem* textAt(const Page& page, int x, int y) {
  for (const TextItem* t : itemsOf<TextItem>(page))
    if (t->rect.x.value() == x + 250 && t->rect.y.value() == y + 250) return t;
  return nullptr;
}

// Runs the layout through a real printout without any window: the detail band is printed once and
// endPage closes the page, after which the queue must hold one page. The page is returned by
// value, since the report and the printout end with this function.
Page layoutPage(LabelLayout layout, const LabelsRecord& label) {
  rt::report::Report report;
  rt::report::Band& detail = DeclareLabelReport(report, layout, label);
  rt::report::Printout out(report);
  out.print(detail);
  out.endPage();
  EXPECT_EQ(out.pageQueue().count(), 1);
  return out.pageQueue().page(0);
}

// Numbers from 1 and puts CR LF between the lines but not after the last: lines(3, "Song") gives
// Song 1, Song 2 and Song 3 with two breaks. With n of 0 the result is empty.
QString lines(int n, const QString& stem) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QStringLiteral("%1 %2").arg(stem).arg(i);
  return out.join(QStringLiteral("\r\n"));
}

// The preview windows are modal and gone by the time PrintLabel or PreviewLabel returns. A test
// therefore queues its prompt answers and a window handler first, then calls the procedure, and
// checks the copies the handler left in the members below.
class LabelPrinting : public LabelsTest {
 protected:
  void SetUp() override {
    LabelsTest::SetUp();
    UseTable(Fonts);
    // 96 by 48 pixels: an inch by half an inch at the screen resolution pictures without one are taken at.
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picturePath = sandbox.path("cover.png");
    ASSERT_TRUE(picture.save(picturePath));
  }
  // The printer is one object shared by the tests, and some of them set its copy count to 2 or 4,
  // so it goes back to 1 here. The table is released before the base class clears up, the reverse
  // of SetUp.
  void TearDown() override {
    ReleaseTable(Fonts);
    rt::report::printer().setCopyCount(1);
    LabelsTest::TearDown();
  }

  LabelsRecord cdLabel() {
    LabelsRecord l;
    l.LabelID = 1;
    l.LabelType = "CD";
    l.LabelDescription = "Blue";
    l.CDTitle = "Blue Album";
    l.CDSpine = "Blue Spine";
    l.CDCoverText = "1. One\r\n2. Two";
    l.CDInsideText = "Inside";
    l.ImageName = picturePath;
    return l;
  }

  LabelsRecord cassetteLabel() {
    LabelsRecord l;
    l.LabelID = 2;
    l.LabelType = "Cassette";
    l.LabelDescription = "Tape";
    l.CassetteTitle = "Tape Title";
    l.CassetteFlap = "Tape Flap";
    l.CassetteContentsA = "Side one";
    l.CassetteContentsB = "Side two";
    return l;
  }

  // The numbers count: the CD label is 1 and the cassette 2, which is what the tests pass to
  // loadLabel. A failed ASSERT here ends this helper, not the calling test.
  void store(const LabelsRecord& l) {
    LabelsRecord copy(other->labels);
    copy.assign(l);
    ASSERT_TRUE(other->labels.add(copy));
  }

  // Keeps the pages of the next print preview, then prints them in that many copies or closes it.
  void onPrintPreview(int copies) {
    // Must be called before the procedure that opens the window, because that call does not return
    // until the window has closed. Inside the handler `copies` is the parameter, which hides the
    // member of that name.
    rt::test::onNextModal(
        [this, copies](QDialog* d) {
          auto* w = qobject_cast<rt::report::PrintPreviewWindow*>(d);
          ASSERT_NE(w, nullptr);
          pages = w->pages().pages();
          // 0 stands for looking without printing; the print run then ends with ResponseCancelled.
          if (copies == 0) return rt::test::trigger(w, "Close");
          rt::test::type(w, "Copies", QString::number(copies));
          rt::test::trigger(w, "Print");
        },
        "PrintPreview");
  }

  // The same for the built-in preview of a label being edited.
  void onLabelPreview(bool print) {
    // Here `copies` is the member: it takes the number the preview would print, read before Print
    // or Exit closes the window.
    rt::test::onNextModal(
        [this, print](QDialog* d) {
          auto* w = static_cast<ReportPreviewDialog*>(d);
          pages = w->pages().pages();
          copies = w->pages().copies();
          // The preview opens on its page whole, without zoom.
          EXPECT_EQ(w->state().zoom(), PreviewZoom::None);
          EXPECT_FALSE(w->findChild<QWidget*>("ZoomedPage"));
          EXPECT_EQ(w->findChild<QLabel*>("ZoomText")->text(), "No Zoom");
          rt::test::trigger(w, print ? "Print" : "Exit");
        },
        "ReportPreviewWindow");
  }

  QString picturePath;
  std::vector<Page> pages;
  int copies = 0;
};

TEST_F(LabelPrinting, TheCDLayoutPlacesItsElementsTurnsItsSpinesAndShowsThePictureInItsOwnSize) {
  const Page page = layoutPage(LabelLayout::CD, cdLabel());
  const struct {
    int x, y, w, h;
    const char* text;
    double size;
    int rotation;
  } texts[] = {
      {3188, 4740, 4594, 0, "Blue Album", 20, 0},     {401, 73, 5355, 0, "Blue Album", 36, 0},
      {0, 94, 338, 4594, "Blue Spine", 14, 90},       {5818, 115, 438, 4594, "Blue Spine", 14, 270},
      {453, 635, 5281, 4052, "1. One\n2. Two", 10, 0}, {3188, 5229, 4615, 4177, "Inside", 10, 0},
  };
  for (const auto& e : texts) {
    const TextItem* t = textAt(page, e.x, e.y);
    ASSERT_NE(t, nullptr) << e.text;
    EXPECT_EQ(t->rect, onPaper(e.x, e.y, e.w, e.h)) << e.text;
    EXPECT_EQ(t->text, e.text);
    EXPECT_EQ(t->font.face, "Arial");
    EXPECT_EQ(t->font.size, e.size) << e.text;
    EXPECT_EQ(t->font.bold, e.size > 10) << e.text;
    EXPECT_EQ(t->rotation, e.rotation) << e.text;
    EXPECT_EQ(t->multiLine, e.size == 10) << e.text;
    EXPECT_EQ(t->align, Align::Left) << e.text;
  }
  std::vector<MilRect> boxes, rules;
  for (const BoxItem* b : itemsOf<BoxItem>(page)) boxes.push_back(b->rect);
  for (const LineItem* l : itemsOf<LineItem>(page)) rules.push_back(l->rect);
  EXPECT_EQ(boxes, (std::vector<MilRect>{onPaper(109, 52, 5938, 4677), onPaper(3115, 4708, 4750, 4750),
                                         onPaper(104, 4708, 3021, 4750)}));
  // Rules of width 0 are vertical lines. They stand at 359 and 5807 between the back inlay's edges
  // at 109 and 6047 (109 + 5938), which leaves a strip of 250 on the left and 240 on the right for
  // the spines.
  EXPECT_EQ(rules, (std::vector<MilRect>{onPaper(5807, 42, 0, 4677), onPaper(359, 52, 0, 4677)}));
  // A new label's thumbnail size would scale the picture; blank sizes keep its own.
  const auto images = itemsOf<ImageItem>(page);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->rect, onPaper(6792, 8052, 1000, 500));
}

TEST_F(LabelPrinting, TheSpinesAreDrawnInsideTheStripsBetweenTheInlaysEdgesAndItsFolds) {
  LabelsRecord cd = cdLabel();
  cd.CDSpine = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  const Page page = layoutPage(LabelLayout::CD, cd);
  // On the paper: the inlay's left edge, the left fold, the right fold and the inlay's right edge.
  const struct {
    // At 200 dots per inch the left spine must stay between 71.8 and 121.8 pixels (359 and 609
    // mils), the right one between 1211.4 and 1259.4 (6057 and 6297 mils).
    int x;
    int from, to;
  } spines[] = {{0, 109 + 250, 359 + 250}, {5818, 5807 + 250, 109 + 5938 + 250}};
  const double dpi = 200;
  for (const auto& s : spines) {
    // The page is copied for its paper and stripped to the one spine, because boxes, folds and
    // other texts would count as ink too. The two spines start at different heights, 94 on the
    // left and 115 on the right.
    Page alone = page;
    alone.items = {*textAt(page, s.x, s.x ? 115 : 94)};
    const QImage image = rt::report::renderPage(alone, dpi);
    int left = image.width(), right = -1, inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          ++inked;
        }
    // Without this a blank picture would pass: left would still be the image width and right -1,
    // and both lie within the bounds below.
    EXPECT_GT(inked, 1000) << s.x;
    EXPECT_GE(left, s.from * dpi / 1000) << s.x;
    EXPECT_LE(right, s.to * dpi / 1000) << s.x;
  }
}

// A title longer than the back inlay prints whole, smaller, and clear of the right spine's fold.
TEST_F(LabelPrinting, ALongBackTitlePrintsWholeClearOfTheSpine) {
  LabelsRecord cd = cdLabel();
  const QString title = QStringLiteral("The Very Long Greatest Hits Collection");
  cd.CDTitle = title;
  const Page page = layoutPage(LabelLayout::CD, cd);
  // The title is also printed on the front, at 3188, so the copy on the back inlay is picked by
  // its x of 401. A short title has size 36 there.
  const TextItem* back = nullptr;
  for (const TextItem* t : page.find(title))
    if (t->rect.x.value() == 401 + 250) back = t;
  ASSERT_NE(back, nullptr) << "printed whole";
  EXPECT_LT(back->font.size, 36);
  Page alone = page;
  alone.items = {*back};
  const double dpi = 200;
  const QImage image = rt::report::renderPage(alone, dpi);
  int right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
  // The fold lies at 6057 mils on the paper, so at 200 dots per inch the last ink must fall
  // between 1131.4 and 1205.4 pixels. The lower bound keeps a title from passing by being shrunk
  // far more than needed.
  const int fold = 5807 + 250;
  EXPECT_GT(right, (fold - 400) * dpi / 1000) << "the title fills its line";
  EXPECT_LT(right, (fold - 30) * dpi / 1000) << "the last letter ends clear of the fold";
}

TEST_F(LabelPrinting, TheLabelPlacesAndSizesThePictureAndJustifiesTheSpinesAndCovers) {
  // Each value falls back on its own. In the fourth row x 500 is kept while y 0 becomes the
  // layout's 8052, and the width 2000 is taken while the blank height stays at the picture's 500,
  // so proportions are not kept. The height is a text: 0 counts as blank and 250.4 comes out as
  // 250.
  const struct {
    qint32 x, y, width;
    const char* height;
    const char* image;
    std::optional<MilRect> placed;
  } pictures[] = {
      {0, 0, 0, "", "cover.png", onPaper(6792, 8052, 1000, 500)},
      {0, 0, 0, "0", "cover.png", onPaper(6792, 8052, 1000, 500)},
      {3771, 8438, 1000, "1000", "cover.png", onPaper(3771, 8438, 1000, 1000)},
      {500, 0, 2000, "", "cover.png", onPaper(500, 8052, 2000, 500)},
      {500, 600, 0, "250.4", "cover.png", onPaper(500, 600, 1000, 250)},
      {500, 600, 2000, "2000", "", std::nullopt},
  };
  for (const auto& p : pictures) {
    LabelsRecord l = cdLabel();
    l.ImagePositionX = p.x;
    l.ImagePositionY = p.y;
    l.ImageSizeX = p.width;
    l.ImageSizeY = p.height;
    l.ImageName = *p.image ? picturePath : QString();
    const Page page = layoutPage(LabelLayout::CD, l);
    const auto images = itemsOf<ImageItem>(page);
    if (!p.placed) {
      EXPECT_TRUE(images.empty());
      continue;
    }
    ASSERT_EQ(images.size(), 1u) << p.x;
    EXPECT_EQ(images[0]->rect, *p.placed) << p.x << "," << p.y;
  }

  // One setting serves both spines. A blank or unknown word such as Middle gives left, and the
  // title on the back inlay stays left whatever the three settings say.
  const struct {
    const char* spine;
    const char* front;
    const char* back;
    Align spineAlign, frontAlign, backAlign;
  } justifications[] = {
      {"Center", "Right", "Left", Align::Center, Align::Right, Align::Left},
      {"Right", "Center", "Center", Align::Right, Align::Center, Align::Center},
      {"Left", "", "Right", Align::Left, Align::Left, Align::Right},
      {"", "Middle", "", Align::Left, Align::Left, Align::Left},
  };
  for (const auto& j : justifications) {
    LabelsRecord l = cdLabel();
    l.CDSpineJustification = j.spine;
    l.CDTextJustification = j.front;
    l.CDBackCoverJustification = j.back;
    const Page page = layoutPage(LabelLayout::CD, l);
    EXPECT_EQ(textAt(page, 0, 94)->align, j.spineAlign) << j.spine;
    EXPECT_EQ(textAt(page, 5818, 115)->align, j.spineAlign) << j.spine;
    EXPECT_EQ(textAt(page, 3188, 5229)->align, j.frontAlign) << j.front;
    EXPECT_EQ(textAt(page, 453, 635)->align, j.backAlign) << j.back;
    EXPECT_EQ(textAt(page, 401, 73)->align, Align::Left);
  }
}

// The font record's texts are turned into a font: colour 255 must come out as pure red, weight 400
// as not bold. Number 99 is not stored, so the cover text keeps its Arial 10.
TEST_F(LabelPrinting, FavouriteFontsReplaceTheDesignedOnesAndAMissingOneKeepsThem) {
  other->addFont(1, "Liberation Serif", "16", "255", "700");
  other->addFont(2, "DejaVu Sans", "9", "0", "400");
  LabelsRecord cd = cdLabel();
  cd.CDSpineFontID = 1;
  cd.CDTitleFontID = 2;
  cd.CDCoverTextFontID = 99;
  const Page page = layoutPage(LabelLayout::CD, cd);
  for (const TextItem* spine : {textAt(page, 0, 94), textAt(page, 5818, 115)}) {
    EXPECT_EQ(spine->font.face, "Liberation Serif");
    EXPECT_EQ(spine->font.size, 16);
    EXPECT_EQ(spine->font.colour, QColor(Qt::red));
  }
  for (const TextItem* title : {textAt(page, 3188, 4740), textAt(page, 401, 73)}) {
    EXPECT_EQ(title->font.face, "DejaVu Sans");
    EXPECT_FALSE(title->font.bold);
  }
  EXPECT_EQ(textAt(page, 453, 635)->font, rt::report::ReportFont("Arial", 10));

  // One font serves both sides of a cassette; title and flap have their own.
  LabelsRecord tape = cassetteLabel();
  tape.CassetteContentsFontID = 2;
  tape.CassetteFlapFontID = 1;
  for (LabelLayout layout : {LabelLayout::Cassette, LabelLayout::AltCassette}) {
    const Page p = layoutPage(layout, tape);
    EXPECT_EQ(p.find("Side one").at(0)->font.face, "DejaVu Sans");
    EXPECT_EQ(p.find("Side two").at(0)->font.face, "DejaVu Sans");
    EXPECT_EQ(p.find("Tape Flap").at(0)->font.face, "Liberation Serif");
    EXPECT_EQ(p.find("Tape Title").at(0)->font, rt::report::ReportFont("Arial", 10));
  }
}

// The print and preview versions of the first layout differ by about ten mils: side B's letter at
// 3781 against 3771, the columns' top at 3313 against 3302. The alternative layout turns the order
// round, with the flap on top and the letters below the columns.
TEST_F(LabelPrinting, TheCassetteLayoutsPutFlapTitleAndSidesWhereEachPlacesThem) {
  struct Place {
    const char* text;
    int x, y, w, h;
  };
  const struct {
    LabelLayout layout;
    std::vector<Place> places;
  } layouts[] = {
      {LabelLayout::Cassette,
       {{"A", 219, 3104, 0, 0}, {"B", 3781, 3104, 0, 0}, {"Side one", 219, 3313, 1833, 2115},
        {"Side two", 2042, 3313, 1833, 2115}, {"Tape Title", 219, 5469, 3646, 458}, {"Tape Flap", 219, 5990, 3646, 542}}},
      {LabelLayout::CassettePreview,
       {{"A", 219, 3104, 0, 0}, {"B", 3771, 3104, 0, 0}, {"Side one", 219, 3302, 1833, 2125},
        {"Side two", 2042, 3302, 1833, 2125}, {"Tape Title", 219, 5469, 3646, 458}, {"Tape Flap", 219, 5990, 3646, 542}}},
      {LabelLayout::AltCassette,
       {{"Tape Flap", 219, 667, 3646, 542}, {"Tape Title", 219, 1219, 3646, 458}, {"Side one", 219, 1750, 1833, 4594},
        {"Side two", 2042, 1750, 1833, 4594}, {"A", 219, 6333, 0, 0}, {"B", 3760, 6333, 0, 0}}},
  };
  for (const auto& l : layouts) {
    const Page page = layoutPage(l.layout, cassetteLabel());
    EXPECT_TRUE(itemsOf<ImageItem>(page).empty());
    for (const Place& p : l.places) {
      const auto found = page.find(QString::fromLatin1(p.text));
      ASSERT_EQ(found.size(), 1u) << p.text;
      const TextItem& t = *found[0];
      EXPECT_EQ(t.rect.x.value(), p.x + 250) << p.text;
      EXPECT_EQ(t.rect.y.value(), p.y + 250) << p.text;
      // A width of 0 in the table means that just the place is checked and not the size; that
      // applies to the side letters.
      if (p.w) EXPECT_EQ(t.rect, onPaper(p.x, p.y, p.w, p.h)) << p.text;
      EXPECT_EQ(t.font.size, QByteArray(p.text).startsWith("Side") ? 8 : 10) << p.text;
    }
    EXPECT_EQ(itemsOf<BoxItem>(page).at(0)->rect, onPaper(177, 625, 3740, 5948));
  }
}

TEST_F(LabelPrinting, ContentsLongerThanTheirColumnsPrintWholeLinesClearOfTheDividerAndTheSideLetters) {
  LabelsRecord tape = cassetteLabel();
  // A first line too long for its column, which runs towards side B.
  tape.CassetteContentsA = "Supercalifragilisticexpialidociousnesses\r\n" + lines(59, "Song");
  tape.CassetteContentsB = lines(60, "Track");
  const struct {
    LabelLayout layout;
    int top;
    std::optional<int> letters;  // the side letters' top, where they stand below the columns
  } layouts[] = {{LabelLayout::Cassette, 3313, std::nullopt}, {LabelLayout::AltCassette, 1750, 6333}};
  const double dpi = 300;
  auto px = [dpi](int mils) { return mils * dpi / 1000; };
  // The ink of some items of the page on otherwise blank paper: leftmost, rightmost and lowest.
  auto inkOf = [&](const Page& page, std::vector<const TextItem*> items) {
    Page alone = page;
    alone.items.clear();
    for (const TextItem* t : items) alone.items.emplace_back(*t);
    const QImage image = rt::report::renderPage(alone, dpi);
    // Starts as a null rectangle, and uniting it with the first dark pixel gives that pixel. If
    // nothing is drawn it stays null with a bottom of -1, which the check that the column is
    // filled rejects.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
    return ink;
  };
  std::vector<int> linesShown;
  for (const auto& l : layouts) {
    const Page page = layoutPage(l.layout, tape);
    const TextItem* sideA = textAt(page, 219, l.top);
    const TextItem* sideB = textAt(page, 2042, l.top);
    ASSERT_TRUE(sideA && sideB);
    // The columns end with a whole line: the page holds the first lines of the contents and nothing of the next.
    const QStringList shown = sideA->text.split('\n');
    EXPECT_EQ(shown.last(), QStringLiteral("Song %1").arg(shown.size() - 1));
    EXPECT_EQ(sideB->text.split('\n').size(), shown.size());
    linesShown.push_back(int(shown.size()));

    const int bottom = l.top + 250 + sideA->rect.h.value();
    const QRect a = inkOf(page, {sideA}), b = inkOf(page, {sideB});
    for (const QRect& ink : {a, b}) {
      EXPECT_LE(ink.bottom(), px(bottom));
      EXPECT_GT(ink.bottom(), px(bottom) - px(2 * rt::report::lineHeight(sideA->font).value())) << "the column is filled";
    }
    // Side B begins on the divider and side A runs across it: both keep their letters off the rule.
    const int divider = 2042 + 250;
    // Side A's column is 1833 wide from 219 and so ends at 2052, ten mils beyond the divider at
    // 2042. Keeping inside the column is therefore not enough, and the limits are taken from the
    // divider: 686.1 and 689.1 pixels.
    EXPECT_LT(a.right(), px(divider - 5)) << "side A";
    EXPECT_GT(b.left(), px(divider + 5)) << "side B";
    // In the Cassette layout the letters stand at 3104, above the columns, so there is nothing to
    // run into.
    if (l.letters) {
      const QRect letters = inkOf(page, {page.find("A").at(0), page.find("B").at(0)});
      EXPECT_LT(std::max(a.bottom(), b.bottom()), letters.top()) << "the side letters stand clear below the columns";
    }
  }
  EXPECT_GT(linesShown[1], 2 * linesShown[0]) << "the tall columns hold more than twice the lines";
}

TEST_F(LabelPrinting, ACDLabelPreviewedAndPrintedToPdfInThreeCopies) {
  store(cdLabel());
  loadLabel(1);
  prompts.answer(rt::ButtonYes);  // preview
  onPrintPreview(3);
  const QString pdf = sandbox.path("label.pdf");
  prompts.answer(rt::ButtonYes).answerFile(pdf).answer(rt::ButtonOk);  // no printer: save as PDF, told where
  rt::Procedures::call("PrintLabel");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_TRUE(prompts.shown().back().text.endsWith(pdf));
  EXPECT_EQ(prompts.shown().at(0).caption, "Preview");
  EXPECT_EQ(prompts.shown().at(0).text, "Do you wish to PREVIEW this Report?");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].find("Blue Spine").size(), 2u);
  const QStringList printed = rt::test::pdfPages(pdf);
  ASSERT_EQ(printed.size(), 3);
  for (const QString& p : printed) {
    EXPECT_TRUE(p.contains("Blue Album"));
    EXPECT_TRUE(p.contains("Inside"));
  }
}

TEST_F(LabelPrinting, ACassetteLabelPrintsInTheLayoutTheSettingChoosesAndAPrintGoesStraightOut) {
  LabelsRecord tape = cassetteLabel();
  tape.ImageName = picturePath;
  store(tape);
  // AltCasFmt takes effect on the next print run, so changing it between two calls is enough to
  // move the flap from 5990 to 667 for the same stored label. Closing the preview ends the run as
  // cancelled.
  for (quint8 alternative : {0, 1}) {
    AppSettings.AltCasFmt = alternative;
    loadLabel(2);
    prompts.answer(rt::ButtonYes);
    onPrintPreview(0);
    rt::Procedures::call("PrintLabel");
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(itemsOf<ImageItem>(pages[0]).empty());
    EXPECT_EQ(pages[0].find("Tape Flap").at(0)->rect.y.value(), (alternative ? 667 : 5990) + 250);
  }
  // Printed without a preview, the one page goes to the printer, here a PDF file chosen at set-up.
  const QString pdf = sandbox.path("tape.pdf");
  // With a file name set the printer writes there, and the run asks just the preview question: one
  // answer is queued, against four in the PDF test above.
  rt::report::printer().setOutputFileName(pdf);
  prompts.answer(rt::ButtonNo);
  rt::Procedures::call("PrintLabel");
  // Cleared before the ASSERT below can leave the test, as the printer is shared and later tests
  // would write to this file.
  rt::report::printer().setOutputFileName(QString());
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  const QStringList printed = rt::test::pdfPages(pdf);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed[0].contains("Tape Title"));
}

TEST_F(LabelPrinting, NothingIsPrintedForACancelledQuestionOrALabelNoLongerStored) {
  prompts.answer(rt::ButtonCancel);
  rt::Procedures::call("PrintLabel");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);

  // The list hands over a cleared label when it is empty; a deleted label reads as none.
  for (const char* type : {"CD", "Cassette"}) {
    LAB().clear();
    LAB().LabelType = type;
    LAB().LabelID = 7;
    // Serves two calls: Yes leads to the note that there is nothing to preview, No to the one that
    // there is nothing to print, and each note takes an OK.
    prompts.answer(rt::ButtonYes).answer(rt::ButtonOk).answer(rt::ButtonNo).answer(rt::ButtonOk);
    rt::Procedures::call("PrintLabel");
    rt::Procedures::call("PrintLabel");
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  }
  // One caption from the cancelled question and four from each of the two label types make nine.
  // In the list the first note is entry 2, the preview's, and the second is entry 4, the print's.
  EXPECT_EQ(prompts.captions(), QStringList({"Preview", "Preview", "NOTE...", "Preview", "NOTE...", "Preview",
                                             "NOTE...", "Preview", "NOTE..."}));
  EXPECT_EQ(prompts.shown().at(2).text, "Nothing to Preview.");
  EXPECT_EQ(prompts.shown().at(4).text, "Nothing to Print.");
}

// The label lives in the LAB buffer alone: nothing is stored before the preview, and the empty
// description list afterwards shows that the preview stores nothing either. What it does change is
// the buffer, where the unset position is replaced by the layout's 6792, 8052.
TEST_F(LabelPrinting, ThePreviewShowsTheUnsavedLabelAndMovesAnUnsetPictureToTheLayoutsPlace) {
  LAB().assign(cdLabel());
  LAB().CDTitle = "Typed, not saved";
  LAB().ImagePositionX = kUnsetImagePositionX;
  LAB().ImagePositionY = 0;
  onLabelPreview(false);
  rt::Procedures::call("PreviewLabel");
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].find("Typed, not saved").size(), 2u);
  EXPECT_EQ(itemsOf<ImageItem>(pages[0]).at(0)->rect, onPaper(6792, 8052, 1000, 500));
  EXPECT_EQ(LAB().ImagePositionX, 6792);
  EXPECT_EQ(LAB().ImagePositionY, 8052);
  EXPECT_TRUE(other->descriptions().isEmpty());

  // A position of its own stays; the CD preview prints one copy whatever the printer was set to.
  LAB().ImagePositionX = 100;
  LAB().ImagePositionY = 200;
  rt::report::printer().setCopyCount(4);
  rt::report::printer().setOutputFileName(sandbox.path("preview.pdf"));
  onLabelPreview(true);
  rt::Procedures::call("PreviewLabel");
  rt::report::printer().setOutputFileName(QString());
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  EXPECT_EQ(itemsOf<ImageItem>(pages[0]).at(0)->rect, onPaper(100, 200, 1000, 500));
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(rt::test::pdfPages(sandbox.path("preview.pdf")).size(), 1);
}

// Unlike the CD preview, this one takes the printer's copy count and leaves the picture position
// in the buffer at 0. With the setting off, the places are those of CassettePreview (3771, 3302),
// not those used for printing; with it on they match AltCassette.
TEST_F(LabelPrinting, CassettePreviewsUseTheirOwnPlacesAndThePrintersCopies) {
  LAB().assign(cassetteLabel());
  LAB().ImageName = picturePath;
  LAB().ImagePositionX = 0;
  rt::report::printer().setCopyCount(2);
  for (quint8 alternative : {0, 1}) {
    AppSettings.AltCasFmt = alternative;
    onLabelPreview(false);
    rt::Procedures::call("PreviewLabel");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(itemsOf<ImageItem>(pages[0]).empty());
    EXPECT_EQ(pages[0].find("B").at(0)->rect.x.value(), (alternative ? 3760 : 3771) + 250);
    EXPECT_EQ(pages[0].find("Side one").at(0)->rect.y.value(), (alternative ? 1750 : 3302) + 250);
    EXPECT_EQ(copies, 2);
  }
  EXPECT_EQ(LAB().ImagePositionX, 0);
}

// Two windows are nested here. The preview's handler is registered inside the form's handler,
// right before Preview is clicked, since the form is open while the preview runs. The position
// goes from 3771 to 6792 in the form's own field, and OK stores it with the typed spine.
TEST_F(LabelPrinting, TheLabelFormPreviewsWhatIsTypedAndShowsThePictureWhereThePreviewPutIt) {
  store(cdLabel());
  loadLabel(1);
  rt::RequestCode() = rt::RequestChange;
  rt::test::onNextModal(
      [this](QDialog* f) {
        auto* x = f->findChild<QLineEdit*>("LAB:ImagePositionX");
        EXPECT_EQ(x->text().trimmed(), "3771");
        auto* spine = f->findChild<QLineEdit*>("LAB:CDSpine");
        spine->selectAll();
        QTest::keyClicks(spine, "Typed spine");
        onLabelPreview(false);
        rt::test::click(f, "Preview");
        EXPECT_EQ(x->text().trimmed(), "6792");
        EXPECT_EQ(f->findChild<QLineEdit*>("LAB:ImagePositionY")->text().trimmed(), "8052");
        rt::test::click(f, "OK");
      },
      "UpdateLabels");
  rt::Procedures::call("UpdateLabels");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].find("Typed spine").size(), 2u);
  EXPECT_EQ(other->label(1).ImagePositionX, 6792);
  EXPECT_EQ(other->label(1).CDSpine.text(), "Typed spine");
}

}  // namespace
