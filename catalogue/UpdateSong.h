#pragma once
// The song form: adds (RequestCode 1), changes (2), deletes (3) or copies (4: an add filled from the song
// in the buffer) the song in this logical thread's song buffer, and returns ResponseCode (1 completed,
// 2 cancelled). A caller showing an album leaves it in the album buffer and sets SongAlbumContext and
// GLO:Side first; every other caller sets SongAlbumContext to FreeSong (UpdateFreeSong does).
//
// A plain add of a free song may go to an add wizard instead, as the AddMode setting says ("Ask Each
// Time" asks through SelectAddMode); the form then ends cancelled without opening. Only wizards the
// program holds are offered.
#include <QString>

namespace tvp {

int UpdateSong();

// The add-mode question: "Compilation", "Single Artist" or "Normal", whichever is chosen when the window
// closes. ResponseCode is 2 afterwards.
QString SelectAddMode();

}  // namespace tvp
