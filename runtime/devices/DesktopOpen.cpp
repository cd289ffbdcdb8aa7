/*
 * Turns a file name or a link into a request to the desktop, or into a refusal worded for the
 * user. openWithDesktop() resolves the name, then checks the verb, the file and its content in
 * that order, and the first failed check ends the call. openLink() looks only at the link itself.
 * Both end in openUrl() of the service that current() holds, which installDesktop() can replace.
 */
#include "runtime/devices/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>

#include "runtime/values/Paths.h"
#include "runtime/values/RegularFile.h"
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

// inherits() also accepts the named type itself and types derived from it.
bool isAny(const QMimeType& type, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (type.inherits(QLatin1String(n))) return true;
  return false;
}

bool inFamily(const QMimeType& type, const QString& family) {
  // allAncestors() leaves out the type itself, so its own name is tested first.
  if (type.name().startsWith(family)) return true;
  for (const QString& a : type.allAncestors())
    if (a.startsWith(family)) return true;
  return false;
}

// The type is read from the content alone: a program, a script or a launcher keeps its own type whatever
// it is called. Some sound formats live in containers that may also hold other media; such a container is
// a sound file when its name says so as well.
bool holds(const QFileInfo& info, FileKind kind) {
  QFile file;
  if (!RegularFile::open(file, info.filePath())) return false;
  const QMimeDatabase db;
  const QMimeType content = db.mimeTypeForData(&file);
  switch (kind) {
    case FileKind::Sound:
      // Content found to be video/mp4 passes when the file is called song.m4a, whose extension
      // maps to an audio type, and is refused as clip.mp4, which maps to a video type.
      return inFamily(content, QStringLiteral("audio/")) ||
             (isAny(content, {"application/ogg", "application/vnd.ms-asf", "video/mp4"}) &&
              inFamily(db.mimeTypeForFile(info, QMimeDatabase::MatchExtension), QStringLiteral("audio/")));
    case FileKind::Picture:
      return inFamily(content, QStringLiteral("image/"));
    case FileKind::HelpDocument:
      return isAny(content, {"text/html", "application/xhtml+xml", "application/pdf"});
  }
  // Reached only for a value outside the enumeration, which counts as no match.
  return false;
}

QString kindName(FileKind kind) {
  switch (kind) {
    case FileKind::Sound: return QStringLiteral("a sound file");
    case FileKind::Picture: return QStringLiteral("a picture");
    case FileKind::HelpDocument: return QStringLiteral("a help document");
  }
  return {};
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

OpenOutcome openWithDesktop(const QString& verb, const QString& fileName, FileKind kind) {
  const QString path = dataFilePath(fileName);
  if (path.isEmpty()) return refused(QStringLiteral("No file is named."));
  // Case and surrounding blanks do not matter for the match, so " Play " is taken as "play"; the
  // refusal quotes the verb in its own case.
  const QString action = trimmed(verb).toLower();
  if (action != QLatin1String("open") && action != QLatin1String("play"))
    return refused(QStringLiteral("\"%1\" is not something that can be done with %2.").arg(trimmed(verb), path));
  // QFileInfo follows symbolic links, so the checks below look at the link's target: a dangling
  // link does not exist, and a link to a directory is not a file.
  const QFileInfo info(path);
  if (!info.exists()) return refused(QStringLiteral("%1 does not exist.").arg(path));
  if (!info.isFile()) return refused(QStringLiteral("%1 is not a file.").arg(path));
  if (info.isExecutable()) return refused(QStringLiteral("%1 is a program; programs are not opened.").arg(path));
  if (!holds(info, kind)) return refused(QStringLiteral("%1 is not %2; only %2 is opened here.").arg(path, kindName(kind)));
  // The canonical path has symbolic links resolved, so the desktop is given the target that was
  // checked rather than the name of a link to it.
  if (!desktop().openUrl(QUrl::fromLocalFile(info.canonicalFilePath())))
    return refused(QStringLiteral("No program is set up to open %1.").arg(path));
  return {true, QString()};
}

OpenOutcome openLink(const QUrl& url) {
  // A link without a scheme gives an empty string here and is refused like an unknown scheme.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("mailto") && scheme != QLatin1String("http") &&
                         scheme != QLatin1String("https")))
    return refused(QStringLiteral("%1 is not an e-mail address or a web page.").arg(url.toString()));
  if (!desktop().openUrl(url)) return refused(QStringLiteral("Nothing is set up to open %1.").arg(url.toString()));
  return {true, QString()};
}

}  // namespace rt
