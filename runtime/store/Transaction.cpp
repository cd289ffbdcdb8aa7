#include "runtime/store/Transaction.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/store/WriteTransaction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <malloc.h>
#include <utility>

#include "runtime/store/MemoryRoom.h"

namespace rt {
namespace {

// A transaction's connection with its files attached, kept for the next transaction over the same files
// so that neither the attachments nor the prepared statements are made again.
struct Session {
  QStringList files;  // the tables' files in the order they were named
  QStringList names;  // the tables in their files ("file\!table"): tables of one file share no session
  std::unique_ptr<Connection> conn;
  std::vector<QString> tables;  // schema-qualified SQL table of each named table
  qint64 longCache = 0;  // the cache of the long batch the connection serves; 0 for none
};

// Sessions not in use, the most recently used last. A file is never kept open here past the close of a
// table on it: the file may be replaced or removed once no table has it open.
std::vector<Session>& idle() {
  static std::vector<Session> s;
  return s;
}
constexpr size_t MaxIdleSessions = 4;

struct Running {
  WriteTransaction* owner;
  Session session;
  std::vector<std::pair<const Table*, Table::Route>> routes;
  std::unique_ptr<WriteTransaction> write;  // on the session's connection
};

Running*& running() {
  static Running* r = nullptr;
  return r;
}

// The batch whose transaction stays open while its job has handed the event loop its turn, or whose commit
// waits for another station's read.
WriteBatch*& paused() {
  static WriteBatch* b = nullptr;
  return b;
}

QStringList filesOf(const std::vector<Table*>& tables) {
  QStringList files;
  for (Table* t : tables) files << t->physicalName();
  return files;
}

QStringList namesOf(const std::vector<Table*>& tables) {
  QStringList names;
  for (Table* t : tables) names << t->physicalName() + QStringLiteral("\\!") + t->sqlTable();
  return names;
}

// Opens the first table's file and attaches the others (a file already there is not attached twice).
bool openSession(const std::vector<Table*>& tables, Session& s) {
  s.conn = Connection::open(s.files.front(), Connection::Mode::ReadWrite);
  if (!s.conn) return false;
  QStringList schemas{QStringLiteral("main")};
  std::vector<QFileInfo> attached{QFileInfo(s.files.front())};  // the file of each schema
  for (size_t i = 0; i < tables.size(); ++i) {
    const QFileInfo file(s.files[int(i)]);
    const auto same = std::find(attached.begin(), attached.end(), file);
    if (same != attached.end()) {
      s.tables.push_back(schemas[int(same - attached.begin())] + QLatin1Char('.') + quoted(tables[i]->sqlTable()));
      continue;
    }
    const QString schema = QStringLiteral("t%1").arg(i);
    const QString table = tables[i]->attachTo(*s.conn, schema);
    if (table.isEmpty()) return false;
    s.tables.push_back(table);
    schemas << schema;
    attached.push_back(file);
  }
  for (const QString& schema : schemas) useWriteSettings(s.conn->handle(), schema);
  return true;
}

Session takeSession(const std::vector<Table*>& tables) {
  Session s;
  s.files = filesOf(tables);
  s.names = namesOf(tables);
  auto& pool = idle();
  for (auto it = pool.begin(); it != pool.end(); ++it)
    if (it->names == s.names) {
      s = std::move(*it);
      pool.erase(it);
      return s;
    }
  if (!openSession(tables, s)) s.conn.reset();
  return s;
}

void keepSession(Session s) {
  // A connection left inside a transaction it could not end is of no use to the next one.
  if (!s.conn || !sqlite3_get_autocommit(s.conn->handle())) return;
  auto& pool = idle();
  pool.push_back(std::move(s));
  if (pool.size() > MaxIdleSessions) pool.erase(pool.begin());
}

void finish(bool touch) {
  Running* r = running();
  running() = nullptr;
  if (!r) return;
  std::vector<Table*> touched;
  for (auto& [t, route] : r->routes) touched.push_back(const_cast<Table*>(t));
  // A long batch's connection keeps its cache for the batch's next part.
  keepSession(std::move(r->session));
  delete r;
  if (touch)
    for (Table* t : touched) TransactionState::touch(*t);
}

}  // namespace

const Table::Route* TransactionState::routeFor(const Table* t) {
  Running* r = running();
  // A paused batch left open (its commit waits) is its job's alone.
  if (!r || paused()) return nullptr;
  for (const auto& [table, route] : r->routes)
    if (table == t) return &route;
  return nullptr;
}

void TransactionState::closing(const Table& t) {
  const QString file = t.physicalName();
  auto& pool = idle();
  for (auto it = pool.begin(); it != pool.end();)
    it = it->files.contains(file) ? pool.erase(it) : it + 1;
}

bool TransactionState::heldByPausedBatch(const QStringList& files) {
  Running* r = running();
  if (!r || !paused()) return false;
  return std::any_of(files.begin(), files.end(), [r](const QString& f) {
    return std::any_of(r->session.files.begin(), r->session.files.end(),
                       [&f](const QString& held) { return QFileInfo(held) == QFileInfo(f); });
  });
}

Connection* TransactionState::connection(const WriteTransaction& owner) {
  Running* r = running();
  return r && r->owner == &owner ? r->session.conn.get() : nullptr;
}

void TransactionState::endLongBatch(const std::vector<Table*>& tables) {
  const QStringList names = namesOf(tables);
  for (Session& s : idle())
    if (s.names == names && s.longCache > 0) {
      useLongBatchSettings(s.conn->handle(), 0);
      s.longCache = 0;
    }
  // The pages went back to the heap in the middle of it, where it keeps them unless told.
  malloc_trim(0);
}

bool TransactionState::begin(WriteTransaction& owner, const std::vector<Table*>& tables, int waitMs,
                             qint64 longCacheBytes) {
  clearError();
  // A batch whose commit waits for another station's read holds its files as another station would.
  if (Running* r = running()) return paused() ? fail(err::Locked, r->session.files.front()) : fail(err::TransactionActive);
  if (tables.empty() || int(tables.size()) > MaxTransactionTables) return fail(err::InvalidFile);
  for (Table* t : tables)
    if (!t->isOpen()) return fail(err::NotOpen, t->physicalName());

  Session s = takeSession(tables);
  if (!s.conn) return false;
  Connection& conn = *s.conn;
  if (s.longCache != longCacheBytes) {
    useLongBatchSettings(conn.handle(), longCacheBytes);
    s.longCache = longCacheBytes;
  }
  conn.setDeadline(waitMs);
  auto write = std::make_unique<WriteTransaction>(conn);
  if (!write->begun()) {
    const bool locked = errorCode() == err::Locked;
    keepSession(std::move(s));
    return locked ? fail(err::Locked, tables.front()->physicalName()) : false;
  }
  // A long batch's commit refused as busy turns back to its job's window soon, to be tried again.
  conn.setWait(longCacheBytes > 0 ? LongBatchCommitWaitMs : 10000);
  auto run = std::make_unique<Running>();
  run->owner = &owner;
  run->write = std::move(write);
  for (size_t i = 0; i < tables.size(); ++i) run->routes.push_back({tables[i], Table::Route{&conn, s.tables[i]}});
  run->session = std::move(s);
  clearError();
  running() = run.release();
  return true;
}

bool TransactionState::commit(WriteTransaction& owner) {
  Running* r = running();
  if (!r || r->owner != &owner) {
    owner.open_ = false;
    return false;
  }
  clearError();
  const bool committed = r->write->commit();
  if (!committed && r->write->begun()) return false;
  owner.open_ = false;
  finish(true);
  return committed;
}

void TransactionState::rollback(const WriteTransaction& owner) {
  Running* r = running();
  if (!r || r->owner != &owner) return;
  r->write->rollback();
  finish(true);
}

void TransactionState::abandon(const Table& t) {
  Running* r = running();
  // A paused batch's transaction too: it is not the table's route then, but holds its file.
  if (!r || std::none_of(r->routes.begin(), r->routes.end(), [&t](const auto& route) { return route.first == &t; }))
    return;
  WriteTransaction* owner = r->owner;
  owner->open_ = false;
  owner->ended_ = StoreError{err::NotOpen, errorText(err::NotOpen), {}, {}, t.physicalName(), {}};
  r->write->rollback();
  finish(true);
}

bool inTransaction() { return running() != nullptr; }

namespace {
// Has a paused batch committed before the event loop hands an event to anything but its owner's objects.
class PausedBatchWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* receiver, QEvent*) override {
    TransactionState::beforeEvent(receiver);
    return false;
  }
};

void watchEvents(bool on) {
  static QPointer<PausedBatchWatch> watch;
  static bool watching = false;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || on == (watching && watch)) return;
  if (on && !watch) watch = new PausedBatchWatch(app);
  if (on)
    app->installEventFilter(watch);
  else if (watch)
    app->removeEventFilter(watch);
  watching = on;
}
}  // namespace

void TransactionState::beforeEvent(const QObject* receiver) {
  WriteBatch* b = paused();
  if (b && b->state_ == WriteBatch::State::Paused && !b->owns(receiver)) b->go(WriteBatch::Step::Away);
}

WriteBatch::WriteBatch(std::vector<Table*> tables, Span span) : tables_(std::move(tables)), span_(span) {}

WriteBatch::~WriteBatch() {
  if (!settle()) abandon();
  release();
}

void WriteBatch::inEachTransaction(std::function<void()> begun, std::function<bool()> closing,
                                   std::function<void()> committed) {
  begun_ = std::move(begun);
  closing_ = std::move(closing);
  committed_ = std::move(committed);
}

bool WriteBatch::record() { return go(Step::Record); }

void WriteBatch::resume() { go(Step::Resume); }

bool WriteBatch::settle() { return go(Step::Settle); }

bool WriteBatch::pause(const QObject* owner) { return go(Step::Pause, owner); }

void WriteBatch::abandon() { go(Step::Abandon); }

bool WriteBatch::go(Step step, const QObject* owner) {
  // While a step runs the batch is its job's: what it writes (its `closing`, say) goes into its transaction.
  if (paused() == this) paused() = nullptr;
  // A commit ends in one of two states; a failure of one made while paused, not yet told, is told with it.
  const auto settled = [this](Outcome outcome) {
    state_ = outcome == Outcome::Busy ? State::Waiting : State::Idle;
    if (outcome == Outcome::Busy) return false;
    if (!failed_) return outcome == Outcome::Committed;
    if (outcome == Outcome::Committed) setError(*failed_);
    failed_.reset();
    return false;
  };
  bool result = true;
  switch (step) {
    case Step::Resume:
      if (state_ == State::Paused) state_ = State::Open;
      break;
    case Step::Record:
      // What the job adds to a transaction whose commit waits is named again by its `closing`.
      if (state_ == State::Waiting) closed_ = false;
      if (state_ == State::Paused || state_ == State::Waiting) state_ = State::Open;
      // A failed commit is told at the next pause or settle, where the job can stop.
      if (due() && !settled(open() ? commitPart() : Outcome::Committed)) failed_ = lastError();
      if (state_ == State::Idle) state_ = beginPart() ? State::Open : State::Direct;
      ++records_;
      result = state_ == State::Open;
      break;
    case Step::Pause:
      if (state_ == State::Waiting || due() || failed_ || (open() && (waitedFor() || blind() || full()))) {
        result = settled(open() ? commitPart() : Outcome::Committed) || state_ == State::Waiting;
      } else if (open()) {
        state_ = State::Paused;
        owner_ = owner;
      }
      break;
    case Step::Settle:
      result = settled(open() ? commitPart() : Outcome::Committed);
      break;
    case Step::Abandon:
      if (state_ == State::Waiting) {
        const StoreError e = lastError();
        write_.reset();
        setError(e);
        state_ = State::Idle;
      }
      break;
    case Step::Away:
      if (state_ == State::Paused) {
        // Told at the job's next pause or settle, as the event's handler goes on with the error it had.
        const StoreError e = lastError();
        const Outcome outcome = commitPart();
        if (outcome == Outcome::Failed) failed_ = lastError();
        state_ = outcome == Outcome::Busy ? State::Waiting : State::Idle;
        setError(e);
      }
      break;
  }
  if (state_ != State::Paused) owner_ = nullptr;
  if (state_ == State::Paused || state_ == State::Waiting) paused() = this;
  watchEvents(paused() && paused()->state_ == State::Paused);
  return result;
}

bool WriteBatch::owns(const QObject* receiver) const {
  // A window of the window system hands its events on to its widgets, each of which is looked at here.
  if (receiver->isWindowType()) return true;
  for (const QObject* o = receiver; o; o = o->parent())
    if (o == owner_) return true;
  return false;
}

bool WriteBatch::beginPart() {
  closed_ = false;
  records_ = 0;
  clock_.start();
  // Half of what the process can still take, as the batch first begins: the rest is the program's.
  if (span_ == Span::Long && cacheBytes_ == 0) cacheBytes_ = qMax(MinimumCache, memoryRoom() / 2);
  write_ = span_ == Span::Long ? std::unique_ptr<WriteTransaction>(new WriteTransaction(tables_, cacheBytes_))
                               : std::make_unique<WriteTransaction>(tables_);
  if (!write_->begun()) {
    write_.reset();
    return false;
  }
  if (span_ == Span::Long) {
    startBytes_ = fileBytes(*TransactionState::connection(*write_));
    if (notices_.empty())
      for (Table* t : tables_) notices_.push_back(std::make_unique<WaitNotice>(t->physicalName()));
  }
  if (begun_) begun_();
  return true;
}

WriteBatch::Outcome WriteBatch::commitPart() {
  // A transaction that ended under the batch (a table of it closed) takes nothing more of the job's: its
  // commit tells why it ended.
  if (write_->begun() && closing_ && !std::exchange(closed_, true) && !closing_()) {
    write_.reset();
    return Outcome::Failed;
  }
  Connection* c = TransactionState::connection(*write_);
  WaitClock& clock = WaitClock::current();
  const qint64 writtenBefore = c && span_ == Span::Long ? writtenBytes(*c) : 0, started = clock.now();
  if (write_->commit()) {
    write_.reset();
    // The rate of a commit that wrote enough for its syncs to count little.
    const qint64 written = c && span_ == Span::Long ? writtenBytes(*c) - writtenBefore : 0, ms = clock.now() - started;
    if (written >= MinimumPart && ms > 0) diskRate_ = rateAfter(diskRate_, written * 1000 / ms);
    if (committed_) committed_();
    return Outcome::Committed;
  }
  // Refused as busy, a long batch's transaction stays whole for the next try; any other is rolled back.
  if (span_ == Span::Long && write_->begun()) return Outcome::Busy;
  write_.reset();
  return Outcome::Failed;
}

bool WriteBatch::waitedFor() const {
  const bool waited = std::any_of(notices_.begin(), notices_.end(), [](const auto& n) { return n->someoneWaits(); });
  shared_ = shared_ || waited;
  return waited;
}

// A notice that cannot be looked at hides the stations waiting there: the batch then lets them in at every
// pause.
bool WriteBatch::blind() const {
  return std::any_of(notices_.begin(), notices_.end(), [](const auto& n) { return !n->watched(); });
}

bool WriteBatch::othersOpen() const {
  return std::any_of(tables_.begin(), tables_.end(), [](const Table* t) { return t->othersHaveItOpen(); });
}

qint64 WriteBatch::partBytes() const {
  const qint64 held = cacheBytes_ / 4 * 3;
  if (!shared_ && !othersOpen()) return held;
  const qint64 rate = diskRate_ > 0 ? diskRate_ : AssumedDiskRate;
  return qMin(held, qMax(MinimumPart, rate * CommitBudgetMs / 1000));
}

bool WriteBatch::full() const {
  if (span_ != Span::Long || !write_) return false;
  Connection* c = TransactionState::connection(*write_);
  return c && changedBytes(*c, startBytes_) >= partBytes();
}

bool WriteBatch::held() const {
  return state_ == State::Waiting || (!open() && ((running() && !paused()) || waitedFor()));
}

void WriteBatch::release() {
  if (span_ != Span::Long || open()) return;
  notices_.clear();
  TransactionState::endLongBatch(tables_);
}

}  // namespace rt
