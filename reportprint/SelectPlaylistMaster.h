#pragma once
// The playlist picker "Select a Playlist": the playlists by description. On completion the PlaylistMaster
// buffer holds the chosen playlist's identifier, description and last edit date (its notes stay as they
// were); otherwise the buffer is put back as it was.
#include "foundation/Tables.h"
#include "runtime/ui/Window.h"

class QPushButton;

namespace rp {

class PickerList;

class SelectPlaylistMasterWindow : public rt::Window {
  Q_OBJECT

 public:
  SelectPlaylistMasterWindow();
  ~SelectPlaylistMasterWindow() override;

 private:
  void select();

  tvp::PlaylistMasterRecord before_;
  PickerList* list_;
  QPushButton* select_;
  bool tablesOpened_ = false;
};

void SelectPlaylistMaster();

}  // namespace rp
