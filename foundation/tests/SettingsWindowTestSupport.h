#pragma once
// What the tests of the setup wizard, the preferences dialog and the splash window share: a sandbox of
// their own, scripted prompts, stand-ins for the jobs these windows run by name, and small helpers to
// work the windows' controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Procedure.h"

namespace settingstest {

using rt::test::choose;
using rt::test::click;
using rt::test::tick;

// Names of the stand-in procedures in the order they ran.
inline QStringList& ran() {
  static QStringList r;
  return r;
}

inline void fake(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const QString name = QString::fromLatin1(n);
    rt::Procedures::add(name, [name](rt::Invocation) { ran() << name; });
  }
}

inline QString setting(const char* key) {
  return rt::Ini::get(tvp::SettingsSection, QString::fromLatin1(key), QStringLiteral("<none>"), tvp::MainIniName);
}

inline void putSetting(const char* key, const char* value) {
  rt::Ini::put(tvp::SettingsSection, QString::fromLatin1(key), QString::fromLatin1(value), tvp::MainIniName);
}

inline QByteArray mainIniBytes() {
  QFile f(rt::Ini::path(tvp::MainIniName));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

template <class W = QWidget>
W* child(QWidget* window, const char* name) {
  W* w = window->findChild<W*>(QString::fromLatin1(name));
  EXPECT_TRUE(w) << "no control " << name;
  return w;
}

// Chooses the radio button with that text in an option.
inline void pick(QWidget* window, const char* option, const QString& text) {
  QWidget* group = child(window, option);
  if (!group) return;
  for (QRadioButton* r : group->findChildren<QRadioButton*>())
    if (r->text() == text) return rt::test::clickOn(r);
  ADD_FAILURE() << option << " has no " << text.toStdString();
}

inline void type(QWidget* window, const char* entry, const QString& text) {
  rt::test::type(window, QString::fromLatin1(entry), text);
}

// Acts on the next modal window of that name, as the given window type.
template <class W>
void onNext(const char* name, std::function<void(W*)> act) {
  rt::test::onNextModal([act](QDialog* d) { act(static_cast<W*>(d)); }, QString::fromLatin1(name));
}

struct SettingsWindowTest : ::testing::Test {
  void SetUp() override {
    fake({"ConvertSongDates", "ConvertAlbumDates", "CreateAlbumsFromSongs", "TestLinkIntegrity", "FixSongSides",
          "FixSongFileNumbers", "FileManager"});
    ran().clear();
    tvp::LoadSettings();
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;  // a prompt no test scripted fails the test
};

}  // namespace settingstest
