#pragma once
// The tool window that renames sound files named by file number and track number ("0123-07.WAV") after
// the song they hold ("Artist - Title.WAV"), found through the album of that file number.
//
// The window (see SoundFileToolWindow) stays open for another run.
#include "disc/SoundFileTools.h"

namespace tvp {

// A song's artist and title as a file name: the characters a file name cannot hold are written out.
QString EscapeSoundFileName(const QString& name);

// Renames the matching files of the directory; returns how many were renamed. The files that failed are
// reported when it is done, a message that came for many of them once.
int RenameSoundFiles(const QString& directory);

class RenameWAVMP3FilesWindow : public SoundFileToolWindow {
 public:
  RenameWAVMP3FilesWindow();

 private:
  void runTool() override;
};

void RenameWAVMP3Files(rt::Invocation how);

}  // namespace tvp
