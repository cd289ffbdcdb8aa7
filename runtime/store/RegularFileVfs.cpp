#include "runtime/store/RegularFileVfs.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "runtime/values/RegularFile.h"

namespace rt {
namespace {

thread_local QString refused;

sqlite3_vfs* base() {
  static sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
  return system;
}

bool regularOrNone(const QString& path) {
  if (!QFileInfo::exists(path) || !RegularFile::path(path).isEmpty()) return true;
  refused = path;
  return false;
}

int checkedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  // Temporary files have no name.
  if (name) {
    const QString path = QString::fromUtf8(name);
    bool ok = regularOrNone(path);
    if (flags & SQLITE_OPEN_MAIN_DB)
      for (const char* beside : {"-journal", "-wal", "-shm"}) ok = ok && regularOrNone(path + QLatin1String(beside));
    if (flags & SQLITE_OPEN_WAL) ok = ok && regularOrNone(path.chopped(4) + QStringLiteral("-shm"));
    if (!ok) {
      file->pMethods = nullptr;
      return SQLITE_CANTOPEN;
    }
  }
  return base()->xOpen(base(), name, file, flags, outFlags);
}

// Everything but the open is the system's own (its methods find what they need in its app data, which the
// copy shares).
const bool registered = [] {
  static sqlite3_vfs checked = *base();
  checked.zName = "rt-regular-files";
  checked.pNext = nullptr;
  checked.xOpen = checkedOpen;
  return sqlite3_vfs_register(&checked, 1) == SQLITE_OK;
}();

}  // namespace

QString takeRefusedFile() {
  Q_UNUSED(registered);
  QString f;
  f.swap(refused);
  return f;
}

}  // namespace rt
