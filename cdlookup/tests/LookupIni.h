#pragma once
// The lookup's INI file as the tests read and prepare it.
#include <QString>

#include "cdlookup/LookupFiles.h"
#include "runtime/ini/IniFile.h"

namespace cdl::test {

// A key's value, "<none>" when it is missing.
inline QString iniKey(const char* section, const char* key) {
  return rt::Ini::get(section, key, QStringLiteral("<none>"), lookupIniFile());
}
inline void putKey(const char* section, const char* key, const QString& value) {
  rt::Ini::put(section, key, value, lookupIniFile());
}

}  // namespace cdl::test
