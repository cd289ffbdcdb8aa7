/*
 * Hands out key numbers from a counter in memory that start() places above the highest stored key,
 * and falls back to Table::freeNumber while the counter is 0.
 */
#include "runtime/store/NumberRun.h"

#include <algorithm>

namespace rt {

NumberRun::NumberRun(Table& table, int key, const Numbering& numbering)
    : table_(table),
      key_(key),
      numbering_(numbering),
      last_(std::min(numbering.last, table.numberLimit(table.layout().keys()[size_t(key)].parts.back()))) {
  numbering_.first = std::max<qint64>(numbering_.first, 1);
}

bool NumberRun::start() {
  std::optional<qint64> top;
  if (!table_.highest(key_, top)) {
    next_ = 0;
    return false;
  }
  // Keeping the larger of next_ and top + 1 stops numbers already given from coming again: top 41
  // with next_ 50 goes on at 50.
  next_ = top && *top >= last_ ? 0 : std::max({next_, top ? *top + 1 : 0, numbering_.first});
  return true;
}

bool NumberRun::next(Record& r) {
  const int field = table_.layout().keys()[size_t(key_)].parts.back();
  if (next_ > 0 && next_ <= last_) {
    r.set(field, Value(next_));
    given_ = next_;
    next_ = next_ < last_ ? next_ + 1 : 0;
    return true;
  }
  Numbering asked = numbering_;
  asked.after = given_;
  r.set(field, Value(0));
  if (!table_.freeNumber(r, key_, asked)) return false;
  given_ = r.get(field).toInt();
  return true;
}

}  // namespace rt
