#pragma once
// Playing or opening a song's or album's sound file with the program the desktop associates with it.
#include <QString>

#include "runtime/devices/DesktopOpen.h"

namespace tvp {

// Hands the file (clipped, at most 255 characters) to the desktop with the verb, or with "open" when
// alwaysOpen is set; "play" opens as "open" does. Only an existing regular file that is not executable and
// whose content is sound is opened. Nothing is shown when the file is not opened, as when the desktop has
// no program for it; the outcome tells the caller what happened.
rt::OpenOutcome ShellOpenFile(const QString& verb, const QString& fileName, bool alwaysOpen = false);

// The song and album forms' sound-file buttons: play the file here, or hand it to the desktop with the
// verb, and tell the user in an "Error" message when that could not be done.
void PlaySoundFileOrTell(const QString& fileName);
void OpenSoundFileOrTell(const QString& verb, const QString& fileName);

}  // namespace tvp
