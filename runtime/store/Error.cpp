/*
 * Holds one StoreError per thread and turns codes into their fixed texts. fail() and failDriver()
 * replace the whole record, so nothing of an earlier error survives, and return false for the
 * caller to pass on. Readers see the latest error until clearError() or the next failure.
 */
#include "runtime/store/Error.h"

namespace rt {
namespace {
thread_local StoreError current;
}

QString errorText(int code) {
  switch (code) {
    case err::None: return {};
    case err::NotFound: return QStringLiteral("File Not Found");
    case err::AccessDenied: return QStringLiteral("Access Denied");
    case err::Locked: return QStringLiteral("File Is Already Locked");
    case err::NoRecord: return QStringLiteral("Record Not Available");
    case err::RecordNotFound: return QStringLiteral("Record Not Found");
    case err::InvalidFile: return QStringLiteral("Invalid Data File");
    case err::NotOpen: return QStringLiteral("File Not Open");
    case err::DuplicateKey: return QStringLiteral("Creates Duplicate Key");
    case err::KeysInvalid: return QStringLiteral("Invalid Key File");
    case err::LayoutDiffers: return QStringLiteral("Invalid Record Declaration");
    case err::AlreadyOpen: return QStringLiteral("File Already Open");
    case err::TransactionActive: return QStringLiteral("Transaction Already Active");
    case err::InvalidKeyLength: return QStringLiteral("Invalid Key Length");
    case err::ChangedByOther: return QStringLiteral("Record Changed By Another Station");
    case err::FileSystem: return QStringLiteral("File System Error");
    case err::NoFreeNumber: return QStringLiteral("File Is Full: No Free Number Left");
  }
  // A code without a text of its own still gives one: 12 becomes "Error 12".
  return QStringLiteral("Error %1").arg(code);
}

// The reference is to the thread's live record, so a caller that needs the error after further
// store calls must copy it.
const StoreError& lastError() { return current; }
int errorCode() { return current.code; }
QString errorMessage() { return current.message; }
void clearError() {
  if (current.code != 0 || !current.file.isEmpty()) current = StoreError{};
}

// Stored as given: message is not filled in from the code. fail() leaves damaged and row at their
// defaults.
void setError(const StoreError& e) { current = e; }

bool fail(int code, const QString& file, const QString& key) {
  current = StoreError{code, errorText(code), {}, {}, file, key};
  return false;
}

bool failDriver(const QString& driverCode, const QString& driverMessage, const QString& file) {
  current = StoreError{err::FileSystem, errorText(err::FileSystem), driverCode, driverMessage, file, {}};
  return false;
}

}  // namespace rt
