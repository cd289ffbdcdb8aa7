/*
 * Wraps one SQLite connection, the statements prepared on it and its memory settings. Settings
 * apply to one attached file at a time, so `attach` and `readLong` share the `long_` flag to give
 * each file the right map in whichever order they are called. Most failures are not reported: a
 * failed `prepare` shows as a null statement and a failed `number` as -1.
 */
#include "RawDb.h"

namespace bench {
namespace {

constexpr qint64 kLongReadMap = qint64(1) << 30;
constexpr qint64 kLongWriteCacheKiB = qint64(1) << 20;

// A size of 0 turns memory mapping off for that file.
void pageMap(sqlite3* db, const QString& schema, qint64 bytes) {
  const QByteArray sql = "PRAGMA \"" + schema.toUtf8() + "\".mmap_size=" + QByteArray::number(bytes);
  sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

// The statement journals of the program's connections stay in memory up to 4 MiB, set before SQLite starts.
const bool statementJournalSet = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 << 20) == SQLITE_OK;

}  // namespace

void readSettings(sqlite3* db, const QString& schema) { pageMap(db, schema, 0); }

void longReadSettings(sqlite3* db, bool on) {
  // Every file but the temporary one, whose pages are the connection's own.
  for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
    if (i != 1) pageMap(db, QString::fromUtf8(schema), on ? kLongReadMap : 0);
}

void writeSettings(sqlite3* db, const QString& schema) {
  // A negative cache size counts KiB, not pages: 65536 KiB is 64 MiB. `writeLong` uses 1 GiB the
  // same way.
  const QByteArray sql = "PRAGMA \"" + schema.toUtf8() + "\".cache_size=-65536";
  sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

RawDb::RawDb(const QString& file) {
  Q_UNUSED(statementJournalSet);
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  readSettings(db, QStringLiteral("main"));
}

RawDb::~RawDb() {
  // Statements go first, as `sqlite3_close` refuses to close a connection that still has some.
  // Null entries from failed prepares do no harm to `sqlite3_finalize`.
  for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
  sqlite3_close(db);
}

sqlite3_stmt* RawDb::prepare(const QString& sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
  // The list owns the statement, so callers must not finalize it.
  statements.push_back(s);
  return s;
}

void RawDb::attach(const QString& file, const QString& schema) {
  // The file is bound as a value, but the schema becomes part of the SQL and must be a plain name.
  sqlite3_stmt* s = prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
  bindText(s, 1, file);
  sqlite3_step(s);
  pageMap(db, schema, long_ ? kLongReadMap : 0);
}

void RawDb::readLong() {
  long_ = true;
  longReadSettings(db, true);
}

void RawDb::writeLarge(const QString& schema) { writeSettings(db, schema); }

void RawDb::writeLong(const QString& schema) {
  const QByteArray sql = "PRAGMA \"" + schema.toUtf8() + "\".cache_size=-" + QByteArray::number(kLongWriteCacheKiB);
  sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

bool RawDb::exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Finalizes its own statement instead of adding it to the list. A NULL result reads as 0.
qint64 RawDb::number(const QString& sql) {
  sqlite3_stmt* s = nullptr;
  qint64 n = -1;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return n;
}

void bindText(sqlite3_stmt* s, int p, const QString& v) {
  const QByteArray u = v.toUtf8();
  // SQLite must take its own copy, because `u` is gone when this returns.
  sqlite3_bind_text(s, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// A NULL column gives an empty text.
QString textColumn(sqlite3_stmt* row, int i) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)), sqlite3_column_bytes(row, i));
}

}  // namespace bench
