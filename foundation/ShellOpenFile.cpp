/*
 * Plays sound files or hands them to the desktop. ShellOpenFile reports only through its outcome,
 * and the two functions after it turn a failure into a message box.
 */
#include "foundation/ShellOpenFile.h"

#include "runtime/devices/Sound.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

rt::OpenOutcome ShellOpenFile(const QString& verb, const QString& fileName, bool alwaysOpen) {
  constexpr int kFileNameWidth = 255;
  return rt::openWithDesktop(alwaysOpen ? QStringLiteral("open") : verb, rt::cut(rt::clip(fileName), kFileNameWidth),
                           rt::FileKind::Sound);
}

void PlaySoundFileOrTell(const QString& fileName) {
  if (!rt::playWave(fileName))
    rt::messageBox(QStringLiteral("Error"), QStringLiteral("Could not play ") + fileName + QLatin1Char('.'));
}

void OpenSoundFileOrTell(const QString& verb, const QString& fileName) {
  // alwaysOpen keeps its default of false, so the caller's verb is the one passed on.
  const rt::OpenOutcome outcome = ShellOpenFile(verb, fileName);
  if (!outcome.opened) rt::messageBox(QStringLiteral("Error"), outcome.reason, rt::Icon::Exclamation);
}

}  // namespace tvp
