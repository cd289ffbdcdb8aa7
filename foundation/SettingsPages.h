#pragma once
// What the setup wizard and the preferences dialog share: the date formats the user chooses among, the
// controls bound straight to the in-memory settings, and the storing of a chosen date format.
//
//   tvp::SettingBindings bind;
//   bind.check(new QCheckBox("Tips", page), tvp::AppSettings.ShowTips);   // a click changes the setting
//   ...
//   bind.refresh();                                                        // controls show the settings again
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tvp {

struct DateFormatEntry {
  const char* name;     // what the user sees (20 characters at most)
  const char* picture;  // the date picture stored in DateFormat, without its "@"
};

// The fifteen formats, in the order they are offered.
const std::vector<DateFormatEntry>& DateFormats();
QStringList DateFormatNames();

// The display name of a stored picture; a blank picture gives "Year Only", and any picture not in the table
// is shown as it stands.
QString DateFormatName(const QString& picture);
// The picture of a display name; nothing for a name that is not in the table.
std::optional<QString> DateFormatPicture(const QString& name);

// Stores the chosen display name as DateFormat. Going to "Year Only" from a format that is not year-only
// (a blank one counts as year-only) first asks whether the stored dates are to be
// converted, and converts the songs' and then the albums' dates on Yes. A name not in the table leaves
// DateFormat as it was; it is written either way. False when the write failed.
bool StoreDateFormat(const QString& chosenName);

// Tells the user that settings could not be written to the main settings file.
void ReportSettingsNotSaved();

// Controls bound to settings: every edit changes the setting at once, and refresh() shows the settings
// again after something else changed them.
class SettingBindings {
 public:
  QCheckBox* check(QCheckBox* box, quint8& setting);
  // A text setting that is on when not blank: ticked stores "1", unticked a blank text.
  QCheckBox* check(QCheckBox* box, QString& setting);
  QLineEdit* entry(QLineEdit* entry, QString& setting, int width);
  // The radio buttons of one option; the text of the button chosen is the value.
  void option(const std::vector<QRadioButton*>& radios, QString& setting);
  // The date-format list: shows chosenName (selecting its entry, or none for a name not in the table)
  // and keeps the name chosen in it.
  QComboBox* dateFormats(QComboBox* list, QString& chosenName);

  void refresh();

 private:
  std::vector<std::function<void()>> refreshers_;
};

}  // namespace tvp
