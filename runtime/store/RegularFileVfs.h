#pragma once
// SQLite opens more than the data file: the journal beside it ("-journal"), a write-ahead log and its index
// ("-wal", "-shm") when one lies there, and the super-journal a journal names. A pipe under such a name
// would hold the program in the open (SQLite opens a journal it finds inside the first read), and a device
// is no journal, so every file SQLite opens goes through this check first: a name that leads to something
// other than a regular file (or to nothing yet) is not opened, and the open fails with SQLITE_CANTOPEN.
// Opening a data file also checks the three files beside it. The check is the process's default way of
// opening files in SQLite from the start. Its writes are watched too, so that a refused one can be told in
// the system's words.
#include <QString>

namespace rt {

// The system's error number of this thread's last write (or truncation) that the system refused, taken;
// 0 when none.
int takeRefusedWrite();

// The file the last refused open of this thread named, taken (so that it is told once); empty when none.
QString takeRefusedFile();

}  // namespace rt
