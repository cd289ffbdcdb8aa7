#include "foundation/CapitalizeNames.h"

#include "foundation/Tables.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

bool startsWord(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char('.') ||
         c == QLatin1Char('&') || c == QLatin1Char('/');
}

template <int N>
void capitalize(rt::Str<N>& field) {
  field = CapitalizeText(field, N);
}

}  // namespace

QString CapitalizeText(const QString& text, int width) {
  QString s = rt::cut(text, width);
  for (QChar& c : s) c = c.toLower();
  qsizetype lead = 0;
  while (lead < s.size() && s[lead] == QLatin1Char(' ')) ++lead;
  s.remove(0, lead);
  if (s.isEmpty()) return s;
  s[0] = s[0].toUpper();
  // Positions counted from 1: a separator at i starts a word at i + 1 while i + 1 is inside the field
  // short of its last place.
  for (qsizetype i = rt::clip(s).size(); i >= 1; --i)
    if (startsWord(s[i - 1]) && i + 1 < width && i < s.size()) s[i] = s[i].toUpper();
  return s;
}

void CapitalizeNames() {
  capitalize(TUN().Artist);
  capitalize(ALB().Artist);
  capitalize(ALB().Album);
  capitalize(TUN().Title);
  capitalize(TUN().Album);
}

}  // namespace tvp
