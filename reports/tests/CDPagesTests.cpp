// The CD binder and flap pages: the heading fitted to the insert, the colours, the pages of a range of albums
// and of the album in hand, when they are previewed, and what an empty choice gives.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <memory>

#include "catalogue/FileNumberRange.h"
#include "catalogue/Register.h"
#include "foundation/DisplayStrings.h"
#include "foundation/FrameCommandTable.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "reports/CDBinderPages.h"
#include "reports/PrintCDBinderPages.h"
#include "reports/PrintCDFlapPages.h"
#include "reports/Register.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportFont.h"
#include "runtime/store/Connection.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"

namespace {

using rt::report::LineItem;
using rt::report::MilRect;
using rt::report::Page;
using rt::report::TextItem;
using tvp::test::ReportFixture;

const QColor kBlack(0, 0, 0), kMaroon(128, 0, 0), kGreen(0, 128, 0), kOlive(128, 128, 0);

struct Track {
  const char* title;
  const char* artist = nullptr;  // the album's artist when not given
  qint32 time = 18501;           // 3:05
};

class CDPages : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    tvp::UseTable(tvp::Album);
    tvp::AppSettings.ForcePreview = 0;
    tvp::StartingFileNumber().clear();
    tvp::EndingFileNumber().clear();
    tvp::BinderPageStyle().clear();
    tvp::ALB().clear();
    tvp::TUN().clear();
  }
  void TearDown() override {
    tvp::StartingFileNumber().clear();
    tvp::EndingFileNumber().clear();
    tvp::BinderPageStyle().clear();
    tvp::AppSettings.ForcePreview = 0;
    tvp::ReleaseTable(tvp::Album);
    ReportFixture::TearDown();
  }

  // An album with its songs, numbered from track 1; returns its id.
  static qint32 addAlbum(const char* fileNumber, const char* title, const char* artist, std::vector<Track> tracks = {}) {
    static qint32 songs = 0;
    const qint32 album =
        tvp::test::addAlbum({.id = qint32(tvp::Album.records()) + 1, .artist = artist, .title = title, .fileNumber = fileNumber})
            .AlbumID;
    quint8 n = 0;
    for (const Track& t : tracks)
      tvp::test::addSong({.id = ++songs, .albumId = album, .track = ++n, .artist = t.artist ? t.artist : artist,
                          .title = t.title, .album = title, .time = t.time});
    return album;
  }

  void range(const QString& from, const QString& to) {
    tvp::StartingFileNumber() = from;
    tvp::EndingFileNumber() = to;
  }

  static const TextItem& text(const Page& page, const QString& t) {
    const auto found = page.find(t);
    EXPECT_EQ(found.size(), 1u) << t.toStdString();
    static const TextItem none;
    return found.empty() ? none : *found.front();
  }
  static std::vector<MilRect> lines(const Page& page) {
    std::vector<MilRect> out;
    for (const auto& item : page.items)
      if (const auto* l = std::get_if<LineItem>(&item)) out.push_back(l->rect);
    return out;
  }
};

// A face of fixed width: 10 mils per character and point.
int fixedWidth(const QString& text, int size) { return int(text.size()) * size * 10; }

TEST(FlapHeading, FitsTheWidthOrFallsBackToASizeByLength) {
  struct Case {
    QString heading;
    bool secondBand;
    int size;
    QString printed;
  } cases[] = {
      {"Short - Band", false, 30, "Short - Band"},        // 360 wide at 30 points
      {QString(20, 'x'), false, 23, QString(20, 'x')},    // 4600 at 23, 4800 at 24
      {"  Lead - In", false, 30, "Lead - In"},            // fitted: the leading blanks go
      {QString(93, 'x'), false, 5, QString(93, 'x')},     // 4650 at 5
      {QString(94, 'x'), true, 20, QString(94, 'x')},     // 4700 at 5 is too wide, and 94 is long
      {"", false, 24, ""},                                // nothing to measure
  };
  for (const Case& c : cases) {
    const tvp::FlapHeadingFit fit = tvp::FitFlapHeading(c.heading, fixedWidth);
    EXPECT_EQ(fit.secondBand, c.secondBand) << c.heading.toStdString();
    EXPECT_EQ(fit.size, c.size) << c.heading.toStdString();
    EXPECT_EQ(fit.text, c.printed) << c.heading.toStdString();
  }

  // A face too wide to fit at any size: the first band at 24 points below 30 characters, else the second band
  // at a size that falls with the length.
  const auto tooWide = [](const QString&, int) { return 9000; };
  const std::pair<int, int> bySize[] = {{29, 24}, {30, 18}, {36, 16}, {47, 14}, {48, 12}, {66, 6}, {72, 20}, {80, 20}};
  for (const auto& [length, size] : bySize) {
    const tvp::FlapHeadingFit fit = tvp::FitFlapHeading(QString(length, 'x'), tooWide);
    EXPECT_EQ(fit.secondBand, length >= 30) << length;
    EXPECT_EQ(fit.size, size) << length;
  }
  // Too narrow to be measured (100 mils or less) counts as not fitted.
  EXPECT_EQ(tvp::FitFlapHeading("ab", [](const QString&, int) { return 100; }).size, 24);
}

TEST(BinderHeading, SizeFallsWithTheLengthAndColoursRepeatEveryFifteen) {
  const std::pair<int, int> bySize[] = {{1, 36}, {35, 36}, {36, 33}, {41, 33}, {42, 32}, {80, 26}};
  for (const auto& [length, size] : bySize) EXPECT_EQ(tvp::BinderHeadingSize(QString(length, 'x')), size) << length;
  EXPECT_EQ(tvp::BinderHeadingSize(QString(20, 'x') + QString(30, ' ')), 36) << "trailing blanks do not count";

  EXPECT_EQ(tvp::BinderColour(1), kBlack);
  EXPECT_EQ(tvp::BinderColour(8), QColor(128, 128, 128));
  EXPECT_EQ(tvp::BinderColour(12), QColor(255, 255, 0));
  EXPECT_EQ(tvp::BinderColour(15), QColor(0, 255, 255));
  EXPECT_EQ(tvp::BinderColour(16), kBlack);
  // The flap colours go by record position; gray, silver and yellow are not among them.
  EXPECT_EQ(tvp::FlapColour(0), kBlack);
  EXPECT_EQ(tvp::FlapColour(1), kMaroon);
  EXPECT_EQ(tvp::FlapColour(7), QColor(0, 0, 255));
  EXPECT_EQ(tvp::FlapColour(8), kMaroon);
  EXPECT_EQ(tvp::FlapColour(11), QColor(0, 0, 128));
  EXPECT_EQ(tvp::FlapColour(16), kMaroon);
}

TEST_F(CDPages, BinderPagesOfARangeOneAlbumToALandscapePage) {
  addAlbum("1", "Abbey Road", "Beatles", {{"Come Together"}, {"Something", "Harrison, George"}});
  addAlbum("10", "A Very Long Compilation Title Indeed", "Various", {{"Waterloo", "Abba", 13801}});
  addAlbum("2", "Help", "Smith, Anna");
  addAlbum("3", "Beyond", "Nobody");
  range("1", "2");  // "10" sorts between them as text
  keepPreview();
  tvp::PrintCDBinderPages();

  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled) << "the preview was closed without printing";
  ASSERT_EQ(pages.size(), 3u);
  for (const Page& p : pages) {
    EXPECT_TRUE(p.landscape);
    EXPECT_EQ(p.size.w.value(), 11000);
  }

  const Page& first = pages[0];
  const TextItem& heading = text(first, "Abbey Road - Beatles");
  EXPECT_EQ(heading.rect, MilRect(531, 500, 6656, 0));
  EXPECT_EQ(heading.font, rt::report::ReportFont("Arial", 36, true));
  EXPECT_EQ(text(first, "1").rect, MilRect(7229, 500, 2802, 0));
  EXPECT_EQ(lines(first), std::vector<MilRect>({MilRect(500, 1125, 9999, 0)}));
  // Every song with its artist in reading order, each text led by dots to 100 characters.
  const TextItem& artist = text(first, "George Harrison" + QString(85, '.'));
  EXPECT_EQ(artist.rect, MilRect(823, 1343, 3552, 0));
  EXPECT_EQ(text(first, "Something" + QString(91, '.')).rect.x.value(), 4375);
  EXPECT_EQ(first.find(" 3:05").size(), 2u);
  EXPECT_EQ(text(first, " 2").rect, MilRect(521, 1343, 150, 0));

  // A "Various" album is headed by its title alone; a long heading is set smaller, in the second colour:
  // smaller than its length gives when even that is too wide, so that it reads whole beside the file number.
  const TextItem& various = text(pages[1], "A Very Long Compilation Title Indeed");
  EXPECT_LT(various.font.size, 33);
  EXPECT_GT(various.font.size, 20);
  EXPECT_LE(rt::report::textWidth(various.text, various.font), various.rect.w);
  EXPECT_EQ(various.font.colour, kMaroon);
  EXPECT_EQ(text(pages[1], " 2:18").rect.x.value(), 9573);
  // A short heading after it is back at 36 points; the album artist is in reading order.
  const TextItem& help = text(pages[2], "Help - Anna Smith");
  EXPECT_EQ(help.font.size, 36);
  EXPECT_EQ(help.font.colour, kGreen);
  EXPECT_EQ(pages[2].texts(), QStringList({"Help - Anna Smith", "2"}))
      << "an album without songs prints its heading only";
  EXPECT_EQ(heading.font.colour, kBlack);
}

TEST_F(CDPages, FlapPageOfOneAlbumFitsItsHeadingInTheSquare) {
  addAlbum("7", "Short", "Band");
  addAlbum("8", "A Rather Long Album Title For The Insert", "Someone With A Long Name",
           {{"Intro"}, {"Duet", "Guest, A."}});
  range("8", "8");
  tvp::AppSettings.ForcePreview = 1;
  keepPreview();
  tvp::PrintCDFlapPages();

  ASSERT_EQ(pages.size(), 1u);
  const Page& p = pages[0];
  EXPECT_FALSE(p.landscape);
  // The square of the insert at the top of the printing area, the rule under the heading.
  EXPECT_EQ(lines(p), std::vector<MilRect>({MilRect(500, 500, 4750, 0), MilRect(500, 5250, 4750, 0),
                                            MilRect(500, 500, 0, 4750), MilRect(5250, 500, 0, 4750),
                                            MilRect(500, 910, 4750, 0)}));
  const QString title = "A Rather Long Album Title For The Insert - Someone With A Long Name";
  const TextItem& heading = text(p, title);
  EXPECT_EQ(heading.rect, MilRect(500, 500, 4740, 0));
  EXPECT_EQ(heading.align, rt::report::Align::Center);
  // The largest size at which the heading is no wider than the square.
  const int size = int(heading.font.size);
  EXPECT_LT(size, 30);
  EXPECT_LE(rt::report::textWidth(title, rt::report::ReportFont("Arial", size, true)).value(), 4699);
  EXPECT_GT(rt::report::textWidth(title, rt::report::ReportFont("Arial", size + 1, true)).value(), 4699);
  EXPECT_EQ(heading.font.colour, QColor(0, 128, 0)) << "the second album record takes the third colour";

  // A song by the album's artist runs its title across; another artist's song shows the artist.
  EXPECT_EQ(text(p, " 1").rect, MilRect(531, 927, 130, 0));
  EXPECT_EQ(p.find(".").size(), 2u);
  EXPECT_EQ(text(p, "Intro" + QString(195, '.')).rect, MilRect(771, 927, 4104, 0));
  EXPECT_EQ(text(p, "A. Guest" + QString(100, '.')).rect, MilRect(760, 1083, 1927, 0));
  EXPECT_EQ(text(p, "Duet" + QString(100, '.')).rect, MilRect(2698, 1083, 2188, 0));
  ASSERT_EQ(p.find(" 3:05").size(), 2u);
  EXPECT_EQ(p.find(" 3:05")[0]->rect, MilRect(4875, 927, 385, 0));
  const TextItem& fileNumber = text(p, "8");
  EXPECT_EQ(fileNumber.rect, MilRect(521, 1229, 4708, 0));
  EXPECT_EQ(fileNumber.font.size, 22);
  EXPECT_EQ(fileNumber.font.colour, heading.font.colour);

  // A short heading prints at the largest size tried.
  range("7", "7");
  keepPreview();
  tvp::PrintCDFlapPages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(text(pages[0], "Short - Band").font.size, 30);
  EXPECT_EQ(text(pages[0], "Short - Band").font.colour, kMaroon);
}

TEST_F(CDPages, PreviewUnlessOneFileNumberAndNoForcedPreview) {
  addAlbum("5", "Five", "Band", {{"One"}});
  addAlbum("5", "Also Five", "Band");
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  struct Case {
    const char* from;
    const char* to;
    quint8 force;
    int previews;
    size_t pages;
  } cases[] = {{"5", "5", 0, 0, 0}, {"5", "5", 1, 1, 2}, {"4", "5", 0, 1, 2}, {"-1", "-1", 0, 0, 0}};
  for (const Case& c : cases) {
    previews = 0;
    pages.clear();
    tvp::AppSettings.ForcePreview = c.force;
    range(c.from, c.to);
    tvp::ALB().clear();
    tvp::ALB().AlbumID = 1;
    ASSERT_TRUE(tvp::Album.get(tvp::ALB(), tvp::AlbumRecord::KeyAlbumID));
    const QString pdf = box.path(QStringLiteral("flap%1.pdf").arg(&c - cases));
    printer.setOutputFileName(pdf);
    if (c.previews) keepPreview();
    tvp::PrintCDFlapPages();
    printer.setOutputFileName(QString());
    EXPECT_EQ(previews, c.previews) << c.from << " to " << c.to;
    EXPECT_EQ(pages.size(), c.pages) << c.from << " to " << c.to;
    EXPECT_EQ(QFile::exists(pdf), c.previews == 0) << "printed straight: " << c.from << " to " << c.to;
    if (!c.previews) EXPECT_EQ(rt::ResponseCode(), rt::ResponseCompleted);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(CDPages, NothingInTheRangeOrNoAlbumToPrint) {
  addAlbum("10", "Ten", "Band", {{"One"}});
  addAlbum("2", "Two", "Band");
  // These reports keep to the built-in texts, whatever the list reports were last given.
  struct KeptTexts {
    tvp::DisplayStrings texts = tvp::ReportDisplayStrings;
    ~KeptTexts() { tvp::ReportDisplayStrings = texts; }
  } kept;
  tvp::ReportDisplayStrings.NothingToPrvwText = "Reworded";
  // 10 sorts before 2, so the range is empty; the flap previews, and notes that nothing came of it.
  range("2", "10");
  prompts.answer(rt::ButtonOk);
  tvp::PrintCDFlapPages();
  // The range run left the album after it in the buffer; without one, a blank range has nothing to print.
  EXPECT_EQ(tvp::ALB().Album.text(), "Two");
  tvp::ALB().clear();
  range("", "");
  prompts.answer(rt::ButtonOk);
  tvp::PrintCDFlapPages();
  range("3", "9");
  prompts.answer(rt::ButtonOk);
  tvp::PrintCDBinderPages();

  ASSERT_EQ(prompts.shown().size(), 3u);
  EXPECT_EQ(prompts.shown()[0].caption, "NOTE...");
  EXPECT_EQ(prompts.shown()[0].text, "Nothing to Preview.");
  EXPECT_EQ(prompts.shown()[1].caption, "Error");
  EXPECT_EQ(prompts.shown()[1].text, "A file number is required to select an album.");
  EXPECT_EQ(prompts.shown()[1].icon, rt::Icon::None);
  EXPECT_EQ(prompts.shown()[2].text, "Nothing to Preview.");
  EXPECT_EQ(previews, 0);
  EXPECT_TRUE(prompts.done());
}

TEST_F(CDPages, BlankStartTakesInTheAlbumsWithoutFileNumberAndARangeLeavesTheLastAlbumRead) {
  addAlbum("", "Unnumbered", "Band");
  addAlbum("A1", "Numbered", "Band");
  addAlbum("B1", "Later", "Band");
  keepPreview();
  tvp::PrintCDBinderPages();  // both blank
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].texts().first(), "Unnumbered - Band");

  range("", "a1");
  keepPreview();
  tvp::PrintCDBinderPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].texts().first(), "Numbered - Band") << "file numbers compare without regard to case";
  EXPECT_EQ(tvp::ALB().Album.text(), "Later") << "the first album beyond the range is in the buffer";
}

TEST_F(CDPages, ARangeGoesOneAlbumPerTickManyTicksASliceAndCanBeCancelledIntoAPartialPreview) {
  for (int i = 1; i <= 40; ++i) {
    const QByteArray number = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    addAlbum(number.constData(), ("Album " + number).constData(), "Artist");
  }
  range("F01", "F40");
  qint64 largestStep = 0;
  rt::test::watchProgressSteps(largestStep, "Progress");
  keepPreview();
  tvp::PrintCDBinderPages();
  EXPECT_EQ(pages.size(), 40u);
  EXPECT_GT(largestStep, 1) << "albums printed between two turns of the event loop";

  QString line;
  rt::test::onNextModal(
      [&line](QDialog* d) {
        auto* w = dynamic_cast<rt::ProgressWindow*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(d->windowTitle(), "Generating Report");
        QObject::connect(d, &QDialog::finished, d, [&line, d] { line = d->findChild<QLabel*>("Percent")->text(); });
        rt::test::cancelWhenProcessed(w, 6);
      },
      "Progress");
  prompts.answer(rt::ButtonYes).answer(rt::ButtonYes);
  keepPreview();
  tvp::PrintCDBinderPages();

  EXPECT_TRUE(line.endsWith(" Records Completed")) << line.toStdString();
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].text, "Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(prompts.shown()[1].caption, "Question");
  EXPECT_GE(pages.size(), 5u);
  EXPECT_LT(pages.size(), 40u);
  EXPECT_EQ(pages[0].texts().first(), "Album F01 - Artist");
}

// A range run reads each slice's albums and songs under one lock, and gives it up before the event loop runs:
// between two slices another station can write both files.
TEST_F(CDPages, ARangeRunLeavesItsFilesFreeForOtherStationsBetweenSlices) {
  for (int i = 1; i <= 12; ++i) {
    const QByteArray number = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    addAlbum(number.constData(), ("Album " + number).constData(), "Artist", {{"One"}, {"Two"}, {"Three"}});
  }
  range("F01", "F12");
  std::vector<std::unique_ptr<rt::Connection>> stations;
  for (const rt::Table* t : {&tvp::Album, &tvp::Tunavist}) {
    stations.push_back(rt::Connection::open(t->physicalName(), rt::Connection::Mode::ReadWrite));
    ASSERT_TRUE(stations.back());
    stations.back()->setWait(20);
  }
  int turns = 0, refused = 0;
  rt::test::onNextModal(
      [&](QDialog* d) {
        auto* w = dynamic_cast<rt::ProgressWindow*>(d);
        ASSERT_NE(w, nullptr);
        w->runInSlices(0);  // an album a slice
        auto* between = new QTimer(w);
        QObject::connect(between, &QTimer::timeout, w, [&] {
          ++turns;
          for (const auto& c : stations)
            if (!c->exec(QStringLiteral("BEGIN EXCLUSIVE")) || !c->exec(QStringLiteral("ROLLBACK"))) ++refused;
        });
        between->start(0);
      },
      "Progress");
  keepPreview();
  tvp::PrintCDBinderPages();
  EXPECT_EQ(pages.size(), 12u);
  EXPECT_GE(turns, 6) << "the event loop ran between the slices";
  EXPECT_EQ(refused, 0);
}

TEST_F(CDPages, TheCompilationWizardPrintsTheFlapOfTheAlbumItStored) {
  tvp::registerCatalogueProcedures();
  tvp::registerReportsProcedures();
  tvp::AppSettings.ForcePreview = 1;
  addAlbum("1", "Older", "Band");
  rt::test::onNextModal([](QDialog* d) {
    auto* album = d->findChild<QLineEdit*>("ALB:Album");
    album->selectAll();
    album->insert("Summer Hits");
    auto* number = d->findChild<QLineEdit*>("ALB:FileNumber");
    number->selectAll();
    number->insert("C9");
    rt::test::click(d, "OK");
    d->close();
  });
  keepPreview();
  rt::Procedures::call("ToolMultiCompilationWizard");

  EXPECT_EQ(previews, 1);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].texts(), QStringList({"Summer Hits", "C9"})) << "a \"Various\" album, headed by its title";
  EXPECT_EQ(tvp::StartingFileNumber(), "-1");
  EXPECT_EQ(tvp::BinderPageStyle(), "Flap");
}

TEST_F(CDPages, TheWindowKeepsItsChoicesAndPrintsTheChosenStyle) {
  tvp::registerReportsProcedures();
  EXPECT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(-60)));  // Reports > Albums > CD Binder Pages
  addAlbum("1", "One", "Band", {{"Song"}});
  addAlbum("2", "Two", "Band");
  range("-1", "-1");
  tvp::BinderPageStyle() = "Flap";
  rt::test::onNextModal(
      [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "CD Binder Pages");
        EXPECT_TRUE(d->findChild<QRadioButton*>("Flap")->isChecked());
        EXPECT_EQ(d->findChild<QLineEdit*>("StartingFileNumber")->text(), "-1");
        rt::test::tick(d, "Binder");
        rt::test::type(d, "StartingFileNumber", "1");
        rt::test::type(d, "EndingFileNumber", "2");
        rt::test::click(d, "OK");
      },
      "CDBinderPages");
  keepPreview();
  tvp::CDBinderPages(rt::Invocation::Called);

  EXPECT_EQ(tvp::BinderPageStyle(), "Binder");
  EXPECT_EQ(tvp::StartingFileNumber(), "1");
  EXPECT_EQ(tvp::EndingFileNumber(), "2");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].landscape);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);

  // Flap with the same number in both: straight to the printer, without a preview.
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(box.path("flap.pdf"));
  rt::test::onNextModal(
      [](QDialog* d) {
        EXPECT_TRUE(d->findChild<QRadioButton*>("Binder")->isChecked());
        rt::test::tick(d, "Flap");
        rt::test::type(d, "EndingFileNumber", "1");
        rt::test::click(d, "OK");
      },
      "CDBinderPages");
  previews = 0;
  tvp::CDBinderPages(rt::Invocation::Called);
  printer.setOutputFileName(QString());
  EXPECT_EQ(previews, 0);
  EXPECT_TRUE(QFile::exists(box.path("flap.pdf")));
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

}  // namespace
