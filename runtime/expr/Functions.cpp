/*
 * Finds a function of the filter language in one table, by name or id, and applies it to arguments
 * that are already evaluated. The table gives the parser each name and argument range, and
 * callFunction switches on the id to the small helpers before it. The helpers work on plain texts
 * and numbers converted from Value, and no state is kept between calls.
 */
#include "runtime/expr/Functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/values/Text.h"

namespace rt {

namespace {

const FunctionInfo kFunctions[] = {
    {ExprFunction::Upper, "UPPER", 1, 1},    {ExprFunction::Lower, "LOWER", 1, 1},
    {ExprFunction::Clip, "CLIP", 1, 1},      {ExprFunction::Len, "LEN", 1, 1},
    {ExprFunction::Sub, "SUB", 3, 3},        {ExprFunction::Instring, "INSTRING", 2, 4},
    {ExprFunction::Abs, "ABS", 1, 1},        {ExprFunction::Begins, "BEGINS", 2, 2},
    {ExprFunction::Contains, "CONTAINS", 2, 2},
};

Value truth(bool b) { return Value(b ? 1 : 0); }

QString sub(const QString& t, qint64 from, qint64 count) {
  const qint64 size = t.size();
  // A negative position counts from the end: -2 in a text of 5 gives index 3. With -7 it gives -2,
  // so the two places before the text come off count: SUB('abcde', -7, 4) returns 'ab'.
  qint64 start = from > 0 ? from - 1 : from < 0 ? size + from : 0;
  if (start < 0) {
    count += start;
    start = 0;
  }
  if (count <= 0 || start >= size) return QString();
  return t.mid(start, std::min(count, size - start));
}

qint64 instring(const QString& s, const QString& t, qint64 step, qint64 start) {
  if (s.isEmpty()) return 0;
  if (step == 0) step = 1;
  const qint64 last = qint64(t.size()) - s.size() + 1;  // last position where s still fits
  // A backward search may start beyond the end: INSTRING('an', 'banana', -1, 6) is pulled back to
  // 5 and finds 4. Going forwards, a start outside 1 to last returns 0 at once.
  if (step < 0) start = std::min(start, last);
  for (qint64 p = start; p >= 1 && p <= last; p += step)
    if (QStringView(t).mid(p - 1, s.size()) == s) return p;
  return 0;
}

// An empty part is found in every text, the empty one included (QString says otherwise for a null text).
bool begins(const QString& t, const QString& prefix) { return prefix.isEmpty() || t.startsWith(prefix); }
bool contains(const QString& t, const QString& part) { return part.isEmpty() || t.contains(part); }

Value absolute(const Value& x) {
  if (x.isReal() || x.isText()) return Value(std::fabs(x.toReal()));
  const qint64 n = x.toInt();
  // The lowest qint64 has no positive counterpart, so its absolute value is returned as a real.
  if (n == std::numeric_limits<qint64>::min()) return Value(-double(n));
  return Value(n < 0 ? -n : n);
}

}  // namespace

const FunctionInfo* findFunction(const QString& name) {
  for (const auto& f : kFunctions)
    if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const FunctionInfo& functionInfo(ExprFunction id) {
  for (const auto& f : kFunctions)
    if (f.id == id) return f;
  return kFunctions[0];
}

// Reads its arguments without checking count, apart from the two optional ones of INSTRING; the
// parser has already held count to minArgs and maxArgs.
Value callFunction(ExprFunction id, const Value* a, int count) {
  switch (id) {
    case ExprFunction::Upper: return Value(fold(a[0].toText()));
    case ExprFunction::Lower: return Value(a[0].toText().toLower());
    case ExprFunction::Clip: return Value(clip(a[0].toText()));
    case ExprFunction::Len: return Value(qint64(a[0].toText().size()));
    case ExprFunction::Sub: return Value(sub(a[0].toText(), a[1].toInt(), a[2].toInt()));
    case ExprFunction::Instring:
      return Value(instring(a[0].toText(), a[1].toText(), count > 2 ? a[2].toInt() : 1,
                            count > 3 ? a[3].toInt() : 1));
    case ExprFunction::Abs: return absolute(a[0]);
    case ExprFunction::Begins: return truth(begins(a[0].toText(), clip(a[1].toText())));
    case ExprFunction::Contains: return truth(contains(a[0].toText(), clip(a[1].toText())));
  }
  return Value();
}

}  // namespace rt
