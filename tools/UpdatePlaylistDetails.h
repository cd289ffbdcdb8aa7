#pragma once
// The entry form: adds (RequestCode 1; the entry in this thread's PLA buffer cleared but for its
// PLA:PlaylistID), changes (2) or deletes (3) one entry of a playlist, and answers ResponseCode (1 completed,
// 2 cancelled). A new entry is stored at once after the playlist's last place; Cancel takes it away again.
// The song of the entry is chosen through the song picker by file number; an entry may stay without one,
// but only when the user says so at OK.
//
// Widgets: "PLA:PlaylistNotes", "SelectSong", "TUN:Artist" and "TUN:Title" (read only), "OK", "Cancel".
#include "foundation/RecordForm.h"
#include "foundation/RecordFormWindow.h"
#include "foundation/OpenDataFile.h"

namespace tvp {

FormDefinition UpdatePlaylistDetailsDefinition();

class PlaylistEntryForm : public RecordForm {
  Q_OBJECT
 public:
  explicit PlaylistEntryForm(int request, QObject* parent = nullptr);

  // Reads the entry's song into the song buffer (cleared, memos too, when there is none).
  void showSong();
  // Select Song: the picker's choice becomes the entry's song.
  void SelectSong();
  // True while the picker is open: the song buffer then holds the picker's rows, not the entry's song.
  bool picking() const { return picking_; }

 protected:
  // A new entry goes after the last of its playlist.
  // An entry without a song is stored only when the user agrees.
  bool beforeSave() override;

 private:
  TableUse songs_;
  bool picking_ = false;
};

int UpdatePlaylistDetails();

}  // namespace tvp
