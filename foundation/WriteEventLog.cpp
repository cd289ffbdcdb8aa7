/*
 * Appends one dated line to the event log when logging is on, opening the log on demand and
 * closing it again after a run of lines counted in linesSinceOpen.
 */
#include "foundation/WriteEventLog.h"

#include "foundation/LineFiles.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace tvp {
namespace {

constexpr int kLinesBeforeClose = 100;

int& linesSinceOpen() {
  static int n = 0;
  return n;
}

}  // namespace

void WriteEventLog(const QString& label, const QString& data) {
  if (!AppSettings.UseLog) return;
  rt::LineFile& log = EventLog();
  if (!log.isOpen()) {
    OpenDataFile(log);
    linesSinceOpen() = 0;
  }
  ++linesSinceOpen();
  EventLogRecord line;
  line.LogDate = rt::formatPicture(rt::Value(qint64(rt::today())), QStringLiteral("@d3"));
  line.LogTime = rt::formatPicture(rt::Value(qint64(rt::now())), QStringLiteral("@t7"));
  line.LogLabel = label;
  line.LogData = data;
  log.append(line.line());
  // The test follows the append, so the line that passes the limit is written before the log
  // closes.
  if (linesSinceOpen() > kLinesBeforeClose) {
    log.close();
    linesSinceOpen() = 0;
  }
}

}  // namespace tvp
