#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

#include "foundation/SetupWizard.h"
#include "foundation/tests/SettingsWindowTestSupport.h"

namespace {

using namespace settingstest;
using tvp::SetupWizardWindow;

// The state of all three buttons as one value, so that one comparison covers a whole page.
struct ButtonState {
  bool backEnabled, nextEnabled, nextDefault, finishVisible, finishDefault;
  bool operator==(const ButtonState&) const = default;
};

ButtonState buttons(SetupWizardWindow* w) {
  auto* back = child<QPushButton>(w, "Back");
  auto* next = child<QPushButton>(w, "Next");
  auto* finish = child<QPushButton>(w, "Finish");
  // isHidden() reads the button's own flag, so the result does not depend on whether the windows
  // around it are on screen.
  return {back->isEnabled(), next->isEnabled(), next->isDefault(), !finish->isHidden(), finish->isDefault()};
}

// Next until that page shows; a Next that does not move on fails the test instead of being pressed again.
void toPage(SetupWizardWindow* w, int page) {
  // This goes forward only: nothing is clicked when the wizard already shows that page or a later
  // one.
  for (int from = w->page(); from < page; from = w->page()) {
    click(w, "Next");
    if (w->page() == from) {
      ADD_FAILURE() << "Next stays on page " << from;
      return;
    }
  }
}

// Pages are counted from 1, so the number of pages is also the number of the last one.
void toLastPage(SetupWizardWindow* w) { toPage(w, SetupWizardWindow::Pages); }

using SetupWizardTest = SettingsWindowTest;

// No date format is stored yet, so the wizard offers year-only and Finish stores it as n4b without
// asking about conversion. The steps go back from page 5 to 4 and then to 3 to show that edits
// made out of order are all stored. ReportStyle serves as a marker: it turns from Brief to
// Standard only if the settings are loaded again.
TEST_F(SetupWizardTest, FirstStartWalksThePagesAndFinishStoresEverySettingWithYearOnlyDates) {
  tvp::ReportStyle = QStringLiteral("Brief");
  onNext<SetupWizardWindow>("SetupWizard", [](SetupWizardWindow* w) {
    EXPECT_EQ(w->windowTitle(), "Setup Wizard");
    EXPECT_EQ(child<QComboBox>(w, "DateFormat")->currentText(), "Year Only") << "a blank format shows as year-only";
    const ButtonState first{false, true, true, false, false};
    const ButtonState middle{true, true, true, false, false};
    const ButtonState last{true, false, false, true, true};
    EXPECT_EQ(buttons(w), first);
    const QStringList pages = {"Welcome", "Date", "User Defined Key Field", "Start Up", "Done"};
    auto* sheet = child<QStackedWidget>(w, "Sheet");
    for (int page = 2; page <= 5; ++page) {
      click(w, "Next");
      // The list counts from 0 and the pages from 1, so page 2 is entry 1, the Date page.
      EXPECT_EQ(sheet->currentWidget()->objectName(), pages.at(page - 1));
      EXPECT_EQ(buttons(w), page == 5 ? last : middle) << "page " << page;
    }
    click(w, "Back");
    EXPECT_EQ(w->page(), 4);
    EXPECT_EQ(buttons(w), middle);
    tick(w, "SU_Songs", true);
    click(w, "Back");
    type(w, "UDKPrompt", QStringLiteral("Mood"));
    toLastPage(w);
    click(w, "Finish");
  });
  tvp::SetupWizard();

  EXPECT_TRUE(prompts.shown().empty()) << "nothing to convert on a first start";
  EXPECT_TRUE(ran().isEmpty());
  const std::pair<const char*, const char*> written[] = {
      {"DateFormat", "n4b"},      {"SetupWizardComplete", "1"}, {"Setup", "1"},        {"SU_Songs", "1"},
      {"SU_Albums", "0"},         {"ShowTips", "1"},            {"UDKPrompt", "Mood"}, {"AutoAddToAlbums", "1"},
      {"AddMode", "1"},           {"GLO:Delimiter", "."},       {"Interface", "Standard"},
      {"DefaultWizardCompilation", "0"},
  };
  for (const auto& [key, value] : written) EXPECT_EQ(setting(key), value) << key;
  EXPECT_EQ(setting("SaveLastTab"), "<none>") << "not one of the wizard's settings";
  EXPECT_EQ(tvp::AppSettings.SetupWizardComplete, 1);
  EXPECT_EQ(tvp::AppSettings.DateFormat, "n4b");
  EXPECT_EQ(tvp::ReportStyle, "Standard") << "the settings were loaded again from what was written";
  // The response is the cancelled one even after Finish, so a caller cannot tell the two endings
  // apart by it.
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
}

// The question comes only when the stored format is something other than n4b and year-only is
// chosen; an unknown format such as d99 counts as other. Yes runs the song conversion before the
// album one. No skips both but still stores n4b, so the answer decides about the existing entries
// and not about the setting.
TEST_F(SetupWizardTest, GoingToYearOnlyFromADateFormatAsksWhetherToConvertTheStoredDates) {
  struct Case {
    const char* from;
    const char* chosen;
    int answer;  // 0: no question
    QStringList converted;
    const char* stored;
  } const cases[] = {
      {"d2", "Year Only", rt::ButtonYes, {"ConvertSongDates", "ConvertAlbumDates"}, "n4b"},
      {"d2", "Year Only", rt::ButtonNo, {}, "n4b"},
      {"n4b", "Year Only", 0, {}, "n4b"},
      {"d2", "31 OCT 1959", 0, {}, "d8"},
      {"d99", "Year Only", rt::ButtonNo, {}, "n4b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.chosen);
    // A script for each case keeps shown() down to the questions of that case alone.
    rt::test::ScriptedPrompts script;
    if (c.answer) script.answer(c.answer);
    // The fixture has loaded the settings by now, so the old format reaches the wizard only
    // because it reads the ini file again when it opens.
    putSetting("DateFormat", c.from);
    ran().clear();
    const QString chosen = QString::fromLatin1(c.chosen);
    onNext<SetupWizardWindow>("SetupWizard", [chosen](SetupWizardWindow* w) {
      toPage(w, 2);
      choose(w, "DateFormat", chosen);
      toLastPage(w);
      click(w, "Finish");
    });
    tvp::SetupWizard();
    // This must stop the test on a mismatch, because the lines below use the first prompt.
    ASSERT_EQ(script.shown().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      const auto& q = script.shown()[0];
      EXPECT_EQ(q.caption, "Basic Format Changed");
      EXPECT_EQ(q.text, "Convert existing entries to Year Only format (day and month information will be lost!)?");
      EXPECT_EQ(q.buttons, rt::ButtonYes | rt::ButtonNo);
      EXPECT_EQ(q.defaultButton, rt::ButtonYes);
      EXPECT_EQ(q.icon, rt::Icon::Question);
    }
    EXPECT_EQ(ran(), c.converted);
    EXPECT_EQ(setting("DateFormat"), c.stored);
  }
}

// An index of -1 means that no entry is selected, and the placeholder shows the raw format in its
// place. Finish must not take that for a choice and overwrite d99.
TEST_F(SetupWizardTest, AFormatNotInTheTableIsShownAsItIsAndKeptWhenNothingElseIsChosen) {
  putSetting("DateFormat", "d99");
  onNext<SetupWizardWindow>("SetupWizard", [](SetupWizardWindow* w) {
    auto* list = child<QComboBox>(w, "DateFormat");
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->placeholderText(), "d99");
    toLastPage(w);
    click(w, "Finish");
  });
  tvp::SetupWizard();
  EXPECT_EQ(setting("DateFormat"), "d99");
}

TEST_F(SetupWizardTest, UntickingTipsStoresShowTipsOff) {
  onNext<SetupWizardWindow>("SetupWizard", [](SetupWizardWindow* w) {
    toPage(w, 4);
    tick(w, "ShowTips", false);
    toLastPage(w);
    click(w, "Finish");
  });
  tvp::SetupWizard();
  EXPECT_EQ(setting("ShowTips"), "0");
  EXPECT_EQ(tvp::AppSettings.ShowTips, 0);
}

// Comparing the bytes of the whole file catches any write, even of a key not named here. The
// prompt text goes into AppSettings as it is edited and so survives Cancel, whereas the chosen
// date format is not taken over and stays d2. The close box must behave like the button.
TEST_F(SetupWizardTest, CancelWritesNothingButTheEditsStayInUseForThisRun) {
  putSetting("UDKPrompt", "Custom");
  putSetting("DateFormat", "d2");
  const QByteArray before = mainIniBytes();
  for (const char* how : {"Cancel", "close box"}) {
    SCOPED_TRACE(how);
    const bool byButton = QLatin1String(how) == QLatin1String("Cancel");
    onNext<SetupWizardWindow>("SetupWizard", [byButton](SetupWizardWindow* w) {
      click(w, "Next");
      choose(w, "DateFormat", QStringLiteral("Year Only"));
      click(w, "Next");
      type(w, "UDKPrompt", QStringLiteral("Mood"));
      toLastPage(w);
      if (byButton) click(w, "Cancel");
      else w->close();
    });
    tvp::SetupWizard();
    EXPECT_EQ(mainIniBytes(), before);
    EXPECT_EQ(tvp::AppSettings.UDKPrompt, "Mood");
    EXPECT_EQ(tvp::AppSettings.DateFormat, "d2");
    EXPECT_EQ(tvp::AppSettings.SetupWizardComplete, 0);
  }
}

TEST_F(SetupWizardTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheChoicesStayInUse) {
  // A directory cannot be made where a file stands, so the file is removed first. With the
  // directory in its place the settings cannot be written.
  QFile::remove(rt::Ini::path(tvp::MainIniName));
  ASSERT_TRUE(QDir().mkpath(rt::Ini::path(tvp::MainIniName))) << "a directory where the file should be";
  prompts.answer(rt::ButtonOk);
  onNext<SetupWizardWindow>("SetupWizard", [](SetupWizardWindow* w) {
    toPage(w, 4);
    tick(w, "SU_Albums", true);
    toLastPage(w);
    click(w, "Finish");
  });
  tvp::SetupWizard();
  EXPECT_EQ(prompts.captions(), QStringList{"Settings Not Saved"});
  EXPECT_EQ(tvp::AppSettings.SU_Albums, 1);
  // The wizard counts as complete for this run although nothing could be stored.
  EXPECT_EQ(tvp::AppSettings.SetupWizardComplete, 1);
}

}  // namespace
