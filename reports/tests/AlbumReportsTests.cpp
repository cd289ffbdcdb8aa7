/*
 * Runs the four album reports (by category, file number, album and artist) in full and brief
 * layout, and checks the pages they lay out. The same four albums are stored before each test. A
 * test first queues what the user would do (category choice, criteria, prompt answers, preview),
 * then calls the report, and only afterwards reads the captured pages, the prompts shown and the
 * response code. The queueing has to come first because the report opens its windows during the
 * call.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "reports/AlbumReports.h"
#include "reports/ReportCriteria.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace {

using tvp::test::ReportFixture;

class AlbumReports : public ReportFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the album table is taken into use
    // and released while the fixture still stands.
    ReportFixture::SetUp();
    tvp::UseTable(tvp::Album);
    addCategory(1, "Jazz");
    addCategory(2, "Rock");
    // The rows are chosen for their edge cases: two share file number "010", "coltrane" is lower
    // case so that a case-sensitive sort would put it after "Davis", and the release values are a
    // bare year, a full day number and 0 for none.
    addAlbum("010", "Kind of Blue", "Davis", 1, 1959, "kob.wav");
    addAlbum("002", "Blue Train", "coltrane", 1, rt::dayNumber(1957, 9, 15));
    addAlbum("010", "Abbey Road", "Beatles", 2, 1969);
    addAlbum("001", "Time Out", "Brubeck", 1, 0);
    tvp::AppSettings.DateFormat = "d2";
  }
  void TearDown() override {
    tvp::ReleaseTable(tvp::Album);
    ReportFixture::TearDown();
  }

  static void addAlbum(const char* fileNumber, const char* title, const char* artist, qint64 category, qint32 released,
                       const char* wav = "") {
    // The id is the record count plus one, so albums get 1 to 4 in the order added; this stays
    // unique only while no album is deleted.
    tvp::test::addAlbum({.id = qint32(tvp::Album.records()) + 1, .artist = artist, .title = title, .media = "CD",
                         .fileNumber = fileNumber, .category = category, .released = released,
                         .more = [wav](tvp::AlbumRecord& a) { a.AssociatedWAVFile = wav; }});
  }

};

// Reduces a page's texts to the artist names, so one list shows both which albums were printed and
// in what order, whatever the layout's columns.
QStringList listedArtists(const QStringList& detail) {
  return tvp::test::only(detail, {"Davis", "coltrane", "Beatles", "Brubeck"});
}

TEST_F(AlbumReports, EachMemberHasItsTitleOrderNounFontAndPreviewQuestion) {
  struct Case {
    const char* name;
    void (*run)();
    bool brief;
    const char* selection;
    const char* prompt;
    // The title and column heads in page order; the length of this list also marks where the
    // detail texts begin, 7 in for a full layout and 5 for a brief one.
    QStringList head;
    QStringList listed;
    bool offersFont;
    bool asksPreview;
  };
  // The second row of column heads, shared by the full layouts except the one by file number,
  // which arranges its columns differently.
  const QStringList standardRow2{"File Number", "Release Date", "Associated WAV File"};
  const Case cases[] = {
      {"category", tvp::PrintAlbumsByCategory, false, nullptr, "Select artists that start with:",
       QStringList{"Jazz Albums", "Artist", "Album", "Media"} + standardRow2, {"Brubeck", "coltrane", "Davis"}, true, false},
      {"category, brief", tvp::PrintAlbumsByCategory, true, nullptr, "Select artists that start with:",
       {"Jazz Albums", "Artist", "Album", "Media", "File Number"}, {"Brubeck", "coltrane", "Davis"}, false, true},
      {"file number: equal numbers next to each other", tvp::PrintAlbumsByFileNumber, false, nullptr,
       "Select file numbers that start with:",
       {"Albums by File Number", "File Number", "Release Date", "Artist", "Media", "Album", "Associated WAV File"},
       {"Brubeck", "coltrane", "Davis", "Beatles"}, true, false},
      {"file number, brief, selected 00 keeps the leading zeros", tvp::PrintAlbumsByFileNumber, true, "00",
       "Select file numbers that start with:", {"Albums by File Number", "File Number", "Album", "Artist", "Media"},
       {"Brubeck", "coltrane"}, false, false},
      {"album", tvp::PrintAlbumsByAlbum, false, nullptr, "Select albums that start with:",
       QStringList{"Albums", "Album", "Artist", "Media"} + standardRow2, {"Beatles", "coltrane", "Davis", "Brubeck"},
       true, false},
      {"album, brief", tvp::PrintAlbumsByAlbum, true, nullptr, "Select albums that start with:",
       {"Albums by Album", "Album", "Artist", "Media", "File Number"}, {"Beatles", "coltrane", "Davis", "Brubeck"}, false,
       false},
      {"artist, selected br", tvp::PrintAlbumsByArtist, false, "br", "Select artist that start with:",
       QStringList{"Albums by Artist", "Artist", "Album", "Media"} + standardRow2, {"Brubeck"}, true, false},
      {"artist, brief", tvp::PrintAlbumsByArtist, true, nullptr, "Select artist that start with:",
       {"Albums by Artist", "Artist", "Album", "Media", "File Number"}, {"Beatles", "Brubeck", "coltrane", "Davis"}, false,
       true},
  };
  tvp::UseCustomFont = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so that a report which never reaches its preview cannot pass on the
    // pages of the row before.
    pages.clear();
    pickCategory(1);
    QString prompt;
    rt::test::ScriptedPrompts script;
    if (c.asksPreview) script.answer(rt::ButtonYes);
    if (c.offersFont) script.answerFont(QFont(QStringLiteral("DejaVu Serif"), 9), Qt::black);
    // The prompt is filled in while the report runs, so it can be compared only after the call
    // returns.
    acceptCriteria(c.brief, c.selection, &prompt);
    keepPreview();
    c.run();
    EXPECT_EQ(prompt, c.prompt);
    // Holds only when each scripted answer was used, which proves that the font or preview
    // question really came up.
    EXPECT_TRUE(script.done());
    if (c.asksPreview) {
      ASSERT_FALSE(script.shown().empty());
      EXPECT_EQ(script.shown()[0].text, "Do you wish to PREVIEW this Report?");
      EXPECT_EQ(script.shown()[0].defaultButton, rt::ButtonYes);
    }
    // A failure here ends the whole test, including the remaining rows and the font settings
    // below, since the page is indexed next.
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pageTexts(0);
    EXPECT_EQ(texts.mid(0, c.head.size()), c.head);
    EXPECT_EQ(listedArtists(texts.mid(c.head.size())), c.listed);
    EXPECT_EQ(pages[0].find(c.listed.first()).at(0)->font.face, c.offersFont ? "DejaVu Serif" : (c.brief ? "MS Sans Serif" : "Arial"));
  }
  // The chosen font is stored per report, three of them in TVP98.INI and the one by artist in the
  // main INI file. Reading the other file with the default "none" proves the key is absent there,
  // as "none" comes back only when nothing is stored.
  for (const char* report : {"PrintAlbumsByCategory", "PrintAlbumsByFileNumber", "PrintAlbumsByAlbum"}) {
    EXPECT_EQ(rt::Ini::get("Fonts", QStringLiteral("FontName") + report, "", "TVP98.INI"), "DejaVu Serif") << report;
    EXPECT_EQ(rt::Ini::get("Fonts", QStringLiteral("FontName") + report, "none", tvp::MainIniName), "none") << report;
  }
  EXPECT_EQ(rt::Ini::get("Fonts", "FontNamePrintAlbumsByArtist", "", tvp::MainIniName), "DejaVu Serif");
  EXPECT_EQ(rt::Ini::get("Fonts", "FontNamePrintAlbumsByArtist", "none", "TVP98.INI"), "none");
}

TEST_F(AlbumReports, TheStandardLayoutPrintsYearsAndDaysInItsDateColumn) {
  acceptCriteria();
  keepPreview();
  tvp::PrintAlbumsByFileNumber();
  ASSERT_EQ(pages.size(), 1u);
  // Skips the report title and the six column heads; the 24 texts compared below are four albums
  // of six columns each.
  const QStringList detail = pageTexts(0).mid(7);
  // File number, release date, artist, media, album, sound file: one album after another.
  EXPECT_EQ(detail.mid(0, 24), (QStringList{"001", "", "Brubeck", "CD", "Time Out", "",            //
                                            "002", "9/15/1957", "coltrane", "CD", "Blue Train", "",  //
                                            "010", "1959", "Davis", "CD", "Kind of Blue", "kob.wav",  //
                                            "010", "1969", "Beatles", "CD", "Abbey Road", ""}));
  EXPECT_EQ(detail.last(), "Page    1") << "no run date in the standard album layout";
}

TEST_F(AlbumReports, CancelInTheBriefTwinsPreviewQuestionEndsTheReport) {
  // Set beforehand to a known value, so the check at the end can tell that the cancelled run left
  // it unchanged.
  tvp::ReportPreviewFlag = 1;
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonCancel);
  acceptCriteria([](QWidget* d) { rt::test::tick(d, "Brief"); });
  tvp::PrintAlbumsByArtist();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.shown().size(), 1u) << "no note after Cancel";
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // The one remaining use is the fixture's own from SetUp, so the cancelled report has given back
  // any use it took.
  EXPECT_EQ(tvp::FileUseCount(tvp::Album), 1);
  EXPECT_EQ(tvp::ReportPreviewFlag, 1) << "the answer holds for this run only";
}

TEST_F(AlbumReports, ClosingTheCategoryPickerShowsNoCriteria) {
  // Choosing 0 stands for closing the picker without a category.
  pickCategory(0);
  tvp::PrintAlbumsByCategory();
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  EXPECT_TRUE(prompts.shown().empty());
  // Nothing left pending means the picker did open and took its queued action, so the report did
  // not end before asking.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

}  // namespace
