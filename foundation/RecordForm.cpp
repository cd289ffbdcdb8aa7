/*
 * Carries one insert, change or delete of a record from open() to close(), editing the table's
 * shared buffer in place. open() first takes the integrity key and a copy of the buffer; the copy
 * is the template for new records and what a change is compared with. ok() runs the checks and
 * then the save, while signals ask the window to show values, move the focus or close. The
 * response stays cancelled until a write or delete succeeds, and close() relies on that to decide
 * whether a pre-added record is removed.
 */
#include "foundation/RecordForm.h"

#include <QGuiApplication>
#include <map>

#include "foundation/CatalogueNames.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Error.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

constexpr int kTriesPerSeries = 3;

// Qt stacks override cursors, so each one set needs exactly one restore. The destructor gives it
// on any way out of the scope, and a copy would restore twice.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The record OK last saved, per form procedure, for the whole process; a form's first use finds it cleared.
rt::Record& lastSaved(const QString& procedure, rt::Table& table) {
  static std::map<QString, std::unique_ptr<rt::Record>> records;
  std::unique_ptr<rt::Record>& r = records[procedure];
  if (!r) r = table.layout().make(table);
  return *r;
}

// Case and a leading @ do not matter: "@d6" and "D6" are both dates, while "@s30" leaves "s30" and
// is not.
bool isDatePicture(const QString& picture) {
  QString p = picture.trimmed();
  if (p.startsWith(QLatin1Char('@'))) p.remove(0, 1);
  return p.startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
}

}  // namespace

rt::NameUseList NamesOf(const FormDefinition& d) {
  using Kind = rt::NameUse::Kind;
  rt::NameUseList names;
  if (!d.identifierKey.isEmpty()) names.push_back({Kind::Key, d.identifierKey});
  if (!d.identifierField.isEmpty()) names.push_back({Kind::Field, d.identifierField});
  for (const DuplicateKey& k : d.uniqueKeys) names.push_back({Kind::Key, k.key});
  for (const FormControl& c : d.controls)
    if (!c.field.isEmpty()) names.push_back({Kind::Field, c.field});
  return names;
}

RecordForm::RecordForm(FormDefinition definition, int request, QObject* parent)
    : QObject(parent), def_(std::move(definition)), request_(request), buffer_(&Buffers().of(*def_.table)) {
  // Checked before the table is taken into use: when this throws, the destructor does not run and
  // nothing would release the table.
  RequireDeclared(NamesOf(def_), def_.procedure);
  UseTable(*def_.table);
  for (FormControl& c : def_.controls)
    if (isDatePicture(c.picture)) c.picture = QLatin1Char('@') + DatePicture();
  if (def_.keepLastSaved) lastSaved(def_.procedure, *def_.table);
}

RecordForm::~RecordForm() { ReleaseTable(*def_.table); }

QString RecordForm::caption() const {
  switch (request_) {
    case rt::RequestInsert: return def_.insertCaption;
    case rt::RequestChange: return def_.changeCaption;
    default: return QString();
  }
}

bool RecordForm::open() {
  key_ = RISaveKey(*def_.table);
  saved_ = buffer_->clone();
  if (request_ == rt::RequestInsert) return startInsert();
  // The delete is finished here, so false means there is no window to show; the caller reads the
  // outcome from response().
  if (request_ == rt::RequestDelete) {
    deleteRecord();
    return false;
  }
  return true;
}

qint64 RecordForm::preAddedNumber() const {
  return preAdded_.isValid() && response_ != rt::ResponseCompleted ? preAddedNumber_.toInt() : 0;
}

bool RecordForm::startInsert() {
  // For the next record of a series this drops what the user typed and goes back to the values the
  // previous record started with.
  buffer_->assign(*saved_);
  prepareInsert();
  // The copy now includes what the hook filled in, so each try of the pre-add starts with it.
  saved_->assign(*buffer_);
  if (!def_.identifierKey.isEmpty() && !PrimeNewRecord()) {
    response_ = rt::ResponseCancelled;
    return false;
  }
  return true;
}

// Another station adding at the same moment takes the same number; the unique key refuses the second add
// and the next try reads the new highest number. With every number taken there is none to try again.
bool RecordForm::PrimeNewRecord() {
  rt::Table& t = *def_.table;
  const int number = numberField();
  const int key = t.key(def_.identifierKey);
  // Each Retry at the warning grants another three tries.
  for (;;) {
    for (int attempt = 0; attempt < kTriesPerSeries; ++attempt) {
      buffer_->assign(*saved_);
      // The parts before the number are the buffer's: the number counts among the records that share them.
      buffer_->set(number, rt::Value(0));
      if (!t.freeNumber(*buffer_, key, def_.numbering)) {
        // Leaves the inner loop at once, for the warning below; further tries would find no number
        // either.
        if (rt::errorCode() == rt::err::NoFreeNumber) break;
        StandardWarning(Warning::RecordRetrievalError, t.label());
        return false;
      }
      if (!primeTry()) return false;
      saved_->assign(*buffer_);
      // With 7 the highest number, this adds 8; if another station has just added 8, the add fails
      // and the next try takes 9.
      if (t.add(*buffer_)) {
        preAdded_ = buffer_->position();
        preAddedNumber_ = buffer_->get(number);
        saved_->assign(*buffer_);
        return true;
      }
    }
    if (StandardWarning(Warning::AutoIncrementError) != rt::ButtonRetry) return false;
  }
}

int RecordForm::numberField() const {
  rt::Table& t = *def_.table;
  if (!def_.identifierField.isEmpty()) return buffer_->index(def_.identifierField);
  return t.layout().keys()[size_t(t.key(def_.identifierKey))].parts.back();
}

void RecordForm::deleteRecord() {
  if (StandardWarning(Warning::ConfirmDelete) != rt::ButtonOk) return;
  for (;;) {
    response_ = rt::ResponseCancelled;
    int result;
    {
      // The inner block ends the wait cursor before the warning below is shown.
      WaitCursor wait;
      result = RIDelete(*def_.table);
    }
    if (result == RIDone) {
      response_ = rt::ResponseCompleted;
      return;
    }
    if (StandardWarning(Warning::DeleteFailedTryAgain) != rt::ButtonYes) return;
  }
}

void RecordForm::ok() {
  // Other requests skip the checks, and completed() ignores them.
  if ((request_ == rt::RequestInsert || request_ == rt::RequestChange) && !checkControls()) return;
  completed();
}

bool RecordForm::checkControls() {
  validatingAll_ = true;
  for (const FormControl& c : def_.controls)
    if ((typedCheck_ && !typedCheck_(c.name)) || (c.accepted && !c.accepted())) {
      // Cleared before the focus signal, so that what the focus move sets off is not taken for
      // part of the OK pass.
      validatingAll_ = false;
      emit focusControl(c.name);
      return false;
    }
  validatingAll_ = false;
  return true;
}

void RecordForm::completed() {
  if (request_ != rt::RequestInsert && request_ != rt::RequestChange) return;
  if (!beforeSave()) return;
  // Copied before the write because saving can leave other values in the buffer: the next record
  // of a series, or the record as another station changed it.
  if (def_.keepLastSaved) lastSaved(def_.procedure, *def_.table).assign(*buffer_);
  if (request_ == rt::RequestInsert)
    saveInsert();
  else
    saveChange();
}

void RecordForm::saveInsert() {
  rt::Table& t = *def_.table;
  bool written;
  // A pre-added record is already in the table, so OK rewrites it instead of adding a second one.
  if (preAdded_.isValid()) {
    written = t.put(*buffer_);
  } else {
    buffer_->forget();
    written = t.add(*buffer_);
  }
  // The response is left cancelled here, so that the next pre-added record can still be removed;
  // close() answers for those stored.
  if (written && def_.series) {
    nextInSeries();
    return;
  }
  if (written) {
    response_ = rt::ResponseCompleted;
    emit closeRequested();
    return;
  }
  // The general warning covers the other errors, and a duplicate that none of the listed keys
  // accounts for.
  if (rt::errorCode() != rt::err::DuplicateKey || !duplicateNamed()) StandardWarning(Warning::RecordInsertError);
  focusFirst();
}

// A changed key that another record holds is named as an insert's is, before the update is tried: the
// user renamed the record onto another one and can correct it in the form.
void RecordForm::saveChange() {
  response_ = rt::ResponseCancelled;
  for (;;) {
    int result = RIDone;
    // An unchanged record is not written, but it must still exist for OK to count as completed.
    if (!buffer_->sameData(*saved_)) {
      if (duplicateNamed()) {
        focusFirst();
        return;
      }
      WaitCursor wait;
      result = RIUpdate(*key_, def_.showChanges);
    } else if (!RIStillStored(*def_.table, *buffer_)) {
      result = RIRecordGone;
    }
    // Nothing is left to edit, so the window closes with the response still cancelled.
    if (result == RIRecordGone) {
      emit closeRequested();
      return;
    }
    if (result == RIDone) {
      response_ = rt::ResponseCompleted;
      emit closeRequested();
      return;
    }
    if (result == RIChangedElsewhere) {
      // The stored record, as the other station left it, is what the form now edits.
      saved_->assign(*buffer_);
      emit redisplay();
      focusFirst();
      return;
    }
    // Yes repeats the whole attempt, duplicate test included; No closes as cancelled; any other
    // answer goes back to the form with the typed values kept.
    const int answer = StandardWarning(Warning::ChangeFailedTryAgain);
    if (answer == rt::ButtonYes) continue;
    if (answer == rt::ButtonNo) {
      emit closeRequested();
      return;
    }
    emit redisplay();
    focusFirst();
    return;
  }
}

void RecordForm::nextInSeries() {
  ++stored_;
  // Noted before the hook runs, since the hook may use the buffer for something else.
  lastStored_ = buffer_->position();
  seriesStored();
  // The stored record must stop counting as pre-added: if the next insert cannot start, closing
  // would otherwise remove it.
  preAdded_ = rt::Position();
  if (!startInsert()) {
    emit closeRequested();
    return;
  }
  emit redisplay();
  focusFirst();
}

// True means that the user has already been warned. The search stops at the first key found
// duplicated, so one OK gives one such warning.
bool RecordForm::duplicateNamed() {
  rt::Table& t = *def_.table;
  for (const DuplicateKey& k : def_.uniqueKeys) {
    const int key = t.key(k.key);
    if (key >= 0 && t.duplicate(*buffer_, key)) {
      StandardWarning(Warning::DuplicateKeyError, k.shown.isEmpty() ? t.keyName(key) : k.shown);
      return true;
    }
  }
  return false;
}

void RecordForm::cancel() {
  // The pre-added record is still in the table at this point; close() removes it.
  response_ = rt::ResponseCancelled;
  emit closeRequested();
}

void RecordForm::close() {
  if (closed_) return;
  closed_ = true;
  // Must come before the series' response is set: once that is completed, the unfinished pre-added
  // record would stay in the table.
  CancelInsert();
  if (stored_ > 0 && def_.table->get(*buffer_, lastStored_)) response_ = rt::ResponseCompleted;
}

// By the position the pre-add gave, and only while that record still has the number it was added under:
// the buffer may hold anything by now.
void RecordForm::CancelInsert() {
  if (request_ != rt::RequestInsert || response_ == rt::ResponseCompleted || !preAdded_.isValid()) return;
  rt::Table& t = *def_.table;
  // Read into a record of its own, so the check leaves the form's buffer alone.
  const std::unique_ptr<rt::Record> added = t.layout().make(t);
  const int number = numberField();
  if (t.get(*added, preAdded_) && added->get(number) == preAddedNumber_) removeCancelled(*added);
  preAdded_ = rt::Position();
}

bool RecordForm::removeCancelled(rt::Record& added) { return def_.table->remove(added); }

void RecordForm::RecallField(const QString& control) {
  if (!def_.keepLastSaved) return;
  for (const FormControl& c : def_.controls)
    if (c.name == control && !c.field.isEmpty()) {
      const int field = buffer_->index(c.field);
      // A control may edit a field that this table's buffer does not have; there is nothing to
      // recall for it.
      if (field < 0) return;
      buffer_->set(field, lastSaved(def_.procedure, *def_.table).get(field));
      emit redisplay();
      return;
    }
}

QString RecordForm::startControl() const {
  if (!def_.startControl.isEmpty()) return def_.startControl;
  return def_.controls.empty() ? QString() : def_.controls.front().name;
}

void RecordForm::focusFirst() {
  if (const QString name = startControl(); !name.isEmpty()) emit focusControl(name);
}

}  // namespace tvp
