/*
 * Starts the printed reports by their registered names, as a menu would, and checks that each one
 * reaches a PDF. The fixture opens the album table and registers the procedures, after which the
 * large test runs a table of cases over one category, one album and one song. Every case points
 * the shared printer at its own file, queues the answers its report will ask for, and then makes
 * the call. The counts of pages, waiting windows and table uses then show whether the report ran
 * to its end and released what it opened.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>

#include "foundation/FrameCommandTable.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/Register.h"
#include "reports/ReportCriteria.h"
#include "reports/SongLogReports.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::test::ReportFixture;

// Adds the album table to what the base fixture provides. Setup and teardown mirror each other:
// the base is set up first and torn down last, so the album table is in use only while the base
// fixture is.
class PrintedReports : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    tvp::UseTable(tvp::Album);
    tvp::registerReportsProcedures();
    pickCategory(1);
  }
  void TearDown() override {
    tvp::ReleaseTable(tvp::Album);
    ReportFixture::TearDown();
  }
};

// Counts the page objects in a PDF by their type entry. The pattern refuses a following "s" or
// other word character, so "/Type /Page" counts and the page tree's "/Type /Pages" does not. A
// file that is missing or does not start as a PDF gives 0, which fails the caller's comparison.
// Latin-1 turns each byte into one character, so binary data cannot upset the search.
int pdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray pdf = f.readAll();
  if (!pdf.startsWith("%PDF")) return 0;
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
  return int(QString::fromLatin1(pdf).count(page));
}

TEST_F(PrintedReports, EachIsReachedByItsNameAndPrintsToPDF) {
  struct Case {
    const char* name;
    bool criteria;      // asks the report criteria (answered with the style given)
    bool brief;
    bool asksPreview;   // answered No: straight to the printer
    bool query;         // the query wizard, closed without a query
  };
  // The flags say which windows a report opens, and they differ even between the two styles of one
  // report: the brief albums by category and by artist ask about the preview, while their standard
  // forms do not.
  const Case cases[] = {
      {"PrintByCategory", true, false, false, false},         {"PrintByCategory", true, true, false, false},
      {"PrintTUN:SongsByBPM", true, false, false, false},     {"PrintTUN:SongsByBPM", true, true, false, false},
      {"PrintTUN:SongsByUDK", true, false, false, false},     {"PrintTUN:SongsByUDK", true, true, false, false},
      {"PrintTUN:SongsByChartNumber", true, false, false, false}, {"PrintTUN:SongsByChartNumber", true, true, false, false},
      {"PrintAlbumsByCategory", true, false, false, false},   {"PrintAlbumsByCategory", true, true, true, false},
      {"PrintAlbumsByFileNumber", true, false, false, false}, {"PrintAlbumsByFileNumber", true, true, false, false},
      {"PrintAlbumsByAlbum", true, false, false, false},      {"PrintAlbumsByAlbum", true, true, false, false},
      {"PrintAlbumsByArtist", true, false, false, false},     {"PrintAlbumsByArtist", true, true, true, false},
      {"PrintAlbumSongs", false, false, true, false},         {"PrintByFileNumber", false, false, false, true},
      {"PrintDJLog", false, false, true, true},               {"PrintSmallSongsByTitle", false, false, true, true},
      {"PrintSmallSongsByArtist", false, false, true, true},
  };
  addCategory(1, "Jazz");
  tvp::AlbumRecord a(tvp::Album);
  a.AlbumID = 1;
  a.Album = "Blue";
  a.Artist = "Davis";
  a.FileNumber = "001";
  a.CategoryID = 1;
  a.ReleaseDate = 1959;
  ASSERT_TRUE(tvp::Album.add(a));
  // The song, the album and the category are linked through the id 1, so each report finds
  // something to list and fits it on one page.
  tvp::TunavistRecord t;
  t.ID = 1;
  t.AlbumID = 1;
  t.Artist = "Davis";
  t.Title = "So What";
  t.Album = "Blue";
  t.CategoryID = 1;
  t.BeatsPerMinute = 136;
  t.ChartNumber = 1;
  t.UserDefinedKeyField = "M1";
  ASSERT_TRUE(tvp::Tunavist.add(t));
  // PrintAlbumSongs gets neither criteria nor a query in this test; the album it prints is the one
  // in this shared record.
  tvp::ALB() = a;
  tvp::ReportPreviewFlag = 0;
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name) + (c.brief ? " (brief)" : "");
    SCOPED_TRACE(name.toStdString());
    // Colons are not allowed in file names on every platform, so "PrintTUN:SongsByBPM" is written
    // to "PrintTUN-SongsByBPM.pdf".
    const QString path = box.path(QString(name).replace(':', '-') + ".pdf");
    printer.setOutputFileName(path);
    rt::test::ScriptedPrompts script;
    if (c.asksPreview) script.answer(rt::ButtonNo);
    if (c.criteria)
      acceptCriteria([&c](QWidget* d) { rt::test::tick(d, c.brief ? "Brief" : "Standard"); });
    if (c.query) rt::test::onNextModal([](QDialog* w) { rt::test::click(w, "Cancel"); }, "QueryWizard");
    ASSERT_TRUE(rt::Procedures::call(QString::fromLatin1(c.name)));
    printer.setOutputFileName(QString());
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
    EXPECT_EQ(pdfPages(path), 1);
    // One use of each table is the fixture's own, so any other count means the report opened and
    // released it unevenly. Checked after every case, this names the report at fault.
    EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
    EXPECT_EQ(tvp::FileUseCount(tvp::Categories), 1);
    EXPECT_EQ(tvp::FileUseCount(tvp::Album), 1);
  }
}

TEST_F(PrintedReports, TheMenusReachEveryListReport) {
  // Reports > Songs > By Category, By BPM; Reports > Albums > By Artist .. Albums with Songs; Paper Savers; DJ Log.
  for (int id : {-51, -52, -55, -56, -57, -58, -59, -63, -64, -67})
    EXPECT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(id))) << id;
}

TEST_F(PrintedReports, ALongDJLogBreaksItsPagesWhenTheBodyIsFull) {
  addSongs(60);  // 50 one-line songs fill its body
  prompts.answer(rt::ButtonYes);
  // Closing the wizard without a query leaves the log unfiltered, so all 60 songs are listed: 50
  // on the first page and 10 on the second.
  rt::test::onNextModal([](QDialog* w) { rt::test::click(w, "Cancel"); }, "QueryWizard");
  keepPreview();
  tvp::PrintDJLog();
  ASSERT_EQ(pages.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(pageTexts(p).first(), "DJ LOG");
    EXPECT_EQ(pageTexts(p).last(), QStringLiteral("Page %1").arg(p + 1, 4));
  }
  // The pattern has to match the whole text, so the column heading "Artist" is not counted and
  // each song counts once.
  auto songsOn = [this](int p) { return pageTexts(p).filter(QRegularExpression("^Artist \\d{3}$")).size(); };
  EXPECT_EQ(songsOn(0), 50);
  EXPECT_EQ(songsOn(1), 10);
}

}  // namespace
