#pragma once
// The files the lookup shares with the main program, in the one spelling both programs use.
#include <QString>

namespace cdl {

inline QString lookupIniFile() { return QStringLiteral(".\\CDLOOKUP.INI"); }
inline QString lookupLogFile() { return QStringLiteral("CDDB_LOG.TXT"); }
inline QString hostsFile() { return QStringLiteral("Hosts"); }

}  // namespace cdl
