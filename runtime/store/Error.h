#pragma once
// Error codes and texts of the record store.
//
// Every store operation returns whether it succeeded and leaves its error as the current error of the
// calling OS thread (all logical threads share the GUI thread, and code reads the error right after the
// operation that set it). Code 0 means no error. Code 90 carries the driver's own code and text
// (SQLite's extended result code and message, followed by the system's text where the system said what
// failed); every other code carries the store's text.
#include <QString>

namespace rt {

namespace err {
enum : int {
  None = 0,
  NotFound = 2,           // file (or the table inside a file) does not exist
  AccessDenied = 5,
  Locked = 32,            // another station holds the file or a transaction could not begin in time
  NoRecord = 33,          // end of a key, or no current record to write or delete
  RecordNotFound = 35,    // GET by key or position found nothing
  InvalidFile = 36,       // not a data file of this store, or an owner password that does not open it
  NotOpen = 37,
  DuplicateKey = 40,      // names the key in StoreError::key
  KeysInvalid = 46,       // the key indexes do not match the declaration
  LayoutDiffers = 47,     // the stored structure is not the declared one (older, newer or different)
  AlreadyOpen = 52,
  TransactionActive = 56,
  InvalidKeyLength = 88,
  ChangedByOther = 89,    // the record changed (or went) since it was read with change detection armed
  FileSystem = 90,        // the driver's own code and text in driverCode / driverMessage
  NoFreeNumber = 91,      // every number a new record could take under the key is taken; names the key
};
}

struct StoreError {
  int code = 0;
  QString message;        // the store's text for the code
  QString driverCode;     // for 90: the driver's code as text
  QString driverMessage;  // for 90: the driver's text
  QString file;           // physical name of the file concerned
  QString key;            // for 40 and 91: the full key name ("ALB:KeyAlbum")
  bool damaged = false;   // for 36: a page of the file could not be read as what it should hold
  qint64 row = 0;         // for 36, damaged: the record whose stored values do not fit their fields
};

// The text of a store code ("Record Not Available" for 33, ...).
QString errorText(int code);

// The current error of this thread.
const StoreError& lastError();
int errorCode();
QString errorMessage();
void clearError();

// Sets the current error (the store's own text unless message is given) and returns false, so that
// failure paths read `return fail(...)`.
bool fail(int code, const QString& file = {}, const QString& key = {});
bool failDriver(const QString& driverCode, const QString& driverMessage, const QString& file);
void setError(const StoreError& e);

}  // namespace rt
