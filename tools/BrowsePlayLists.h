#pragma once
// The list of playlists, from which every playlist function is reached: the playlist form (Add, Change,
// Delete), the playlist print (Print), the chart print (Top 40), and in the popup the report-wizard print
// (while it is there) and playlist generation.
//
//   rt::Procedures::start("BrowsePlayLists");   // the frame's playlist commands
#include "catalogue/BrowseAlbums.h"
#include "foundation/BrowseWindow.h"

namespace tvp {

// `list` gives the list the definition is made for.
BrowseDefinition BrowsePlayListsDefinition(const ListAccess& list);

class BrowsePlayListsWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit BrowsePlayListsWindow(QWidget* parent = nullptr);
};

}  // namespace tvp
