#pragma once
// Texts built from songs and artists for lists, reports, labels and the CDDB submission.
#include <QString>

namespace tvp {

// An artist written surname first ("Smith, Anna") in reading order ("Anna Smith"). When " with " or
// " and " (in any letter case) follows the comma, only the names before it are turned and the rest kept
// at the end: "Smith, Anna with The Band" gives "Anna Smith with The Band". A name without a comma comes
// back unchanged.
QString FormatArtistName(const QString& name);

// The forms' swap of a name's order: surname, comma, given names becomes reading order, and reading order
// becomes surname, comma, given names (the first word goes last). A name of one word stays as it is.
QString SwapNameOrder(const QString& name);

// The title of the song in this thread's song buffer as lists and reports show it: the title, " (Skips)"
// when TUN:Skips is set, and the mix in parentheses. A title holding "(Skips)" sets TUN:Skips in the
// buffer (not in the table). The text is also left in SongTitleDisplay.
QString MakeSongTitleDisplay();

// The display title MakeSongTitleDisplay last built on this logical thread (255 characters).
QString& SongTitleDisplay();

}  // namespace tvp
