#pragma once
// The tool window that renames sound files named by file number and track number ("0123-07.WAV") after
// the song they hold ("Artist - Title.WAV"), found through the album of that file number.
//
// Widgets: the path entry "Path" with its folder button "ChooseFolder", "OK" and "Cancel". The window keeps
// the Album and Tunavist tables open while it is open and stays open for another run.
#include "foundation/OpenDataFile.h"
#include "runtime/ui/Window.h"

class QLineEdit;

namespace tvp {

// A song's artist and title as a file name: the characters a file name cannot hold are written out.
QString EscapeSoundFileName(const QString& name);

// Renames the matching files of the directory, reporting each file that fails; returns how many were renamed.
int RenameSoundFiles(const QString& directory);

class RenameWAVMP3FilesWindow : public rt::Window {
  Q_OBJECT

 public:
  RenameWAVMP3FilesWindow();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void chooseFolder();
  void rename();

  TableUse tables_;
  QLineEdit* path_ = nullptr;
  bool shown_ = false;
};

void RenameWAVMP3Files(rt::Invocation how);

}  // namespace tvp
