#include "foundation/ProgramPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "runtime/values/Paths.h"

namespace tvp {

QPixmap ProgramPicture(const QString& file) {
  QString path = rt::Paths::dataFile(file);
  if (!QFileInfo(path).isFile())
    path = QDir(QCoreApplication::applicationDirPath()).filePath(rt::Paths::normalise(file));
  return QPixmap(path);
}

}  // namespace tvp
