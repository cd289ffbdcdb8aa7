#pragma once
// What the two sound-file tools share: the files they work on, the song of an album's track, and the
// "Path to files:" row with its folder button.
#include <QString>
#include <QStringList>

#include "foundation/OpenDataFile.h"
#include "runtime/ui/Window.h"

class QLineEdit;

namespace tvp {

// The regular files directly in the directory, by name character by character; symbolic links and
// subdirectories are left out.
QStringList SoundDirectoryListing(const QString& directory);

// The song of the album in ALB() with this track, on side 0, 1, 2 or 3 (the first found), into TUN(); none
// for a track that no track number holds.
bool FindAlbumTrack(int track);

// True when the directory exists; otherwise the user is told so.
bool SoundDirectoryExists(const QString& directory);

// A tool window over a directory of sound files (240 by 96 dialog units): its place kept under its
// procedure's name, the Album and Tunavist tables open while it is open, and below its own controls
// "Path to files:" with a 255-character entry "Path" and the folder button "ChooseFolder", "OK", which runs
// it, and "Cancel".
class SoundFileToolWindow : public rt::Window {
 public:
  SoundFileToolWindow(const QString& procedure, const QString& caption);

 protected:
  // Called after the window's own controls are made, so that the focus goes through them first.
  void placePathAndButtons();
  virtual void runTool() = 0;

  QLineEdit* path_ = nullptr;

 private:
  TableUse tables_;
};

}  // namespace tvp
