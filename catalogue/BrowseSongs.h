#pragma once
// The song list of the standard interface style: eight sort tabs, songs of one medium or one category,
// the query wizard, the song form for adding, copying, changing and deleting songs, the album form of the
// selected song, the song reports, import and export, and songs dragged out by their TUN:ID.
#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

BrowseDefinition BrowseSongsDefinition();
// The medium last chosen with Select Media in this run of the program; blank when none was.
QString& ChosenSongListMedium();
// The category last chosen with Select Category in this run of the program; 0 when none was.
qint32& ChosenSongListCategory();
int BrowseSongs(rt::Invocation how = rt::Invocation::Started);

}  // namespace tvp
