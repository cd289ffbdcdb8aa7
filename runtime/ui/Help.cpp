#include "runtime/ui/Help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "runtime/devices/DesktopOpen.h"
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
  if (isBlank(name)) return false;
  const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(Paths::normalise(name));
  return openWithDesktop(QStringLiteral("open"), QFileInfo::exists(besideProgram) ? besideProgram : name,
                        FileKind::HelpDocument)
      .opened;
}

QStringList Help::topicsShown() { return state().topics; }

void beep() {
  ++state().beeps;
  QApplication::beep();
}

int beeps() { return state().beeps; }

}  // namespace rt
