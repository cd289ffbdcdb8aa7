/*
 * Builds a five-page wizard whose controls edit the in-memory settings directly, and writes those
 * settings on Finish. The constructor loads the settings, creates the pages through buildPage and
 * binds the inputs through bindings_; the date format alone goes into chosenName_. finish() saves
 * in groups, stores the date format last and reloads the settings if every write succeeded. Cancel
 * does not go through finish(), so none of its writes happen.
 */
#include "foundation/SetupWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ProgramPicture.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"

namespace tvp {
namespace {

// The label has no parent yet; adding it to a page's layout gives it one, and with it an owner.
QLabel* text(const QString& words) {
  auto* label = new QLabel(words);
  label->setWordWrap(true);
  return label;
}

}  // namespace

SetupWizardWindow::SetupWizardWindow() : Window(QStringLiteral("SetupWizard")) {
  // Must come before the controls are bound, because a binding shows its setting's value at once.
  // The name below also needs the loaded picture: "d4" becomes "October 31, 1959".
  LoadSettings();
  chosenName_ = DateFormatName(AppSettings.DateFormat);

  setWindowTitle(QStringLiteral("Setup Wizard"));
  setWindowIcon(ProgramPicture(QStringLiteral("WIZARD.ICO")));
  setFixedDesignSize(280, 180);
  frame_ = new rt::WizardFrame(steps_, this);
  frame_->sheet()->setObjectName(QStringLiteral("Sheet"));
  place(frame_->sheet(), 0, 0, 280, 152);

  QVBoxLayout* body = buildPage(QStringLiteral("Welcome"), QStringLiteral("001.GIF"));
  body->addWidget(text(QStringLiteral("Welcome to Tunavist Pro, the best way to organize your music collection.")));
  body->addWidget(text(QStringLiteral("Features Include:")));
  body->addWidget(text(QStringLiteral("  - Quick locators on every list\n  - Query wizards to find exactly what you "
                                      "want\n  - Many reporting options, labels and CD binder pages\n  - The "
                                      "integrated CD player")));
  body->addWidget(text(QStringLiteral("The way Tunavist Pro works can be easily customized.")));
  body->addWidget(text(QStringLiteral("Please tell us your wishes for some of the basics...  press Next.")));

  body = buildPage(QStringLiteral("Date"), QStringLiteral("BS00847A.GIF"));
  body->addWidget(text(QStringLiteral("Your reports and screen can use a common date format for release dates.   "
                                      "Please select a format:")));
  auto* dates = new QComboBox;
  dates->setObjectName(QStringLiteral("DateFormat"));
  // Bound to chosenName_ and not to AppSettings.DateFormat, because StoreDateFormat needs the old
  // picture in place to notice a change to year-only.
  body->addWidget(bindings_.dateFormats(dates, chosenName_));

  body = buildPage(QStringLiteral("User Defined Key Field"), QStringLiteral("001.GIF"));
  body->addWidget(text(QStringLiteral("Besides the basic and background information, each song can hold four "
                                      "\"additional information\" fields.  One of them, the \"user defined field\", "
                                      "can also be used as a quick locator and sort tab in the song list.  Please "
                                      "enter a name for this field here (you can always change or name it later):")));
  auto* udk = new QLineEdit;
  udk->setObjectName(QStringLiteral("UDKPrompt"));
  body->addWidget(bindings_.entry(udk, AppSettings.UDKPrompt, 24));

  body = buildPage(QStringLiteral("Start Up"), QStringLiteral("001.GIF"));
  body->addWidget(text(QStringLiteral("When you start Tunavist Pro, you can have information automatically "
                                      "displayed.  Which would you like to see?")));
  // Captures body by reference, so a box lands on the page built last. The calls must stay between
  // the Start Up page and the next buildPage.
  auto addCheck = [&](const char* name, const QString& caption, quint8& setting) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    body->addWidget(bindings_.check(box, setting));
    return box;
  };
  addCheck("SU_Albums", QStringLiteral("Albums"), AppSettings.SU_Albums);
  addCheck("SU_Songs", QStringLiteral("Songs"), AppSettings.SU_Songs);
  addCheck("SU_Labels", QStringLiteral("Labels that you've created for cassettes and CDs"), AppSettings.SU_Labels);
  addCheck("SU_Playlists", QStringLiteral("Customized \"Playlists\""), AppSettings.SU_Playlists);
  addCheck("ShowTips", QStringLiteral("Tips"), AppSettings.ShowTips)->setToolTip(QStringLiteral("Show tip at startup"));

  body = buildPage(QStringLiteral("Done"), QStringLiteral("FINISH.BMP"));
  body->addWidget(text(QStringLiteral("That's it!  You are now ready to start using Tunavist Pro!")));
  body->addWidget(text(QStringLiteral("Choose File, Preferences to customize Tunavist Pro further, and Browse, "
                                      "Categories or Browse, Media Formats to set up your own categories and media "
                                      "formats.")));
  body->addWidget(text(QStringLiteral("Press Finish to complete your setup.")));

  frame_->placeButtons(*this, 74, 160, 45, 14, 50);
  QPushButton* finish = frame_->button(rt::WizardFrame::Finish);
  finish->setIcon(ProgramPicture(QStringLiteral("OK.ICO")));
  connect(finish, &QPushButton::clicked, this, &SetupWizardWindow::finish);
  QPushButton* cancel = frame_->button(rt::WizardFrame::Cancel, this);
  // Below the sheet, which ends at 152: the button covers 160 to 174 of 180 down and 228 to 273 of
  // 280 across.
  place(cancel, 228, 160, 45, 14);
  cancel->setIcon(ProgramPicture(QStringLiteral("CANCEL.ICO")));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  frame_->show();
  frame_->sheet()->currentWidget()->setFocus();
}

// The constructor calls this once for each step that steps_ counts, so adding or removing a page
// means changing Pages too. The returned layout is already nested in the page's grid, which makes
// the widgets added to it children of the page.
QVBoxLayout* SetupWizardWindow::buildPage(const QString& name, const QString& picture) {
  QWidget* page = frame_->addPage(name);
  auto* grid = new QGridLayout(page);
  auto* image = new QLabel(page);
  image->setPixmap(ProgramPicture(picture));
  image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  // Keeps the text from starting further left beside a narrow picture.
  image->setMinimumWidth(units().toPixelsX(70));
  grid->addWidget(image, 0, 0);
  auto* body = new QVBoxLayout;
  grid->addLayout(body, 0, 1);
  grid->setColumnStretch(1, 1);
  return body;
}

void SetupWizardWindow::finish() {
  bool saved = SaveSettings({"AutoAddToAlbums", "AddMode", "LabelArtistTitleOrder", "GLO:Delimiter", "UDKPrompt",
                             "NotesLabel"});
  // The write stands to the left of && so that it runs even after an earlier failure, while saved
  // stays false. One failed write thus does not stop the later ones, yet still leads to
  // ReportSettingsNotSaved.
  saved = rt::Ini::put(SettingsSection, QStringLiteral("Setup"), QStringLiteral("1"), MainIniName) && saved;
  saved = SaveSettings({"Interface", "SU_Albums", "SU_Songs", "SU_Playlists", "SU_Labels", "ShowTips", "Logo",
                        "DefaultWizardCompilation"}) &&
          saved;
  // Set in memory first, since SaveSettings is given only the name. SplashCloseDuties starts the
  // wizard while this value is 0.
  AppSettings.SetupWizardComplete = 1;
  saved = SaveSettings({"SetupWizardComplete"}) && saved;
  // The other settings have been written by now, before the user is asked the year-only question.
  saved = StoreDateFormat(chosenName_) && saved;
  // What the wizard wrote is what the program goes on with; when it could not write, the choices stay
  // in use for this run.
  if (saved) LoadSettings();
  else ReportSettingsNotSaved();
  close();
}

void SetupWizard(rt::Invocation how) { rt::openWindow<SetupWizardWindow>(how); }

}  // namespace tvp
