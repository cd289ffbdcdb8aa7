#pragma once
// The tool window that makes the sound files of a directory into songs of an album: the track from the
// file's place in the listing (or from "#nn" at the start of its name), the artist and title from its name.
//
// Widgets besides those of SoundFileToolWindow: the file-number entry "ALB:FileNumber" with its look-up
// button "LookupFileNumber". The album is the one the file number names or the picker chose.
#include "disc/SoundFileTools.h"

namespace tvp {

// Adds or updates a song of the album in ALB() for every WAV or MP3 file of the directory whose name holds
// a hyphen; returns how many were written. The files that could not be written are reported when it is
// done, a message that came for many of them once.
int LoadSongsFromDirectory(const QString& directory);

class LoadFromDirectoryWindow : public SoundFileToolWindow {
 public:
  LoadFromDirectoryWindow();

 private:
  void lookupFileNumber();
  void runTool() override;

  QLineEdit* fileNumber_ = nullptr;
  bool canPick_ = false;
};

void LoadFromDirectory(rt::Invocation how);

}  // namespace tvp
