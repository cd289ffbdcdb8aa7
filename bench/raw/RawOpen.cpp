/*
 * Opens a songs file, fetches one row and closes it again, reporting whether every step worked.
 */
#include "RawOpen.h"

#include <QString>
#include <sqlite3.h>

#include "RawDb.h"

namespace bench {

bool rawOpenSongs(const QByteArray& file) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
  readSettings(db, QStringLiteral("main"));
  sqlite3_stmt* s = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "SELECT * FROM records LIMIT 1", -1, &s, nullptr) == SQLITE_OK;
  // A row is required, so an empty table gives false too.
  ok = ok && sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  sqlite3_close_v2(db);
  return ok;
}

}  // namespace bench
