/*
 * Builds the tabbed settings dialog and carries edits between its controls, the global AppSettings
 * and two ini files. The constructor ties the controls to AppSettings fields through bindings_, so
 * the button handlers save or reload those globals and read no widget themselves. The date format
 * is the exception: its combo box edits chosenName_, which reaches the settings through
 * StoreDateFormat in ok(). Housekeeping buttons start other procedures by name, and code that
 * changes a setting behind the controls has to call bindings_.refresh() to show it.
 */
#include "foundation/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/ProgramPicture.h"
#include "foundation/Settings.h"
#include "foundation/SetupWizard.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// ok() writes here as well as to the main settings file, turning the numeric setting into Y or N.
const QString CdLookupIni = QStringLiteral(".\\CDLOOKUP.INI");

// Only an explicit Yes gives true, so any other answer leaves the job unstarted.
bool confirmHousekeeping(const QString& text) {
  return rt::messageBox(QStringLiteral("Housekeeping"), text, rt::Icon::Question, rt::ButtonYes | rt::ButtonNo,
                        rt::ButtonNo) == rt::ButtonYes;
}

// Jobs are looked up by their text name at run time, so the compiler does not notice when a
// procedure is renamed and the string here is not.
void runJob(const char* job) { rt::Procedures::call(QString::fromLatin1(job)); }

}  // namespace

// The values have to be ready before the controls are bound to them, and sheet_ has to exist
// before the first call of tab(), which adds its page to it.
PreferencesWindow::PreferencesWindow() : Window(QStringLiteral("Preferences")) {
  // Both names start equal. The combo box changes only chosenName_, so ok() can tell by comparing
  // them whether another format was picked.
  shownName_ = chosenName_ = DateFormatName(AppSettings.DateFormat);
  // Reads the four start-up switches from the file again, replacing what AppSettings held. A
  // missing entry counts as 0, and only the low eight bits are kept: 1 stays 1, while 257 also
  // becomes 1. The list compiles only while all four fields have the same type.
  for (auto [key, setting] : {std::pair{"SU_Albums", &AppSettings.SU_Albums},
                              std::pair{"SU_Songs", &AppSettings.SU_Songs},
                              std::pair{"SU_Playlists", &AppSettings.SU_Playlists},
                              std::pair{"SU_Labels", &AppSettings.SU_Labels}})
    *setting = quint8(rt::Ini::getNumber(SettingsSection, QLatin1String(key), 0, MainIniName) & 0xFF);

  setWindowTitle(QStringLiteral("Preferences"));
  setFixedDesignSize(276, 190);
  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(QStringLiteral("Sheet"));
  place(sheet_, 4, 4, 268, 160);

  // The setting is taken by reference and handed on to bindings_, so it must outlive the window,
  // as the AppSettings fields do. The box is returned so that a caller can add a tool tip.
  auto check = [this](QVBoxLayout* to, const char* name, const QString& caption, auto& setting) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    to->addWidget(bindings_.check(box, setting));
    return box;
  };
  // An empty prompt adds no label. The width goes to the binding along with the setting; the 255
  // given for the logo matches the length browseLogo() cuts a chosen path to.
  auto entry = [this](QVBoxLayout* to, const char* name, const QString& prompt, QString& setting, int width) {
    if (!prompt.isEmpty()) to->addWidget(new QLabel(prompt));
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    to->addWidget(bindings_.entry(e, setting, width));
    return e;
  };
  // The captions double as the choices: the binding receives just the buttons and the string
  // setting, with no separate list of values. Rewording a caption can therefore leave a stored
  // setting without a matching button.
  auto option = [this](QVBoxLayout* to, const char* name, const QString& caption, const QStringList& values,
                       QString& setting) {
    auto* group = new QGroupBox(caption);
    group->setObjectName(QString::fromLatin1(name));
    auto* radios = new QHBoxLayout(group);
    std::vector<QRadioButton*> buttons;
    for (const QString& v : values) {
      // Qt makes radio buttons exclusive among those with the same parent, so giving them the
      // group box as parent keeps two groups on one page independent.
      buttons.push_back(new QRadioButton(v, group));
      radios->addWidget(buttons.back());
    }
    radios->addStretch();
    bindings_.option(buttons, setting);
    to->addWidget(group);
    // The list of values must not be empty, since front() needs a first button. The caller uses it
    // for the initial focus.
    return buttons.front();
  };

  // The variable page is reused for each tab, so a control lands on the tab opened last before it;
  // moving a line across a tab() call moves its control.
  QVBoxLayout* page = tab(QStringLiteral("General"));
  page->addWidget(new QLabel(QStringLiteral("Style:")));
  QRadioButton* firstInterface =
      option(page, "Interface", QStringLiteral("Interface"), {QStringLiteral("Standard"), QStringLiteral("Explorer")},
             AppSettings.Interface);
  page->addWidget(new QLabel(QStringLiteral("Date Format:")));
  auto* dates = new QComboBox;
  dates->setObjectName(QStringLiteral("DateFormat"));
  // Bound to the window's own copy rather than to AppSettings.DateFormat, so picking a format
  // changes nothing in the program until OK.
  page->addWidget(bindings_.dateFormats(dates, chosenName_));
  check(page, "AutoComplete", QStringLiteral("Use auto-completion when entering artist name"), AppSettings.AutoComplete)
      ->setToolTip(QStringLiteral("Auto-completion mode"));

  page = tab(QStringLiteral("Prompts"));
  auto* prompts = new QGroupBox(QStringLiteral("Prompts (Field Labels)"));
  auto* promptsBody = new QVBoxLayout(prompts);
  entry(promptsBody, "UDKPrompt", QStringLiteral("User Defined Key Field:"), AppSettings.UDKPrompt, 24);
  entry(promptsBody, "NotesLabel", QStringLiteral("Notes Field (on DJ Log):"), AppSettings.NotesLabel, 20);
  page->addWidget(prompts);

  page = tab(QStringLiteral("Start Up"));
  auto* startUp = new QGroupBox(QStringLiteral("Show At Start Up"));
  auto* startUpBody = new QVBoxLayout(startUp);
  check(startUpBody, "SU_Albums", QStringLiteral("Albums"), AppSettings.SU_Albums);
  check(startUpBody, "SU_Songs", QStringLiteral("Songs"), AppSettings.SU_Songs);
  check(startUpBody, "SU_Labels", QStringLiteral("Labels"), AppSettings.SU_Labels);
  check(startUpBody, "SU_Playlists", QStringLiteral("Playlists"), AppSettings.SU_Playlists);
  page->addWidget(startUp);
  check(page, "ShowTips", QStringLiteral("Tips"), AppSettings.ShowTips)
      ->setToolTip(QStringLiteral("Show tip at startup"));
  check(page, "SaveLastTab", QStringLiteral("At start up, select last order tab used"), AppSettings.SaveLastTab);

  page = tab(QStringLiteral("Adding"));
  option(page, "AddMode", QStringLiteral("Add Mode"),
         {QStringLiteral("Normal"), QStringLiteral("Compilation"), QStringLiteral("Single Artist"),
          QStringLiteral("Ask Each Time")},
         AppSettings.AddMode);
  check(page, "DefaultWizardCompilation", QStringLiteral("When adding from CD Player, use the Compilation Wizard"),
        AppSettings.DefaultWizardCompilation);
  check(page, "AutoAddToAlbums", QStringLiteral("Automatically Add Album Information to Album Database"),
        AppSettings.AutoAddToAlbums);

  page = tab(QStringLiteral("Labels"));
  option(page, "LabelArtistTitleOrder", QStringLiteral("Label Wizard Order"),
         {QStringLiteral("Artist - Title"), QStringLiteral("Title - Artist")}, AppSettings.LabelArtistTitleOrder);
  option(page, "GLO:Delimiter", QStringLiteral("Track #/Song Delimiter"),
         {QStringLiteral("."), QStringLiteral("]"), QStringLiteral(">"), QStringLiteral(")"), QStringLiteral("*"),
          QStringLiteral("}")},
         AppSettings.Delimiter);
  check(page, "AltCasFmt", QStringLiteral("Use Alternate Cassette Format"), AppSettings.AltCasFmt);
  check(page, "ForcePreview", QStringLiteral("Preview on single \"Quick CD Covers\""), AppSettings.ForcePreview);

  page = tab(QStringLiteral("CDDB"));
  auto* cddb = new QLabel(QStringLiteral(
      "CDDB is a free, \"public-domain\" database of CD information kept on several\n"
      "Internet servers.  Tunavist Pro uses the disc-lookup program \"CD Lookup\" to\n"
      "query it whenever you ask.  Once the host and logon settings of CD Lookup\n"
      "no longer need changing, tick the box below and CD Lookup will do its work\n"
      "without waiting for you."));
  page->addWidget(cddb);
  check(page, "CDDBAutomaticMode", QStringLiteral("Call CD Lookup in automatic mode"), AppSettings.CDDBAutomaticMode);

  page = tab(QStringLiteral("Housekeeping"));
  page->addWidget(new QLabel(QStringLiteral("These functions should only be used to correct known problems\nin earlier "
                                            "versions.  They can cause damage if used improperly..")));
  // Push buttons in a dialog are auto-default in Qt and would answer Enter when focused. Switching
  // that off keeps Enter from starting a housekeeping job and leaves it to the OK button.
  auto button = [this](QLayout* to, const char* name, const QString& caption, void (PreferencesWindow::*act)()) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, act);
    to->addWidget(b);
    return b;
  };
  button(page, "CreateAlbums", QStringLiteral("Create Album Database from Tunavist Database"),
         &PreferencesWindow::createAlbums);
  button(page, "TestLinks", QStringLiteral("Test Album Database Link Integrity"), &PreferencesWindow::testLinks);
  button(page, "MassModifications", QStringLiteral("Mass Modifications"), &PreferencesWindow::massModifications);
  button(page, "FileManager", QStringLiteral("File Manager"), &PreferencesWindow::fileManager);
  check(page, "UseLog", QStringLiteral("Log MCI traffic (Warning:  The log will be large!)"), AppSettings.UseLog);

  page = tab(QStringLiteral("Logo"));
  logo_ = entry(page, "Logo", QStringLiteral("Logo to appear on selected reports:"), AppSettings.Logo, 255);
  auto* browseRow = new QHBoxLayout;
  browseRow->addStretch();
  button(browseRow, "Browse", QStringLiteral("&Browse"), &PreferencesWindow::browseLogo);
  page->addLayout(browseRow);

  auto bottom = [this](const char* name, const QString& caption, const char* icon, int x,
                       void (PreferencesWindow::*act)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ProgramPicture(QString::fromLatin1(icon)));
    b->setAutoDefault(false);
    // Same units as the sheet, which ends at 4 + 160 = 164. The row runs from 170 to 184 inside a
    // height of 190. Across, the wizard button covers 4 to 84, OK 176 to 221 and Cancel 226 to
    // 271, within a width of 276.
    place(b, x, 170, name == QLatin1String("UseSetupWizard") ? 80 : 45, 14);
    connect(b, &QPushButton::clicked, this, act);
    return b;
  };
  bottom("UseSetupWizard", QStringLiteral("Use Setup Wi&zard"), "WIZARD.ICO", 4, &PreferencesWindow::useSetupWizard);
  bottom("OK", QStringLiteral("&OK"), "OK.ICO", 176, &PreferencesWindow::ok)->setDefault(true);
  bottom("Cancel", QStringLiteral("Cancel"), "CANCEL.ICO", 226, &PreferencesWindow::cancel);

  firstInterface->setFocus();
}

// The name serves as both tab caption and object name. addTab() gives the page to sheet_, which
// then owns it, and the top alignment keeps a few controls from spreading over the whole page
// height.
QVBoxLayout* PreferencesWindow::tab(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* body = new QVBoxLayout(page);
  body->setAlignment(Qt::AlignTop);
  sheet_->addTab(page, name);
  return body;
}

// In each step the write stands to the left of "&& saved", so it runs even when an earlier one
// failed; the other way round, one failure would skip the rest. For example, a failed first
// SaveSettings still lets the ini entries be written, while saved stays false to the end.
void PreferencesWindow::ok() {
  bool saved = SaveSettings({"AutoAddToAlbums", "AddMode", "LabelArtistTitleOrder", "GLO:Delimiter", "UDKPrompt",
                             "NotesLabel"});
  saved = rt::Ini::put(SettingsSection, QStringLiteral("Setup"), QStringLiteral("1"), MainIniName) && saved;
  saved = SaveSettings({"ForcePreview", "Interface", "CDDBAutomaticMode"}) && saved;
  // Any value but 0 is automatic mode, also one edited into the file by hand.
  const QString automatic = AppSettings.CDDBAutomaticMode ? QStringLiteral("Y") : QStringLiteral("N");
  saved = rt::Ini::put(QStringLiteral("Default"), QStringLiteral("AutomaticMode"), automatic, CdLookupIni) && saved;
  saved = SaveSettings({"SU_Albums", "SU_Songs", "SU_Playlists", "SU_Labels", "Logo", "AltCasFmt", "UseLog",
                        "ShowTips", "SaveLastTab", "DefaultWizardCompilation", "AutoComplete"}) &&
          saved;
  // Compares the format at opening with the one at OK, so changing it and changing it back gives
  // no message. StoreDateFormat below runs in either case.
  if (chosenName_ != shownName_)
    rt::messageBox(QStringLiteral("Information"),
                   QStringLiteral("Date format changes will not affect currently open windows.  You can close and "
                                  "re-open windows, or exit and restart Tunavist Pro to view information using the "
                                  "new date format."));
  saved = StoreDateFormat(chosenName_) && saved;
  // What the dialog wrote is what the program goes on with; when it could not write, the edits stay in
  // use for this run.
  if (saved) LoadSettings();
  else ReportSettingsNotSaved();
  accept();
}

// Edits are already in AppSettings by now, including a logo picked with Browse, so closing alone
// would not undo them.
void PreferencesWindow::cancel() {
  LoadSettings();
  reject();
}

// The wizard takes no argument and gets its request through the global request code, which must be
// set before the call. Unlike cancel(), this does not reload, so AppSettings stays as the wizard
// left it.
void PreferencesWindow::useSetupWizard() {
  rt::RequestCode() = rt::RequestChange;
  SetupWizard();
  reject();
}

void PreferencesWindow::createAlbums() {
  if (confirmHousekeeping(QStringLiteral(
          "This function will create the album database based on information in your main Tunavist Pro database.  "
          "It may take some time to complete.  This should only be required if you are upgrading from version 1.1, "
          "or if you have imported song information from a text-file.  Are you sure you wish to continue?")))
    runJob("CreateAlbumsFromSongs");
  // Stands outside the condition, so the controls are refreshed after a No as well.
  bindings_.refresh();
}

void PreferencesWindow::testLinks() {
  if (confirmHousekeeping(QStringLiteral(
          "This function will test (and fix where possible) the links between the album database and your main "
          "Tunavist Pro database.  It may take some time to complete.  This should only be required if you are "
          "upgrading from version 1.1.  Are you sure you wish to continue?")))
    runJob("TestLinkIntegrity");
  bindings_.refresh();
}

// The choice box is itself the confirmation, so confirmHousekeeping is not used here.
void PreferencesWindow::massModifications() {
  rt::beep();
  const int choice = rt::prompts().choose(
      QStringLiteral("Mass Modifications"),
      QStringLiteral("These functions will process every \"Song\" record in your database.  \"Side/Disc\" will set "
                     "the side/disc to 1 if it is zero.  \"File Number\" will add leading zeroes to numeric file "
                     "numbers."),
      rt::Icon::Question, {QStringLiteral("Side/Disc"), QStringLiteral("File Number"), QStringLiteral("Cancel")}, 1);
  // Choices count from 1 in the order of the list, so Cancel is 3 and matches neither branch.
  if (choice == 1) runJob("FixSongSides");
  else if (choice == 2) runJob("FixSongFileNumbers");
}

void PreferencesWindow::fileManager() {
  runJob("FileManager");
  bindings_.refresh();
}

// An empty result leaves the setting untouched. A chosen path goes straight into AppSettings,
// bypassing the entry field, which shows it only after the refresh.
void PreferencesWindow::browseLogo() {
  rt::FileRequest request;
  request.caption = QStringLiteral("Choose a File");
  request.filter = QStringLiteral("All Files|*.*");
  request.defaultName = rt::clip(AppSettings.Logo);
  const QString chosen = rt::prompts().openFile(request);
  if (chosen.isEmpty()) return;
  AppSettings.Logo = rt::cut(chosen, 255);
  bindings_.refresh();
}

// While the wizard is incomplete, this call ends with it and does not go on to the dialog; how is
// then unused. The local procedure object lives until the wizard has returned.
void Preferences(rt::Invocation how) {
  if (AppSettings.SetupWizardComplete == 0) {
    rt::WindowProcedure procedure;
    SetupWizard();
    return;
  }
  rt::openWindow<PreferencesWindow>(how);
}

}  // namespace tvp
