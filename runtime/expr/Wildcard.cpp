#include "runtime/expr/Wildcard.h"

#include "runtime/values/Text.h"

namespace rt {

bool matchWildcard(const QString& text, const QString& pattern, Qt::CaseSensitivity cs) {
  const QString t = cs == Qt::CaseSensitive ? clip(text) : fold(clip(text));
  const QString p = cs == Qt::CaseSensitive ? clip(pattern) : fold(clip(pattern));
  // Greedy scan that backs up to the last "*": linear in practice, no recursion on long patterns.
  qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == QLatin1Char('?') || (p[pi] != QLatin1Char('*') && p[pi] == t[ti]))) {
      ++ti;
      ++pi;
    } else if (pi < p.size() && p[pi] == QLatin1Char('*')) {
      starP = pi++;
      starT = ti;
    } else if (starP >= 0) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == QLatin1Char('*')) ++pi;
  return pi == p.size();
}

}  // namespace rt
