#pragma once
// What a caller leaves for the forms, wizards and disc routines it calls on its logical thread: the side
// (or disc number) of the album's songs being worked on, the instance number that keeps one add wizard's
// scratch track rows apart from another's, how the song form is to treat the song it is given, and what
// the song form last ended with. Each logical thread has its own set; a started procedure begins with all
// of them 0 or blank.
#include <QString>
#include <QtGlobal>

namespace tvp {

// GLO:Side
quint8& GLOSide();
qint32& ThreadInstance();

// SongAlbumContext: the song form's caller sets it before every call.
enum SongContext : quint8 {
  FreeSong = 0,          // a song of no album the caller shows
  AlbumSong = 1,         // a song of the album in the album buffer: album and media fixed, album defaults
  SingleArtistSong = 2,  // as AlbumSong, the artist fixed to the album's
  CompilationSong = 3,   // as AlbumSong, the artist free
};
quint8& SongAlbumContext();

// SongFormResult (20 characters): blank while the song form is open, "OK" once it has stored the song,
// "Cancel" when it was cancelled; loops that edit every song of an album go on while it is "OK".
QString& SongFormResult();

}  // namespace tvp
