#include "runtime/view/Collations.h"

#include <QString>
#include <cstring>

#include "runtime/values/Text.h"

namespace rt {
namespace {

int clippedLength(const void* p, int n) {
  const char* s = static_cast<const char*>(p);
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

bool ascii(const void* p, int n) {
  const unsigned char* s = static_cast<const unsigned char*>(p);
  for (int i = 0; i < n; ++i)
    if (s[i] >= 0x80) return false;
  return true;
}

int sign(int c) { return (c > 0) - (c < 0); }

QString text(const void* p, int n) { return QString::fromUtf8(static_cast<const char*>(p), n); }

// Most catalogue text is ASCII: there both orders are byte orders (upper-cased for the folded one), and
// the conversion to UTF-16 is skipped.
int exact(void*, int n1, const void* a, int n2, const void* b) {
  n1 = clippedLength(a, n1);
  n2 = clippedLength(b, n2);
  if (ascii(a, n1) && ascii(b, n2)) {
    // An empty text may come without its bytes (a null pointer), which memcmp must never be given.
    const int n = qMin(n1, n2);
    const int c = n > 0 ? std::memcmp(a, b, size_t(n)) : 0;
    return c != 0 ? sign(c) : (n1 > n2) - (n1 < n2);
  }
  return sign(compareExact(text(a, n1), text(b, n2)));
}

int folded(void*, int n1, const void* a, int n2, const void* b) {
  n1 = clippedLength(a, n1);
  n2 = clippedLength(b, n2);
  if (ascii(a, n1) && ascii(b, n2)) {
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (int i = 0; i < qMin(n1, n2); ++i) {
      const int cx = x[i] >= 'a' && x[i] <= 'z' ? x[i] - 32 : x[i];
      const int cy = y[i] >= 'a' && y[i] <= 'z' ? y[i] - 32 : y[i];
      if (cx != cy) return cx < cy ? -1 : 1;
    }
    return (n1 > n2) - (n1 < n2);
  }
  return sign(compareFolded(text(a, n1), text(b, n2)));
}

}  // namespace

bool registerCollations(sqlite3* db) {
  return sqlite3_create_collation_v2(db, kExactCollation, SQLITE_UTF8, nullptr, &exact, nullptr) == SQLITE_OK &&
         sqlite3_create_collation_v2(db, kFoldedCollation, SQLITE_UTF8, nullptr, &folded, nullptr) == SQLITE_OK;
}

CollationFunction collationFunction(const QString& name) {
  if (name == QLatin1String(kExactCollation)) return &exact;
  if (name == QLatin1String(kFoldedCollation)) return &folded;
  return nullptr;
}

}  // namespace rt
