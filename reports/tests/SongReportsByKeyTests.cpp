/*
 * Runs the category, BPM, user-defined key and chart number reports over five songs and checks the
 * pages that come out of the preview. A test queues the category pick, the criteria answer and the
 * preview capture as needed, calls the report, then compares headings, listed songs, fonts and
 * positions. The ids, and with them the file numbers F1 to F5, follow the order in which SetUp()
 * adds the songs.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "reports/ReportCriteria.h"
#include "foundation/Tables.h"
#include "reports/ListReport.h"
#include "reports/SongReportsByKey.h"
#include "reports/tests/ReportFixture.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::test::ReportFixture;

class SongReportsByKey : public ReportFixture {
 protected:
  // The values tell the orders and filters apart: BPM 12, 95 and 120 sort differently as numbers
  // and as text, as do chart numbers 3, 10 and 100, and "Blake" and "bloom" differ in case. Two
  // songs carry skip marks in their texts.
  void SetUp() override {
    ReportFixture::SetUp();
    addCategory(1, "Blues");
    addCategory(2, "Rock");
    //       artist      title          cat skips dnp album    media bpm  udk    chart mix
    addSong({"Blake", "Blue Train", 1, 0, 0, nullptr, "CD", 120, "X12", 1, "Radio Edit"});
    addSong({"bloom", "Night (Skips)", 1, 0, 0, nullptr, "CD", 0, "A7", 10});
    addSong({"Adams", "Run", 2, 0, 0, nullptr, "CD", 12, "B2", 2});
    // With a BPM of 128 this song would be in the BPM report and in its selection "12" if the skip
    // rules did not leave it out.
    addSong({"Zed (*)", "Hidden", 1, 1, 0, nullptr, "CD", 128, "C3", 3});
    addSong({"Cole", "Slow", 2, 0, 0, nullptr, "CD", 95, "D4", 100});
    tvp::AppSettings.UDKPrompt = "Custom";
  }

};

// The songs of the page in the order listed, by their artists.
QStringList listedArtists(const QStringList& detail) {
  return tvp::test::only(detail, {"Blake", "bloom", "Adams", "Zed (*)", "Cole"});
}

TEST_F(SongReportsByKey, EachMemberHasItsTitleFilterOrderNounAndFont) {
  struct Case {
    const char* name;
    void (*run)();
    bool brief;
    const char* selection;  // with "Selected"; null lists all
    const char* prompt;     // the criteria window's
    QStringList head;       // the page's texts from the title to the last heading
    QStringList listed;
    bool offersFont;
    QStringList also = {};  // texts a detail line shows
  };
  const QStringList categoryHead{"Music in Blues Category", "Artist", "Title", "Album", "Media", "File Number", "Release Date"};
  const QStringList bpmHead{"Songs by Beats Per Minute", "BPM", "Artist", "Title", "Album", "Media", "Category",
                            "File Number", "Release Date", "Track", "Chart"};
  const QStringList udkHead{"Songs by Custom", "Artist", "Title", "Album", "Media", "Category", "File Number",
                            "Release Date", "Track", "Chart", "Custom"};
  const QStringList chartHead{"Songs by Chart Number", "Chart #", "Artist", "Title", "Album", "File Number", "Release Date", "Media"};
  // A selection matches the start of the value, without regard to case: "bl" takes Blake and
  // bloom, "x" takes X12, and "1" takes chart numbers 1, 10 and 100. Orders by number are numeric,
  // so BPM 95 comes before 120. The brief category case shows file numbers F1, F2 and F4 because
  // songs 1, 2 and 4 are in category 1.
  const Case cases[] = {
      {"category: its songs, skipped ones too", tvp::PrintByCategory, false, nullptr, "Select artists that start with:",
       categoryHead, {"Blake", "bloom", "Zed (*)"}, true, {"Night (Skips)"}},
      {"category, selected bl", tvp::PrintByCategory, false, "bl", "Select artists that start with:", categoryHead,
       {"Blake", "bloom"}, true},
      {"category, brief, with file numbers", tvp::PrintByCategory, true, nullptr, "Select artists that start with:",
       {"Music in Blues Category", "Artist", "Title", "Album", "Media", "File Number"}, {"Blake", "bloom", "Zed (*)"}, true,
       {"F1", "F2", "F4"}},
      {"BPM: above 0, skip rules", tvp::PrintSongsByBPM, false, nullptr, "Select BPMs that start with:", bpmHead,
       {"Adams", "Cole", "Blake"}, true, {"Rock"}},
      {"BPM, selected 12 is 12 and 120 to 129", tvp::PrintSongsByBPM, false, "12", "Select BPMs that start with:", bpmHead,
       {"Adams", "Blake"}, true},
      {"BPM, brief", tvp::PrintSongsByBPM, true, nullptr, "Select BPMs that start with:",
       {"Songs by Beats Per Minute", "BPM", "Artist", "Title", "Album", "File Number", "Trk", "Time", "Custom"},
       {"Adams", "Cole", "Blake"}, true},
      {"user-defined key: no skip rules", tvp::PrintSongsByUDK, false, nullptr, "Select customs that start with:", udkHead,
       {"bloom", "Adams", "Zed (*)", "Cole", "Blake"}, true, {"A7", "X12"}},
      {"user-defined key, brief", tvp::PrintSongsByUDK, true, "x", "Select customs that start with:",
       {"Songs by Custom", "Artist", "Title", "Album", "Custom"}, {"Blake"}, false},
      {"chart number: display titles", tvp::PrintSongsByChartNumber, false, nullptr, "Select chart numbers that start with:",
       chartHead, {"Blake", "Adams", "Zed (*)", "bloom", "Cole"}, false, {"Blue Train (Radio Edit)", "  1", "100"}},
      {"chart number, brief, selected 1", tvp::PrintSongsByChartNumber, true, "1", "Select chart numbers that start with:",
       {"Songs by Chart Number", "Chart #", "Artist", "Title", "Album"}, {"Blake", "bloom", "Cole"}, false},
  };
  tvp::UseCustomFont = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that a run without a preview fails on the page count and does not pass on the
    // pages of the previous case.
    pages.clear();
    pickCategory(1);
    QString prompt;
    // A script of its own for each case, so done() speaks for this font answer alone.
    rt::test::ScriptedPrompts script;
    if (c.offersFont) script.answerFont(QFont(QStringLiteral("DejaVu Serif"), 9), Qt::black);
    acceptCriteria(c.brief, c.selection, &prompt);
    keepPreview();
    c.run();
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_TRUE(script.done());
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pageTexts(0);
    EXPECT_EQ(texts.mid(0, c.head.size()), c.head);
    const QStringList detail = detailTexts(texts, c.head.last());
    EXPECT_EQ(listedArtists(detail), c.listed);
    for (const QString& t : c.also) EXPECT_TRUE(detail.contains(t)) << t.toStdString();
    EXPECT_EQ(pages[0].find(c.listed.first()).at(0)->font.face, c.offersFont ? "DejaVu Serif" : "MS Sans Serif");
  }
  // The chosen font is kept under a key made of "FontName" and the report's name, such as
  // FontNamePrintByCategory. The reports that offered no font must have no entry, which the
  // default "none" shows.
  const QString ini = tvp::MainIniName;
  for (const char* report : {"PrintByCategory", "BriefByCategory", "PrintTUN:SongsByBPM", "BriefTUN:SongsByBPM",
                             "PrintTUN:SongsByUDK"})
    EXPECT_EQ(rt::Ini::get("Fonts", QStringLiteral("FontName") + report, "", ini), "DejaVu Serif") << report;
  for (const char* report : {"BriefTUN:SongsByUDK", "PrintTUN:SongsByChartNumber", "BriefTUN:SongsByChartNumber"})
    EXPECT_EQ(rt::Ini::get("Fonts", QStringLiteral("FontName") + report, "none", ini), "none") << report;
}

// The brief BPM list's headings stand inside their bar, "Time" ending where the times below it end.
TEST_F(SongReportsByKey, TheBriefBpmHeadingsStandInsideTheirBar) {
  pickCategory(1);
  rt::test::ScriptedPrompts script;
  tvp::UseCustomFont = 0;
  acceptCriteria(true, nullptr, nullptr);
  keepPreview();
  tvp::PrintSongsByBPM();
  ASSERT_EQ(pages.size(), 1u);
  const rt::report::Page& page = pages[0];
  // The first box on the page counts as the bar; once it is set, later boxes are passed over.
  const rt::report::BoxItem* bar = nullptr;
  for (const rt::report::Item& item : page.items)
    if (const auto* b = std::get_if<rt::report::BoxItem>(&item); b && !bar) bar = b;
  ASSERT_NE(bar, nullptr);
  for (const char* heading : {"BPM", "Artist", "Title", "Album", "File Number", "Trk", "Time", "Custom"}) {
    const auto found = page.find(QString::fromLatin1(heading));
    ASSERT_FALSE(found.empty()) << heading;
    EXPECT_GE(found[0]->rect.x, bar->rect.x) << heading;
    EXPECT_LT(found[0]->rect.right(), bar->rect.right()) << heading;
  }
  const rt::report::TextItem* time = page.find(QStringLiteral("Time")).at(0);
  // Times are recognised by their left edge, 490 + 6896 = 7386. The count makes sure the loop
  // compared something: Adams, Cole and Blake are listed, while bloom has no BPM and Zed (*) is
  // skipped.
  int times = 0;
  for (const rt::report::Item& item : page.items)
    if (const auto* t = std::get_if<rt::report::TextItem>(&item); t && t->rect.x.value() == 490 + 6896) {
      ++times;
      EXPECT_EQ(t->rect.right(), time->rect.right());
    }
  EXPECT_EQ(times, 3) << "a time for each song listed";
}

TEST_F(SongReportsByKey, ClosingTheCategoryPickerEndsTheReportAtOnce) {
  pickCategory(0);
  tvp::PrintByCategory();
  EXPECT_EQ(categoryPicks, 1);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
  // SetUp() holds each table once, so a count of 1 means the report has given back whatever it
  // took.
  EXPECT_EQ(tvp::FileUseCount(tvp::Categories), 1);
  EXPECT_EQ(tvp::FileUseCount(tvp::Tunavist), 1);
  EXPECT_TRUE(prompts.shown().empty()) << "no criteria, no progress, no note";
}

TEST_F(SongReportsByKey, TheKeysCaptionNamesTheReportAndItsCriteria) {
  tvp::AppSettings.UDKPrompt = "Catalog Number";
  // The noun is the caption in lower case with an "s" added, and the criteria window uses it in
  // its prompt.
  EXPECT_EQ(tvp::UDKNoun(), "catalog numbers");
  QString prompt;
  acceptCriteria([&prompt](QWidget* d) { prompt = d->findChild<QLabel*>("Prompt")->text(); });
  keepPreview();
  tvp::PrintSongsByUDK();
  EXPECT_EQ(prompt, "Select catalog numbers that start with:");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pageTexts(0).first(), "Songs by Catalog Number");
  EXPECT_FALSE(pageTexts(0).contains("Custom"));
}

TEST_F(SongReportsByKey, TheKeysCaptionHeadsItsNarrowColumnWholeOnTheHeadingsLine) {
  const QString captions[] = {QStringLiteral("Custom"), QStringLiteral("Catalog Number")};
  for (const QString& caption : captions) {
    tvp::AppSettings.UDKPrompt = caption;
    acceptCriteria(true, nullptr);
    keepPreview();
    // keepPreview() has only queued its action, so clearing here still comes before the new pages
    // arrive.
    pages.clear();
    tvp::PrintSongsByBPM();
    ASSERT_EQ(pages.size(), 1u);
    const auto found = pages[0].find(caption);
    ASSERT_EQ(found.size(), 1u) << caption.toStdString();
    const rt::report::TextItem& heading = *found[0];
    const rt::report::TextItem& time = *pages[0].find("Time").at(0);
    EXPECT_EQ(heading.rect.x.value(), 500 + 6625);
    // Measured in its own font, the caption may be at most 271 wide, and that font has to be
    // smaller than the one of "Time".
    EXPECT_LE(rt::report::textWidth(heading.text, heading.font).value(), 271) << caption.toStdString();
    EXPECT_LT(heading.font.size, time.font.size);
    // Texts in fonts of different sizes share a baseline only when their tops differ, so y plus
    // ascent is compared, with a tolerance of 1.
    EXPECT_NEAR((heading.rect.y + rt::report::ascent(heading.font)).value(),
                (time.rect.y + rt::report::ascent(time.font)).value(), 1)
        << "on the baseline of the other headings";
  }
}

TEST_F(SongReportsByKey, ABPMReportOverSongsWithoutBPMEndsWithTheNote) {
  tvp::TunavistRecord t;
  // SetUp() added five songs. Each is loaded whole by its id before the put, so only its BPM
  // changes.
  for (qint32 id = 1; id <= 5; ++id) {
    t.ID = id;
    ASSERT_TRUE(tvp::Tunavist.get(t, tvp::TunavistRecord::KeyID));
    t.BeatsPerMinute = 0;
    ASSERT_TRUE(tvp::Tunavist.put(t));
  }
  // The note needs an answer. No preview is queued, since none is expected without rows.
  prompts.answer(rt::ButtonOk);
  acceptCriteria();
  tvp::PrintSongsByBPM();
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, "Nothing to Preview.");
}

}  // namespace
