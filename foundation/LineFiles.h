#pragma once
// The three line files: LineFile (INP:Line, 1024 characters, named by LineFileName), EventLog
// ("TVPEvent.LOG", one 102-character line per event) and CSVFile (M::RECORD, 16000 characters, named by
// CSVFileName). They are process-wide, like the names that choose them.
#include "runtime/store/LineFile.h"
#include "runtime/store/Record.h"

namespace tvp {

void SetLineFileName(const QString& name);  // 255 characters
void SetCSVFileName(const QString& name);   // 80 characters

rt::LineFile& LineFile();
rt::LineFile& EventLog();
rt::LineFile& CSVFile();

// One event of the log: date, time, label and data in fixed columns.
struct EventLogRecord {
  rt::Str<12> LogDate;
  rt::Str<10> LogTime;
  rt::Str<30> LogLabel;
  rt::Str<50> LogData;
  QString line() const;
};

}  // namespace tvp
