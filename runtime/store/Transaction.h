#pragma once
// Transactions over named tables, atomic across their files, each owned by the handle that began it
// (rt::WriteTransaction, WriteTransaction.h): only that handle commits or rolls it back.
//
// The files of the named tables (at most 10, each open) are attached to one connection in rollback-journal
// mode, so after a crash or a kill at any moment either all or none of a transaction's changes are in the
// files. That connection is kept, with its prepared statements, for the next transaction over the same
// files until a table on one of them closes. While it runs, every operation on those tables goes through it; other tables are written at once.
// One transaction at a time per process (56 for a second begin). A transaction that SQLite ended by
// itself (a full disk, an I/O error) stays its owner's to end: until then every operation on its tables
// fails with the error that ended it, and its commit gives that error.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/store/Table.h"

namespace rt {

inline constexpr int TransactionWaitMs = 2000;
inline constexpr int MaxTransactionTables = 10;
// How long a long batch's commit waits for another station's read before its job turns to its window again.
inline constexpr int LongBatchCommitWaitMs = 100;

class WriteTransaction;

// True while a transaction of this process is open, a paused batch's (below) included.
bool inTransaction();

// A job's writes grouped into transactions of many records: one commit, with its syncs, serves up to
// MaxRecords records or MaxMs of work (Span::Timed), or, for a long batch (Span::Long), every record until
// another station waits for one of its files, the part it holds reaches its bound, or its end. A commit writes
// every page the transaction changed, and records landing all over the keys (songs imported in a user's order)
// change pages of every key at each turn: a long batch's cost then follows its records rather than its commits.
// Its transaction keeps the pages it changed in a cache of its own and takes no lock from other stations'
// reads; a station that waits for its files says so in their notices (WaitNotice.h), and the batch commits at
// its next pause and lets that station in before it begins again.
//
// A long batch holds a part of at most what the machine can hold for it (half the memory this process can
// still take when it begins, MemoryRoom.h); at its first pause beyond that it commits the part and goes on with
// the next. Once another station has waited for one of its files, other stations are at work beside it, and
// its parts are also kept to what its disk writes in about a second (CommitBudgetMs, at the rate its commits
// have written, AssumedDiskRate before the first), so that the next station waits no longer than that. The
// rate falls to a slower commit's at once and rises only halfway to a faster one's: a commit the system's
// cache took in at speed says little of the next, on a machine whose disk other programs share. Alone it
// keeps them as long as memory allows: records in no order of the keys change pages all over them, and every
// part committed has the next one write those pages again (fifty times the file, for a million songs in parts
// of a second). Its commit refused as busy (another station reads one of its
// files: a long report) loses nothing: the batch keeps its transaction, waiting(), and tries again at each
// pause, until it gets through or its job gives the wait up (abandon()).
//
//   rt::WriteBatch batch({&songs});
//   for each record:  batch.record();  ... songs.put(r) ...
//   batch.pause(window);   // between the slices of a progress window
//   batch.settle();        // before asking the user anything, at the end
//
// Between two slices the batch's transaction may stay open while the event loop turns (paused). Its owner
// (the window whose slices run the job) settles it: the first event the loop takes up for anything but the
// owner's objects (another window's click or paint, a timer, a posted call, a message box) has the batch
// committed before that event is handled, so no other window, timer or notice meets it and its own writes go
// to the files at once. The job goes on with a new transaction. Whatever reaches the store while the batch is
// paused without an event (the owner's own code) reads the files as another station does, without the batch,
// and meets them locked for writing; so does everything else of the process while a long batch's commit waits
// for a reader.
class WaitNotice;

class WriteBatch {
 public:
  static constexpr int MaxRecords = 50000;
  static constexpr int MaxMs = 1000;
  static constexpr int CommitBudgetMs = 1000;
  static constexpr qint64 AssumedDiskRate = qint64(128) << 20;  // bytes a second
  static constexpr qint64 MinimumPart = qint64(8) << 20;   // of the disk's bound, and what tells its rate
  static constexpr qint64 MinimumCache = qint64(2) << 20;
  enum class Span { Timed, Long };

  explicit WriteBatch(std::vector<Table*> tables, Span span = Span::Timed);
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Work of the job's own inside each of the batch's transactions: `begun` right after it began, `closing`
  // before its commit (once, however often the commit is tried; false, with the error set, rolls the
  // transaction back instead), `committed` once it is in the files.
  void inEachTransaction(std::function<void()> begun, std::function<bool()> closing,
                         std::function<void()> committed = {});
  // Before a record's writes: commits the batch when it is full, and begins one when none is going. False
  // when the batch has no transaction (another station held its files past the wait, the error set): the
  // record's writes then go out one by one.
  bool record();
  // The job's own turn again after a pause, for a job that reads before its next record(): what it does
  // now goes on in the batch instead of having it committed.
  void resume();
  // Commits what is pending; false (the error set) when a commit of the batch failed and it was rolled back,
  // here or while it was paused, or when a long batch's commit was refused as busy and waits (waiting()).
  bool settle();
  // Between two slices of a job whose window (`owner`) only paints and takes Cancel meanwhile: commits the
  // batch once it has run MaxMs (a long batch: once another station waits for its files or its part is full),
  // and tries a waiting commit again, so that a commit serves several slices while the window answers between
  // them; else leaves it paused until the job's next record or resume, or an event for anything but the
  // owner's objects (none: for anything at all). False as settle() is, but for a commit that waits.
  bool pause(const QObject* owner = nullptr);
  // Gives up the commit the batch waits to make: what it holds is rolled back.
  void abandon();
  // The job is over: what the long batch's cache took goes back to the system.
  void release();
  // True while the batch's transaction is open.
  bool open() const { return state_ == State::Open || state_ == State::Paused || state_ == State::Waiting; }
  // True while a long batch's commit, refused as busy, waits for another station to end its read.
  bool waiting() const { return state_ == State::Waiting; }
  // True when a commit of the batch failed and is not told yet (the next pause or settle tells it).
  bool failed() const { return failed_.has_value(); }
  // True while another transaction of this process is open and is no paused batch: a window waiting for
  // an answer in the middle of its writes. A record written now would go into that transaction; the job
  // waits for its end instead. A long batch between its transactions also waits while another station
  // waits for its files, and while its commit waits.
  bool held() const;
  // The bytes a long batch's part may hold before it is committed: what memory allows, and while another station
  // has one of its files open or once one waited for them, what the disk writes in about a second.
  qint64 partBytes() const;
  // True once another station waited for one of the batch's files.
  bool shared() const { return shared_; }
  // True while another station has one of the batch's files open.
  bool othersOpen() const;

 private:
  friend class TransactionState;
  enum class State {
    Idle,     // no part going
    Direct,   // a part going without its transaction (refused): its records are written one by one
    Open,     // its transaction open, the job at work in it
    Paused,   // its transaction open while the event loop turns
    Waiting,  // its commit refused as busy, its transaction kept whole for the next try
  };
  enum class Step {
    Record,  // before a record's writes
    Resume,  // the job's turn again
    Pause,   // between two slices
    Settle,  // commit what is pending
    Abandon, // give up a waiting commit
    Away,    // the event loop takes up an event of another owner's while the batch is paused
  };
  enum class Outcome { Committed, Busy, Failed };
  // Every change of the batch's state: what the step does from the state it is in. Returns as the public
  // function of the step says.
  bool go(Step step, const QObject* owner = nullptr);
  // The part's transaction; false (the error set) when it could not begin.
  bool beginPart();
  // Commits the part; Busy leaves a long batch's transaction whole, any other failure has rolled it back.
  Outcome commitPart();
  bool due() const {
    return state_ != State::Idle && span_ == Span::Timed && (records_ >= MaxRecords || clock_.elapsed() >= MaxMs);
  }
  // An event for the receiver, while the batch is paused, is its owner's.
  bool owns(const QObject* receiver) const;
  bool waitedFor() const;
  bool blind() const;
  bool full() const;
  // The disk's rate as a part is bounded: `was` after a commit that wrote at `rate`.
  static qint64 rateAfter(qint64 was, qint64 rate) { return was <= 0 || rate < was ? rate : was + (rate - was) / 2; }

  std::vector<Table*> tables_;
  std::unique_ptr<WriteTransaction> write_;  // the batch's transaction while it is open
  Span span_;
  std::vector<std::unique_ptr<WaitNotice>> notices_;  // of a long batch's files, from its first transaction
  std::function<void()> begun_;
  std::function<bool()> closing_;
  std::function<void()> committed_;
  State state_ = State::Idle;
  QPointer<const QObject> owner_;  // while paused: the window whose events are the job's
  bool closed_ = false;   // `closing` has run for the transaction open
  int records_ = 0;
  QElapsedTimer clock_;
  std::optional<StoreError> failed_;  // a commit made while paused that failed, not yet told
  qint64 cacheBytes_ = 0;             // a long batch's cache, set as it first begins
  qint64 diskRate_ = 0;               // bytes a second its commits write (rateAfter); 0 before one
  mutable bool shared_ = false;       // another station waited for its files (seen wherever it is looked for)
  std::vector<qint64> startBytes_;    // its files' sizes as its transaction began
};

// The store's side of the running transaction: where its tables' statements go.
class TransactionState {
 public:
  static const Table::Route* routeFor(const Table* t);
  static void touch(Table& t) { t.touched(); }
  // A table is closing: no connection kept for later transactions may hold its file open any longer.
  static void closing(const Table& t);
  // True when one of the files is held by a batch of this process that is paused or waits for a reader: no
  // wait for its lock sees that end, since the batch goes on only as the event loop turns.
  static bool heldByPausedBatch(const QStringList& files);
  // The event loop is about to hand an event to the receiver: a paused batch whose owner it is not is
  // committed first.
  static void beforeEvent(const QObject* receiver);
  // The connection of the owner's transaction while it runs; null otherwise.
  static Connection* connection(const WriteTransaction& owner);
  // A long batch over the tables has ended: its connection returns to the write settings and what its cache
  // took goes back to the system.
  static void endLongBatch(const std::vector<Table*>& tables);

 private:
  friend class Table;
  friend class WriteTransaction;
  // The transaction of `owner`, over the tables; for a long batch, with its cache (longCacheBytes > 0).
  static bool begin(WriteTransaction& owner, const std::vector<Table*>& tables, int waitMs, qint64 longCacheBytes = 0);
  // Commit or roll back the transaction of `owner`; nothing when it is not the one running. A commit refused
  // as busy leaves the transaction open, its owner's still.
  static bool commit(WriteTransaction& owner);
  static void rollback(const WriteTransaction& owner);
  // A table of the running transaction is closing: the transaction is rolled back, and its owner's commit
  // fails naming the table's file.
  static void abandon(const Table& t);
};

}  // namespace rt
