#pragma once
// The numbered standard messages 1 to 38 for file, key, range, integrity and request errors.
//
//   if (tvp::StandardWarning(32) == rt::ButtonOk) ...            // "Confirm Delete"
//   tvp::StandardWarning(24, "ALB:KeyAlbum");                     // names the duplicated key
//   tvp::RISaveError();  tvp::StandardWarning(15, "Tunavist");    // after a failed write in a transaction
//
// Messages about a failed operation include the error text: the error RISaveError kept on this logical
// thread, else the store's current error. Messages 1, 3, 4, 5 and 22 (and 2 when answered No) end the
// program through rt::halt with exit code HaltExitCode.
#include <QString>

namespace tvp {

inline constexpr int HaltExitCode = 1;

// The error kept by RISaveError for the next warning on the same logical thread; code 0 when none.
struct SavedErrorInfo {
  int code = 0;
  QString message;
  int driverCode = 0;
  QString driverMessage;
};
SavedErrorInfo& SavedError();

// Keeps the store's current error for the next warning, then rolls back the transaction in progress.
void RISaveError();

// Shows message id with up to two texts and returns the button pressed (rt::Button); ids outside 1..38
// show nothing and return 0.
int StandardWarning(int id, const QString& text1 = {}, const QString& text2 = {});
int StandardWarning1Text(int id, const QString& text1);

// The operations warnings 31 and 34 name as their first text, each with its one spelling. Warning 31 tells
// a failed change ("Put") from a failed delete by the operation it is given, in whatever letter case.
enum class Operation { Put, Update, Delete };
QString operationText(Operation operation);
int StandardWarning(int id, Operation operation, const QString& text2);
int StandardWarningNoText(int id);

}  // namespace tvp
