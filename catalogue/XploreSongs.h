#pragma once
// The song list of the Explorer interface style: every song with its category, ordered by a clicked
// column (by artist at first), searched through the query wizard, changed through the song form, with
// import, export, the frame's Reports menu and songs dragged out by their TUN:ID.
//
//   rt::Procedures::start("XploreSongs");   // the frame, in the Explorer style
#include "catalogue/XploreBrowse.h"

namespace tvp {

const XploreList& XploreSongsList();

}  // namespace tvp
