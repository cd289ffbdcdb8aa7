#pragma once
// The event log "TVPEvent.LOG": one line per event (date, time, label, data in fixed columns), written
// only while the user has logging on (setting UseLog).
#include <QString>

namespace tvp {

// Appends a line with today's date, the time, the label (cut to 30) and the data (cut to 50). The log
// opens with the first line (created when missing) and stays open for every thread; it is closed after
// the 101st line since it was opened, and the next line opens it again.
void WriteEventLog(const QString& label, const QString& data);

}  // namespace tvp
