#pragma once
// The track list of one album as plain text on the clipboard: a heading with the album's artist and
// title, then each song with its side, track, title (and artist, where it is not the album's) and time,
// one song a line or all on one line.
//
//   tvp::PutSongsOnClipboard(how);     // the window: choose an album by its file number, then OK
#include <QString>

#include "foundation/Tables.h"
#include "runtime/ui/Window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tvp {

// The text for an album (at most 16234 characters) and the number of its songs listed.
QString SongListText(const AlbumRecord& album, bool lineBreaks, int* count = nullptr);

class PutSongsOnClipboardWindow : public rt::Window {
  Q_OBJECT

 public:
  PutSongsOnClipboardWindow();
  ~PutSongsOnClipboardWindow() override;

  void done(int result) override;

 private:
  // The album of the typed file number, or the one chosen in the album picker; false when none.
  bool lookUp();
  bool pick();
  void put();

  QCheckBox* lineBreaks_;
  QLineEdit* fileNumber_;
  QPushButton* lookup_;
  AlbumRecord album_;
  bool haveAlbum_ = false;
  bool released_ = false;
};

void PutSongsOnClipboard(rt::Invocation how = rt::Invocation::Started);

}  // namespace tvp
