#pragma once
// The tool window that loads a track list on the clipboard into an album: one made with the album
// wizard, or an existing one found by its file number or chosen in the album picker.
//
// Widgets: "AddAlbumWizard", "UseExistingAlbum", the file-number entry "ALB:FileNumber" with its
// look-up button "LookupFileNumber", "BrowseAlbumsSongs" and "Close". The album is the one in this
// thread's album buffer; the window keeps the Album and Tunavist tables open while it is open.
#include "foundation/OpenDataFile.h"
#include "runtime/ui/Window.h"

class QLineEdit;
class QPushButton;

namespace tvp {

class LoadFromClipboardWindow : public rt::Window {
  Q_OBJECT

 public:
  LoadFromClipboardWindow();

 private:
  void AddAlbumWizard();
  void UseExistingAlbum();
  void FileNumberAccepted();
  void LookupFileNumber();
  void BrowseAlbumsSongs();
  // Loads the clipboard into the album in the buffer, as it is stored, and blanks the file number.
  void LoadIntoAlbum();
  void notFound();

  QPushButton* button(const QString& name, const QString& text, int x, int y, int width, int height,
                      void (LoadFromClipboardWindow::*action)());

  TableUse tables_;
  QLineEdit* fileNumber_ = nullptr;
  QPushButton* useExisting_ = nullptr;
  QPushButton* lookup_ = nullptr;
};

void LoadFromClipboard(rt::Invocation how);

}  // namespace tvp
