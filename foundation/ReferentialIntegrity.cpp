#include "foundation/ReferentialIntegrity.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

enum class Rule { None, Cascade, Restrict };

// A child table whose records name a record of the parent table by the value of one field.
struct Relation {
  rt::Table* parent;
  const char* parentField;
  rt::Table* child;
  const char* childKey;  // the child's key that starts with childField
  const char* childField;
  Rule onDelete;
  Rule onKeyChange;
};

// In the order their steps run: a category is refused by its albums before its songs are looked at.
const Relation kRelations[] = {
    {&PlaylistMaster, "PlaylistID", &PlaylistDetails, "KeyPlaylistID", "PlaylistID", Rule::Cascade, Rule::None},
    {&Tunavist, "ID", &PlaylistDetails, "KeyID", "ID", Rule::Restrict, Rule::None},
    {&Album, "AlbumID", &Tunavist, "KeyAlbumID", "AlbumID", Rule::Cascade, Rule::Cascade},
    {&Media, "Media", &Tunavist, "SongsByMedia", "Media", Rule::Restrict, Rule::Cascade},
    {&Categories, "CategoryID", &Album, "KeyCategory", "CategoryID", Rule::Restrict, Rule::Restrict},
    {&Categories, "CategoryID", &Tunavist, "SongsByCategory", "CategoryID", Rule::Restrict, Rule::Cascade},
};

std::vector<const Relation*> relationsOf(const rt::Table& parent, Rule Relation::*rule) {
  std::vector<const Relation*> found;
  for (const Relation& r : kRelations)
    if (r.parent == &parent && r.*rule != Rule::None) found.push_back(&r);
  return found;
}

void addOnce(std::vector<rt::Table*>& tables, rt::Table* t) {
  if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
}

// The tables a delete reads or changes besides its own: the children, and theirs where a delete cascades.
void addDeleteTables(const rt::Table& parent, std::vector<rt::Table*>& tables) {
  for (const Relation* r : relationsOf(parent, &Relation::onDelete)) {
    addOnce(tables, r->child);
    if (r->onDelete == Rule::Cascade) addDeleteTables(*r->child, tables);
  }
}

// The field whose change is carried into (or refused by) the children; -1 when the table has none.
int keyField(const rt::Table& t) {
  const std::vector<const Relation*> r = relationsOf(t, &Relation::onKeyChange);
  return r.empty() ? -1 : t.field(QString::fromLatin1(r.front()->parentField));
}

// 0 and blank name no parent.
bool links(const rt::Value& v) { return v.isText() ? !rt::isBlank(v.toText()) : v.toInt() != 0; }

// Whether the user changed the key at all: letter case counts, so that a renamed medium passes its new
// spelling on to its songs.
bool sameExactly(const rt::Value& a, const rt::Value& b) {
  if (a.isText() || b.isText()) return rt::compareExact(a.toText(), b.toText()) == 0;
  return a.toInt() == b.toInt();
}

// Tables in use for the life of the object.
class Uses {
 public:
  explicit Uses(std::vector<rt::Table*> tables) : tables_(std::move(tables)) {
    for (rt::Table* t : tables_) UseTable(*t);
  }
  ~Uses() {
    for (rt::Table* t : tables_) ReleaseTable(*t);
  }
  Uses(const Uses&) = delete;
  Uses& operator=(const Uses&) = delete;
  const std::vector<rt::Table*>& tables() const { return tables_; }

 private:
  std::vector<rt::Table*> tables_;
};

// The tables of an operation's transaction: its own table first, then those it touches, each once. The
// transaction is made after the tables' use, so that it ends before they are released.
std::vector<rt::Table*> transactionTables(rt::Table& main, const std::vector<rt::Table*>& others) {
  std::vector<rt::Table*> tables{&main};
  for (rt::Table* t : others) addOnce(tables, t);
  return tables;
}

// Every failure inside an operation's transaction ends it through its handle, the error kept for the
// warning, before the user is told.
bool failed(rt::WriteTransaction& write, Warning warning, const QString& text) {
  write.rollback();
  RISaveError();
  StandardWarning(warning, text);
  return false;
}

bool readFailed(rt::WriteTransaction& write, const rt::Table& t) {
  return failed(write, Warning::RecordRetrievalError, t.label());
}

// The positions of the child records that name the value (only the first when firstOnly is set), read
// in the child's key from the value on; false when a read failed (reported, rolled back).
bool findChildren(rt::WriteTransaction& write, const Relation& r, const rt::Value& value, bool firstOnly,
                  std::vector<rt::Position>& found) {
  if (!links(value)) return true;
  rt::Table& child = *r.child;
  const int field = child.field(QString::fromLatin1(r.childField));
  const std::unique_ptr<rt::Record> rec = child.layout().make(child);
  rec->set(field, value);
  rt::Cursor cursor(child, child.key(QString::fromLatin1(r.childKey)));
  cursor.set(*rec);
  while (cursor.next(*rec)) {
    if (rt::compareKeyValues(rec->get(field), value) != 0) return true;
    found.push_back(rec->position());
    if (firstOnly) return true;
  }
  return rt::errorCode() == rt::err::NoRecord || readFailed(write, child);
}

// Refuses (false, after rolling back and showing the warning naming the child) while a child names the
// value.
bool restrict(rt::WriteTransaction& write, const Relation& r, const rt::Value& value, Warning warning) {
  std::vector<rt::Position> found;
  if (!findChildren(write, r, value, true, found)) return false;
  if (found.empty()) return true;
  rt::clearError();
  return failed(write, warning, r.child->label());
}

bool deleteDependents(rt::WriteTransaction& write, rt::Table& t, const rt::Record& rec);

bool deleteChildren(rt::WriteTransaction& write, const Relation& r, const rt::Value& value) {
  std::vector<rt::Position> found;
  if (!findChildren(write, r, value, false, found)) return false;
  rt::Table& child = *r.child;
  const std::unique_ptr<rt::Record> rec = child.layout().make(child);
  for (const rt::Position& p : found) {
    if (!child.get(*rec, p)) return readFailed(write, child);
    if (!deleteDependents(write, child, *rec)) return false;
    if (!child.remove(*rec)) return failed(write, Warning::DeleteOperationError, child.label());
  }
  return true;
}

bool deleteDependents(rt::WriteTransaction& write, rt::Table& t, const rt::Record& rec) {
  for (const Relation* r : relationsOf(t, &Relation::onDelete)) {
    const rt::Value value = rec.get(t.field(QString::fromLatin1(r->parentField)));
    if (!(r->onDelete == Rule::Restrict ? restrict(write, *r, value, Warning::IntegrityDeleteRestricted)
                                        : deleteChildren(write, *r, value)))
      return false;
  }
  return true;
}

bool carryKey(rt::WriteTransaction& write, const Relation& r, const rt::Value& from, const rt::Value& to) {
  std::vector<rt::Position> found;
  if (!findChildren(write, r, from, false, found)) return false;
  rt::Table& child = *r.child;
  const int field = child.field(QString::fromLatin1(r.childField));
  const std::unique_ptr<rt::Record> rec = child.layout().make(child);
  for (const rt::Position& p : found) {
    if (!child.get(*rec, p)) return readFailed(write, child);
    rec->set(field, to);
    if (!child.put(*rec)) return failed(write, Warning::UpdateOperationError, child.label());
  }
  return true;
}

// After a write refused because another station changed the record: tells the user and reads the
// stored record into the buffer, watched again; false when it is gone.
bool showStoredRecord(rt::Table& t, rt::Record& rec, const rt::Position& position, bool showChanges) {
  if (showChanges)
    StandardWarning(Warning::RecordNotUpdated);
  else
    StandardWarning(Warning::UpdateOperationError, QStringLiteral("Record Changed by Another Station"));
  t.watch();
  if (t.get(rec, position)) return true;
  StandardWarning(Warning::RecordRetrievalError, t.label());
  return false;
}

}  // namespace

bool RIStillStored(rt::Table& t, const rt::Record& rec) {
  const std::unique_ptr<rt::Record> stored = rec.clone();
  if (t.get(*stored, rec.position()) || rt::errorCode() != rt::err::RecordNotFound) return true;
  rt::messageBox(QStringLiteral("Record Was Not Updated"),
                 QStringLiteral("This record was deleted by another window or station, so the changes made to it "
                                "cannot be saved.  Returning to previous window."),
                 rt::Icon::Exclamation);
  return false;
}

RIKeySnapshot RISaveKey(rt::Table& t) {
  RIKeySnapshot s(t);
  const int field = keyField(t);
  if (field >= 0) s.key_ = Buffers().of(t).get(field);
  return s;
}

int RIUpdate(RIKeySnapshot& s, bool showChanges) {
  rt::Table& t = s.table();
  rt::Record& rec = Buffers().of(t);
  const std::vector<const Relation*> rules = relationsOf(t, &Relation::onKeyChange);
  std::vector<rt::Table*> children;
  for (const Relation* r : rules) addOnce(children, r->child);
  Uses uses(children);
  rt::WriteTransaction transaction(transactionTables(t, uses.tables()));
  if (!transaction.begun()) {
    StandardWarning(Warning::TransactionFramingError, Operation::Update, t.label());
    return RIFailed;
  }
  s.position_ = rec.position();
  const std::unique_ptr<rt::Record> before = rec.clone();
  if (!t.put(rec)) {
    transaction.rollback();
    RISaveError();
    const int code = SavedError().code;
    if ((code == rt::err::ChangedByOther || code == rt::err::RecordNotFound || code == rt::err::NoRecord) &&
        !RIStillStored(t, rec)) {
      // Told in words of its own: the kept error must not stand in for the next warning's.
      SavedError() = SavedErrorInfo{};
      return RIRecordGone;
    }
    if (code == rt::err::ChangedByOther) {
      if (!showStoredRecord(t, rec, s.position_, showChanges)) return RIFailed;
      // The stored record is what the form edits from now on.
      if (const int field = keyField(t); field >= 0) s.key_ = rec.get(field);
      return RIChangedElsewhere;
    }
    StandardWarning(Warning::UpdateOperationError, t.label());
    return RIFailed;
  }
  const int field = keyField(t);
  if (field >= 0 && !sameExactly(s.key_, rec.get(field))) {
    const rt::Value written = rec.get(field);
    for (const Relation* r : rules) {
      const bool refused = r->onKeyChange == Rule::Restrict;
      if (refused ? restrict(transaction, *r, s.key_, Warning::IntegrityUpdateRestricted)
                  : carryKey(transaction, *r, s.key_, written))
        continue;
      // The buffer is as it was read again (the write is undone); a refused key goes back to its old value.
      rec.assign(*before);
      rec.set(field, refused ? s.key_ : written);
      return RIFailed;
    }
  }
  if (!transaction.commit()) {
    RISaveError();
    StandardWarning(Warning::UpdateOperationError, t.label());
    rec.assign(*before);
    return RIFailed;
  }
  if (field >= 0) s.key_ = rec.get(field);
  return RIDone;
}

int RIDelete(rt::Table& t) {
  rt::Record& rec = Buffers().of(t);
  const rt::Position position = rec.position();
  std::vector<rt::Table*> children;
  addDeleteTables(t, children);
  Uses uses(children);
  rt::WriteTransaction transaction(transactionTables(t, uses.tables()));
  if (!transaction.begun()) {
    StandardWarning(Warning::TransactionFramingError, Operation::Delete, t.label());
    return RIFailed;
  }
  if (!t.get(rec, position)) {
    readFailed(transaction, t);
    return RIFailed;
  }
  const std::unique_ptr<rt::Record> stored = rec.clone();
  if (!deleteDependents(transaction, t, rec)) return RIFailed;
  if (!t.remove(rec) || !transaction.commit()) {
    failed(transaction, Warning::DeleteOperationError, t.label());
    rec.assign(*stored);
    return RIFailed;
  }
  return RIDone;
}

}  // namespace tvp
