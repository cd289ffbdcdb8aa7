#pragma once
// Another program writing a songs file with SQL of its own, as a user's script does: the sqlite3 shell, with
// none of the program's settings, inserting songs in one transaction, a statement each (as a script of INSERTs
// does, each statement compiled anew with the triggers it fires) or all in one statement (compiled once, as an
// import or a prepared statement run again). Plain SQLite and Qt alone.
#include <QString>

namespace bench {

// The sqlite3 shell on the path; empty when there is none.
QString sqliteShell();
// A script for the shell that inserts that many songs, numbered from 1, in one transaction: their number,
// artist and title, with the key texts in capitals beside them as the program keeps them; a statement each, or
// one for all. Made once per size and form in the directory.
QString otherWriterScript(const QString& dir, int rows, bool oneStatement);
// Runs the script on the file through the shell; false when the shell did not run it whole.
bool runShell(const QString& shell, const QString& file, const QString& script);
// Takes every trigger out of the file: the same file as a program that keeps no count would make it.
bool dropTriggers(const QString& file);
// The songs the file holds, and the number of them the file keeps in its table list (-1 when it keeps none).
qint64 rowsIn(const QString& file);
qint64 keptCount(const QString& file);

}  // namespace bench
