#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintOrSave.h"
#include "runtime/report/Printout.h"
#include "runtime/testsupport/FullDisk.h"
#include "runtime/testsupport/PdfText.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/SmallFileSystem.h"

using namespace rt::report;
using rt::Value;

namespace {

// A song list as the list reports lay it out: title and grey caption box in the page header, two-line
// detail bands, run date and page number in the footer.
struct SongList {
  Report report;
  Band* detail;
  int song = 0;

  SongList() {
    report.detailArea = {490, 1708, 7010, 7292};
    report.font = {"MS Sans Serif", 8};
    Band& head = report.pageHeader({490, 1000, 7010, 719});
    Control& title = head.text({0, 0, 7010, 219}, "Songs by Artist");
    title.align = Align::Center;
    title.font = ReportFont("MS Sans Serif", 8, true);
    head.box({10, 271, 7000, 450}).fillColour = QColor(192, 192, 192);
    head.text({21, 313, 1500, 135}, "Artist");
    head.text({2000, 313, 1500, 135}, "Title");
    detail = &report.detail(344);
    detail->field({21, 21, 1900, 135}, "@s50", [this] { return Value(QStringLiteral("Artist %1").arg(song, 3, 10, QLatin1Char('0'))); });
    detail->field({2000, 21, 1900, 135}, "@s50", [this] { return Value(QStringLiteral("Title %1").arg(song)); });
    detail->field({21, 167, 1000, 135}, "@s20", [this] { return Value(QStringLiteral("File %1").arg(song % 7)); });
    Band& foot = report.pageFooter({490, 9000, 7010, 219});
    foot.pageNumber({6281, 0, 700, 135}, "@pPage <<<#p").font = ReportFont("Arial", 8);
  }

  PageQueue& print(Printout& out, int songs) {
    for (song = 1; song <= songs; ++song) out.print(*detail);
    out.endPage();
    return out.pageQueue();
  }
};

}  // namespace

TEST(Renderer, SampleReportWrittenToPdfHasItsPagesAndTexts) {
  QTemporaryDir dir;
  SongList list;
  Printout out(list.report);
  const PageQueue& pages = list.print(out, 50);  // 21 two-line songs a page
  ASSERT_EQ(pages.count(), 3);
  const QString path = dir.filePath("songs.pdf");
  QString error;
  ASSERT_TRUE(writePdf(pages, path, &error)) << error.toStdString();

  const QStringList text = rt::test::pdfPages(path);
  ASSERT_EQ(text.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(text[i].contains("Songs by Artist")) << i;
    EXPECT_TRUE(text[i].contains(QRegularExpression(QStringLiteral("Page\\s+%1").arg(i + 1)))) << i;
  }
  EXPECT_TRUE(text[0].contains("Artist 001"));
  EXPECT_TRUE(text[0].contains("Artist 021"));
  EXPECT_FALSE(text[0].contains("Artist 022"));
  EXPECT_TRUE(text[1].contains("Artist 022"));
  EXPECT_TRUE(text[2].contains("Artist 050"));
  EXPECT_TRUE(text[2].contains("Title 50"));
}

TEST(Renderer, PdfToAPlaceThatCannotBeWrittenFails) {
  SongList list;
  Printout out(list.report);
  QString error;
  EXPECT_FALSE(writePdf(list.print(out, 1), "/nonexistent-dir/x.pdf", &error));
  EXPECT_FALSE(error.isEmpty());
}

// Pages written aside go into the file as they come; a disk that takes none of them (/dev/full) makes the
// job fail rather than leave a short file to be saved.
TEST(Renderer, PagesWrittenAsideFailWhenTheDiskIsFull) {
  if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full here";
  SongList list;
  Printout out(list.report);
  PdfFileSink sink(QStringLiteral("/dev/full"), PdfFileSink::Kind::Aside);
  for (const Page& page : list.print(out, 30).pages()) sink.paint(page);
  EXPECT_EQ(sink.pages(), 2);
  EXPECT_FALSE(sink.finish());
  EXPECT_FALSE(sink.reason().isEmpty());
}

// A file written aside over one that held more keeps nothing of it: the file ends where the PDF does.
TEST(Renderer, PagesWrittenAsideOverALongerFileLeaveNothingOfIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("aside.pdf");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1 << 20, 'x'));
  }
  SongList list;
  Printout out(list.report);
  PdfFileSink sink(path, PdfFileSink::Kind::Aside);
  for (const Page& page : list.print(out, 30).pages()) sink.paint(page);
  ASSERT_TRUE(sink.finish()) << sink.reason().toStdString();
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_LT(bytes.size(), 1 << 20);
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  EXPECT_EQ(rt::test::pdfPages(path).size(), 2);
}

TEST(Renderer, PreviewImageShowsBoxesTextAndCutsAClippedBand) {
  Report report;
  report.detailArea = {1000, 1000, 6000, 1000};
  Band& tall = report.detail(3000);
  tall.box({0, 0, 2000, 500}).fillColour = QColor(192, 192, 192);
  tall.text({0, 600, 3000, 300}, "MMMMMMMM").font = ReportFont("Arial", 20, true);
  tall.box({0, 1500, 2000, 500}).fillColour = Qt::black;  // below the area: cut off
  Printout out(report);
  out.print(tall);
  out.endPage();
  const QImage image = renderPage(out.pageQueue().page(0), 100);
  EXPECT_EQ(image.size(), QSize(850, 1100));
  EXPECT_EQ(image.pixelColor(150, 120), QColor(192, 192, 192));
  int dark = 0;
  for (int x = 100; x < 400; ++x)
    for (int y = 160; y < 190; ++y) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 500) << "the bold text is drawn";
  EXPECT_EQ(image.pixelColor(150, 270), QColor(Qt::white)) << "the box below the printing area is cut";
}

TEST(Renderer, LineTextIsCutAtItsBoxAndTurnedTextStaysInsideIt) {
  auto darkIn = [](const QImage& image, QRect r) {
    int dark = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  Report report;
  Band& band = report.detail(5000);
  // A title followed by dots, cut at the right of its column: a dotted leader up to the next column.
  band.text({1000, 1000, 2000, 200}, QStringLiteral("Title ") + QString(200, QLatin1Char('.'))).font =
      ReportFont("Arial", 12, true);
  Control& spine = band.text({5000, 1000, 400, 3000}, QStringLiteral("SPINE TEXT RUNS UP"));
  spine.rotation = 90;
  spine.font = ReportFont("Arial", 14, true);
  Printout out(report);
  out.print(band);
  out.endPage();
  const QImage image = renderPage(out.pageQueue().page(0), 100);
  EXPECT_GT(darkIn(image, QRect(250, 100, 48, 20)), 5) << "dots reach the end of the box";
  EXPECT_EQ(darkIn(image, QRect(302, 95, 150, 30)), 0) << "nothing beyond it";
  EXPECT_GT(darkIn(image, QRect(500, 100, 40, 300)), 100) << "the turned text fills its tall box";
  EXPECT_EQ(darkIn(image, QRect(545, 95, 200, 310)), 0);
  EXPECT_EQ(darkIn(image, QRect(500, 410, 40, 100)), 0);
}

TEST(Renderer, LayoutFacesResolveToMetricCompatibleInstalledFaces) {
  struct Case {
    const char* face;
    const char* installed;
  } const cases[] = {{"Arial", "Liberation Sans"},          {"arial", "Liberation Sans"},
                     {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
                     {"MS Sans Serif", "Liberation Sans"},    {"Small Fonts", "Liberation Sans"},
                     {"DejaVu Serif", "DejaVu Serif"}};
  for (const Case& c : cases) EXPECT_EQ(installedFace(c.face), QString(c.installed)) << c.face;

  const QString heading = QStringLiteral("An Album Title - An Artist");
  const ReportFont arial("Arial", 30, true);
  EXPECT_EQ(textWidth(heading, arial), textWidth(heading, ReportFont("Liberation Sans", 30, true)));
  EXPECT_GT(textWidth(heading, arial), textWidth(heading, ReportFont("Arial", 30)));
  const int at30 = textWidth(heading, arial).value(), at15 = textWidth(heading, ReportFont("Arial", 15, true)).value();
  EXPECT_NEAR(at30, 2 * at15, 20) << "widths scale with the size";
  // Arial's digits are 0.556 em wide: ten of them at 10 points take 10 * 0.556 * 10 / 72 inch.
  EXPECT_NEAR(textWidth("0123456789", ReportFont("Arial", 10)).value(), 772, 3);
}

TEST(Renderer, StoredColourAndStyleCodes) {
  EXPECT_EQ(colourFromCode(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(colourFromCode(0x800000), QColor(0, 0, 128));
  EXPECT_EQ(colourFromCode(0xC0C0C0), QColor(192, 192, 192));
  EXPECT_FALSE(colourFromCode(-1).isValid());
  EXPECT_EQ(colourCode(QColor(0, 128, 128)), 0x808000);
  EXPECT_EQ(colourCode(QColor()), -1);

  ReportFont f;
  f.setStyleCode(700 + 4096);
  EXPECT_TRUE(f.bold);
  EXPECT_TRUE(f.italic);
  EXPECT_FALSE(f.underline);
  EXPECT_EQ(f.styleCode(), 4796);
  f.setStyleCode(400 + 8192);
  EXPECT_FALSE(f.bold);
  EXPECT_EQ(f.styleCode(), 8592);
}

TEST(Renderer, PrinterGetsTheQueueInItsCopiesCollatedOrPageByPage) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  SongList list;
  Printout out(list.report);
  PageQueue& pages = list.print(out, 30);  // two pages
  ASSERT_EQ(pages.count(), 2);
  pages.setCopies(2);

  struct Case {
    bool collate;
    QList<int> order;
  } const cases[] = {{true, {1, 2, 1, 2}}, {false, {1, 1, 2, 2}}};
  for (const Case& c : cases) {
    pages.setCollate(c.collate);
    const QString path = dir.filePath(QStringLiteral("printed%1.pdf").arg(c.collate));
    printer.setOutputFileName(path);
    ASSERT_TRUE(printPages(pages, printer));
    const QStringList text = rt::test::pdfPages(path);
    ASSERT_EQ(text.size(), 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(text[i].contains(QRegularExpression(QStringLiteral("Page\\s+%1").arg(c.order[i])))) << i;
  }
}

TEST(Renderer, StraightPrintingSendsEachPageAsItEnds) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("straight.pdf"));
  SongList list;
  Printout out(list.report);
  out.printStraight(printer);
  list.print(out, 30);
  EXPECT_TRUE(out.pageQueue().isEmpty());
  EXPECT_TRUE(out.close());
  EXPECT_EQ(rt::test::pdfPages(dir.filePath("straight.pdf")).size(), 2);
}

namespace {

// A printer with nowhere to print: no printer of the system and no file, as on a machine without printers.
struct Nowhere : QPrinter {
  Nowhere() : QPrinter(QPrinter::HighResolution) { setOutputFormat(QPrinter::PdfFormat); }
};

}  // namespace

TEST(PrintOrSave, WithNoPrinterTheUserIsToldAndMaySaveThePagesAsPdf) {
  QTemporaryDir dir;
  Nowhere nowhere;
  ASSERT_FALSE(printerAvailable(nowhere));
  SongList list;
  Printout out(list.report);
  const PageQueue& pages = list.print(out, 30);

  struct Case {
    const char* name;
    int answer;
    QString file;  // empty: the file dialog is cancelled; null: not shown
    bool saved;
  } const cases[] = {
      {"Yes, and a name without extension gets .pdf", rt::ButtonYes, dir.filePath("songs"), true},
      {"No saves nothing", rt::ButtonNo, QString(), false},
      {"Yes, then the file dialog cancelled", rt::ButtonYes, QStringLiteral(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(dir.filePath("songs.pdf"));
    rt::test::ScriptedPrompts script;
    script.answer(c.answer);
    if (!c.file.isNull()) script.answerFile(c.file);
    if (c.saved) script.answer(rt::ButtonOk);
    EXPECT_EQ(printOrSaveAsPdf(pages, nowhere), c.saved);
    EXPECT_TRUE(script.done());
    ASSERT_GE(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Print");
    EXPECT_TRUE(script.shown()[0].text.startsWith("No printer is installed"));
    if (c.saved) EXPECT_TRUE(script.shown().back().text.endsWith(dir.filePath("songs.pdf"))) << "the user is told where";
    EXPECT_EQ(QFile::exists(dir.filePath("songs.pdf")), c.saved);
    if (c.saved) EXPECT_EQ(rt::test::pdfPages(dir.filePath("songs.pdf")).size(), 2);
  }
}

TEST(PrintOrSave, AFileChosenInThePrinterDialogIsPrintedWithoutAQuestionAndAFailureIsTold) {
  QTemporaryDir dir;
  Nowhere printer;
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  ASSERT_TRUE(printerAvailable(printer));
  SongList list;
  Printout out(list.report);
  rt::test::ScriptedPrompts script;
  EXPECT_TRUE(printOrSaveAsPdf(list.print(out, 30), printer));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(rt::test::pdfPages(dir.filePath("printed.pdf")).size(), 2);

  printer.setOutputFileName("/nonexistent-dir/printed.pdf");
  script.answer(rt::ButtonOk);
  EXPECT_FALSE(printOrSaveAsPdf(out.pageQueue(), printer)) << "a failure is not reported as success";
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            "The pages could not be saved as a PDF file:\n\n/nonexistent-dir/printed.pdf\n\nNo such file or directory");
}

// With no printer the pages are written aside as they are made, not held; the user then saves them, over
// an older file of that name, or declines and nothing stays behind. Dropped, nothing is asked or saved.
TEST(PrintOrSave, StraightPrintingWithNoPrinterWritesThePagesAsideToSaveThemWhenTheReportCloses) {
  QTemporaryDir dir;
  const QString target = dir.filePath("straight.pdf");
  auto spooled = [] { return QDir::temp().entryList({"tvp-print-*"}, QDir::Files); };
  const QStringList before = spooled();
  Nowhere nowhere;
  enum class End { Saved, Declined, Dropped };
  for (End end : {End::Saved, End::Declined, End::Dropped}) {
    SCOPED_TRACE(int(end));
    {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older");
    }
    SongList list;
    Printout out(list.report);
    out.printStraight(nowhere);
    list.print(out, 30);
    EXPECT_EQ(out.pageQueue().count(), 0) << "nothing held in memory";
    rt::test::ScriptedPrompts script;
    if (end == End::Saved) script.answer(rt::ButtonYes).answerFile(target).answer(rt::ButtonOk);
    if (end == End::Declined) script.answer(rt::ButtonNo);
    if (end == End::Dropped)
      out.drop();
    else
      EXPECT_EQ(out.close(), end == End::Saved);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rt::test::pdfPages(target).size(), end == End::Saved ? 2 : 0);
    if (end != End::Saved) {
      QFile kept(target);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), "older");
    }
    EXPECT_EQ(spooled(), before) << "nothing left behind";
  }
}

// Where the temporary directory cannot take the pages printed with no printer (TMPDIR names no directory,
// or its disk is full), the user is asked where to save them before the first page is made, and they go
// there as they are made: nothing is held in memory or written aside. Declined, nothing is written;
// dropped, or ending without a page, the file chosen stays as it was.
TEST(PrintOrSave, WithNowhereToWriteAsideThePagesGoWhereTheUserChoseAsTheyAreMade) {
  QTemporaryDir dir;
  const QString target = dir.filePath("songs.pdf");
  rt::test::SmallFileSystem full(dir.filePath("full"), "1m");
  full.fill();
  Nowhere nowhere;
  enum class End { Saved, Declined, Dropped, NoPage };
  const struct {
    const char* name;
    QString temporary;
    End end;
  } cases[] = {
      {"TMPDIR names no directory", dir.filePath("gone"), End::Saved},
      {"declined", dir.filePath("gone"), End::Declined},
      {"dropped", dir.filePath("gone"), End::Dropped},
      {"no page made", dir.filePath("gone"), End::NoPage},
      {"a full temporary directory", full.path, End::Saved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.temporary == full.path && !full.mounted) GTEST_SKIP() << "no file system can be mounted here: " << full.refused.toStdString();
    {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older");
    }
    rt::test::TemporaryDirectoryIs temporary(c.temporary);
    rt::test::ScriptedPrompts script;
    script.answer(c.end == End::Declined ? rt::ButtonNo : rt::ButtonYes);
    if (c.end != End::Declined) script.answerFile(target);
    SongList list;
    Printout out(list.report);
    out.printStraight(nowhere);
    EXPECT_TRUE(script.done()) << "asked before the first page is made";
    if (c.end == End::Saved) script.answer(rt::ButtonOk);
    list.print(out, c.end == End::NoPage ? 0 : 30);
    EXPECT_EQ(out.pageQueue().count(), 0) << "nothing held in memory";
    if (c.end == End::Dropped)
      out.drop();
    else
      EXPECT_EQ(out.close(), c.end != End::Declined);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rt::test::pdfPages(target).size(), c.end == End::Saved ? 2 : 0);
    if (c.end == End::Saved) EXPECT_TRUE(script.shown().back().text.endsWith(target)) << "the user is told where";
    if (c.end != End::Saved) {
      QFile kept(target);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), "older");
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf*"}, QDir::Files), QStringList{"songs.pdf"}) << "nothing left beside it";
    if (full.mounted) EXPECT_EQ(QDir(full.path).entryList(QDir::Files), QStringList{"fill"}) << "nothing written aside";
  }
}

// The pages written aside are the program's alone while the report runs; saved, they are the user's file:
// with the permissions of the file they replace, or those the user's new files get.
TEST(PrintOrSave, PagesSavedFromAsideHaveThePermissionsOfTheFileTheyReplaceOrOfANewFile) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath("made-new");
  QFile probe(fresh);
  ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
  probe.close();
  const QFileDevice::Permissions newFile = QFile::permissions(fresh);
  const QFileDevice::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  Nowhere nowhere;
  for (bool replacing : {false, true}) {
    SCOPED_TRACE(replacing);
    const QString target = dir.filePath(replacing ? "replaced.pdf" : "new.pdf");
    if (replacing) {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.close();
      ASSERT_TRUE(QFile::setPermissions(target, kept));
    }
    SongList list;
    Printout out(list.report);
    out.printStraight(nowhere);
    list.print(out, 5);
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonYes).answerFile(target).answer(rt::ButtonOk);
    ASSERT_TRUE(out.close());
    EXPECT_EQ(rt::test::pdfPages(target).size(), 1);
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                           QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & modeBits, (replacing ? kept : newFile) & modeBits);
  }
}

// A PDF file the disk cannot take whole, whichever way the pages go into it: the disk full from the start,
// or full at the file's last bytes (which a writer may hold back until it closes the file); a file system
// that is full, or a file size limit. The user is told, with the file and the system's words; the file that
// stood under the name keeps what it held (or none is made), and nothing of the pages is left beside it.
// Where the limit keeps the temporary file from taking the pages printed with no printer, that is what the
// user is told.
TEST(PrintOrSave, APdfFileTheDiskCannotTakeWholeIsToldAndTheFileUnderItsNameStaysAsItWas) {
  QTemporaryDir dir;
  enum class Way { Previewed, PrinterDialogFile, StraightIntoPrinterDialogFile, StraightAsMade, StraightThroughTemporary };
  const struct {
    const char* what;
    Way way;
  } ways[] = {
      {"the previewed pages saved with no printer", Way::Previewed},
      {"the pages sent to the file chosen in the printer dialog", Way::PrinterDialogFile},
      {"printed straight into the file chosen in the printer dialog", Way::StraightIntoPrinterDialogFile},
      {"printed straight with no printer and no temporary directory", Way::StraightAsMade},
      {"printed straight with no printer, saved from the temporary file", Way::StraightThroughTemporary},
  };
  qint64 whole = 0;
  {
    SongList list;
    Printout out(list.report);
    ASSERT_TRUE(writePdf(list.print(out, 200), dir.filePath("whole.pdf")));
    whole = QFileInfo(dir.filePath("whole.pdf")).size();
    ASSERT_GT(whole, 16 * 1024);
  }
  // Prints the songs into `target` the way given, `during` run once the output is set up and before the pages
  // are made; true when the run says the pages went there.
  const auto printInto = [&](Way way, const QString& target, const std::function<void()>& during) {
    Nowhere printer;
    if (way == Way::PrinterDialogFile || way == Way::StraightIntoPrinterDialogFile) printer.setOutputFileName(target);
    std::optional<rt::test::TemporaryDirectoryIs> temporary;
    if (way == Way::StraightAsMade) temporary.emplace(dir.filePath("gone"));
    SongList list;
    Printout out(list.report);
    const bool straight = way != Way::Previewed && way != Way::PrinterDialogFile;
    if (straight) out.printStraight(printer);
    during();
    list.print(out, 200);
    return straight ? out.close() : printOrSaveAsPdf(out.pageQueue(), printer);
  };
  // Where the user is asked whether to save the pages and where.
  const auto asks = [](Way way) { return way != Way::PrinterDialogFile && way != Way::StraightIntoPrinterDialogFile; };
  rt::test::FullDisk::eachKind(dir.filePath("disk"), [&](rt::test::FullDisk& disk) {
    const QString target = disk.directory() + "/songs.pdf";
    for (const auto& w : ways)
      for (const qint64 room : {qint64(0), whole - 2048})
        for (const bool existing : {true, false}) {
          SCOPED_TRACE(testing::Message() << w.what << ", room " << room << (existing ? ", over a file" : ", a new file"));
          QFile::remove(target);
          if (existing) {
            QFile older(target);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
          }
          // The limit holds for the temporary file too: the pages are not offered to be saved.
          const bool temporaryFull =
              w.way == Way::StraightThroughTemporary && disk.kind() == rt::test::FullDisk::FileSizeLimit;
          const bool asked = asks(w.way) && !temporaryFull;
          rt::test::ScriptedPrompts script;
          if (asked) script.answer(rt::ButtonYes).answerFile(target);
          script.answer(rt::ButtonOk);
          const bool done = printInto(w.way, target, [&] { disk.fill(room); });
          disk.makeRoom();
          EXPECT_FALSE(done) << "a failure is not reported as success";
          EXPECT_TRUE(script.done());
          EXPECT_FALSE(script.shown().empty()) << "the user is told";
          const QString told = script.shown().empty() ? QString() : script.shown().back().text;
          EXPECT_EQ(script.shown().size(), asked ? 3u : 1u);
          if (temporaryFull) {
            EXPECT_TRUE(told.startsWith("The pages could not be written to the temporary file " + QDir::tempPath()))
                << told.toStdString();
          } else {
            EXPECT_TRUE(told.startsWith("The pages could not be saved as a PDF file:\n\n" + target + "\n\n"))
                << told.toStdString();
            EXPECT_EQ(told.endsWith("The file that was there keeps what it held."), existing) << told.toStdString();
          }
          EXPECT_TRUE(told.contains(disk.systemText())) << told.toStdString();
          if (existing) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "older");
          }
          EXPECT_EQ(QDir(disk.directory()).entryList(QDir::Files | QDir::Hidden),
                    existing ? QStringList{"songs.pdf"} : QStringList())
              << "nothing of the pages is left beside it";
        }
    // With room again, the same ways save the pages whole.
    for (const auto& w : ways) {
      SCOPED_TRACE(w.what);
      QFile::remove(target);
      rt::test::ScriptedPrompts script;
      if (asks(w.way)) script.answer(rt::ButtonYes).answerFile(target).answer(rt::ButtonOk);
      EXPECT_TRUE(printInto(w.way, target, [] {}));
      EXPECT_TRUE(script.done());
      EXPECT_EQ(rt::test::pdfPages(target).size(), 10);
    }
  });
}

TEST(Renderer, LinesOfATextStandInsideTheMarginsOfTheirBoxAndNoneIsCutAcross) {
  // A column drawn against a rule, as the second side of a cassette label stands against its divider, with a
  // word too long for it and more lines than it holds.
  const ReportFont font("Arial", 8);
  const double spacing = layLines(QStringLiteral("x"), font, Mils(1000)).spacing;
  const MilRect column(Mils(2000), Mils(1000), Mils(1500), Mils(int(std::ceil(3.6 * spacing))));
  Report report;
  Band& band = report.detail(5000);
  band.line({column.x.value(), 900, 0, 1000});
  Control& text = band.text(column, QStringLiteral("Imagine all the people\nLivingforthedayLivingforthedayLivingfortheday\n"
                                                   "Imagine\nthere is no heaven"));
  text.multiLine = true;
  text.font = font;
  Printout out(report);
  out.print(band);
  out.endPage();
  Page page = out.pageQueue().page(0);
  page.items.erase(page.items.begin());  // the text's own ink only
  const double dpi = 300;
  const QImage image = renderPage(page, dpi);
  int left = image.width(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  const auto device = [dpi](Mils m) { return m.toDevice(dpi); };
  EXPECT_GE(left, device(column.x + kLinesMargin) - 1) << "clear of the rule its box starts on";
  EXPECT_LE(right, device(column.right() - kLinesMargin) + 1) << "the long word is cut at the margin";
  EXPECT_GT(right, device(column.right() - kLinesMargin) - 10);
  EXPECT_LE(bottom, device(column.y) + 3 * spacing * dpi / 1000) << "the fourth line, which does not fit, is left out";
  EXPECT_GT(bottom, device(column.y) + 2.5 * spacing * dpi / 1000) << "three lines are printed";
}
