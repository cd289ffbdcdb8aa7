#pragma once
// The album list of the Explorer interface style: every album, ordered by a clicked column (by album at
// first), changed through the album form, with the single-artist and compilation wizards, a label or the
// flap pages of the albums sharing the highlighted album's file number.
//
//   rt::Procedures::start("XploreAlbums");   // the frame, in the Explorer style
#include "catalogue/XploreBrowse.h"

namespace tvp {

const XploreList& XploreAlbumsList();

}  // namespace tvp
