#pragma once
// The machinery of every update form: a window that edits one record of one table for a caller (usually a
// list), which sets RequestCode before the call and reads ResponseCode afterwards.
//
// The form edits this logical thread's record buffer of its table directly. A record of a numbered table
// is added as soon as the form opens, under the next number, and removed again (by its position, never
// "whatever record is current") when the insert is cancelled; other tables add the record at OK. OK runs
// each control's own check in turn, then saves: an insert writes or adds the record, a change goes
// through the integrity update only when the record differs from the copy taken at open. A delete never
// opens the window.
//
// A member form declares what it is (FormDefinition) and, where it needs more than the family does,
// derives from RecordForm and overrides the hooks. RecordFormWindow shows it.
//
//   tvp::FormDefinition d;
//   d.procedure = "UpdateCategories";
//   d.table = &tvp::Categories;
//   d.insertCaption = "Add Category";
//   d.changeCaption = "Change Category";
//   d.identifierKey = "CAT:KeyCategoryID";                 // pre-added with the next CAT:CategoryID
//   d.uniqueKeys = {{"CAT:KeyCategoryID"}, {"CAT:KeyCategory"}};
//   d.recallKey = rt::key::CtrlBackquote;
//   d.controls = {{.name = "CAT:Category", .field = "CAT:Category", .picture = "@s30"}};
//   tvp::RecordForm form(d, rt::RequestInsert);
//   if (form.open()) { ... the user types ...; form.ok(); }
//   form.close();                                           // the window closes: a cancelled insert is undone
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/ReferentialIntegrity.h"
#include "runtime/store/NameUses.h"
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Procedure.h"

namespace rt {
class Table;
}

namespace tvp {

// A control of the form, bound to a field of a record buffer.
struct FormControl {
  QString name;     // the widget's objectName; the field's name for an entry on a field ("CAT:Category")
  QString field;    // the field it edits ("CAT:Category"); empty for a control that edits none
  QString picture;  // "@s30"; a date picture becomes the user's DateFormat when the form opens
  // The control's own check when it is accepted, in the OK pass as well; false refuses (after its own
  // message), and the pass stops on this control.
  std::function<bool()> accepted;
  // How the entry reads what is typed where its picture alone does not say (a song's time): the value of a
  // text, none for a text it does not read (refused as any text its picture cannot read). The entry shows
  // its field through the picture, and again so once it is left; a text left as the window showed it keeps
  // the value shown, which the picture may show only in part (the hundredths of a time).
  std::function<std::optional<rt::Value>(const QString& text)> reader;
};

// A unique key tested after an insert or change met a duplicate, and the text warning 24 shows for it.
struct DuplicateKey {
  QString key;    // "CAT:KeyCategory"
  QString shown;  // empty: the key's name
};

struct FormDefinition {
  QString procedure;       // "UpdateCategories": the window's position section and its last saved record
  rt::Table* table = nullptr;
  QString insertCaption;   // the window caption for an insert ("Add Category") and a change
  QString changeCaption;
  // A numbered table: the key whose last part is its number field, the new record pre-added under the
  // highest number + 1 (rt::Table::freeNumber). Empty: the record is added at OK.
  QString identifierKey;
  // That number field, named; empty: the key's last part.
  QString identifierField;
  rt::Numbering numbering;  // the numbers a new record may take
  std::vector<DuplicateKey> uniqueKeys;  // in the order they are tested
  bool showChanges = true;   // a record changed by another station: warning 38 (else 15)
  bool keepLastSaved = true; // the record OK last saved, for the recall key
  int recallKey = 0;         // rt::key code of the recall key on every entry; 0 for none
  std::vector<FormControl> controls;  // in tab order
  // The control a record starts in: at the window's opening and for each next record of a series. Empty:
  // the first control.
  QString startControl;
  // An insert that is stored starts the next new record at once and the window stays open (a wizard that
  // enters records one after another). Closing answers completed when any was stored, with the last one
  // stored back in the buffer.
  bool series = false;
};

// Every field and key a form definition names: its numbering and unique keys and its controls' fields.
rt::NameUseList NamesOf(const FormDefinition& d);

class RecordForm : public QObject {
  Q_OBJECT

 public:
  // `request` is the form's own (taken from RequestCode by its window): 1 insert, 2 change, 3 delete; a
  // member may give 4 a meaning. Uses the table and replaces date pictures by the user's DateFormat. A name
  // of the definition that no table declares throws rt::UnknownName.
  RecordForm(FormDefinition definition, int request, QObject* parent = nullptr);
  // Releases the table.
  ~RecordForm() override;

  const FormDefinition& definition() const { return def_; }
  int request() const { return request_; }
  // 1 completed (added, deleted, or OK on a change whether or not anything was written), 2 otherwise.
  int response() const { return response_; }
  // The records a series has stored so far.
  int stored() const { return stored_; }
  // The number the new record was pre-added under, while it is pre-added and not stored; else 0.
  qint64 preAddedNumber() const;
  rt::Record& record() const { return *buffer_; }
  // The window caption for the request; empty for other requests.
  QString caption() const;
  // True while the OK pass runs each control's check.
  bool validatingAll() const { return validatingAll_; }
  // The control a record starts in (FormDefinition::startControl); empty for a form without controls.
  QString startControl() const;

  // Takes the integrity key snapshot and the copy of the record, then by request: an insert pre-adds a
  // numbered record (warning 25 after three failed tries; Cancel gives up), a delete asks warning 32 and
  // deletes through the integrity rules (warning 18 offers a retry). True when the window is to open.
  bool open();
  // OK: each control's check in turn, then the save by request (warnings 24, 14, 16; 38 from the update).
  void ok();
  // The OK pass alone: each control's check in turn; false when one refused (it then gets the focus).
  bool checkControls();
  // What the window shows of a control before its own check: false when what is typed there cannot be
  // taken (the window has told the user), which stops the OK pass on that control.
  void setTypedCheck(std::function<bool(const QString& control)> check) { typedCheck_ = std::move(check); }
  // Cancel: cancelled, and the window is to close.
  void cancel();
  // The window closes (however it is closed): a cancelled insert removes the record it pre-added.
  void close();
  // The recall key in a control: its field from the record OK last saved through this form.
  void RecallField(const QString& control);

 signals:
  // Show the record buffer's values again.
  void redisplay();
  // Give the focus to a control: the one that refused in the OK pass, or the start control after a warning
  // and for the next record of a series.
  void focusControl(const QString& name);
  void closeRequested();

 protected:
  // Member hooks.
  // An insert, before the record is pre-added or the window opens: fill in what the caller's context gives.
  virtual void prepareInsert() {}
  // Each try of the pre-add, after the new number is in the buffer: anything else the new record takes
  // from the table. False gives up the insert (the hook has told the user why).
  virtual bool primeTry() { return true; }
  // OK after every control passed, before the record is written; false keeps the form open.
  virtual bool beforeSave() { return true; }
  // A record of a series was stored (it is in the buffer), before the next one is started.
  virtual void seriesStored() {}
  // A cancelled insert removes the record it pre-added (read into `added`); a member removes what came with it.
  virtual bool removeCancelled(rt::Record& added);

 private:
  int numberField() const;
  bool startInsert();
  bool PrimeNewRecord();
  void nextInSeries();
  void deleteRecord();
  void completed();
  void saveInsert();
  void saveChange();
  bool duplicateNamed();
  void CancelInsert();
  void focusFirst();

  FormDefinition def_;
  int request_;
  int response_ = rt::ResponseCancelled;
  rt::Record* buffer_;
  std::unique_ptr<rt::Record> saved_;
  std::optional<RIKeySnapshot> key_;
  rt::Position preAdded_;
  rt::Position lastStored_;
  int stored_ = 0;
  rt::Value preAddedNumber_;
  bool validatingAll_ = false;
  bool closed_ = false;
  std::function<bool(const QString&)> typedCheck_;
};

}  // namespace tvp
