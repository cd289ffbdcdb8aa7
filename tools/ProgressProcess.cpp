#include "tools/ProgressProcess.h"

#include <QDir>

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/values/Text.h"

namespace tvp {

ProgressProcess::ProgressProcess(Settings settings) : s_(std::move(settings)), record_(Buffers().of(*s_.table)) {
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  for (rt::Table* t : s_.tables) UseTable(*t);
  const qint64 records = qMax<qint64>(0, s_.table->records());
  if (s_.progress == Progress::Size) {
    // Every record of a table has the one declared size, so counting bytes is counting records with
    // as many records to a batch as it takes to reach the batch's bytes.
    const int size = qMax(1, s_.table->layout().recordSize());
    perTick_ = (BytesPerBatch + size - 1) / size;
    total_ = records;
  } else {
    total_ = s_.assumedTotal > 0 ? s_.assumedTotal : records;
  }
  scan_.emplace(std::vector<rt::Table*>{s_.table});
  if (s_.streamed.empty()) return;
  batch_.emplace(s_.streamed);
  batch_->inEachTransaction([this] { batchBegun(); }, {});
}

ProgressProcess::~ProgressProcess() { end(); }

void ProgressProcess::run(std::unique_ptr<ProgressProcess> process, rt::Invocation how) {
  auto* w = new rt::ProgressWindow(process->s_.procedure, process->s_.title, process->s_.message);
  w->setCompletedText(QStringLiteral("Process Completed"));
  w->runInSlices();
  process->attach(w->job());
  if (how == rt::Invocation::Called) {
    w->run(how);
    process->end();
    delete w;
    return;
  }
  ProgressProcess* p = process.release();
  QObject::connect(w, &QDialog::finished, w, [p] {
    p->end();
    delete p;
  });
  w->run(how);
}

void ProgressProcess::attach(rt::TickedJob& job) {
  job_ = &job;
  job.setup(total_, perTick_, [this] { return fetch(); }, [this] { work(); });
  job.setPause([this] {
    if (pass_ && !pass_->flush())
      writeBackFailed();
    else if (batch_ && !(s_.freeBetweenSlices ? batch_->settle() : batch_->pause(job_->window())))
      writeFailed();
  });
  job.setHold([this] { return batch_ && batch_->held(); });
}

void ProgressProcess::open() {
  opened_ = true;
  opening();
  if (!s_.fields.empty() && !s_.table->encrypted()) {
    pass_ = std::make_unique<rt::RowPass>(*s_.table, s_.key, s_.fields);
  } else {
    cursor_ = std::make_unique<rt::Cursor>(*s_.table, s_.key);
    cursor_->setStart();
  }
  // Records left out of the key are looked for only when the key holds fewer records than the table.
  if (cursor_ && s_.emptiesKey >= 0 && s_.table->layout().keys()[size_t(s_.key)].noEmpty() &&
      s_.table->records(s_.key) != s_.table->records()) {
    empties_ = std::make_unique<rt::Cursor>(*s_.table, s_.emptiesKey);
    empties_->setStart();
  }
  if (s_.filter.trimmed().isEmpty()) return;
  static const rt::Bindings none;
  auto compiled = rt::Expression::compile(s_.filter, s_.names ? *s_.names : none);
  if (compiled)
    filter_ = compiled.value();
  else
    StandardWarning(Warning::ViewOpenError);
}

bool ProgressProcess::fetch() {
  if (stop_) {
    settle();
    return false;
  }
  if (!opened_) open();
  for (;;) {
    if (!next()) {
      const rt::StoreError e = rt::lastError();
      if (settle() && e.code != rt::err::NoRecord) {
        rt::setError(e);
        StandardWarning(Warning::RecordRetrievalError, s_.table->label());
      }
      return false;
    }
    if (!filter_ || filter_->test()) break;
  }
  return true;
}

// Every record is read watched: one that another station changes before the job writes it back stops
// the job at that record instead of losing the other station's change.
bool ProgressProcess::next() {
  if (pass_) return pass_->next(record_);
  while (empties_) {
    s_.table->watch();
    if (empties_->next(record_)) {
      if (emptyKey()) return true;
      continue;
    }
    if (rt::errorCode() != rt::err::NoRecord) return false;
    empties_.reset();
  }
  s_.table->watch();
  return cursor_->next(record_);
}

bool ProgressProcess::emptyKey() const {
  for (int f : s_.table->layout().keys()[size_t(s_.key)].parts) {
    const rt::Value v = record_.get(f);
    if (v.isText() ? !rt::isBlank(v.toText()) : v.toInt() != 0) return false;
  }
  return true;
}

void ProgressProcess::work() {
  if (stop_) return;
  if (batch_) batch_->record();
  const bool changed = step(record_);
  if (pass_ ? (changed ? pass_->put(record_) : pass_->leave()) : !changed || s_.table->put(record_)) return;
  writeBackFailed();
}

// The write-back failed (the error set): what was written before it is committed, then the warning.
void ProgressProcess::writeBackFailed() {
  const rt::StoreError e = rt::lastError();
  if (!settle()) return;
  rt::setError(e);
  writeFailed();
}

bool ProgressProcess::settle() {
  if (pass_ && !pass_->flush()) {
    const rt::StoreError e = rt::lastError();
    if (batch_) batch_->settle();
    rt::setError(e);
    writeFailed();
    return false;
  }
  if (!batch_ || batch_->settle()) return true;
  writeFailed();
  return false;
}

// The write-back failed (the error set), or the commit of records written back: the run ends after the
// warning. A commit that failed has taken its batch of records back.
void ProgressProcess::writeFailed() {
  failed_ = stop_ = true;
  tellWriteFailed();
}

void ProgressProcess::tellWriteFailed() {
  QString file = rt::lastError().file;
  if (file.isEmpty()) file = (s_.streamed.empty() ? s_.table : s_.streamed.front())->physicalName();
  StandardWarning(Warning::ProcessError, Operation::Put, QDir::toNativeSeparators(file));
}

void ProgressProcess::end() {
  if (ended_) return;
  ended_ = true;
  settle();
  response_ = job_ && job_->state() == rt::TickedJob::State::Completed ? rt::ResponseCompleted : rt::ResponseCancelled;
  ended();
  scan_.reset();
  pass_.reset();
  cursor_.reset();
  empties_.reset();
  for (auto t = s_.tables.rbegin(); t != s_.tables.rend(); ++t) ReleaseTable(**t);
  rt::ResponseCode() = response_;
}

}  // namespace tvp
