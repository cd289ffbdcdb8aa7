/*
 * Keeps three line files as function-local statics, each built at its first call and shared by all
 * callers.
 */
#include "foundation/LineFiles.h"

namespace tvp {

rt::LineFile& LineFile() {
  static rt::LineFile f(QString(), 1024);
  return f;
}

rt::LineFile& EventLog() {
  static rt::LineFile f(QStringLiteral("TVPEvent.LOG"), 102);
  return f;
}

rt::LineFile& CSVFile() {
  static rt::LineFile f(QString(), 16000);
  return f;
}

void SetLineFileName(const QString& name) { LineFile().setName(rt::cut(name, 255)); }
void SetCSVFileName(const QString& name) { CSVFile().setName(rt::cut(name, 80)); }

// Pads the fields to 12 + 10 + 30 + 50 = 102 characters, the length EventLog is built with.
QString EventLogRecord::line() const {
  return rt::pad(LogDate, 12) + rt::pad(LogTime, 10) + rt::pad(LogLabel, 30) + rt::pad(LogData, 50);
}

}  // namespace tvp
