/*
 * Finds a picture by trying two file locations and then the built-in SVG drawings, taking the
 * first that loads; an unreadable file counts as missing.
 */
#include "foundation/ProgramPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include "runtime/ui/PictureFile.h"
#include "runtime/values/Paths.h"

namespace tvp {
namespace {

// Drawn at the screen's pixel ratio so that they stay sharp on dense screens.
QPixmap ownPicture(const QString& name) {
  // Resource paths are case-sensitive, so "OK.ICO" is looked up as "ok.ico".
  const QString resource = QStringLiteral(":/pictures/") + name.toLower();
  if (name.isEmpty() || !QFileInfo::exists(resource)) return {};
  QSvgRenderer svg(resource);
  if (!svg.isValid()) return {};
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  // A 32 by 32 drawing at ratio 2 gets 64 by 64 pixels, yet still displays at 32 by 32 once the
  // ratio is set below.
  QPixmap pixmap(svg.defaultSize() * ratio);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    svg.render(&painter);
  }
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace

QPixmap ProgramPicture(const QString& file) {
  const QString name = rt::Paths::normalise(file);
  for (const QString& path : {rt::Paths::dataFile(file), QDir(QCoreApplication::applicationDirPath()).filePath(name)})
    if (const QImage image = rt::loadPicture(path); !image.isNull()) return QPixmap::fromImage(image);
  return ownPicture(QFileInfo(name).fileName());
}

}  // namespace tvp
