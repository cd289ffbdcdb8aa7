/*
 * Points the process-wide data and configuration paths into a temporary directory while the object
 * lives, and reads and writes test files there. Because the paths are global, nested sandboxes
 * must end in reverse order.
 */
#include "runtime/testsupport/Sandbox.h"

#include <QDir>
#include <QFile>

#include "runtime/values/Paths.h"

namespace rt::test {

Sandbox::Sandbox() : oldData_(Paths::dataDir()), oldConfig_(Paths::configDir()) {
  QDir(dir_.path()).mkpath(QStringLiteral("data"));
  QDir(dir_.path()).mkpath(QStringLiteral("config"));
  Paths::setDataDir(dataDir());
  Paths::setConfigDir(configDir());
}

Sandbox::~Sandbox() {
  // The paths go back before dir_, a member, is destroyed and removes the directory.
  Paths::setDataDir(oldData_);
  Paths::setConfigDir(oldConfig_);
}

QString Sandbox::dataDir() const { return dir_.path() + QStringLiteral("/data"); }
QString Sandbox::configDir() const { return dir_.path() + QStringLiteral("/config"); }
QString Sandbox::path(const QString& name) const { return dataDir() + QLatin1Char('/') + name; }

void Sandbox::writeFile(const QString& name, const QByteArray& bytes) const {
  QFile f(path(name));
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray Sandbox::readFile(const QString& name) const {
  QFile f(path(name));
  // A missing file and an empty one both read as empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace rt::test
