#pragma once
// The user's settings in the main settings file "RAVir98.INI".
//
// LoadSettings reads the often-consulted keys of section "Settings" into AppSettings (one member per
// key, named by the key) and puts the report criteria back to their defaults. A window that changes a
// setting writes the INI and then calls LoadSettings, so every thread sees the new value from then on.
// Other keys of the file are read and written by the procedures that own them; their names and the
// defaults left to this program are below.
#include <QString>
#include <QtGlobal>
#include <initializer_list>

namespace tvp {

// The name of the main settings file; a bare name, so it lives in the configuration directory.
extern QString MainIniName;

inline const QString SettingsSection = QStringLiteral("Settings");
inline const QString GlobalSettingsSection = QStringLiteral("Global Settings");

struct Settings {
  quint8 SU_Albums = 0;
  quint8 SU_Songs = 0;
  quint8 SU_Playlists = 0;
  quint8 SU_Labels = 0;
  QString AutoAddToAlbums;        // 20; on when not blank
  QString AddMode;                // 20; by its first letter: A ask, C compilation, S single artist
  QString LabelArtistTitleOrder;  // 20; by its first letter
  QString Delimiter;              // key "GLO:Delimiter", 1
  QString UDKPrompt;              // 24
  QString NotesLabel;             // 20
  QString DateFormat;             // 6; a display picture without its "@"
  QString Logo;                   // 255
  quint8 ForcePreview = 0;
  quint8 UseLog = 0;
  QString Interface;              // 20; "Standard" or "Explorer"
  qint32 CDTimer = 0;             // hundredths of a second; 0 stops polling
  quint8 SetupWizardComplete = 0;
  quint8 DefaultWizardCompilation = 0;
  quint8 SaveLastTab = 0;
  quint8 AltCasFmt = 0;
  quint8 DbgMode = 0;
  quint8 ShowTips = 0;
  quint8 CDDBAutomaticMode = 0;
  quint8 AutoComplete = 0;
};

extern Settings AppSettings;

inline const QString YearOnlyPicture = QStringLiteral("n4b");

// The date picture, without its "@", that forms, lists and reports show dates with: DateFormat, or year only
// while it is blank (the setup wizard was cancelled or never ran).
QString DatePicture();

// The report criteria that LoadSettings resets (the report criteria window fills them).
extern QString ReportStyle;      // 10
extern QString SelectedOrAll;    // 8
extern quint8 ReportPreviewFlag;

void LoadSettings();

// Writes the in-memory values of the named keys of the table above into section "Settings", in the order
// given (bytes and numbers as their number, texts as they stand). False when a write failed.
bool SaveSettings(std::initializer_list<const char*> keys);

// Defaults of keys of section "Settings" that their owners read themselves.
inline const QString DefaultTip = QStringLiteral("1");
inline const QString DefaultCDDBCategory = QStringLiteral("rock");
inline const QString DefaultEmailAddress = QStringLiteral("yourname@example.com");
inline const QString DefaultSMTPServer = QStringLiteral("mail.example.com");

}  // namespace tvp
