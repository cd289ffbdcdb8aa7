#pragma once
// The desktop's open action, the clipboard and the sound output for tests. Each is installed for the
// lifetime of its object and notes what it was given.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "runtime/devices/Clipboard.h"
#include "runtime/devices/DesktopOpen.h"
#include "runtime/devices/Sound.h"

namespace rt::test {

class ScriptedDesktop {
 public:
  ScriptedDesktop();
  ~ScriptedDesktop();
  ScriptedDesktop(const ScriptedDesktop&) = delete;
  ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

  // Every URL handed to the desktop, whether it opened or not.
  QList<QUrl> opened;
  // False makes the desktop answer that nothing opens such a file.
  bool opens = true;

 private:
  std::unique_ptr<Desktop> previous_;
};

class ScriptedClipboard {
 public:
  explicit ScriptedClipboard(const QString& text = QString());
  ~ScriptedClipboard();
  ScriptedClipboard(const ScriptedClipboard&) = delete;
  ScriptedClipboard& operator=(const ScriptedClipboard&) = delete;

  QString text;

 private:
  std::unique_ptr<Clipboard> previous_;
};

class ScriptedSound {
 public:
  ScriptedSound();
  ~ScriptedSound();
  ScriptedSound(const ScriptedSound&) = delete;
  ScriptedSound& operator=(const ScriptedSound&) = delete;

  // Absolute paths of every sound started.
  QStringList played;
  // False makes the sound output refuse.
  bool plays = true;

 private:
  std::unique_ptr<Sound> previous_;
};

}  // namespace rt::test
