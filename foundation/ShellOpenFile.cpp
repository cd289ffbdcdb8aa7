#include "foundation/ShellOpenFile.h"

#include "runtime/values/Text.h"

namespace tvp {

rt::OpenOutcome ShellOpenFile(const QString& verb, const QString& fileName, bool alwaysOpen) {
  constexpr int kFileNameWidth = 255;
  return rt::openWithDesktop(alwaysOpen ? QStringLiteral("open") : verb, rt::cut(rt::clip(fileName), kFileNameWidth));
}

}  // namespace tvp
