/*
 * Works the preferences dialog through its own widgets and checks what reaches the settings file,
 * tvp::AppSettings and the ini file of the disc lookup program. A test first puts its starting
 * values into the file and, where memory matters, loads them. It then queues an action for the
 * window that will open and calls tvp::Preferences(), which comes back only after that action has
 * closed the dialog. Answers for message and file boxes are queued on prompts beforehand in the
 * same way. The file, the settings in memory and the list of jobs that ran are checked afterwards.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "foundation/Preferences.h"
#include "foundation/SetupWizard.h"
#include "foundation/tests/SettingsWindowTestSupport.h"
#include "runtime/ui/Help.h"

namespace {

using namespace settingstest;
using tvp::PreferencesWindow;

QString cdLookup() {
  return rt::Ini::get(QStringLiteral("Default"), QStringLiteral("AutomaticMode"), QStringLiteral("<none>"),
                      QStringLiteral(".\\CDLOOKUP.INI"));
}

struct PreferencesTest : SettingsWindowTest {
  // The flag goes into the file before the base class sets up, so whatever that reads already
  // finds a completed setup. With the flag at 0, tvp::Preferences() would open the setup wizard
  // and the queued dialog action would find no window.
  void SetUp() override {
    putSetting("SetupWizardComplete", "1");
    SettingsWindowTest::SetUp();
  }

  // Opens the dialog, acts on it, and returns when it has closed.
  void run(std::function<void(PreferencesWindow*)> act) {
    // Queued before the call because tvp::Preferences() blocks while the dialog is open. For the
    // same reason every act has to end by closing the window.
    onNext<PreferencesWindow>("Preferences", std::move(act));
    tvp::Preferences();
  }
};

TEST_F(PreferencesTest, WhileTheSetupIsIncompleteTheSetupWizardRunsInstead) {
  // Only the value in memory changes; the file still holds the "1" from SetUp. The choice between
  // dialog and wizard therefore follows AppSettings.
  tvp::AppSettings.SetupWizardComplete = 0;
  onNext<tvp::SetupWizardWindow>("SetupWizard", [](tvp::SetupWizardWindow* w) { click(w, "Cancel"); });
  tvp::Preferences();
  // Nothing left in the queue proves that the wizard really opened and took its action.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
}

TEST_F(PreferencesTest, EveryTabShowsItsNameAndTheButtonsStayInTheWindow) {
  run([](PreferencesWindow* w) {
    auto* sheet = w->findChild<QTabWidget*>(QStringLiteral("Sheet"));
    // The size hint is the width the bar needs for all its tabs in full. If it exceeded the sheet,
    // Qt would shorten names or add scroll buttons.
    EXPECT_LE(sheet->tabBar()->sizeHint().width(), sheet->width());
    for (const char* name : {"UseSetupWizard", "OK", "Cancel"}) {
      auto* b = w->findChild<QPushButton*>(QLatin1String(name));
      // geometry() is in the coordinates of the button's parent, so the comparison with the
      // window's rect() relies on the buttons being direct children of the window.
      EXPECT_TRUE(w->rect().contains(b->geometry())) << name;
    }
    click(w, "Cancel");
  });
}

TEST_F(PreferencesTest, OkWritesTheAutomaticModeOfTheDiscLookupProgram) {
  struct Case {
    const char* name;
    int mode;  // -1: ticked in the dialog
    const char* written;
  } const cases[] = {
      {"box ticked", -1, "Y"},
      {"box unticked", 0, "N"},
      {"a value edited into the file", 2, "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ticked case starts from a stored "0", so that the tick is a real change. The temporary
    // QByteArray lives until the end of the whole statement, which keeps its constData() valid
    // during the call.
    putSetting("CDDBAutomaticMode", c.mode < 0 ? "0" : QByteArray::number(c.mode).constData());
    tvp::LoadSettings();
    const bool tickIt = c.mode < 0;
    run([tickIt](PreferencesWindow* w) {
      if (tickIt) {
        rt::test::chooseTab(w, "CDDB");
        tick(w, "CDDBAutomaticMode", true);
      }
      click(w, "OK");
    });
    // A mode of 2 comes out as "Y" just like the ticked box, so the other program sees only on or
    // off, whatever number the settings hold.
    EXPECT_EQ(cdLookup(), c.written);
    if (tickIt) EXPECT_EQ(setting("CDDBAutomaticMode"), "1");
  }
}

TEST_F(PreferencesTest, OkStoresTheEditsAndLoadsTheSettingsAgainWithoutDateQuestionsWhenTheFormatStayed) {
  putSetting("DateFormat", "d2");
  tvp::LoadSettings();
  // A marker set in memory only: it can go back to "Standard" only if the settings are loaded
  // again after OK.
  tvp::ReportStyle = QStringLiteral("Brief");
  run([](PreferencesWindow* w) {
    pick(w, "Interface", QStringLiteral("Explorer"));
    rt::test::chooseTab(w, "Start Up");
    tick(w, "ShowTips", false);
    tick(w, "SU_Labels", true);
    rt::test::chooseTab(w, "Adding");
    tick(w, "AutoAddToAlbums", false);
    pick(w, "AddMode", QStringLiteral("Ask Each Time"));
    rt::test::chooseTab(w, "Labels");
    pick(w, "GLO:Delimiter", QStringLiteral(")"));
    rt::test::chooseTab(w, "Prompts");
    type(w, "NotesLabel", QStringLiteral("Remarks"));
    click(w, "OK");
  });
  EXPECT_TRUE(prompts.shown().empty()) << "no date message, no conversion question";
  EXPECT_TRUE(ran().isEmpty());
  // Besides the edited values the table holds some the test never touched, such as DateFormat and
  // UseLog, since OK must store those too. An unticked box has no single spelling in the file:
  // ShowTips becomes "0", AutoAddToAlbums becomes empty.
  const std::pair<const char*, const char*> written[] = {
      {"ShowTips", "0"},       {"AutoAddToAlbums", ""},       {"SU_Labels", "1"},    {"Interface", "Explorer"},
      {"AddMode", "Ask Each Time"}, {"GLO:Delimiter", ")"},   {"NotesLabel", "Remarks"}, {"Setup", "1"},
      {"DateFormat", "d2"},    {"SaveLastTab", "1"},          {"AutoComplete", "1"}, {"UseLog", "0"},
  };
  for (const auto& [key, value] : written) EXPECT_EQ(setting(key), value) << key;
  EXPECT_EQ(tvp::AppSettings.Interface, "Explorer");
  EXPECT_EQ(tvp::ReportStyle, "Standard") << "saving the preferences loads the settings again";
}

TEST_F(PreferencesTest, ABlankFormatIsYearOnlyAndGoingToADateFormatTellsAboutOpenWindows) {
  run([](PreferencesWindow* w) {
    EXPECT_EQ(child<QComboBox>(w, "DateFormat")->currentText(), "Year Only") << "a blank format is year-only";
    click(w, "OK");
  });
  EXPECT_TRUE(prompts.shown().empty()) << "nothing changed, nothing to convert";
  // OK replaces the blank by the explicit code of the year-only format, and this counts as no
  // change of format.
  EXPECT_EQ(setting("DateFormat"), "n4b");

  // Queued only now, because the first run must show no message at all.
  prompts.answer(rt::ButtonOk);
  run([](PreferencesWindow* w) {
    choose(w, "DateFormat", QStringLiteral("Windows Default"));
    click(w, "OK");
  });
  EXPECT_EQ(prompts.captions(), (QStringList{"Information"}));
  EXPECT_EQ(prompts.shown()[0].text,
            "Date format changes will not affect currently open windows.  You can close and re-open windows, or exit "
            "and restart Tunavist Pro to view information using the new date format.");
  // Going from year-only to a date format gives the information message but starts no conversion
  // job.
  EXPECT_TRUE(ran().isEmpty());
  EXPECT_EQ(setting("DateFormat"), "d17");
}

TEST_F(PreferencesTest, CancelDropsTheEditsAndTheCloseBoxKeepsThemForThisRunOnly) {
  putSetting("UDKPrompt", "Custom");
  tvp::LoadSettings();
  // Taken after the setup writes, so the byte comparison at the end catches a write of any setting
  // by either dialog run.
  const QByteArray before = mainIniBytes();

  run([](PreferencesWindow* w) {
    rt::test::chooseTab(w, "Prompts");
    type(w, "UDKPrompt", QStringLiteral("Mood"));
    rt::test::chooseTab(w, "Start Up");
    tick(w, "SU_Songs", true);
    click(w, "Cancel");
  });
  // Both edits were made before Cancel, on two different tabs, and neither may stay in memory.
  EXPECT_EQ(tvp::AppSettings.UDKPrompt, "Custom");
  EXPECT_EQ(tvp::AppSettings.SU_Songs, 0);

  run([](PreferencesWindow* w) {
    rt::test::chooseTab(w, "Prompts");
    type(w, "UDKPrompt", QStringLiteral("Mood"));
    w->close();
  });
  // Closing by the window's close box leaves the edit in AppSettings, while the settings file and
  // the lookup program's file stay unwritten.
  EXPECT_EQ(tvp::AppSettings.UDKPrompt, "Mood");
  EXPECT_EQ(mainIniBytes(), before);
  EXPECT_EQ(cdLookup(), "<none>");
}

TEST_F(PreferencesTest, StartUpChoicesAreReadFromTheFileWhenTheDialogOpens) {
  putSetting("SU_Albums", "1");
  // Memory and file disagree on purpose: the file has SU_Albums on and no SU_Songs, memory has the
  // reverse. The boxes must follow the file.
  tvp::AppSettings.SU_Albums = 0;
  tvp::AppSettings.SU_Songs = 1;
  run([](PreferencesWindow* w) {
    EXPECT_TRUE(child<QAbstractButton>(w, "SU_Albums")->isChecked());
    EXPECT_FALSE(child<QAbstractButton>(w, "SU_Songs")->isChecked());
    w->close();
  });
}

TEST_F(PreferencesTest, HousekeepingButtonsRunTheirJobsOnlyWhenConfirmed) {
  struct Case {
    const char* button;
    int answer;
    QStringList jobs;
    const char* caption;
  } const cases[] = {
      {"CreateAlbums", rt::ButtonYes, {"CreateAlbumsFromSongs"}, "Housekeeping"},
      {"CreateAlbums", rt::ButtonNo, {}, "Housekeeping"},
      {"TestLinks", rt::ButtonYes, {"TestLinkIntegrity"}, "Housekeeping"},
      {"TestLinks", rt::ButtonNo, {}, "Housekeeping"},
      {"MassModifications", 1, {"FixSongSides"}, "Mass Modifications"},
      {"MassModifications", 2, {"FixSongFileNumbers"}, "Mass Modifications"},
      {"MassModifications", 3, {}, "Mass Modifications"},
      {"FileManager", 0, {"FileManager"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.answer));
    // Each case gets a script of its own, so captions() holds the prompts of this case alone.
    rt::test::ScriptedPrompts script;
    // An answer of 0 stands for a button that asks nothing, so nothing is queued for it.
    if (c.answer) script.answer(c.answer);
    ran().clear();
    // The beep counter keeps running across cases, so only the difference counts.
    const int beeps = rt::beeps();
    const char* button = c.button;
    run([button](PreferencesWindow* w) {
      rt::test::chooseTab(w, "Housekeeping");
      click(w, button);
      w->close();
    });
    EXPECT_EQ(ran(), c.jobs);
    EXPECT_EQ(script.captions(), c.caption ? QStringList{c.caption} : QStringList{});
    // The caption is tested first because a case without a prompt has no shown()[0]. Prompts of
    // kind "message" must offer No as the default, so that a stray Enter starts no job.
    if (c.caption && script.shown()[0].kind == "message") {
      EXPECT_EQ(script.shown()[0].defaultButton, rt::ButtonNo);
    }
    EXPECT_EQ(rt::beeps() - beeps, QLatin1String(c.button) == QLatin1String("MassModifications") ? 1 : 0);
  }
}

TEST_F(PreferencesTest, TheLogoChosenInTheFileDialogIsKeptWhole) {
  // The file name alone is 124 characters, 120 letters and ".png", so a cut at some shorter field
  // width would show.
  const QString longName =
      box.dataDir() + QStringLiteral("/") + QString(120, QLatin1Char('l')) + QStringLiteral(".png");
  // The answers are used in order: the first Browse gets the long name, the second an empty one,
  // which means the file dialog was cancelled.
  prompts.answerFile(longName).answerFile(QString());
  run([](PreferencesWindow* w) {
    rt::test::chooseTab(w, "Logo");
    click(w, "Browse");
    click(w, "Browse");  // cancelled: the first choice stays
    click(w, "OK");
  });
  EXPECT_EQ(prompts.shown()[0].caption, "Choose a File");
  EXPECT_EQ(setting("Logo"), longName);
}

TEST_F(PreferencesTest, UseSetupWizardDropsUnsavedEditsAndClosesTheDialog) {
  putSetting("UDKPrompt", "Custom");
  tvp::LoadSettings();
  // Registered ahead of the dialog's action although the preferences open first; each action is
  // tied to its window by type and name.
  onNext<tvp::SetupWizardWindow>("SetupWizard", [](tvp::SetupWizardWindow* w) {
    EXPECT_EQ(tvp::AppSettings.UDKPrompt, "Custom") << "the wizard loaded the settings from the file";
    click(w, "Cancel");
  });
  run([](PreferencesWindow* w) {
    rt::test::chooseTab(w, "Prompts");
    type(w, "UDKPrompt", QStringLiteral("Mood"));
    click(w, "UseSetupWizard");
  });
  // Both actions must have been used, which shows that the wizard opened and the preferences
  // closed.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  EXPECT_EQ(setting("UDKPrompt"), "Custom");
}

}  // namespace
