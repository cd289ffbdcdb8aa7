#pragma once
// Characters typed on a list's locator, key by key, as the list's window hands a user's keys to it.
#include <QString>

#include "foundation/PageLoadedBrowse.h"
#include "runtime/ui/Keys.h"

namespace tvp::test {

inline void typeText(PageLoadedBrowse& list, const QString& text) {
  for (QChar c : text) list.key(c == QLatin1Char(' ') ? rt::key::Space : c.toUpper().unicode(), QString(c));
}

}  // namespace tvp::test
