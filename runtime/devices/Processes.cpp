/*
 * Finds outside programs and runs them, either detached or until they end. Both start methods
 * first ask find() for a path and return notFound() when it is empty, before QProcess is involved.
 * Results, failures included, come back as a ProcessOutcome. Callers reach the implementation
 * through processes(), whose object installProcesses() can swap.
 */
#include "runtime/devices/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include "runtime/values/Paths.h"

namespace rt {
namespace {

std::unique_ptr<Processes>& current() {
  static std::unique_ptr<Processes> p = std::make_unique<SystemProcesses>();
  return p;
}

bool isProgram(const QString& path) {
  const QFileInfo info(path);
  // Directories can carry the executable flag too, so being a regular file is tested as well.
  return info.isFile() && info.isExecutable();
}

}  // namespace

ProcessOutcome ProcessOutcome::notFound(const QString& program) {
  return {Result::NotFound, 0, program, QStringLiteral("%1 was not found.").arg(program)};
}

Processes& processes() { return *current(); }

std::unique_ptr<Processes> installProcesses(std::unique_ptr<Processes> p) {
  std::swap(current(), p);
  return p;
}

SystemProcesses::SystemProcesses()
    : SystemProcesses(QCoreApplication::applicationDirPath(),
                      qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {}

SystemProcesses::SystemProcesses(QString ownDirectory, QStringList searchPath)
    : ownDirectory_(std::move(ownDirectory)), searchPath_(std::move(searchPath)) {}

QString SystemProcesses::find(const QString& program) const {
  if (program.isEmpty()) return QString();
  // A name with a slash is not searched for: "/usr/bin/tool" is accepted if it is a program, while
  // "bin/tool" is refused as relative.
  if (program.contains(QLatin1Char('/')))
    return QDir::isAbsolutePath(program) && isProgram(program) ? QDir::cleanPath(program) : QString();
  // Relative entries of the search path would mean the working directory, where a data file could pose
  // as a program.
  QStringList places{ownDirectory_};
  for (const QString& dir : searchPath_)
    if (QDir::isAbsolutePath(dir)) places << dir;
  for (const QString& dir : places) {
    const QString path = QDir(dir).filePath(program);
    // QDir takes an empty path as the working directory, so an empty own directory is passed over.
    // The first match wins, which puts the own directory ahead of the search path.
    if (!dir.isEmpty() && isProgram(path)) return QDir::cleanPath(path);
  }
  return QString();
}

ProcessOutcome SystemProcesses::startDetached(const QString& program, const QStringList& arguments) {
  const QString path = find(program);
  if (path.isEmpty()) return ProcessOutcome::notFound(program);
  if (!QProcess::startDetached(path, arguments, Paths::dataDir()))
    return {ProcessOutcome::Result::FailedToStart, 0, path, QStringLiteral("%1 could not be started.").arg(path)};
  return {ProcessOutcome::Result::Started, 0, path, QString()};
}

ProcessOutcome SystemProcesses::runAndWait(const QString& program, const QStringList& arguments) {
  const QString path = find(program);
  if (path.isEmpty()) return ProcessOutcome::notFound(program);
  QProcess process;
  process.setProgram(path);
  process.setArguments(arguments);
  process.setWorkingDirectory(Paths::dataDir());
  // The program's output goes straight to this process's own output and error streams; nothing is
  // collected here.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // finished is not emitted for a program that never started, so that case has to end the loop
  // from here. Other errors are left alone: after a crash finished still arrives.
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  // A start can fail before the loop runs, and a quit() sent that early has no effect; entering
  // the loop then would wait for a signal that has already passed.
  if (process.state() != QProcess::NotRunning) loop.exec();
  // This test comes first because a process that never ran still reports a normal exit, and would
  // otherwise be returned as Finished.
  if (process.error() == QProcess::FailedToStart)
    return {ProcessOutcome::Result::FailedToStart, 0, path, process.errorString()};
  if (process.exitStatus() == QProcess::CrashExit)
    return {ProcessOutcome::Result::Crashed, 0, path, process.errorString()};
  return {ProcessOutcome::Result::Finished, process.exitCode(), path, QString()};
}

}  // namespace rt
