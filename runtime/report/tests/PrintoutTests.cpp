#include <gtest/gtest.h>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/Printout.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/SmallFileSystem.h"

#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

using namespace rt::report;
using rt::Value;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A small report: printing area 1000..2000 down, header at the top of the paper, footer below the area
// with the page number; detail bands of 300 fit three to a page.
struct Fixture {
  Report report;
  Band* detail = nullptr;
  QString row;

  Fixture() {
    report.detailArea = {500, 1000, 7000, 1000};
    report.pageHeader({500, 200, 7000, 300}).text({0, 0, 3000, 200}, "Head");
    report.pageFooter({500, 2500, 7000, 200}).pageNumber({6000, 0, 1000, 200}, QString());
    detail = &report.detail(300);
    detail->field({0, 0, 3000, 200}, QString(), [this] { return Value(row); });
  }

  PageQueue& run(const QStringList& rows) {
    out = std::make_unique<Printout>(report);
    for (const QString& r : rows) {
      row = r;
      out->print(*detail);
    }
    out->endPage();
    return out->pageQueue();
  }

  std::unique_ptr<Printout> out;
};

QStringList rows(int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QStringLiteral("r%1").arg(i);
  return out;
}

int yOf(const Page& page, const QString& text) {
  const auto found = page.find(text);
  return found.empty() ? -1 : found.front()->rect.y.value();
}

}  // namespace

TEST(Printout, HeaderAndFooterOnEveryPageAndDetailsFlowThreeToAPage) {
  Fixture f;
  const PageQueue& pages = f.run(rows(10));
  ASSERT_EQ(pages.count(), 4);
  for (int i = 0; i < pages.count(); ++i) {
    const Page& page = pages.page(i);
    EXPECT_EQ(page.number, i + 1);
    EXPECT_EQ(yOf(page, "Head"), 200);
    EXPECT_EQ(yOf(page, QString::number(i + 1)), 2500) << "page number in the footer";
    EXPECT_EQ(page.size, (MilSize{Mils(8500), Mils(11000)}));
  }
  EXPECT_EQ(pages.page(0).texts(), (QStringList{"Head", "r1", "r2", "r3", "1"}));
  EXPECT_EQ(yOf(pages.page(1), "r4"), 1000);
  EXPECT_EQ(yOf(pages.page(1), "r5"), 1300);
  EXPECT_EQ(yOf(pages.page(1), "r6"), 1600);
  EXPECT_EQ(pages.page(3).texts(), (QStringList{"Head", "r10", "4"}));
}

TEST(Printout, BandThatExactlyFillsTheAreaStaysOnThePage) {
  Fixture f;
  f.detail->rect.h = Mils(250);
  EXPECT_EQ(f.run(rows(4)).count(), 1);
  EXPECT_EQ(f.run(rows(5)).count(), 2);
}

TEST(Printout, BandTallerThanTheAreaIsCutOnAPageOfItsOwn) {
  Fixture f;
  f.detail->rect.h = Mils(5000);
  const PageQueue& pages = f.run(rows(3));
  ASSERT_EQ(pages.count(), 3);
  for (const Page& page : pages.pages()) {
    const auto found = page.find(QStringLiteral("r%1").arg(page.number));
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found.front()->clip.has_value());
    EXPECT_EQ(*found.front()->clip, f.report.detailArea);
  }
  // A normal band after a cut one starts the next page.
  Band& small = f.report.detail(100);
  small.text({0, 0, 100, 100}, "after");
  Printout out(f.report);
  out.print(*f.detail);
  out.print(small);
  out.endPage();
  EXPECT_EQ(out.pageQueue().count(), 2);
  EXPECT_FALSE(out.pageQueue().page(1).find("after").front()->clip.has_value());
}

// A band that flows keeps its own y as space above it, on every page it goes to; one that keeps its place
// lies that far from the printing area's corner and leaves the flow where it was.
TEST(Printout, ABandsOwnPlaceIsKeptInTheFlowAndInTheArea) {
  struct Case {
    int x, y;
    bool absolute;
    int rows, pages;
    std::vector<int> ys;  // of r1, r2, ... (each on the page it prints on)
  } cases[] = {
      {0, 0, false, 4, 2, {1000, 1300, 1600, 1000}},
      {200, 100, false, 4, 2, {1100, 1500, 1100, 1500}},  // 400 a band: two to a page
      {200, 700, false, 2, 2, {1700, 1700}},              // 1000 a band fills the area
      {300, 600, true, 2, 1, {1600, 1600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + (c.absolute ? " absolute" : ""));
    Fixture f;
    f.detail->rect.x = Mils(c.x), f.detail->rect.y = Mils(c.y);
    f.detail->absolute = c.absolute;
    const PageQueue& pages = f.run(rows(c.rows));
    ASSERT_EQ(pages.count(), c.pages);
    for (int i = 0; i < c.rows; ++i) {
      const QString row = QStringLiteral("r%1").arg(i + 1);
      for (const Page& page : pages.pages())
        for (const TextItem* t : page.find(row)) {
          EXPECT_EQ(t->rect.y.value(), c.ys[size_t(i)]) << row.toStdString();
          EXPECT_EQ(t->rect.x.value(), 500 + c.x) << row.toStdString();
        }
    }
  }
}

TEST(Printout, NothingPrintedGivesNoPage) {
  Fixture f;
  EXPECT_TRUE(f.run({}).isEmpty());
  EXPECT_EQ(f.out->pageNumber(), 0);
}

TEST(Printout, GroupHeaderBeforeFirstRowOfARunAndFooterAfterTheLast) {
  Fixture f;
  const int level = f.report.addGroup([&] { return Value(f.row.left(1)); });
  f.report.groupHeader(level, {0, 0, 7000, 100}).field({0, 0, 2000, 100}, QString(), [&] {
    return Value(QStringLiteral("H:") + f.row.left(1));
  });
  f.report.groupFooter(level, {0, 0, 7000, 100}).text({0, 0, 2000, 100}, "F");
  Band& closing = f.report.closing({0, 0, 7000, 100});
  closing.text({0, 0, 2000, 100}, "End");
  f.detail->rect.h = Mils(100);
  f.report.detailArea.h = Mils(5000);

  Printout out(f.report);
  for (const char* r : {"a1", "a2", "b1", "c1", "c2", "c3"}) {
    f.row = r;
    out.print(*f.detail);
  }
  out.print(closing);
  out.endPage();
  QStringList all;
  for (const Page& page : out.pageQueue().pages()) all << page.texts();
  all.removeAll("Head");
  all.removeAll("1");
  EXPECT_EQ(all, (QStringList{"H:a", "a1", "a2", "F", "H:b", "b1", "F", "H:c", "c1", "c2", "c3", "F", "End"}));
}

TEST(Printout, NestedGroupsCloseInnerBeforeOuterAndOpenOuterBeforeInner) {
  Report report;
  QString key;
  Band& detail = report.detail(10);
  detail.field({0, 0, 10, 10}, QString(), [&] { return Value(key); });
  const int outer = report.addGroup([&] { return Value(key.left(1)); });
  const int inner = report.addGroup([&] { return Value(key.left(2)); });
  report.groupHeader(outer, {0, 0, 10, 10}).text({0, 0, 10, 10}, "<O");
  report.groupFooter(outer, {0, 0, 10, 10}).text({0, 0, 10, 10}, "O>");
  report.groupHeader(inner, {0, 0, 10, 10}).text({0, 0, 10, 10}, "<I");
  report.groupFooter(inner, {0, 0, 10, 10}).text({0, 0, 10, 10}, "I>");
  Printout out(report);
  for (const char* k : {"aa1", "ab1", "ab2", "ba1"}) {
    key = k;
    out.print(detail);
  }
  out.endPage();
  ASSERT_EQ(out.pageQueue().count(), 1);
  EXPECT_EQ(out.pageQueue().page(0).texts(),
            (QStringList{"<O", "<I", "aa1", "I>", "<I", "ab1", "ab2", "I>", "O>", "<O", "<I", "ba1", "I>", "O>"}));
}

TEST(Printout, PageBreakBeforeAndAfterBands) {
  Fixture f;
  Band& heading = f.report.detail(100);
  heading.pageBefore = true;
  heading.text({0, 0, 100, 100}, "Heading");
  f.detail->rect.h = Mils(100);
  Printout out(f.report);
  out.print(heading);  // the first page is empty: no break
  out.print(*f.detail);
  out.print(heading);  // room left, but it breaks all the same
  out.print(*f.detail);
  f.detail->pageAfter = true;
  out.print(*f.detail);
  out.print(*f.detail);
  out.endPage();
  ASSERT_EQ(out.pageQueue().count(), 3);
  EXPECT_EQ(yOf(out.pageQueue().page(0), "Heading"), 1000);
  EXPECT_EQ(yOf(out.pageQueue().page(1), "Heading"), 1000);
  EXPECT_EQ(out.pageQueue().page(1).texts().count(""), 3 - 1) << "two rows after the second heading";
  EXPECT_EQ(out.pageQueue().page(2).texts().count(""), 1);
}

TEST(Printout, TalliesSumAndCountWithTheirResets) {
  Report report;
  report.detailArea = {0, 0, 1000, 200};  // two rows of 100 per page
  int amount = 0;
  Band& detail = report.detail(100);
  detail.field({0, 0, 10, 10}, QString(), [&] { return Value(amount); });
  const int level = report.addGroup([&] { return Value(amount >= 30 ? 1 : 0); });
  Band& footer = report.groupFooter(level, {0, 0, 0, 0});
  struct Case {
    Tally tally;
    TallyReset reset;
  };
  for (const Case& c : {Case{Tally::Sum, TallyReset::Report}, Case{Tally::Sum, TallyReset::Group},
                        Case{Tally::Count, TallyReset::Page}}) {
    Control& total = footer.field({0, 0, 10, 10}, QString(), [&] { return Value(amount); });
    total.tally = c.tally;
    total.tallyReset = c.reset;
  }
  Printout out(report);
  for (int a : {10, 20, 30, 40}) {
    amount = a;
    out.print(detail);
  }
  out.endPage();
  // The group of 10 and 20 closes on page 1 (its footer takes no room); 30 and 40 fill page 2.
  QStringList all;
  for (const Page& p : out.pageQueue().pages()) all << p.texts() << "|";
  EXPECT_EQ(all, (QStringList{"10", "20", "30", "30", "2", "|", "30", "40", "100", "70", "2", "|"}));
}

TEST(Printout, LandscapePaperAndFixedBandsAtTheirOwnPosition) {
  Report report;
  report.setPaper(QPageSize::Letter, true);
  EXPECT_EQ(report.paperSize(), (MilSize{Mils(11000), Mils(8500)}));
  EXPECT_EQ(report.detailArea, MilRect(0, 0, 11000, 8500));
  report.detailArea = {500, 500, 10500, 8000};
  report.pageForm({500, 500, 4750, 4750}).box({0, 0, 4750, 4750});
  Band& band = report.detail(MilRect(0, 0, 0, 604));
  band.line({0, 625, 9999, 0});
  Printout out(report);
  out.print(band);
  out.endPage();
  const Page& page = out.pageQueue().page(0);
  EXPECT_TRUE(page.landscape);
  ASSERT_EQ(page.items.size(), 2u);
  EXPECT_EQ(std::get<BoxItem>(page.items[0]).rect, MilRect(500, 500, 4750, 4750));
  EXPECT_EQ(std::get<LineItem>(page.items[1]).rect, MilRect(500, 1125, 9999, 0));
}

TEST(Printout, ValuesAreFormattedThroughTheirPicturesWhenTheBandPrints) {
  Report report;
  QString value = "first";
  Band& band = report.detail(100);
  band.field({0, 0, 10, 10}, "@s3", [&] { return Value(value); });
  band.field({0, 0, 10, 10}, "@n3b", [&] { return Value(value.size() - 5); });
  band.text({0, 0, 10, 10}, "@s3");
  band.pageNumber({0, 0, 10, 10}, "@pPage <<<#p");
  Printout out(report);
  out.print(band);
  value = "second";
  out.print(band);
  out.endPage();
  EXPECT_EQ(out.pageQueue().page(0).texts(),
            (QStringList{"fir", "", "@s3", "Page    1", "sec", "  1", "@s3", "Page    1"}));
}

// A picture changed while the report prints (a design edited, a date picture set after the first page) is the
// one the next band is written through, for the control that has it only.
TEST(Printout, APictureChangedWhileTheReportPrintsWritesTheNextBand) {
  Report report;
  Band& band = report.detail(100);
  Control& changed = band.field({0, 0, 10, 10}, "@s3", [] { return Value(QStringLiteral("second")); });
  band.field({0, 0, 10, 10}, "@s3", [] { return Value(QStringLiteral("other")); });
  Printout out(report);
  for (const char* picture : {"@s3", "@s5", "", "@s2", "@s3"}) {
    changed.picture = QString::fromLatin1(picture);
    out.print(band);
  }
  out.endPage();
  EXPECT_EQ(out.pageQueue().page(0).texts(), (QStringList{"sec", "oth", "secon", "oth", "second", "oth", "se", "oth",
                                                          "sec", "oth"}));
}

TEST(Printout, InvisibleControlsAndBandsPrintNothing) {
  Report report;
  Band& band = report.detail(100);
  band.text({0, 0, 10, 10}, "shown");
  band.text({0, 0, 10, 10}, "hidden").visible = false;
  Band& off = report.detail(100);
  off.text({0, 0, 10, 10}, "band off");
  off.visible = false;
  Printout out(report);
  out.print(band);
  out.print(off);
  out.endPage();
  EXPECT_EQ(out.pageQueue().page(0).texts(), QStringList{"shown"});
}

TEST(Printout, PicturesTakeTheirOwnSizeWhereTheControlGivesNoneAndBlankNamesPrintNothing) {
  QTemporaryDir dir;
  const QString file = dir.filePath("logo.png");
  QImage(96, 48, QImage::Format_RGB32).save(file);  // one inch by half an inch at 96 dots per inch
  QString name = file;
  Report report;
  Band& band = report.detail(100);
  band.image({100, 200, 0, 0}, file);
  band.image({100, 200, 300, 0}, file);
  band.image({0, 0, 0, 0}, QString()).source = [&] { return Value(name); };
  Printout out(report);
  out.print(band);
  name = "   ";
  out.print(band);
  out.endPage();
  std::vector<MilRect> rects;
  for (const Item& item : out.pageQueue().page(0).items) rects.push_back(std::get<ImageItem>(item).rect);
  EXPECT_EQ(rects, (std::vector<MilRect>{{100, 200, 1000, 500}, {100, 200, 300, 500}, {0, 0, 1000, 500},
                                         {100, 300, 1000, 500}, {100, 300, 300, 500}}));
}

// A picture named by a design or a record that is a pipe or a device prints as no picture, at once.
TEST(Printout, PicturesThatAreNoFilesPrintAsNone) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("pipe.png");
  ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  for (const QString& name : {pipe, QStringLiteral("/dev/zero")}) {
    EXPECT_TRUE(rt::test::completesWithin(20, [&] {
      Report report;
      Band& band = report.detail(100);
      band.image({100, 200, 0, 0}, name);
      band.image({100, 200, 500, 500}, name);
      Printout out(report);
      out.print(band);
      out.endPage();
      const Page& page = out.pageQueue().page(0);
      return page.items.size() == 2 && std::get<ImageItem>(page.items[0]).rect == MilRect{100, 200, 0, 0} &&
             !renderPage(page, 50).isNull();
    })) << name.toStdString();
  }
}

TEST(Printout, BandsKeptTogetherMoveToTheNextPageTogether) {
  // Area 1000 high, details 300: three to a page. A group header of 100 that keeps the next band with it
  // would be left alone at the foot of a page; it goes over with its first row.
  Fixture f;
  const int level = f.report.addGroup([&] { return Value(f.row.left(1)); });
  Band& header = f.report.groupHeader(level, {0, 0, 7000, 100});
  header.field({0, 0, 2000, 100}, QString(), [&] { return Value(QStringLiteral("H:") + f.row.left(1)); });
  header.withNext = 1;
  Printout out(f.report);
  for (const char* r : {"a1", "a2", "b1", "b2"}) {
    f.row = r;
    out.print(*f.detail);
  }
  out.endPage();
  const PageQueue& pages = out.pageQueue();
  ASSERT_EQ(pages.count(), 2);
  EXPECT_EQ(pages.page(0).texts(), (QStringList{"Head", "H:a", "a1", "a2", "1"}));
  EXPECT_EQ(pages.page(1).texts(), (QStringList{"Head", "H:b", "b1", "b2", "2"}));
  EXPECT_EQ(yOf(pages.page(1), "H:b"), 1000);
  EXPECT_EQ(yOf(pages.page(1), "b1"), 1100);

  // A row that keeps its prior row with it takes that row along when it does not fit.
  Fixture g;
  g.detail->withPrior = 1;
  const PageQueue& kept = g.run(rows(4));
  ASSERT_EQ(kept.count(), 2);
  EXPECT_EQ(kept.page(0).texts(), (QStringList{"Head", "r1", "r2", "1"}));
  EXPECT_EQ(kept.page(1).texts(), (QStringList{"Head", "r3", "r4", "2"}));
  EXPECT_EQ(yOf(kept.page(1), "r3"), 1000);
  EXPECT_EQ(yOf(kept.page(1), "r4"), 1300);

  // A band that would take every band of its page along takes none: the page keeps what it has.
  Fixture one;
  one.detail->withPrior = 5;
  const PageQueue& alone = one.run(rows(4));
  ASSERT_EQ(alone.count(), 2);
  EXPECT_EQ(alone.page(1).texts(), (QStringList{"Head", "r4", "2"}));

  Fixture h;
  h.detail->withPrior = 1;
  h.report.detailArea.h = Mils(1300);  // four rows fit, the fifth takes the fourth along
  const PageQueue& pairs = h.run(rows(5));
  ASSERT_EQ(pairs.count(), 2);
  EXPECT_EQ(pairs.page(0).texts(), (QStringList{"Head", "r1", "r2", "r3", "1"}));
  EXPECT_EQ(pairs.page(1).texts(), (QStringList{"Head", "r4", "r5", "2"}));
  EXPECT_EQ(yOf(pairs.page(1), "r4"), 1000);
}

TEST(Printout, AGrowingTextMakesItsBandAsHighAsTheTextNeeds) {
  Fixture f;
  f.report.detailArea.h = Mils(5000);
  Control& notes = f.detail->field({3000, 0, 1000, 200}, QString(), [&] { return Value(QStringLiteral("N:") + f.row); });
  notes.multiLine = true;
  notes.grows = true;
  const QString longText = QStringLiteral("many words that need several lines in a narrow box of one inch");
  Printout out(f.report);
  for (const QString& r : {QStringLiteral("short"), longText, QStringLiteral("after")}) {
    f.row = r;
    out.print(*f.detail);
  }
  out.endPage();
  const Page& page = out.pageQueue().page(0);
  const int grownHeight = page.find(QStringLiteral("N:") + longText).front()->rect.h.value();
  EXPECT_GT(grownHeight, 400) << "several lines";
  EXPECT_EQ(page.find(QStringLiteral("N:short")).front()->rect.h.value(), 200) << "a short text keeps its height";
  EXPECT_EQ(yOf(page, "after"), 1000 + 300 + grownHeight) << "the next band starts below the grown text";
}

TEST(Printout, ATextOfSeveralLinesPrintsOnlyTheWholeLinesItsBoxHolds) {
  const ReportFont font("Arial", 10);
  const double spacing = layLines(QStringLiteral("x"), font, Mils(1000)).spacing;
  const QString five = QStringLiteral("one\ntwo\nthree\nfour\nfive");
  const struct {
    const char* name;
    double lines;  // the box's height in lines of the font
    int rotation;
    const char* printed;
  } cases[] = {
      {"five lines fit exactly", 5, 0, "one\ntwo\nthree\nfour\nfive"},
      {"a hair short of five", 4.99, 0, "one\ntwo\nthree\nfour"},
      {"two and a half", 2.5, 0, "one\ntwo"},
      {"half a line", 0.5, 0, ""},
      {"no height: one line", 0, 0, "one"},
      {"turned, across its width", 2.5, 90, "one\ntwo"},
  };
  for (const auto& c : cases) {
    Report report;
    Band& band = report.detail(3000);
    const Mils across(int(std::ceil(c.lines * spacing)));
    Control& text = band.text(c.rotation ? MilRect(Mils(1000), Mils(0), across, Mils(2000))
                                         : MilRect(Mils(1000), Mils(0), Mils(2000), across),
                              five);
    text.multiLine = true;
    text.rotation = c.rotation;
    text.font = font;
    Printout out(report);
    out.print(band);
    out.endPage();
    EXPECT_EQ(out.pageQueue().page(0).texts(), QStringList{c.printed}) << c.name;
  }

  // Words go to the next line where they would reach into the margins at either side.
  const QString words = QStringLiteral("alpha beta");
  const Mils natural = textWidth(words, font);
  EXPECT_EQ(layLines(words, font, natural + kLinesMargin * 2 + Mils(5)).lines, QStringList{words});
  EXPECT_EQ(layLines(words, font, natural + kLinesMargin * 2 - Mils(10)).lines, (QStringList{"alpha", "beta"}));
}

TEST(Printout, ATextThatMustReadWholeIsSetSmallerOnItsOwnBaseline) {
  const ReportFont font("MS Sans Serif", 8);
  const struct {
    const char* text;
    bool shrinks;
    bool smaller;
  } cases[] = {{"Custom", true, true}, {"Trk", true, false}, {"Custom", false, false}};
  for (const auto& c : cases) {
    Report report;
    Band& band = report.detail(300);
    Control& heading = band.text({6625, 100, 271, 156}, QString::fromLatin1(c.text));
    heading.font = font;
    heading.shrinksToFit = c.shrinks;
    Printout out(report);
    out.print(band);
    out.endPage();
    const Page page = out.pageQueue().page(0);
    const TextItem& printed = *page.find(QString::fromLatin1(c.text)).at(0);
    EXPECT_EQ(printed.font.size < font.size, c.smaller) << c.text << c.shrinks;
    EXPECT_EQ(printed.font.face, font.face);
    EXPECT_EQ(printed.rect.x.value(), 6625);
    EXPECT_EQ(printed.rect.w.value(), 271);
    if (!c.shrinks) continue;
    EXPECT_LE(textWidth(printed.text, printed.font).value(), 271) << c.text;
    EXPECT_GT(printed.font.size, 4) << c.text;
    EXPECT_NEAR((printed.rect.y + ascent(printed.font)).value(), 100 + ascent(font).value(), 1)
        << c.text << " stands on the line's baseline";
  }
}

// Texts measured in many fonts one after another, more than are kept measured, and again in another order,
// measure as they did the first time: each font by its own face, size and style, whatever its colour.
TEST(ReportFontMeasures, ManyFontsInTurnEachMeasureAsTheirOwn) {
  const QString text = QStringLiteral("Wide Words 0123");
  std::vector<ReportFont> fonts;
  for (const char* face : {"Arial", "Times New Roman", "Courier New"})
    for (double size : {6.0, 8.0, 9.5, 12.0, 20.0})
      for (int style : {400, 700, 400 + 4096}) {
        ReportFont f(QString::fromLatin1(face), size);
        f.setStyleCode(style);
        fonts.push_back(f);
      }
  struct Measured {
    Mils width, height, ascent;
    bool operator==(const Measured&) const = default;
  };
  auto measure = [&text](const ReportFont& f) { return Measured{textWidth(text, f), lineHeight(f), ascent(f)}; };
  std::vector<Measured> first;
  for (const ReportFont& f : fonts) first.push_back(measure(f));
  for (size_t i = fonts.size(); i-- > 0;) {
    ReportFont coloured = fonts[i];
    coloured.colour = Qt::red;
    EXPECT_TRUE(measure(fonts[i]) == first[i]) << i;
    EXPECT_TRUE(measure(coloured) == first[i]) << i;
  }
  for (size_t i = 0; i + 3 < fonts.size(); i += 3) {
    if (fonts[i].face != QLatin1String("Courier New"))
      EXPECT_GT(first[i + 1].width, first[i].width) << "bold is wider: " << i;
    if (fonts[i + 3].face == fonts[i].face) EXPECT_GT(first[i + 3].width, first[i].width) << "larger is wider: " << i;
  }
  EXPECT_NE(first[0].width, first[15].width) << "another face measures its own";
}

// A text laid in lines to many boxes in turn, and again in another order, lies as it did the first time in
// each: by its own text, font, width and height.
TEST(ReportFontMeasures, TextsLaidAgainLieAsTheyDidInTheirBoxes) {
  const QString words = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
  struct Box {
    QString text;
    ReportFont font;
    Mils width;
    std::optional<Mils> height;
  };
  std::vector<Box> boxes;
  for (const QString& text : {words, words.left(30), words + QStringLiteral("\nthirteen")})
    for (int width : {600, 900, 1500})
      for (std::optional<Mils> height : {std::optional<Mils>(), std::optional<Mils>(Mils(300))})
        for (bool bold : {false, true}) boxes.push_back({text, ReportFont("Arial", 9, bold), Mils(width), height});
  std::vector<TextLines> first;
  for (const Box& b : boxes) first.push_back(layLines(b.text, b.font, b.width, b.height));
  for (size_t i = boxes.size(); i-- > 0;) {
    const TextLines again = layLines(boxes[i].text, boxes[i].font, boxes[i].width, boxes[i].height);
    EXPECT_EQ(again.lines, first[i].lines) << i;
    EXPECT_EQ(again.shown, first[i].shown) << i;
  }
  EXPECT_GT(first[0].lines.size(), first[4].lines.size()) << "a narrower box takes more lines";
  EXPECT_LT(first[2].lines.size(), first[0].lines.size()) << "a low box holds fewer lines";
  EXPECT_NE(first[0].lines, first[1].lines) << "bold words break elsewhere";
}

// Headings fitted to many boxes in turn, more than are kept fitted, and again in another order, take the size
// they took the first time in each: by their own text, font and width, whatever the font's colour.
TEST(ReportFontMeasures, TextsFittedAgainTakeTheSizeOfTheirOwnBox) {
  struct Box {
    QString text;
    ReportFont font;
    Mils width;
  };
  std::vector<Box> boxes;
  for (const char* text : {"Release Date", "File Number", "Trk"})
    for (int width : {2000, 500, 250, 120})
      for (bool bold : {false, true}) boxes.push_back({QString::fromLatin1(text), ReportFont("Arial", 10, bold), Mils(width)});
  std::vector<double> first;
  for (const Box& b : boxes) first.push_back(fittingSize(b.text, b.font, b.width));
  for (size_t i = boxes.size(); i-- > 0;) {
    ReportFont coloured = boxes[i].font;
    coloured.colour = Qt::blue;
    EXPECT_EQ(fittingSize(boxes[i].text, boxes[i].font, boxes[i].width), first[i]) << i;
    EXPECT_EQ(fittingSize(boxes[i].text, coloured, boxes[i].width), first[i]) << i;
    ReportFont fitted = boxes[i].font;
    fitted.size = first[i];
    if (first[i] > 0.5) EXPECT_LE(textWidth(boxes[i].text, fitted), boxes[i].width) << i;
  }
  EXPECT_EQ(first[0], 10) << "a wide box keeps the size";
  EXPECT_LT(first[2], first[0]) << "a narrow box sets the text smaller";
  EXPECT_LT(first[4], first[2]) << "a narrower one smaller still";
  EXPECT_LE(first[3], first[2]) << "bold is wider, so set no larger";
}

TEST(Mils, DistancesStopAtTheEndsOfTheirRange) {
  const Mils most(INT_MAX), least(INT_MIN);
  EXPECT_EQ(most + Mils(1), most);
  EXPECT_EQ(least - Mils(1), least);
  EXPECT_EQ(Mils(INT_MAX / 2) * 3, most);
  Mils m(INT_MAX - 5);
  m += Mils(100);
  EXPECT_EQ(m, most);
  EXPECT_EQ(Mils::fromMillimetres(1e12), most);
  EXPECT_EQ(Mils::fromMillimetres(-1e12), least);
  EXPECT_EQ(Mils::fromMillimetres(25.4), Mils(1000));
  EXPECT_EQ(MilRect(Mils(INT_MAX), Mils(0), Mils(10), Mils(0)).right(), most);
}

TEST(PageQueue, KeepsEveryItemAsItWasPlaced) {
  ReportFont bold(QStringLiteral("Times New Roman"), 12.5, true);
  bold.italic = bold.underline = bold.strikeOut = true;
  bold.colour = QColor(10, 20, 30, 40);
  TextItem turned{{-500, INT_MAX, 0, INT_MIN}, QStringLiteral("Öl & Ça, 日本 \U0001F3B5"), bold, Align::Right, true, 270,
                  QColor(Qt::yellow), MilRect{1, 2, 3, 4}};
  TextItem plain;
  plain.rect = {100, 200, 3000, 0};
  plain.text = QString();
  Page first{1, {Mils(8500), Mils(11000)}, false, {}};
  first.items = {turned,
                 plain,
                 BoxItem{{0, 0, 10, 10}, QColor(), QColor(Qt::gray), true, Mils(25), std::nullopt},
                 LineItem{{5, 6, -7, 8}, QColor(Qt::red), Mils(0), MilRect{0, 0, 1, 1}},
                 ImageItem{{1, 1, 1, 1}, QStringLiteral("covers/ä.png"), std::nullopt},
                 CheckItem{{9, 9, 9, 9}, true, QStringLiteral("Done"), bold, std::nullopt},
                 plain};
  Page second{2, {Mils(11000), Mils(8500)}, true, {CheckItem{{0, 0, 0, 0}, false, QString(), ReportFont(), MilRect{}}, turned}};

  PageQueue queue;
  queue.take(Page(first));
  queue.take(Page(second));
  queue.take(Page{3, {}, false, {}});
  ASSERT_EQ(queue.count(), 3);
  EXPECT_EQ(queue.page(0), first);
  EXPECT_EQ(queue.page(1), second);
  EXPECT_EQ(queue.page(2), (Page{3, {}, false, {}}));
  queue.clear();
  EXPECT_TRUE(queue.isEmpty());
  queue.take(Page(second));
  EXPECT_EQ(queue.page(0), second);
}

// The pages of a long list kept for its preview: each of thirty lines of seven distinct texts, with the
// report's fonts and a box behind the heading, held in a small part of what the placed items take.
TEST(PageQueue, TheQueuedPagesOfALongReportFitInLittleMemory) {
  EXPECT_TRUE(rt::test::completesWithin(
      120,
      [] {
        PageQueue queue;
        const ReportFont heading(QStringLiteral("Arial"), 14, true), row(QStringLiteral("Arial"), 8);
        int n = 0;
        for (int p = 1; p <= 4000; ++p) {
          Page page{p, {Mils(8500), Mils(11000)}, false, {}};
          page.items.push_back(BoxItem{{500, 300, 7500, 400}, Qt::black, QColor(Qt::lightGray), false, Mils(10), {}});
          page.items.push_back(TextItem{{600, 350, 7000, 0}, QStringLiteral("Songs by Artist"), heading});
          for (int line = 0; line < 30; ++line)
            for (int column = 0; column < 7; ++column)
              page.items.push_back(TextItem{{500 + 1000 * column, 1000 + 300 * line, 1000, 0},
                                            QStringLiteral("Song text %1").arg(++n), row});
          queue.take(std::move(page));
        }
        return queue.count() == 4000 && queue.page(3999).texts().last() == QStringLiteral("Song text %1").arg(n);
      },
      160LL << 20));
}

namespace {
// A page of one text a megabyte long, its letter told by its number.
Page megabytePage(int n) {
  Page page{n, {Mils(8500), Mils(11000)}, false, {}};
  TextItem t;
  t.rect = {500, 500, 7000, 0};
  t.text = QString(1 << 20, QLatin1Char(char('a' + n % 26)));
  page.items.push_back(t);
  return page;
}
}  // namespace

// Two hundred megabytes of pages kept for a preview take no more memory than the queue holds itself: the
// pages past it wait in a file and come back as they were placed.
TEST(PageQueue, PagesPastWhatTheQueueHoldsWaitInAFile) {
  EXPECT_TRUE(rt::test::completesWithin(
      120,
      [] {
        PageQueue queue;
        for (int n = 1; n <= 200; ++n) queue.take(megabytePage(n));
        for (int n : {1, 64, 65, 66, 200})
          if (!(queue.page(n - 1) == megabytePage(n))) return std::fprintf(stderr, "page %d differs\n", n), false;
        return queue.count() == 200;
      },
      PageQueue::HeldBytes + (96LL << 20)));
}

// A report kept for a preview past what the queue holds in memory, where no temporary file takes the pages
// that follow (TMPDIR names no directory, or its disk is full): the user is told once, with the reason, and
// every page comes back as it was made. Where the file takes them nothing is said.
TEST(Printout, PagesNoTemporaryFileTakesAreHeldInMemoryAndTheUserIsToldOnce) {
  QTemporaryDir dir;
  rt::test::SmallFileSystem full(dir.filePath("full"), "1m");
  full.fill();
  Report report;
  report.detailArea = {500, 500, 7500, 10000};
  const QString text(1 << 20, QLatin1Char('a'));
  int record = 0;
  Band& band = report.detail(9000);
  band.text({0, 0, 7000, 200}, text);
  band.field({0, 300, 1000, 200}, "@n5", [&] { return Value(qint64(record)); });
  const struct {
    const char* name;
    QString temporary;
    QString reason;  // empty: nothing is said
  } cases[] = {
      {"TMPDIR names no directory", dir.filePath("gone"), dir.filePath("gone") + ": no such directory"},
      {"the temporary directory takes them", dir.path(), {}},
      {"a full temporary directory", full.path, QString::fromLocal8Bit(std::strerror(ENOSPC))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.temporary == full.path && !full.mounted) GTEST_SKIP() << "no file system can be mounted here: " << full.refused.toStdString();
    rt::test::TemporaryDirectoryIs temporary(c.temporary);
    rt::test::ScriptedPrompts script;
    if (!c.reason.isEmpty()) script.answer(rt::ButtonOk);
    Printout out(report);
    for (record = 1; record <= 70; ++record) out.print(band);
    out.endPage();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.shown().size(), c.reason.isEmpty() ? 0u : 1u) << "told once";
    if (!c.reason.isEmpty() && !script.shown().empty()) {
      EXPECT_EQ(script.shown()[0].caption, "Print");
      EXPECT_TRUE(script.shown()[0].text.contains(c.reason)) << script.shown()[0].text.toStdString();
      EXPECT_TRUE(script.shown()[0].text.contains("held in memory"));
    }
    ASSERT_EQ(out.pageQueue().count(), 70);
    for (int n : {1, 65, 70}) {
      const QStringList texts = out.pageQueue().page(n - 1).texts();
      EXPECT_TRUE(texts.size() == 2 && texts[0] == text && texts[1].trimmed() == QString::number(n)) << n;
    }
    out.drop();
  }
}

// Where no file can be made (the temporary folder is gone, the disk is full), the pages stay in memory.
TEST(PageQueue, PagesNoFileTakesStayInMemory) {
  const QByteArray tmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", "/nonexistent/tvp-pages");
  PageQueue queue;
  for (int n = 1; n <= 70; ++n) queue.take(megabytePage(n));
  tmp.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp);
  ASSERT_EQ(queue.count(), 70);
  for (int n : {1, 65, 70}) EXPECT_EQ(queue.page(n - 1), megabytePage(n)) << n;
}
