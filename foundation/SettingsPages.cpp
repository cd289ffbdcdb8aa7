/*
 * Translates between stored date pictures and the names shown for them, and keeps controls in step
 * with settings variables. Each binding works both ways: a signal handler writes the control's
 * value into the setting, and a stored refresher copies the setting back into the control, once
 * when it is bound and again on refresh(). StoreDateFormat compares a chosen name with the format
 * still in force before it overwrites that format.
 */
#include "foundation/SettingsPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// Must equal the "Year Only" name in the DateFormats table. DateFormatName returns it for a blank
// picture, and DateFormatPicture then turns it into "n4b".
const QString YearOnly = QStringLiteral("Year Only");

}  // namespace

const std::vector<DateFormatEntry>& DateFormats() {
  static const std::vector<DateFormatEntry> formats = {
      {"Windows Default", "d17"}, {"Year Only", "n4b"},    {"October 31, 1959", "d4"}, {"OCT 31,1959", "d3"},
      {"10/31/59", "d1"},         {"10/31/1959", "d2"},    {"31 OCT 59", "d7"},        {"31 OCT 1959", "d8"},
      {"31/10/59", "d5"},         {"31/10/1959", "d6"},    {"59/10", "d15"},           {"1959/10", "d16"},
      {"10/59", "d13"},           {"10/1959", "d14"},      {"Windows Default 2", "d18"},
  };
  return formats;
}

QStringList DateFormatNames() {
  QStringList names;
  for (const DateFormatEntry& f : DateFormats()) names << QString::fromLatin1(f.name);
  return names;
}

QString DateFormatName(const QString& picture) {
  if (rt::isBlank(picture)) return YearOnly;
  for (const DateFormatEntry& f : DateFormats())
    if (rt::clip(picture) == QLatin1String(f.picture)) return QString::fromLatin1(f.name);
  // Returning the unknown picture itself lets it survive the round trip: "d99" is shown as "d99",
  // DateFormatPicture finds no such name, and StoreDateFormat keeps the stored value.
  return picture;
}

std::optional<QString> DateFormatPicture(const QString& name) {
  for (const DateFormatEntry& f : DateFormats())
    if (rt::clip(name) == QLatin1String(f.name)) return QString::fromLatin1(f.picture);
  return std::nullopt;
}

bool StoreDateFormat(const QString& chosenName) {
  // Read before DateFormat is overwritten below, while the old format can still be told.
  const bool wasYearOnly = DatePicture() == YearOnlyPicture;
  // The question is the last operand, so it appears only on a move to year-only. Answering No
  // skips the conversion but still stores the new format.
  if (!wasYearOnly && rt::clip(chosenName) == YearOnly &&
      rt::messageBox(QStringLiteral("Basic Format Changed"),
                     QStringLiteral("Convert existing entries to Year Only format (day and month information will "
                                    "be lost!)?"),
                     rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes) == rt::ButtonYes) {
    rt::Procedures::call(QStringLiteral("ConvertSongDates"));
    rt::Procedures::call(QStringLiteral("ConvertAlbumDates"));
  }
  if (const std::optional<QString> picture = DateFormatPicture(chosenName)) AppSettings.DateFormat = *picture;
  return SaveSettings({"DateFormat"});
}

void ReportSettingsNotSaved() {
  rt::messageBox(QStringLiteral("Settings Not Saved"),
                 QStringLiteral("The settings could not be written to %1.").arg(rt::Ini::path(MainIniName)),
                 rt::Icon::Exclamation);
}

QCheckBox* SettingBindings::check(QCheckBox* box, quint8& setting) {
  // clicked is not emitted by setChecked, so a refresh does not write back. The setting is held by
  // reference and the box by pointer, so both must still exist whenever refresh() runs.
  QObject::connect(box, &QCheckBox::clicked, box, [&setting](bool on) { setting = on ? 1 : 0; });
  refreshers_.push_back([box, &setting] { box->setChecked(setting != 0); });
  refreshers_.back()();
  return box;
}

QCheckBox* SettingBindings::check(QCheckBox* box, QString& setting) {
  QObject::connect(box, &QCheckBox::clicked, box,
                   [&setting](bool on) { setting = on ? QStringLiteral("1") : QString(); });
  refreshers_.push_back([box, &setting] { box->setChecked(!rt::isBlank(setting)); });
  refreshers_.back()();
  return box;
}

QLineEdit* SettingBindings::entry(QLineEdit* entry, QString& setting, int width) {
  rt::limitWidth(entry, width);
  QObject::connect(entry, &QLineEdit::textChanged, entry,
                   [&setting, width](const QString& text) { setting = rt::cut(text, width); });
  refreshers_.push_back([entry, &setting] {
    // setText moves the cursor to the end and emits textChanged, which writes the setting again;
    // equal text is therefore left alone.
    if (entry->text() != setting) entry->setText(setting);
  });
  refreshers_.back()();
  return entry;
}

void SettingBindings::option(const std::vector<QRadioButton*>& radios, QString& setting) {
  for (QRadioButton* radio : radios)
    QObject::connect(radio, &QRadioButton::clicked, radio, [radio, &setting] { setting = radio->text(); });
  refreshers_.push_back([radios, &setting] {
    // An option whose value matches no button shows none chosen, which auto-exclusive buttons refuse.
    for (QRadioButton* radio : radios) {
      radio->setAutoExclusive(false);
      radio->setChecked(radio->text() == rt::clip(setting));
      radio->setAutoExclusive(true);
    }
  });
  refreshers_.back()();
}

QComboBox* SettingBindings::dateFormats(QComboBox* list, QString& chosenName) {
  list->addItems(DateFormatNames());
  QObject::connect(list, &QComboBox::activated, list,
                   [list, &chosenName](int index) { chosenName = list->itemText(index); });
  refreshers_.push_back([list, &chosenName] {
    // findText gives -1 for a name not in the list. That clears the selection, so the placeholder
    // shows the name instead.
    list->setCurrentIndex(list->findText(chosenName));
    list->setPlaceholderText(chosenName);
  });
  refreshers_.back()();
  return list;
}

void SettingBindings::refresh() {
  for (const auto& r : refreshers_) r();
}

}  // namespace tvp
