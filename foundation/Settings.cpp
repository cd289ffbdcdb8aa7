/*
 * Moves settings between the INI file and AppSettings by way of one table, kKeys, that ties each
 * key name to a fallback and a member of Settings. LoadSettings walks the whole table, while
 * SaveSettings looks up just the keys it is given, so a new setting needs a member and a row to
 * work in both directions.
 */
#include "foundation/Settings.h"

#include <algorithm>
#include <iterator>

#include "runtime/ini/IniFile.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace tvp {

QString MainIniName = QStringLiteral("RAVir98.INI");
Settings AppSettings;
QString ReportStyle;
QString SelectedOrAll;
quint8 ReportPreviewFlag = 0;

namespace {

// One key of section "Settings" as LoadSettings reads it: a text member cut to its width, or a number
// member (a byte keeps the low 8 bits of the number).
struct Key {
  const char* name;
  const char* fallback;
  // A row sets exactly one of text, byte and number. Both functions test text, then byte, and take
  // number otherwise, so a row with none of them would go through a null member pointer.
  QString Settings::*text = nullptr;
  int width = 0;
  quint8 Settings::*byte = nullptr;
  qint32 Settings::*number = nullptr;
};

constexpr Key byteKey(const char* name, const char* fallback, quint8 Settings::*member) {
  return Key{name, fallback, nullptr, 0, member, nullptr};
}
constexpr Key textKey(const char* name, const char* fallback, QString Settings::*member, int width) {
  return Key{name, fallback, member, width, nullptr, nullptr};
}

// In the order they are read.
const Key kKeys[] = {
    byteKey("SU_Albums", "", &Settings::SU_Albums),
    byteKey("SU_Songs", "", &Settings::SU_Songs),
    byteKey("SU_Playlists", "", &Settings::SU_Playlists),
    byteKey("SU_Labels", "", &Settings::SU_Labels),
    textKey("AutoAddToAlbums", "1", &Settings::AutoAddToAlbums, 20),
    textKey("AddMode", "1", &Settings::AddMode, 20),
    textKey("LabelArtistTitleOrder", "1", &Settings::LabelArtistTitleOrder, 20),
    textKey("GLO:Delimiter", ".", &Settings::Delimiter, 1),
    textKey("UDKPrompt", "Custom", &Settings::UDKPrompt, 24),
    textKey("NotesLabel", "Notes", &Settings::NotesLabel, 20),
    textKey("DateFormat", "", &Settings::DateFormat, 6),
    textKey("Logo", "", &Settings::Logo, 255),
    byteKey("ForcePreview", "", &Settings::ForcePreview),
    byteKey("UseLog", "0", &Settings::UseLog),
    textKey("Interface", "Standard", &Settings::Interface, 20),
    Key{"CDTimer", "150", nullptr, 0, nullptr, &Settings::CDTimer},
    byteKey("SetupWizardComplete", "", &Settings::SetupWizardComplete),
    byteKey("DefaultWizardCompilation", "", &Settings::DefaultWizardCompilation),
    byteKey("SaveLastTab", "1", &Settings::SaveLastTab),
    byteKey("AltCasFmt", "0", &Settings::AltCasFmt),
    byteKey("DbgMode", "0", &Settings::DbgMode),
    byteKey("ShowTips", "1", &Settings::ShowTips),
    byteKey("CDDBAutomaticMode", "0", &Settings::CDDBAutomaticMode),
    byteKey("AutoComplete", "1", &Settings::AutoComplete),
};

}  // namespace

// Clipped first, so a format of nothing but spaces also falls back to the year.
QString DatePicture() {
  const QString picture = rt::clip(AppSettings.DateFormat);
  return picture.isEmpty() ? YearOnlyPicture : picture;
}

// An unknown name is logged and makes the result false, but the remaining keys are still written.
// Names are the INI keys, matched with case: "GLO:Delimiter" is found, "Delimiter" is not.
bool SaveSettings(std::initializer_list<const char*> keys) {
  bool written = true;
  for (const char* name : keys) {
    const auto k = std::find_if(std::begin(kKeys), std::end(kKeys),
                                [name](const Key& key) { return qstrcmp(key.name, name) == 0; });
    if (k == std::end(kKeys)) {
      qWarning("SaveSettings: %s is not a setting", name);
      written = false;
      continue;
    }
    const QString value = k->text   ? AppSettings.*k->text
                          : k->byte ? QString::number(AppSettings.*k->byte)
                                    : QString::number(AppSettings.*k->number);
    // put() stands before && written so that it runs even after an earlier failure; the other way
    // round, one failed key would stop the later ones from being written.
    written = rt::Ini::put(SettingsSection, QLatin1String(name), value, MainIniName) && written;
  }
  return written;
}

// Also resets the report criteria, so a call made after saving a setting discards the criteria
// chosen before it.
void LoadSettings() {
  ReportStyle = QStringLiteral("Standard");
  SelectedOrAll = QStringLiteral("All");
  ReportPreviewFlag = 1;
  for (const Key& k : kKeys) {
    const QString value =
        rt::Ini::get(SettingsSection, QLatin1String(k.name), QString::fromLatin1(k.fallback), MainIniName);
    if (k.text) {
      // The width limit applies on loading only; SaveSettings writes the text at its full length.
      AppSettings.*k.text = rt::cut(value, k.width);
    } else {
      const qint64 n = rt::Value(value).toInt();
      // Numbers beyond a byte wrap around: 300 is stored as 44 and 256 as 0.
      if (k.byte) AppSettings.*k.byte = quint8(n & 0xFF);
      else AppSettings.*k.number = qint32(n);
    }
  }
}

}  // namespace tvp
