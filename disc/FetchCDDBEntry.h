#pragma once
// The disc lookup hand-over: the inserted disc is read into the album in this thread's album record
// buffer, the disc-lookup program CDLookup asks a CDDB server for it, and the entry it found is taken
// from its log into the album buffer and the album's songs on side GLO:Side.
//
// The two programs talk only through two files in the data directory: ".\CDLOOKUP.INI" (the query line
// and the automatic-mode flag going out, the CDDB category of the match coming back) and the log
// "CDDB_LOG.TXT", in which CDLookup writes every line it sends and receives, the xmcd lines of the entry
// among them.
#include <QString>

namespace tvp {

inline const QString kLookupLogFile = QStringLiteral("CDDB_LOG.TXT");

// Starts a program given as its name followed by its arguments, separated by blanks (no shell reads the
// line); with wait set, returns when it has ended, the caller's window meanwhile painting but taking no
// input. When the program cannot be started the user is told, with whatHappensInstead on a line of its
// own when given, and the result is false.
bool RunAndWait(const QString& commandLine, bool wait, const QString& whatHappensInstead = {});

// Reads the disc, runs CDLookup and fills the album buffer (artist, title, notes, category) and the
// album's songs (titles, artists, notes) from the entry it found, the names in capitalised words. The
// album record itself is not written: the caller saves it. The caller has Tunavist and Categories open.
// When CDLookup ends without writing its result, or its lookup failed, the user is told why and nothing
// of the lookup is taken.
void FetchCDDBEntry();

}  // namespace tvp
