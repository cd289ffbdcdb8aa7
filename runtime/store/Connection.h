#pragma once
// A SQLite connection as the store uses it: prepared statements cached by their text, a busy handler
// that waits up to a given time (or until a fixed moment) for another station's lock, and errors mapped
// onto the store's codes.
//
// Readers that build their own SQL (views joining several tables) open a Connection with the tables'
// files attached (Table::attachTo) and read rows into record buffers with Table::load. All SQL is made
// of names from the declarations; every value goes in as a bound parameter.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>
#include <sqlite3.h>

#include "runtime/store/Error.h"
#include "runtime/store/WaitNotice.h"

namespace rt {

// Where a connection waiting for another station's lock reads the time and sleeps, and where a progress
// window's slices read it. One clock serves the process; a test puts one of its own to see how long a wait
// lasted, or how a slice ended, without spending that time.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // Milliseconds since a fixed moment.
  virtual qint64 now() = 0;
  virtual void sleep(int ms) = 0;

  static WaitClock& current();
  // Null puts the real clock back.
  static void use(WaitClock* clock);
};

class Connection {
 public:
  enum class Mode { ReadWrite, ReadOnly, Create };
  // Opens a database file; on failure sets the current error (2, 36, 90 ...) and returns null.
  static std::unique_ptr<Connection> open(const QString& path, Mode mode);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }
  const QString& path() const { return path_; }

  // A cached prepared statement, reset and with its bindings cleared; null (and the error set) on failure.
  // While the cached one is lent to a Statement still alive, another one is made for this use (`own` set):
  // the caller finalizes it, so two readers of one text never reset each other's statement. A caller that
  // binds every parameter anew may keep the old bindings (`clear` false): their buffers then serve the new
  // values, which saves an allocation per text of each record a bulk job adds.
  sqlite3_stmt* prepare(const QString& sql, bool& own, bool clear = true);
  // Takes back a statement prepare() lent.
  void giveBack(sqlite3_stmt* st, bool own);
  int cachedStatements() const { return int(statements_.size()); }
  // Runs statements without results; false (and the error set) on failure.
  bool exec(const QString& sql);
  // Attaches another file under a schema name.
  bool attach(const QString& path, const QString& schema);

  // How long one lock attempt waits for another station.
  void setWait(int ms) { waitMs_ = ms; deadline_ = -1; }
  // Every lock attempt until the moment now+ms gives up then (a transaction's begin).
  void setDeadline(int ms);

  // Sets the current error from a SQLite result code (and this connection's message) and returns false.
  bool failWith(int rc);
  // A statement that waited for another station has returned: the wait is no longer told (WaitNotice).
  void waited() { waiting_.reset(); }

  // A write transaction of WriteTransaction's runs on the connection from beginWrite() to endWrite(). A
  // write the system refuses (a full disk, an I/O error), or any failure SQLite answers by rolling the whole
  // transaction back, ends it for its owner: lost() then holds that failure's error, and until endWrite()
  // every statement fails with it, so that nothing meant for the transaction is written on its own and its
  // commit fails; the owner's end rolls back what SQLite still holds of it.
  void beginWrite();
  void endWrite();
  const std::optional<StoreError>& lost() const { return lost_; }

  // A long read on a connection: from begin() to end() (or its own end) the connection reads its files
  // through the page map (useLongReadSettings), for as long as one of its long reads runs. Either may outlive
  // the other.
  class LongRead {
   public:
    LongRead() = default;
    ~LongRead() { end(); }
    LongRead(const LongRead&) = delete;
    LongRead& operator=(const LongRead&) = delete;
    // Begins on c, ending one running on another connection; nothing when it runs on c already.
    void begin(Connection& c);
    void end();

   private:
    Connection* c_ = nullptr;
    std::weak_ptr<int> alive_;
  };

 private:
  Connection(sqlite3* db, QString path);
  void remember(const QString& sql, sqlite3_stmt* st);
  static int onBusy(void* self, int count);
  sqlite3* db_;
  QString path_;
  QStringList files_;  // its file and those attached to it
  QHash<QString, sqlite3_stmt*> statements_;
  // The same statements by the address of the text they were asked for with; a hit counts only while that
  // text still shares its data with the one the statement was made from (the table keeps its SQL texts).
  struct ByAddress {
    QString sql;
    sqlite3_stmt* st;
  };
  QHash<const QString*, ByAddress> byAddress_;
  QSet<sqlite3_stmt*> lent_;
  std::unique_ptr<WaitNotice::Waiting> waiting_;  // told from the first sleep of a wait until it ends
  int waitMs_ = 5000;
  qint64 deadline_ = -1;
  qint64 busySince_ = 0;
  int longReads_ = 0;
  bool writing_ = false;
  std::optional<StoreError> lost_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A statement taken from a connection's cache for one use: reset (releasing its read lock) when it ends.
class Statement {
 public:
  Statement(Connection& c, const QString& sql) : c_(&c), st_(c.prepare(sql, own_)) {}
  // For a statement whose every parameter the caller binds.
  enum EveryParameter { EveryParameterBound };
  Statement(Connection& c, const QString& sql, EveryParameter) : c_(&c), st_(c.prepare(sql, own_, false)) {}
  ~Statement() {
    if (st_) c_->giveBack(st_, own_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return st_ != nullptr; }
  sqlite3_stmt* get() const { return st_; }
  Statement& bind(int p, qint64 v) {
    sqlite3_bind_int64(st_, p, v);
    return *this;
  }
  Statement& bind(int p, const QString& v) {
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(st_, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int p, const QByteArray& blob) {
    sqlite3_bind_blob(st_, p, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True for a row; false at the end or on an error (then rc() tells which, and the error is set).
  bool step();
  int rc() const { return rc_; }
  bool done() const { return rc_ == SQLITE_DONE; }
  qint64 integer(int c) const { return sqlite3_column_int64(st_, c); }
  QString text(int c) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)), sqlite3_column_bytes(st_, c));
  }
  QByteArray blob(int c) const {
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, c)), sqlite3_column_bytes(st_, c));
  }

 private:
  Connection* c_;
  bool own_ = false;
  sqlite3_stmt* st_;
  int rc_ = SQLITE_OK;
};

// A name as a quoted SQL identifier.
QString quoted(const QString& name);

// How much of each file a long read maps: enough for the songs file of a catalogue of a million songs
// (750 MB) to be read whole through the map, which reads the songs in the order of a key in about two thirds
// of the time of copying their pages out. The mapped pages are the system's file cache, which it takes back
// at need.
constexpr qint64 kPageMapBytes = qint64(1) << 30;

// The settings every connection of the store reads a file with (its main file and each one attached under
// `schema`). Raw SQLite connections that are to read as the store does take them from here. The pages are
// read as copies: through the map each page a read touches, and the pages around it, would stay in the
// process's resident memory for as long as the map is there, which for a page of a list, a count or the
// checks of an open is far more than the read needs.
void useReadSettings(sqlite3* db, const QString& schema);
// What a long read (a cursor or a view reading on past its first batches, a sort or a scan of every row)
// adds while it runs, on every file of the connection; false returns to the read settings and gives the
// mapped pages back.
void useLongReadSettings(sqlite3* db, bool on);
// What a transaction adds for each of its files.
void useWriteSettings(sqlite3* db, const QString& schema);

// The page cache of a long batch's transaction (WriteBatch::Span::Long), which keeps the pages it changed until
// it commits, on every file of the connection: as many bytes as the batch may hold (a cache takes its pages only
// as it uses them), and none of them written into the files before the commit (a page spilled into a file
// would keep other stations from reading it until the commit). 0 returns to the write settings and gives back
// what the cache holds beyond what is in use.
void useLongBatchSettings(sqlite3* db, qint64 cacheBytes);

// What the write transaction on the connection has changed so far, in bytes: the pages it has copied into the
// files' journals and those it has added to the files since `bytesAtStart` (the files' sizes as it began,
// fileBytes). Those are the pages its commit writes.
std::vector<qint64> fileBytes(Connection& c);
qint64 changedBytes(Connection& c, const std::vector<qint64>& bytesAtStart);
// The bytes of the pages the connection has written into its files since it was opened.
qint64 writtenBytes(Connection& c);

}  // namespace rt
