#pragma once
// The range of album file numbers that the jobs deleting or transferring albums work on: the process-wide
// StartingFileNumber and EndingFileNumber, compared as text in capitals, both bounds included (so "2" to
// "3" takes in "25" but not "10"; a blank start takes in the albums without file number). Their windows
// edit the two texts directly, so each window opens with the range last used anywhere in the program.
#include <QString>

#include "runtime/store/Table.h"
#include "runtime/ui/Window.h"
#include "tools/ProgressProcess.h"

class QLineEdit;

namespace tvp {

// A progress process over the albums of an album table (Album or ImportAlbums) in the range, in the
// order of its file-number key, counted against an assumed 1000 albums, 25 to a batch.
ProgressProcess::Settings AlbumRangeSettings(const QString& procedure, rt::Table& albums, const QString& message,
                                             std::vector<rt::Table*> tables);

// The prompts "&Starting File Number:" and "&Ending File Number:" with their entries on the two texts and
// a look-up button beside each (the album picker; a chosen album's file number goes into the entry), placed
// in the window from row y on.
class AlbumRangeEntries {
 public:
  AlbumRangeEntries(rt::Window& window, int y);

  QLineEdit* starting() const { return starting_; }
  QLineEdit* ending() const { return ending_; }

 private:
  QLineEdit* entry(rt::Window& window, const QString& name, const QString& prompt, QString& (*global)(), int y);

  QLineEdit* starting_;
  QLineEdit* ending_;
};

}  // namespace tvp
