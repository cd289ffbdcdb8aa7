#pragma once
// Fonts of the machine the tests run on.
#include <QFontDatabase>
#include <QString>

namespace rt::test {

// A family the font system lists with a foundry's tag ("Nimbus Sans [UKWN]"), as it does for a family that
// several foundries supply; empty when none is installed.
inline QString aTaggedFontFamily() {
  for (const QString& f : QFontDatabase::families())
    if (f.endsWith(QLatin1Char(']'))) return f;
  return {};
}

}  // namespace rt::test
