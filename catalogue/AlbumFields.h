#pragma once
// What the standard album lists share about albums: the fields a user may query them by, the five orders
// their tabs offer (Album, Artist, File #, Category, Cat/Art; the last two limited to the category in the
// category buffer through BRW1::Sort3:Reset:CAT:CategoryID and BRW1::Sort4:Reset:CAT:CategoryID), and the
// values a row of albums keeps.
#include <QString>

#include "foundation/PageLoadedBrowse.h"

namespace tvp {

// A list of albums through the album form, with the five tabs, the shared AlbumTab and the list format
// under "Browse:1" in the procedure's section. A row shows Artist, Album, Media, File Number, Released,
// [Category,] XCCD. `joined` adds the category (its column and the joined Categories record), the query
// wizard ("ALBUMS") and the "&Add" button.
BrowseDefinition AlbumListDefinition(const QString& procedure, bool joined);

// The albums a list shows: one with neither title nor artist (a wizard's new album before it is saved) is
// not counted, nor one found damaged.
qint64 ListedAlbums();
// "Albums - " + the number of albums listed + " entries".
QString AlbumsTitle();

}  // namespace tvp
