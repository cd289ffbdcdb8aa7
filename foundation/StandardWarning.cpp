/*
 * Shows the standard warnings: an id picks a row of kWarnings, its placeholders are filled, and
 * the user's answer is returned or the program ended. RISaveError copies the store's last error
 * into per-thread storage; the next warning shown on that thread takes its error text from that
 * copy and clears it, or uses the store's current error when nothing is saved. Call RISaveError
 * directly after the failing operation, before another store call can replace the last error. The
 * shorter forms all end in the StandardWarning that takes two texts.
 */
#include "foundation/StandardWarning.h"

#include "runtime/store/Error.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace tvp {
namespace {

// A variant of a message chosen by its first text or by the error code.
enum class When { Always, Text1IsDown, Text1IsPut, CodeIs0Or89 };

// One row of the message table. When the condition in when holds, caption and text are used,
// otherwise otherCaption and otherText, so a row with a condition must fill both of these. Rows
// that stop earlier keep the defaults.
struct WarningText {
  Warning id;
  const char* caption;
  // {e} the error text, {1} and {2} the caller's texts, {1l} the first text in lower case.
  const char* text;
  int buttons;
  int defaultButton;
  rt::Icon icon;
  const char* halt;  // ends the program after the message; null for none
  When when = When::Always;
  const char* otherCaption = nullptr;  // when the condition does not hold
  const char* otherText = nullptr;
};

using rt::ButtonCancel;
using rt::ButtonNo;
using rt::ButtonOk;
using rt::ButtonRetry;
using rt::ButtonYes;
constexpr rt::Icon Ex = rt::Icon::Exclamation;
constexpr rt::Icon Qu = rt::Icon::Question;
constexpr int YesNo = ButtonYes | ButtonNo;
constexpr int YesNoCancel = ButtonYes | ButtonNo | ButtonCancel;

// Rows are found by id, so their order is free. Of the rows with a halt text, InvalidKey offers
// Yes and No and the others just OK. A text need not use every placeholder; a value it does not
// mention is dropped.
const WarningText kWarnings[] = {
    {Warning::InvalidFile, "Invalid File",
     "Error: ({e}) accessing {1}.  Press OK to end this application.", ButtonOk, ButtonOk, Ex, "Invalid File!"},
    {Warning::InvalidKey,
     "Invalid Key", "{1} key file is invalid.  Do you want to rebuild the key?", YesNo, ButtonYes, Qu, "Invalid Key!"},
    {Warning::KeyRebuildError,
     "Key Rebuild Error", "Error: ({e}) repairing key for {1}.  Press OK to end this application.", ButtonOk, ButtonOk, Ex,
     "Error Rebuilding Key!"},
    {Warning::FileCreationError,
     "File Creation Error", "Error: ({e}) creating {1}.  Press OK to end this application.", ButtonOk, ButtonOk, Ex,
     "File Creation Error!"},
    {Warning::CreatedFileOpenError,
     "File Creation Error", "Error: ({e}) opening created file:{1}.  Press OK to end this application.", ButtonOk, ButtonOk,
     Ex, "File Creation Error!"},
    {Warning::ProcedureNotDefined,
     "Procedure not defined", "The Procedure {1} has not been defined.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::InsertReadError,
     "Record Retrieval Error", "Unable to read keyed record.  Error: {e}.  Insert Aborted", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::MustBeLower, "Range Error", "The value of {1} must be lower than {2}.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::MustBeHigher, "Range Error", "The value of {1} must be higher than {2}.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::MustBeBetween, "Range Error", "The value of {1} must be between {2}.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::FieldContentsError,
     "Field Contents Error", "The value for {1} must be found in the {2} file.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::IntegrityUpdateRestricted, "Referential Integrity Update Error",
     "This record is referenced from the file {1}.  Linking field(s) have been restricted from change and have been reset "
     "to original values.",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::IntegrityDeleteRestricted, "Referential Integrity Delete Error",
     "This record is referenced from the file {1}.  This record cannot be deleted while these references exist.", ButtonOk,
     ButtonOk, Ex, nullptr},
    {Warning::RecordInsertError,
     "Record Insert Error", "An error was experienced during the update of record.  Error: {e}.", ButtonOk, ButtonOk, Ex,
     nullptr},
    {Warning::UpdateOperationError,
     "Update Operation Error", "This record was changed by another station.", ButtonOk, ButtonOk, Ex, nullptr,
     When::CodeIs0Or89, "Update Operation Error",
     "An error ({e}) was experienced when attempting to update a record from the file.  Probable Cause: {1}."},
    {Warning::ChangeFailedTryAgain,
     "Record Update Error", "An error was experienced changing this record.  Do you want to try to save again?",
     YesNoCancel, ButtonCancel, Ex, nullptr},
    {Warning::DeleteOperationError,
     "Delete Operation Error", "An error ({e}) was experienced when attempting to delete a record from the file {1}.",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::DeleteFailedTryAgain,
     "Record Update Error", "An error was experienced deleting this record.  Do you want to try to save again?",
     YesNoCancel, ButtonCancel, Ex, nullptr},
    {Warning::InsertNotAllowed, "Invalid Request",
     "This procedure was called to insert a record, however inserts are not allowed for this procedure.  Press OK to "
     "return to the calling procedure",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::ChangeNotAllowed, "Invalid Request",
     "This procedure was called to change a record, however changes are not allowed for this procedure.  Press OK to "
     "return to the calling procedure",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::DeleteNotAllowed, "Invalid Request",
     "This procedure was called to delete a record, however deletions are not allowed for this procedure.  Press OK to "
     "return to the calling procedure",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::FileCreationNotAllowed, "File Creation Not Allowed",
     "The File {1}was not found, and creation of the file is not allowed.  Press OK to end this application.", ButtonOk,
     ButtonOk, Ex, "File Creation Error!"},
    {Warning::ConfirmCancel, "Update Cancelled", "Are you sure you want to cancel?", YesNo, ButtonNo, Qu, nullptr},
    {Warning::DuplicateKeyError,
     "Duplicate Key Error",
     "Adding this record creates a duplicate entry for the key: {1}", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::AutoIncrementError,
     "Auto Increment Error", "Attempts to automatically number this record have failed.  Error: {e}.",
     ButtonRetry | ButtonCancel, ButtonCancel, Ex, nullptr},
    {Warning::FileLoadError, "File Load Error", "{1} File Load Error.  Error: {e}.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::ConfirmStopLoading,
     "Cancel Request", "Are you certain you want to stop loading {1}?", ButtonOk | ButtonCancel, ButtonCancel, Qu, nullptr},
    {Warning::FileLoadNoText,
     "File Load Error", "{1} File Load Error.  The file you've requested contains no text.", ButtonOk, ButtonOk, Ex,
     nullptr},
    {Warning::EndOfFile,
     "End of File Error", "The end of the viewed file was encountered.  Do you want to start again from the beginning?",
     YesNo, ButtonYes, Qu, nullptr, When::Text1IsDown, "Beginning of File Error",
     "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?"},
    {Warning::FileAccessError,
     "File Access Error", "File ({1}) could not be opened.  Error: {e}.", ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::ProcessError,
     "Process PUT Error", "An error was experienced when making changes to the {2} file.  Error: {e}", ButtonOk, ButtonOk,
     Ex, nullptr, When::Text1IsPut, "Process DELETE Error",
     "An error was experienced when deleting a record from the {2} file.  Error: {e}"},
    {Warning::ConfirmDelete, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
     ButtonOk | ButtonCancel, ButtonCancel, Qu, nullptr},
    {Warning::SaveChanges,
     "Update Cancelled", "Do you want to save the changes to this record?", YesNoCancel, ButtonNo, Qu, nullptr},
    {Warning::TransactionFramingError,
     "Transaction Framing Error",
     "Error: ({e}) attempting to frame the {1l} transaction on {2}.  {1} transaction cancelled.",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::RecordRetrievalError,
     "Record Retrieval Error",
     "Error: ({e}) attempting to access a record from the {1} file.  Returning to previous window.",
     ButtonOk, ButtonOk, Ex, nullptr},
    {Warning::ViewOpenError,
     "View Open Error", "Error: ({e}) attempting to open the current VIEW. Filter and Range Limits ignored.", ButtonOk,
     ButtonOk, Ex, nullptr},
    {Warning::RecordAdded,
     "Record Added", "This record has been added to the file. Do you want to add another record?", YesNo, ButtonYes, Qu,
     nullptr},
    {Warning::RecordNotUpdated, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or Ctrl+' to "
     "recall your changes.",
     ButtonOk, ButtonOk, Ex, nullptr},
};

// The error text of a warning and the code it stands for: the saved error when there is one, else the
// store's current error; at most 150 characters.
QString errorText(int* code) {
  const SavedErrorInfo& saved = SavedError();
  QString text;
  // Code 0 stands for nothing saved, so a saved error takes precedence only when its code is not
  // 0.
  if (saved.code != 0) {
    *code = saved.code;
    // A file-system error shows the driver's message and code, but *code still gets the store's
    // own code, which the CodeIs0Or89 test needs. For other errors, the message "Busy" with code
    // 12 reads "Busy (12)".
    text = saved.code == rt::err::FileSystem
               ? rt::clip(saved.driverMessage) + QStringLiteral(" (") + QString::number(saved.driverCode) + QLatin1Char(')')
               : rt::clip(saved.message) + QStringLiteral(" (") + QString::number(saved.code) + QLatin1Char(')');
  } else {
    const rt::StoreError& e = rt::lastError();
    *code = e.code;
    // Same choice as for a saved error, but the driver code is still text here, so it is clipped
    // and not formatted as a number.
    text = e.code == rt::err::FileSystem
               ? rt::clip(e.driverMessage) + QStringLiteral(" (") + rt::clip(e.driverCode) + QLatin1Char(')')
               : rt::clip(e.message) + QStringLiteral(" (") + QString::number(e.code) + QLatin1Char(')');
  }
  // The limit covers message and code together: 148 characters plus " (12)" make 153, so the last
  // three are cut.
  return rt::cut(text, 150);
}

}  // namespace

// Each logical thread has its own record, so a warning on one thread neither shows nor clears an
// error saved on another. The reference is to the record itself, which StandardWarning overwrites
// to clear it.
SavedErrorInfo& SavedError() { return rt::Thread::current().local<SavedErrorInfo>(); }

// Copies the values, so later store operations do not change what the warning reports. A second
// call before the warning replaces the first error.
void RISaveError() {
  const rt::StoreError& e = rt::lastError();
  SavedErrorInfo& s = SavedError();
  s.code = e.code;
  s.message = e.message;
  // The store holds the driver code as text and the saved record holds a number, which errorText
  // formats back into text.
  s.driverCode = int(rt::numberFromText(e.driverCode));
  s.driverMessage = e.driverMessage;
}

// Returns the button chosen, unless the row ends the program. An id without a row gives 0 and
// shows no message, and the saved error then stays for the next warning.
int StandardWarning(Warning id, const QString& text1, const QString& text2) {
  const WarningText* w = nullptr;
  for (const WarningText& k : kWarnings)
    if (k.id == id) w = &k;
  if (!w) return 0;
  int code = 0;
  const QString error = errorText(&code);
  // Cleared only after errorText has read it, and before the message is shown, so a later warning
  // does not report this error again.
  SavedError() = SavedErrorInfo{};
  const QString t1 = rt::clip(text1), t2 = rt::clip(text2);

  bool holds = true;
  switch (w->when) {
    case When::Always: break;
    case When::Text1IsDown: holds = text1 == QLatin1String("Down"); break;
    // The word comes from operationText, so callers passing an Operation and callers passing a
    // text are tested against the same spelling. For ProcessError, "Put" selects the PUT caption
    // and "Delete" the DELETE one.
    case When::Text1IsPut: holds = rt::fold(t1) == rt::fold(operationText(Operation::Put)); break;
    // For UpdateOperationError, code 0 or ChangedByOther gives the text about another station; a
    // different code gives the one that shows {e} and names {1} as the probable cause.
    case When::CodeIs0Or89: holds = code == 0 || code == rt::err::ChangedByOther; break;
  }
  QString text = QString::fromUtf8(holds ? w->text : w->otherText);
  // With "Update" as the first text, {1l} becomes "update" and {1} stays "Update". A search for
  // "{1}" does not match "{1l}", so the two do not disturb each other.
  text.replace(QStringLiteral("{e}"), error).replace(QStringLiteral("{1l}"), t1.toLower());
  text.replace(QStringLiteral("{1}"), t1).replace(QStringLiteral("{2}"), t2);
  const int answer = rt::prompts().message(
      rt::Message{QString::fromUtf8(holds ? w->caption : w->otherCaption), text, w->icon, w->buttons, w->defaultButton});
  // InvalidKey halts only on No; Yes goes back to the caller, which can then rebuild the key. For
  // the other rows with a halt text the answer makes no difference.
  if (w->halt && (id != Warning::InvalidKey || answer == rt::ButtonNo)) rt::halt(QString::fromUtf8(w->halt), HaltExitCode);
  return answer;
}

int StandardWarning1Text(Warning id, const QString& text1) { return StandardWarning(id, text1, {}); }

// These words appear in messages through {1} and {1l}, and the one for Put also decides the
// Text1IsPut condition.
QString operationText(Operation operation) {
  switch (operation) {
    case Operation::Put: return QStringLiteral("Put");
    case Operation::Update: return QStringLiteral("Update");
    case Operation::Delete: return QStringLiteral("Delete");
  }
  // Reached only for a value outside the cases above; the first text is then empty.
  return {};
}

// The operation's word becomes the first text: ProcessError with Operation::Put and "Songs" gives
// the caption "Process PUT Error" and a text about the Songs file.
int StandardWarning(Warning id, Operation operation, const QString& text2) {
  return StandardWarning(id, operationText(operation), text2);
}
int StandardWarningNoText(Warning id) { return StandardWarning(id, {}, {}); }

}  // namespace tvp
