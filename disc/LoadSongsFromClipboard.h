#pragma once
// A track list on the clipboard into the songs of the album in this thread's album record buffer: one
// track per line, typically a list of sound-file names such as "01-Artist - Title.wav". Line n becomes
// track n; the artist and title are cleaned and capitalised, a playing time written in the line
// ("Title 3:05") is taken over, and songs the album already has are updated in place.

namespace tvp {

// The album in ALB() must be stored (its AlbumID final). Ends with a message: "Status" with the number
// of songs written, or "Error" when the clipboard holds no list of at least two lines, in which case
// nothing is written. All writes are one transaction: when it cannot be stored, no song changes. On
// return the song buffer holds the song of line 1. Callers refresh their own song lists.
void LoadSongsFromClipboard();

}  // namespace tvp
