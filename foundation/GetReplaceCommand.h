#pragma once
// The window "Replace...": which song field to change, the text to find in it and its replacement.
#include <QString>

namespace tvp {

// The end marker appended to the find text and the replacement, so that blanks the user typed at their
// end survive in the caller's fixed-width fields. Callers clip the returned text and drop its last
// character.
inline constexpr QChar ReplaceEndMarker = QLatin1Char('|');

// Shows the window on the caller's logical thread. On OK returns 1 and sets field to the chosen entry
// ("Artist", "Title" or "File Number"; blank when none was chosen), find and replacement to the typed
// texts followed by the end marker, each cut to its width. On Cancel or when the window is closed
// returns 0 and leaves the three texts as they were. The arguments come in the order the callers have
// always passed them.
int GetReplaceCommand(int fieldWidth, QString& field, int findWidth, QString& find, QString& replacement,
                      int replacementWidth);

}  // namespace tvp
