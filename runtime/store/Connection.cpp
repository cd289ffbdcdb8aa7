#include "runtime/store/Connection.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "runtime/store/Error.h"
#include "runtime/store/RegularFileVfs.h"
#include "runtime/store/Transaction.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {

// The text is clipped before it is folded. The result is handed over with SQLITE_TRANSIENT,
// because the buffer dies on return and SQLite must take its own copy.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                      sqlite3_value_bytes(argv[0]));
  const QByteArray u = fold(clip(s)).toUtf8();
  sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// What a STRING(width) keeps of a text, counted as the records count it.
void cutFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                      sqlite3_value_bytes(argv[0]));
  // Cuts to the width in the second argument first and clips what remains.
  const QByteArray u = clip(cut(s, sqlite3_value_int(argv[1]))).toUtf8();
  sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Works on the low byte, since extended codes carry their detail above it: SQLITE_IOERR_WRITE is
// 778, and 778 & 0xff is 10, SQLITE_IOERR. Codes without a store error of their own end as a
// driver error that keeps the full code.
bool mapError(int rc, sqlite3* db, const QString& file) {
  const int primary = rc & 0xff;
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return fail(err::Locked, file);
    case SQLITE_NOTADB: return fail(err::InvalidFile, file);
    // Same error code as for a file that is no database; only the damaged flag tells the two
    // apart. It is added to the error fail() has just set, so the rest of that error is kept.
    case SQLITE_CORRUPT: {
      fail(err::InvalidFile, file);
      StoreError e = lastError();
      e.damaged = true;
      setError(e);
      return false;
    }
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return fail(err::AccessDenied, file);
    case SQLITE_CANTOPEN: {
      // Without a refused file the cause is something else, and the code falls through to the
      // driver error below.
      const QString refused = takeRefusedFile();
      if (refused.isEmpty()) break;
      setError(StoreError{err::InvalidFile,
                          errorText(err::InvalidFile) + QStringLiteral(": ") + QFileInfo(refused).fileName() +
                              QStringLiteral(" is not a regular file"),
                          {}, {}, refused, {}});
      return false;
    }
    default: break;
  }
  QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  // SQLite's text leaves out what the system said. A full database is a full disk here (the files have no
  // size limit of their own).
  int system = primary == SQLITE_FULL || primary == SQLITE_IOERR ? takeRefusedWrite() : 0;
  if (system == 0 && primary == SQLITE_FULL) system = ENOSPC;
  // Asked last, and only for I/O errors: a reason kept from the refused write itself comes first.
  if (system == 0 && primary == SQLITE_IOERR && db) system = sqlite3_system_errno(db);
  if (system != 0) msg += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(system));
  return failDriver(QString::number(rc), msg, file);
}

// Counts from its own construction, so now() is not negative and a deadline ahead of it can't be
// mistaken for -1, which means no deadline.
class RealClock : public WaitClock {
 public:
  RealClock() { started_.start(); }
  qint64 now() override { return started_.elapsed(); }
  void sleep(int ms) override { QThread::msleep(ulong(ms)); }

 private:
  QElapsedTimer started_;
};

// Returns the pointer by reference so that use() can replace it. The local statics are built on
// the first call, which avoids depending on the order of static initialization.
WaitClock*& clockInUse() {
  static RealClock real;
  static WaitClock* inUse = &real;
  return inUse;
}

}  // namespace

WaitClock& WaitClock::current() { return *clockInUse(); }

void WaitClock::use(WaitClock* clock) {
  // Set on the first call of use(), before anything has been replaced, so it holds the real clock.
  // The clock passed in is not owned and must live until another takes its place.
  static WaitClock* const real = clockInUse();
  clockInUse() = clock ? clock : real;
}

// Doubles inner quotes, so a"b becomes "a""b" and the name cannot end the identifier early.
QString quoted(const QString& name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// files_ is filled from path_, not from the parameter, which has been moved from by then. The busy
// handler keeps this pointer, so the object must stay at its address.
Connection::Connection(sqlite3* db, QString path) : db_(db), path_(std::move(path)), files_{path_} {
  sqlite3_busy_handler(db_, &Connection::onBusy, this);
  sqlite3_extended_result_codes(db_, 1);
  // SQLITE_DETERMINISTIC lets SQLite reuse results and allow the function in indexes, so equal
  // arguments must give equal results.
  sqlite3_create_function(db_, "rt_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction, nullptr,
                          nullptr);
  sqlite3_create_function(db_, "rt_cut", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, cutFunction, nullptr,
                          nullptr);
}

Connection::~Connection() {
  for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
  // Comes after the cached statements are finalized. close_v2 also accepts a connection with
  // statements left and frees it when the last of them is finalized.
  sqlite3_close_v2(db_);
}

std::unique_ptr<Connection> Connection::open(const QString& path, Mode mode) {
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one at the
  // same time.
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  // Checked ahead of SQLite, whose SQLITE_CANTOPEN would not tell a missing file from other
  // causes.
  if (mode != Mode::Create && !QFileInfo::exists(path)) {
    fail(err::NotFound, path);
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    mapError(rc, db, path);
    // SQLite usually hands out a handle even when opening fails. mapError reads its message first,
    // then it is closed.
    sqlite3_close_v2(db);
    return nullptr;
  }
  auto c = std::unique_ptr<Connection>(new Connection(db, path));
  useReadSettings(c->db_, QStringLiteral("main"));
  return c;
}

// Returning 1 makes SQLite try the lock again; 0 ends the wait and the statement gets SQLITE_BUSY.
// SQLite passes count 0 at the start of each wait, which is when busySince_ is set.
int Connection::onBusy(void* p, int count) {
  auto* self = static_cast<Connection*>(p);
  // The lock may be a paused job's of this very process, which no wait here would see end.
  if (TransactionState::heldByPausedBatch(self->files_)) return 0;
  WaitClock& clock = WaitClock::current();
  const qint64 now = clock.now();
  if (count == 0) self->busySince_ = now;
  // A deadline takes precedence over the wait per attempt. Without one, a wait begun at 2000 with
  // waitMs_ 5000 ends at 7000.
  const qint64 until = self->deadline_ >= 0 ? self->deadline_ : self->busySince_ + self->waitMs_;
  if (now >= until) {
    self->waited();
    return 0;
  }
  // A long batch holding the file lets a station in once it says that it waits. It says so for the whole of
  // its wait, so that the batch, which looks between its slices, never finds it between two tries.
  if (!self->waiting_) self->waiting_ = std::make_unique<WaitNotice::Waiting>(self->files_);
  // The first five tries sleep 1 ms, later ones 10 ms, but not past the end: with 3 ms left it
  // sleeps 3.
  clock.sleep(int(qMin<qint64>(count < 5 ? 1 : 10, until - now)));
  return 1;
}

// A fixed moment, so successive attempts share one allowance: after setDeadline(5000), an attempt
// that took 3000 ms leaves 2000 for the next. It stays in force until setWait clears it or a new
// deadline is set.
void Connection::setDeadline(int ms) { deadline_ = WaitClock::current().now() + ms; }

bool Connection::failWith(int rc) {
  mapError(rc, db_, path_);
  // A write the system refused ends the transaction for its owner, whether SQLite rolled all of it back
  // or, where a trigger made it keep a statement journal, only the statement.
  const int primary = rc & 0xff;
  const bool refused = primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_NOMEM;
  // Autocommit being on again means SQLite has already rolled the transaction back. The first such
  // error is kept and later ones don't replace it. A failure that leaves the transaction open,
  // such as a violated constraint, normally doesn't end it.
  if (writing_ && !lost_ && (refused || sqlite3_get_autocommit(db_))) lost_ = lastError();
  return false;
}

void Connection::beginWrite() {
  writing_ = true;
  lost_.reset();
}

// exec refuses to run while lost_ is set, so a rollback sent through it gets through only after
// this call.
void Connection::endWrite() {
  writing_ = false;
  lost_.reset();
}

sqlite3_stmt* Connection::prepare(const QString& sql, bool& own, bool clear) {
  own = false;
  if (lost_) {
    setError(*lost_);
    return nullptr;
  }
  sqlite3_stmt* cached = nullptr;
  auto quick = byAddress_.constFind(&sql);
  // An address may come to belong to another string, so the data pointers are compared too. The
  // entry's own copy of the text keeps that data alive, and its address can't be reused meanwhile.
  if (quick != byAddress_.constEnd() && quick->sql.constData() == sql.constData()) {
    cached = quick->st;
  } else if (auto it = statements_.constFind(sql); it != statements_.constEnd()) {
    cached = *it;
    remember(sql, cached);
  }
  if (cached && !lent_.contains(cached)) {
    sqlite3_reset(cached);
    if (clear) sqlite3_clear_bindings(cached);
    lent_.insert(cached);
    return cached;
  }
  sqlite3_stmt* st = nullptr;
  const QByteArray u = sql.toUtf8();
  // True when the cached statement exists but is lent: a second reader of the same text gets one
  // of its own, outside the cache and without the hint that it will live long.
  own = cached != nullptr;
  const int rc = sqlite3_prepare_v3(db_, u.constData(), int(u.size()), own ? 0 : SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  // Preparing may read the schema and so wait for a lock.
  waited();
  if (rc != SQLITE_OK) {
    failWith(rc);
    return nullptr;
  }
  if (own) return st;
  statements_.insert(sql, st);
  remember(sql, st);
  lent_.insert(st);
  return st;
}

void Connection::remember(const QString& sql, sqlite3_stmt* st) {
  // Only a fast path: the texts of readers long gone must not pile up here.
  if (byAddress_.size() >= 1024) byAddress_.clear();
  byAddress_.insert(&sql, ByAddress{sql, st});
}

void Connection::giveBack(sqlite3_stmt* st, bool own) {
  if (own) {
    sqlite3_finalize(st);
    return;
  }
  // Resetting releases the read lock but keeps the bindings, which the next prepare clears unless
  // told not to.
  sqlite3_reset(st);
  lent_.remove(st);
}

bool Connection::exec(const QString& sql) {
  if (lost_) {
    setError(*lost_);
    return false;
  }
  char* msg = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
  waited();
  // The message is freed unread, since failWith takes the text from the connection. Freeing null
  // does nothing.
  sqlite3_free(msg);
  return rc == SQLITE_OK || failWith(rc);
}

bool Connection::attach(const QString& path, const QString& schema) {
  Statement st(*this, QStringLiteral("ATTACH DATABASE ? AS ") + quoted(schema));
  if (!st.ok()) return false;
  st.bind(1, path);
  st.step();
  // ATTACH gives no row, so step() is false on success as well and only done() tells.
  if (!st.done()) return false;
  // From here on the busy handler counts this file among those it checks and announces a wait for.
  files_ << path;
  useReadSettings(db_, schema);
  if (longReads_ > 0) useLongReadSettings(db_, true);
  return true;
}

namespace {
void setPageMap(sqlite3* db, const QString& schema, qint64 bytes) {
  // The pragma sets the pager's limit and the file's alike, and reads no schema, so it takes no lock.
  const QByteArray pragma = "PRAGMA " + quoted(schema).toUtf8() + ".mmap_size=" + QByteArray::number(bytes);
  sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}
}  // namespace

void useReadSettings(sqlite3* db, const QString& schema) { setPageMap(db, schema, 0); }

// Schema 0 is main, 1 is temp and attached files follow. sqlite3_db_name returns null past the
// last one, which ends the loop.
void useLongReadSettings(sqlite3* db, bool on) {
  // Every file but the temporary one, whose pages are the connection's own.
  for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
    if (i != 1) setPageMap(db, QString::fromUtf8(schema), on ? kPageMapBytes : 0);
}

namespace {
void setPageCache(sqlite3* db, const QString& schema, qint64 bytes) {
  // A negative cache_size is in KiB: 64 MiB gives -65536.
  const QByteArray pragma = "PRAGMA " + quoted(schema).toUtf8() + ".cache_size=-" + QByteArray::number(bytes / 1024);
  sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}
constexpr qint64 kWriteCacheBytes = qint64(64) << 20;
}  // namespace

void useWriteSettings(sqlite3* db, const QString& schema) {
  // A large transaction keeps its changed pages in memory instead of spilling them into the files
  // before the commit.
  setPageCache(db, schema, kWriteCacheBytes);
}

void useLongBatchSettings(sqlite3* db, qint64 cacheBytes) {
  for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
    if (i != 1) setPageCache(db, QString::fromUtf8(schema), cacheBytes > 0 ? cacheBytes : kWriteCacheBytes);
  // With spilling off the cache size is no hard limit: changed pages beyond it stay in memory.
  sqlite3_exec(db, cacheBytes > 0 ? "PRAGMA cache_spill=OFF" : "PRAGMA cache_spill=ON", nullptr, nullptr, nullptr);
  if (cacheBytes == 0) sqlite3_db_release_memory(db);
}

namespace {
qint64 pragmaNumber(Connection& c, const char* schema, const char* pragma) {
  Statement st(c, QStringLiteral("PRAGMA ") + quoted(QString::fromUtf8(schema)) + QLatin1Char('.') + QLatin1String(pragma));
  return st.ok() && st.step() ? st.integer(0) : 0;
}
}  // namespace

// Indexed by schema number; the temporary file's slot holds 0 so that later indexes still match.
std::vector<qint64> fileBytes(Connection& c) {
  std::vector<qint64> bytes;
  // Every file but the temporary one, whose pages are the connection's own.
  for (int i = 0; const char* schema = sqlite3_db_name(c.handle(), i); ++i)
    bytes.push_back(i == 1 ? 0 : pragmaNumber(c, schema, "page_count") * pragmaNumber(c, schema, "page_size"));
  return bytes;
}

// Adds journal size and growth per file: a 40960-byte journal and a file grown by two 4096-byte
// pages make 49152. A file that shrank adds no growth, nor does one attached since the start.
qint64 changedBytes(Connection& c, const std::vector<qint64>& bytesAtStart) {
  const std::vector<qint64> now = fileBytes(c);
  qint64 changed = 0;
  for (int i = 0; const char* schema = sqlite3_db_name(c.handle(), i); ++i) {
    if (i == 1) continue;
    sqlite3_file* journal = nullptr;
    sqlite3_int64 journaled = 0;
    // A journal that is not open has null pMethods and counts as 0.
    if (sqlite3_file_control(c.handle(), schema, SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
        journal->pMethods)
      journal->pMethods->xFileSize(journal, &journaled);
    const qint64 before = size_t(i) < bytesAtStart.size() ? bytesAtStart[size_t(i)] : now[size_t(i)];
    changed += journaled + qMax<qint64>(0, now[size_t(i)] - before);
  }
  return changed;
}

qint64 writtenBytes(Connection& c) {
  int pages = 0, highest = 0;
  sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highest, 0);
  // The page count covers the whole connection, so the result is exact when its files share main's
  // page size.
  return qint64(pages) * pragmaNumber(c, "main", "page_size");
}

void Connection::LongRead::begin(Connection& c) {
  // The pointer alone is not enough, because a new connection may stand at the address of a
  // destroyed one.
  if (c_ == &c && !alive_.expired()) return;
  end();
  c_ = &c;
  alive_ = c.alive_;
  if (c.longReads_++ == 0) useLongReadSettings(c.db_, true);
}

void Connection::LongRead::end() {
  // An expired alive_ means the connection is gone and c_ must not be touched. Only the last long
  // read to end turns the map off.
  if (alive_.lock() && --c_->longReads_ == 0) useLongReadSettings(c_->db_, false);
  c_ = nullptr;
  alive_.reset();
}

// Without a statement rc_ stays SQLITE_OK, so done() is false too and a loop checked by done()
// sees a failure, not an end.
bool Statement::step() {
  if (!st_) return false;
  rc_ = sqlite3_step(st_);
  c_->waited();
  if (rc_ == SQLITE_ROW) return true;
  if (rc_ != SQLITE_DONE) c_->failWith(rc_);
  return false;
}

}  // namespace rt
