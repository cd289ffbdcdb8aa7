/*
 * Keeps the help file's name, the topics asked for and the count of beeps in one state shared by
 * the whole program, and opens the help file through the desktop. setFile() has to come before
 * show(), which otherwise finds a blank name and can only give its message.
 */
#include "runtime/ui/Help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "runtime/devices/DesktopOpen.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {

struct State {
  QString file;
  QStringList topics;
  int beeps = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void Help::setFile(const QString& name) { state().file = name; }
QString Help::file() { return state().file; }

bool Help::show(const QString& topic) {
  state().topics << topic;
  const QString name = state().file;
  QString why = QStringLiteral("The help files are not part of this system, so there is no help to show.");
  if (!isBlank(name)) {
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(Paths::normalise(name));
    const QString file = QFileInfo::exists(besideProgram) ? besideProgram : name;
    const OpenOutcome outcome = openWithDesktop(QStringLiteral("open"), file, FileKind::HelpDocument);
    if (outcome.opened) return true;
    // The reason the desktop gave is told only when the file is there; a missing one gets the
    // general message.
    if (QFileInfo::exists(dataFilePath(file))) why = outcome.reason;
  }
  messageBox(QStringLiteral("Help"), why, Icon::Information);
  return false;
}

QStringList Help::topicsShown() { return state().topics; }

void beep() {
  ++state().beeps;
  QApplication::beep();
}

int beeps() { return state().beeps; }

}  // namespace rt
