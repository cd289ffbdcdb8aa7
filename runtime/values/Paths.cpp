/*
 * Keeps two base directories and resolves file names against them. Each getter and setter takes
 * the one mutex for its own access. dataFile() and iniFile() reach the directories through the
 * getters and hold no lock themselves, as the mutex is not recursive.
 */
#include "runtime/values/Paths.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace rt {
namespace {
QMutex mutex;
// The working directory is taken at the first call, and callers must hold the mutex while they use
// the reference.
QString& dataDirRef() {
  static QString dir = QDir::currentPath();
  return dir;
}
QString& configDirRef() {
  static QString dir = QDir::homePath() + QStringLiteral("/.config/tvp");
  return dir;
}
}  // namespace

QString Paths::dataDir() {
  QMutexLocker lock(&mutex);
  return dataDirRef();
}

QString Paths::configDir() {
  QMutexLocker lock(&mutex);
  return configDirRef();
}

void Paths::setDataDir(const QString& dir) {
  QMutexLocker lock(&mutex);
  dataDirRef() = QDir(dir).absolutePath();
}

void Paths::setConfigDir(const QString& dir) {
  QMutexLocker lock(&mutex);
  configDirRef() = QDir(dir).absolutePath();
}

QString Paths::normalise(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return n;
}

QString Paths::dataFile(const QString& name) {
  const QString n = normalise(name);
  if (QDir::isAbsolutePath(n)) return QDir::cleanPath(n);
  return QDir::cleanPath(dataDir() + QLatin1Char('/') + n);
}

QString Paths::iniFile(const QString& name) {
  const QString n = normalise(name);
  if (!n.contains(QLatin1Char('/'))) return QDir::cleanPath(configDir() + QLatin1Char('/') + n);
  return dataFile(n);
}

}  // namespace rt
