#include "runtime/store/RegularFileVfs.h"

#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

#include "runtime/values/RegularFile.h"

namespace rt {
namespace {

// A statement's journal is kept in memory in one block of this size. Under the address sanitizer every block
// above 128 KiB is mapped, marked and unmapped on its own each time it is taken and given back: for 4 MiB that
// costs tens of milliseconds at every add of a record, hundreds of times what the add itself does. There the
// journal stays in memory up to 120 KiB, which still holds a record's pages; a statement that changes more
// spills to a temporary file sooner than in the usual build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kStatementJournalInMemory = 120 << 10;
#else
constexpr int kStatementJournalInMemory = 4 << 20;
#endif

thread_local QString refused;
thread_local int refusedWrite = 0;

sqlite3_vfs* base() {
  static sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
  return system;
}

// SQLite's own texts of a failed write do not say what the system said ("database or disk is full",
// "disk I/O error"); the system's calls that write are watched so that its error number can be told.
sqlite3_syscall_ptr systemWrite, systemPwrite, systemPwrite64, systemTruncate;

// The system's call, with its refusal noted.
template <sqlite3_syscall_ptr* System, class R, class... Args>
R watched(Args... args) {
  const R result = reinterpret_cast<R (*)(Args...)>(*System)(args...);
  if (result < 0 && errno != EINTR) refusedWrite = errno;
  return result;
}

template <sqlite3_syscall_ptr* System, class R, class... Args>
void watch(const char* name) {
  sqlite3_vfs* vfs = base();
  if (!vfs->xGetSystemCall || !vfs->xSetSystemCall) return;
  *System = vfs->xGetSystemCall(vfs, name);
  if (*System) vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(&watched<System, R, Args...>));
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
  // Set before SQLite starts, which the look for the system's own file system below does. A statement
  // inside a transaction that can fail halfway (an add or a change of a record: the damage count's triggers
  // call functions) keeps the pages it changes aside, to be taken back alone. A record's fifteen or so pages
  // stay in memory instead of being written to a temporary file at every add; only a statement that changes
  // many records spills there.
  sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory);
  static sqlite3_vfs checked = *base();
  checked.zName = "rt-regular-files";
  checked.pNext = nullptr;
  checked.xOpen = checkedOpen;
  watch<&systemWrite, ssize_t, int, const void*, size_t>("write");
  watch<&systemPwrite, ssize_t, int, const void*, size_t, off_t>("pwrite");
  watch<&systemPwrite64, ssize_t, int, const void*, size_t, off_t>("pwrite64");
  watch<&systemTruncate, int, int, off_t>("ftruncate");
  return sqlite3_vfs_register(&checked, 1) == SQLITE_OK;
}();

}  // namespace

int takeRefusedWrite() {
  Q_UNUSED(registered);
  return std::exchange(refusedWrite, 0);
}

QString takeRefusedFile() {
  Q_UNUSED(registered);
  QString f;
  f.swap(refused);
  return f;
}

}  // namespace rt
