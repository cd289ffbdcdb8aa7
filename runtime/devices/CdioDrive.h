#pragma once
// CD drives through libcdio: the machine's drives, and disc images (CUE/BIN, cdrdao TOC) that stand in
// for a drive holding that disc, so that a catalogue can be tried without a drive. An image has no sound
// of its own: its audio play moves on with the clock.
#include <QString>
#include <memory>

#include "runtime/devices/CdDrive.h"

namespace rt {

// The drive a name stands for: blank for the system's default drive; a name ending in ".cue" or ".toc"
// for a disc image (relative names are taken from the data directory); anything else is a drive's
// device path. Null when it cannot be opened.
std::shared_ptr<CdDrive> openCdDrive(const QString& name);

}  // namespace rt
