#include "runtime/devices/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {

class SystemDesktop : public Desktop {
 public:
  bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::unique_ptr<Desktop>& current() {
  static std::unique_ptr<Desktop> d = std::make_unique<SystemDesktop>();
  return d;
}

OpenOutcome refused(const QString& reason) { return {false, reason}; }

// A desktop entry starts the program it names when opened, whatever its file name says.
bool isLauncher(const QFileInfo& info) {
  const QMimeDatabase db;
  for (const QMimeDatabase::MatchMode mode : {QMimeDatabase::MatchExtension, QMimeDatabase::MatchContent})
    if (db.mimeTypeForFile(info, mode).inherits(QStringLiteral("application/x-desktop"))) return true;
  return false;
}

}  // namespace

Desktop& desktop() { return *current(); }

std::unique_ptr<Desktop> installDesktop(std::unique_ptr<Desktop> d) {
  std::swap(current(), d);
  return d;
}

QString dataFilePath(const QString& fileName) {
  const QString name = clip(fileName);
  return isBlank(name) ? QString() : Paths::dataFile(name);
}

OpenOutcome openWithDesktop(const QString& verb, const QString& fileName) {
  const QString path = dataFilePath(fileName);
  if (path.isEmpty()) return refused(QStringLiteral("No file is named."));
  const QString action = trimmed(verb).toLower();
  if (action != QLatin1String("open") && action != QLatin1String("play"))
    return refused(QStringLiteral("\"%1\" is not something that can be done with %2.").arg(trimmed(verb), path));
  const QFileInfo info(path);
  if (!info.exists()) return refused(QStringLiteral("%1 does not exist.").arg(path));
  if (!info.isFile()) return refused(QStringLiteral("%1 is not a file.").arg(path));
  if (info.isExecutable()) return refused(QStringLiteral("%1 is a program; programs are not opened.").arg(path));
  if (isLauncher(info)) return refused(QStringLiteral("%1 starts a program; program launchers are not opened.").arg(path));
  if (!desktop().openUrl(QUrl::fromLocalFile(info.canonicalFilePath())))
    return refused(QStringLiteral("No program is set up to open %1.").arg(path));
  return {true, QString()};
}

OpenOutcome openLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("mailto") && scheme != QLatin1String("http") &&
                         scheme != QLatin1String("https")))
    return refused(QStringLiteral("%1 is not an e-mail address or a web page.").arg(url.toString()));
  if (!desktop().openUrl(url)) return refused(QStringLiteral("Nothing is set up to open %1.").arg(url.toString()));
  return {true, QString()};
}

}  // namespace rt
