#pragma once
// What the song lists share: the fields they offer the query wizard, the title that counts the songs, the
// drag of a song, and the call of the song form for a song of no album.
#include <QString>
#include <map>
#include <vector>

#include "foundation/PageLoadedBrowse.h"

namespace tvp {

// A field the query wizard offers. The storage length and the data kind (text or number) come from the
// field's declaration.
struct QueryFieldEntry {
  const char* label;
  const char* field;    // as bound: "TUN:Artist"
  const char* picture;
  int entry = 1;        // 1 entry, 2 check box, 3 drop list
  const char* options = "";  // the check box's caption or the drop list's choices
};

// The song lists' query fields under the table word SongsQueryWord: the song's album, its category, its
// medium and the song itself; and what the user calls those tables where two fields share a label.
const std::vector<QueryFieldEntry>& SongQueryFields();
const std::map<QString, QString>& SongQueryTables();
inline const QString SongsQueryWord = QStringLiteral("SONGS");

// The field list text the query wizard reads.
QString QueryFieldListText(const std::vector<QueryFieldEntry>& fields);

// A sort tab of the song lists: an incremental locator on `locator`, which also carries the thumb: a table
// of that key length (0: a numeric table), or no table when thumbTable is off.
struct SongTab {
  const char* tab;
  const char* key;
  const char* locator;
  int thumbLength;
  int thumbFlags;
  bool thumbTable = true;
};
BrowseSort SongSort(const SongTab& t);
// The tab shows the songs of the category in the Categories buffer.
void RangeByCategory(BrowseSort& sort);

// The songs of the album in the Album buffer by side and track, the step locator on the side. `list` names
// the list's range variable ("BRW9" gives BRW9::Sort1:Reset:ALB:AlbumID).
BrowseSort SongsOfAlbumSort(const QString& list);

// The songs a list of the whole table can show: every one but those found damaged; -1 on error.
qint64 ListedSongs();
// The lead followed by that number and " entries": "Songs - 1234 entries".
QString SongCountTitle(const QString& lead);

// A song is dragged under this id and hands over its TUN:ID as text.
inline const QString SongsDragId = QStringLiteral("Songs");
QString SongDragText();

// Calls the song form on this logical thread for the song in the song buffer with the request, the song
// taken as one of no album (the form's context may have been left by an album form called meanwhile).
// Returns ResponseCode.
int UpdateFreeSong(int request);

}  // namespace tvp
