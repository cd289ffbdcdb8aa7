#pragma once
// The frame of the batch jobs: one table read record by record in the order of one of its keys or in the
// order stored (with an optional filter), a batch of records per tick of a small progress window, the
// percentage done, and Cancel, which ends after the current record and keeps what was done. The writes go
// out in transactions of many records (rt::WriteBatch), each committed whole; between two commits the
// window paints and takes Cancel, anything else of the program that reaches the store meanwhile has the
// batch committed first, and the run commits before any message and at its end. A job whose rule reads
// and writes a few fields names them, and only they are read and written back (rt::RowPass).
//
//   class SideFix : public tvp::ProgressProcess {
//    public:
//     SideFix() : ProgressProcess({"FixSongSides", Tunavist, TunavistRecord::SongsByArtist, "",
//                                  Progress::Size, {&Tunavist}, {&Tunavist}}) {}
//    protected:
//     bool step(rt::Record&) override { ...; return true; }   // true writes the record back
//   };
//   tvp::ProgressProcess::run(std::make_unique<SideFix>(), how);
//
// A job leaves ResponseCode 1 when it read its last record (or stopped after a failed write) and 2 when
// it was cancelled or had nothing to read. A failed write, or a failed commit, is told once (by default
// standard warning 31 naming the file written and the system's error) and ends the run.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/expr/Bindings.h"
#include "runtime/expr/Expression.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/ReadAhead.h"
#include "runtime/store/RowPass.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"

namespace tvp {

class ProgressProcess {
 public:
  // Record count: the total is the table's record count (or a fixed assumed total) and a batch is 25
  // records. Size: the total is the table's size in bytes and a batch runs until 1000 bytes are counted.
  enum class Progress { Records, Size };

  struct Settings {
    Settings(QString procedure, rt::Table& table, int key, QString message, Progress progress,
             std::vector<rt::Table*> tables, std::vector<rt::Table*> streamed)
        : procedure(std::move(procedure)), table(&table), key(key), message(std::move(message)),
          progress(progress), tables(std::move(tables)), streamed(std::move(streamed)) {}

    QString procedure;                 // the progress window's name
    QString title = QStringLiteral("Processing Records");
    rt::Table* table;                  // the table read
    int key;                           // the key it is read in, or rt::RowPass::StorageOrder
    QString message;                   // the line above the percentage
    Progress progress;
    std::vector<rt::Table*> tables;    // opened by use count for the run
    std::vector<rt::Table*> streamed;  // written in transactions of many records
    // The streamed tables' transaction is committed whenever the window turns to its events, so that other
    // stations find their files free between two slices (by default it may stay open for a second).
    bool freeBetweenSlices = false;
    qint64 assumedTotal = 0;           // record mode: a fixed total instead of the record count
    QString filter;                    // tested on each record read, with its names bound in `names`
    const rt::NameScope* names = nullptr;
    // For a key that leaves out records whose key value is empty: those records are read first (an empty
    // value sorts before every other), in the order of this key, which holds them; -1 for none.
    int emptiesKey = -1;
    // The only fields the job's step reads and writes; the record's others stay blank. None: all of them.
    std::vector<int> fields;
  };

  static constexpr int RecordsPerBatch = 25;
  static constexpr int BytesPerBatch = 1000;

  // Clears the request and response codes, opens the tables, takes the total and turns quick scan on.
  explicit ProgressProcess(Settings settings);
  virtual ~ProgressProcess();
  ProgressProcess(const ProgressProcess&) = delete;
  ProgressProcess& operator=(const ProgressProcess&) = delete;

  // Runs the process in its progress window. Called: returns once the window has closed and the process
  // has ended. Started: returns at once; the process ends when its window closes.
  static void run(std::unique_ptr<ProgressProcess> process, rt::Invocation how);

  // Hands the reading and the job's step to a ticked job (the progress window's, or a test's).
  void attach(rt::TickedJob& job);
  // Ends the run: the job's ended(), quick scan off, the tables released, ResponseCode set. Runs at most
  // once; the destructor ends a run not yet ended, but without the derived job's ended().
  void end();

  qint64 total() const { return total_; }
  int recordsPerTick() const { return perTick_; }
  int response() const { return response_; }
  // True when the run ended on a failed write.
  bool failed() const { return failed_; }

 protected:
  // When the window opens, before the first record is read.
  virtual void opening() {}
  // The job's rule on the record just read (the thread's buffer of the table); true writes it back.
  virtual bool step(rt::Record& record) = 0;
  // After the window has closed, before the tables are released.
  virtual void ended() {}
  // Each transaction of the streamed tables has begun: what the run wrote before it is committed.
  virtual void batchBegun() {}
  // Tells the user of the failed write or commit that ends the run (the error set).
  virtual void tellWriteFailed();

  // Writes out the batch so far; a step calls it before a message waits for the user. False when the
  // commit failed, which was told (standard warning 31) and ends the run.
  bool settle();
  // Ends the run after the current record, as a failed write-back does.
  void stop() { stop_ = true; }
  // True when a commit of the streamed tables failed within the slice going on (the records written before
  // it are taken back) and is not told yet: the next pause or settle tells it.
  bool commitFailing() const { return batch_ && batch_->failed(); }
  // Ends the run on a write that failed (the error set), told once the batch so far is written out.
  void writeBackFailed();

 private:
  void open();
  bool fetch();
  bool next();
  bool emptyKey() const;
  void work();
  void writeFailed();

  Settings s_;
  rt::Record& record_;
  qint64 total_ = 0;
  int perTick_ = RecordsPerBatch;
  std::unique_ptr<rt::RowPass> pass_;
  std::unique_ptr<rt::Cursor> cursor_;
  std::unique_ptr<rt::Cursor> empties_;
  std::optional<rt::Expression> filter_;
  rt::TickedJob* job_ = nullptr;
  std::optional<rt::WriteBatch> batch_;
  std::optional<rt::ReadAhead> scan_;
  bool opened_ = false;
  bool stop_ = false;
  bool failed_ = false;
  bool ended_ = false;
  int response_ = rt::ResponseCancelled;
};

}  // namespace tvp
