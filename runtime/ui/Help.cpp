#include "runtime/ui/Help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "runtime/values/Paths.h"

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

QString existingHelpFile() {
  const QString name = state().file;
  if (name.isEmpty()) return {};
  const QStringList candidates = {QDir(QCoreApplication::applicationDirPath()).filePath(Paths::normalise(name)),
                                  Paths::dataFile(name)};
  for (const QString& c : candidates) {
    const QFileInfo info(c);
    if (info.exists() && info.isFile() && !info.isExecutable()) return info.absoluteFilePath();
  }
  return {};
}

}  // namespace

void Help::setFile(const QString& name) { state().file = name; }
QString Help::file() { return state().file; }

bool Help::show(const QString& topic) {
  state().topics << topic;
  const QString path = existingHelpFile();
  return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QStringList Help::topicsShown() { return state().topics; }

void beep() {
  ++state().beeps;
  QApplication::beep();
}

int beeps() { return state().beeps; }

}  // namespace rt
