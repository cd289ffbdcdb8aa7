#pragma once
// Copying an album's identifying fields into its songs (the album form's Cascade button, the CDDB
// wizard).
namespace tvp {

// Asks whether the album in this thread's album buffer (saved or not) is a single-artist album or a
// compilation, then copies into every song of the album (all sides and tracks) its title, media and file
// number, and for a single-artist album also its artist and release date. All songs change in one
// transaction or none does: a failure rolls back and is reported. Nothing happens for album number 0,
// or when the question is cancelled. The song buffer is left on the last song read.
void CascadeAlbumChanges();

}  // namespace tvp
