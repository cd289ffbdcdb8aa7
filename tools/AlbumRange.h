#pragma once
// The range of album file numbers that the jobs deleting or transferring albums work on: the process-wide
// StartingFileNumber and EndingFileNumber, compared as text in capitals, both bounds included (so "2" to
// "3" takes in "25" but not "10"; a blank start takes in the albums without file number). Their windows
// edit the two texts directly, so each window opens with the range last used anywhere in the program.
#include <QString>

#include "catalogue/FileNumberRange.h"
#include "runtime/store/Table.h"
#include "tools/ProgressProcess.h"

namespace tvp {

// A progress process over the albums of an album table (Album or ImportAlbums) in the range, in the
// order of its file-number key, counted against an assumed 1000 albums, 25 to a batch.
ProgressProcess::Settings AlbumRangeSettings(const QString& procedure, rt::Table& albums, const QString& message,
                                             std::vector<rt::Table*> tables);

}  // namespace tvp
