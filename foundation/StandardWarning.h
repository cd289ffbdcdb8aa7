#pragma once
// The numbered standard messages 1 to 38 for file, key, range, integrity and request errors.
//
//   if (tvp::StandardWarning(tvp::Warning::ConfirmDelete) == rt::ButtonOk) ...
//   tvp::StandardWarning(tvp::Warning::DuplicateKeyError, "ALB:KeyAlbum");      // names the duplicated key
//   write.rollback();                                         // a failed write: its transaction is ended
//   tvp::RISaveError();                                       // by its handle, then the error kept
//   tvp::StandardWarning(tvp::Warning::UpdateOperationError, "Tunavist");
//
// Messages about a failed operation include the error text: the error RISaveError kept on this logical
// thread, else the store's current error. Messages 1, 3, 4, 5 and 22 (and 2 when answered No) end the
// program through rt::halt with exit code HaltExitCode.
#include <QString>

namespace tvp {

inline constexpr int HaltExitCode = 1;

// The standard messages by number; the numbers are those that callers, stored texts and the other programs
// name, so each keeps its value.
enum class Warning : int {
  InvalidFile = 1,
  InvalidKey = 2,
  KeyRebuildError = 3,
  FileCreationError = 4,
  CreatedFileOpenError = 5,
  ProcedureNotDefined = 6,
  InsertReadError = 7,
  MustBeLower = 8,
  MustBeHigher = 9,
  MustBeBetween = 10,
  FieldContentsError = 11,
  IntegrityUpdateRestricted = 12,
  IntegrityDeleteRestricted = 13,
  RecordInsertError = 14,
  UpdateOperationError = 15,
  ChangeFailedTryAgain = 16,
  DeleteOperationError = 17,
  DeleteFailedTryAgain = 18,
  InsertNotAllowed = 19,
  ChangeNotAllowed = 20,
  DeleteNotAllowed = 21,
  FileCreationNotAllowed = 22,
  ConfirmCancel = 23,
  DuplicateKeyError = 24,
  AutoIncrementError = 25,
  FileLoadError = 26,
  ConfirmStopLoading = 27,
  FileLoadNoText = 28,
  EndOfFile = 29,
  FileAccessError = 30,
  ProcessError = 31,
  ConfirmDelete = 32,
  SaveChanges = 33,
  TransactionFramingError = 34,
  RecordRetrievalError = 35,
  ViewOpenError = 36,
  RecordAdded = 37,
  RecordNotUpdated = 38,
};

// The error kept by RISaveError for the next warning on the same logical thread; code 0 when none.
struct SavedErrorInfo {
  int code = 0;
  QString message;
  int driverCode = 0;
  QString driverMessage;
};
SavedErrorInfo& SavedError();

// Keeps the store's current error for the next warning. It ends no transaction: the caller ends its own
// through its handle (rt::WriteTransaction::rollback keeps the error), before the warning shows.
void RISaveError();

// Shows message id with up to two texts and returns the button pressed (rt::Button); ids outside 1..38
// show nothing and return 0.
int StandardWarning(Warning id, const QString& text1 = {}, const QString& text2 = {});
int StandardWarning1Text(Warning id, const QString& text1);

// The operations warnings 31 and 34 name as their first text, each with its one spelling. Warning 31 tells
// a failed change ("Put") from a failed delete by the operation it is given, in whatever letter case.
enum class Operation { Put, Update, Delete };
QString operationText(Operation operation);
int StandardWarning(Warning id, Operation operation, const QString& text2);
int StandardWarningNoText(Warning id);

}  // namespace tvp
