#include "runtime/view/SortedOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <functional>
#include <string_view>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <utility>

#include "runtime/store/Connection.h"
#include "runtime/view/Collations.h"

namespace rt {
namespace {

// SQLite's order of the fundamental types: NULL, numbers, texts, blobs.
int typeRank(int type) {
  switch (type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return 1;
    case SQLITE_TEXT: return 2;
    default: return 3;
  }
}

int byteOrder(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}

}  // namespace

#ifdef __linux__
namespace {
// Blocks from this size on are mapped on their own, so that they go back to the system when freed (the
// program's heap keeps what is freed in it for reuse); from twice a huge page on, in whole huge pages.
constexpr size_t kMappedAlone = size_t(256) << 10;
constexpr size_t kHugePage = size_t(2) << 20;
bool mappedAlone(size_t bytes) { return bytes >= kMappedAlone; }
bool huge(size_t bytes) { return bytes >= 2 * kHugePage; }
size_t mappedSize(size_t bytes) {
  const size_t unit = huge(bytes) ? kHugePage : size_t(4096);
  return (bytes + unit - 1) / unit * unit;
}
}  // namespace
#endif

void* allocateLarge(size_t bytes) {
#ifdef __linux__
  if (mappedAlone(bytes)) {
    void* p = mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (huge(bytes)) madvise(p, mappedSize(bytes), MADV_HUGEPAGE);
    return p;
  }
#endif
  return ::operator new(bytes);
}

void freeLarge(void* p, size_t bytes) {
#ifdef __linux__
  if (mappedAlone(bytes)) {
    munmap(p, mappedSize(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

SortedOrder::SortedOrder(Connection& c, const std::vector<Column>& columns, QStringList schemas)
    : conn_(c), columns_(columns), schemas_(std::move(schemas)) {
  for (const Column& col : columns_) collations_.push_back(collationFunction(col.collation));
}

SortedOrder::~SortedOrder() = default;

bool SortedOrder::versions(std::vector<qint64>& out) {
  out.clear();
  for (const QString& s : std::as_const(schemas_)) {
    Statement st(conn_, QStringLiteral("PRAGMA ") + quoted(s) + QStringLiteral(".data_version"));
    if (!st.ok() || !st.step()) return false;
    out.push_back(st.integer(0));
  }
  return true;
}

bool SortedOrder::current(const std::vector<Value>& inputs) {
  if (!filled_ || inputs != inputs_) return false;
  std::vector<qint64> now;
  return versions(now) && now == versions_;
}

// The distinct values of a component as its rows are read: each value is stored once, and each row gets
// its place among them. They are found again through a table of open addressing in a block of its own.
class SortedOrder::Distinct {
 public:
  explicit Distinct(Values& v) : v_(v) {}

  // The whole numbers read so far become places too.
  void takeNumbers() {
    v_.numbers = false;
    for (qint64& x : v_.ints) x = find(Seen{SQLITE_INTEGER, x, 0, {}});
  }

  qint64 place(sqlite3_stmt* st, int c) {
    const int type = sqlite3_column_type(st, c);
    switch (type) {
      case SQLITE_INTEGER: return find(Seen{type, sqlite3_column_int64(st, c), 0, {}});
      case SQLITE_FLOAT: return find(Seen{type, 0, sqlite3_column_double(st, c), {}});
      case SQLITE_NULL: return find(Seen{type, 0, 0, {}});
      default: {
        const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, c)) : sqlite3_column_blob(st, c);
        return find(Seen{type, 0, 0, std::string_view(p ? static_cast<const char*>(p) : "", size_t(sqlite3_column_bytes(st, c)))});
      }
    }
  }

 private:
  static quint32 hashOf(const Seen& s) {
    quint64 h;
    switch (s.type) {
      case SQLITE_INTEGER: h = quint64(s.i); break;
      case SQLITE_FLOAT: std::memcpy(&h, &s.d, sizeof h); break;
      case SQLITE_NULL: h = 0; break;
      default: h = std::hash<std::string_view>{}(s.t); break;
    }
    h = (h ^ quint64(s.type)) * 0x9E3779B97F4A7C15ull;
    return quint32(h >> 32);
  }

  // Reals are the same value when their bits are, so that every NaN and both zeros keep a place each.
  bool same(const Cell& cell, const Seen& s) const {
    if (cell.type != s.type) return false;
    switch (s.type) {
      case SQLITE_INTEGER: return cell.i == s.i;
      case SQLITE_FLOAT: return std::memcmp(&cell.d, &s.d, sizeof s.d) == 0;
      case SQLITE_NULL: return true;
      default: return v_.seen(cell).t == s.t;
    }
  }

  qint64 find(const Seen& s) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const quint32 hash = hashOf(s);
    const size_t mask = slots_.size() - 1;
    for (size_t k = hash & mask;; k = (k + 1) & mask) {
      const quint64 slot = slots_[k];
      if (slot == 0) {
        const qint64 at = qint64(v_.cells.size());
        Cell cell{s.type, int(s.t.size()), s.i, s.d};
        if (s.type == SQLITE_TEXT || s.type == SQLITE_BLOB) {
          cell.i = qint64(v_.bytes.size());
          v_.bytes.insert(v_.bytes.end(), s.t.begin(), s.t.end());
        }
        v_.cells.push_back(cell);
        slots_[k] = (quint64(hash) << 32) | quint64(at + 1);
        ++used_;
        return at;
      }
      if (quint32(slot >> 32) == hash && same(v_.cells[size_t(quint32(slot)) - 1], s)) return qint64(quint32(slot)) - 1;
    }
  }

  void grow() {
    LargeVector<quint64> bigger(qMax<size_t>(1024, slots_.size() * 2), 0);
    const size_t mask = bigger.size() - 1;
    for (quint64 slot : slots_) {
      if (slot == 0) continue;
      size_t k = size_t(slot >> 32) & mask;
      while (bigger[k] != 0) k = (k + 1) & mask;
      bigger[k] = slot;
    }
    slots_.swap(bigger);
  }

  Values& v_;
  LargeVector<quint64> slots_;  // the hash of a value above, its place plus one below; 0 where none
  size_t used_ = 0;
};

SortedOrder::Seen SortedOrder::Values::seen(const Cell& c) const {
  Seen s{c.type, c.i, c.d, {}};
  if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) s.t = std::string_view(bytes.data() + c.i, size_t(c.size));
  return s;
}

size_t SortedOrder::Values::heldBytes() const {
  return ints.capacity() * sizeof(qint64) + cells.capacity() * sizeof(Cell) + bytes.capacity();
}

size_t SortedOrder::bytes() const {
  size_t n = order_.capacity() * sizeof(quint32);
  for (const Values& v : values_) n += v.heldBytes();
  return n;
}

bool SortedOrder::refill(const std::vector<Value>& inputs, Statement& fill, qint64 expected, Statement* lookup) {
  filled_ = false;
  values_.assign(columns_.size(), Values());
  order_ = {};
  // Room the rows do not take up is never touched, so it costs the process no memory.
  for (Values& v : values_) v.ints.reserve(size_t(qMax<qint64>(expected, 0)));
  // The versions are read before the rows: a commit in between shows as a change at the next read.
  if (!fill.ok() || !versions(versions_)) return false;
  sqlite3_stmt* st = fill.get();
  const int n = int(columns_.size());
  std::vector<std::unique_ptr<Distinct>> distinct(columns_.size());
  while (fill.step()) {
    for (int c = 0; c < n; ++c) {
      Values& v = values_[size_t(c)];
      if (v.numbers) {
        if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
          v.ints.push_back(sqlite3_column_int64(st, c));
          continue;
        }
        distinct[size_t(c)] = std::make_unique<Distinct>(v);
        distinct[size_t(c)]->takeNumbers();
      }
      v.ints.push_back(distinct[size_t(c)]->place(st, c));
    }
  }
  bool done = fill.done();
  for (int c = 0; c < n && done; ++c)
    if (columns_[size_t(c)].lookedUp) done = lookup && lookUp(c, *lookup);
  if (!done) {
    values_.assign(columns_.size(), Values());
    return false;
  }
  sort();
  inputs_ = inputs;
  filled_ = true;
  return true;
}

bool SortedOrder::lookUp(int c, Statement& lookup) {
  Values& v = values_[size_t(c)];
  if (v.numbers) Distinct(v).takeNumbers();
  Values found;
  found.numbers = false;
  Distinct values(found);
  LargeVector<qint64> place(v.cells.size());
  sqlite3_stmt* st = lookup.get();
  if (!lookup.ok()) return false;
  for (size_t k = 0; k < v.cells.size(); ++k) {
    const Seen key = v.seen(v.cells[k]);
    sqlite3_reset(st);
    switch (key.type) {
      case SQLITE_INTEGER: sqlite3_bind_int64(st, 1, key.i); break;
      case SQLITE_FLOAT: sqlite3_bind_double(st, 1, key.d); break;
      case SQLITE_TEXT: sqlite3_bind_text(st, 1, key.t.data(), int(key.t.size()), SQLITE_TRANSIENT); break;
      case SQLITE_BLOB: sqlite3_bind_blob(st, 1, key.t.data(), int(key.t.size()), SQLITE_TRANSIENT); break;
      default: sqlite3_bind_null(st, 1); break;
    }
    if (!lookup.step()) return false;
    place[k] = values.place(st, 0);
  }
  for (qint64& x : v.ints) x = place[size_t(x)];
  v.cells = std::move(found.cells);
  v.bytes = std::move(found.bytes);
  return true;
}

// Every component is sorted by whole numbers: its own, or the ranks of its distinct values. Rows of a
// number and the row, as most orders no key serves are, are sorted by counting; up to four components as
// arrays of their keys, a descending component's keys inverted; more by comparing the rows' keys.
void SortedOrder::sort() {
  const size_t rows = values_.empty() ? 0 : values_[0].ints.size();
  const size_t n = values_.size();
  std::vector<LargeVector<qint64>> ranked(n);
  std::vector<const qint64*> keys(n);
  for (size_t c = 0; c < n; ++c) {
    if (!values_[c].numbers) ranked[c] = sortKeys(int(c));
    keys[c] = values_[c].numbers ? values_[c].ints.data() : ranked[c].data();
  }
  if (n == 2 && sortLeadingNumber(keys[0], keys[1], rows)) return;
  switch (n) {
    case 1: return sortNumbers<1>(keys, rows);
    case 2: return sortNumbers<2>(keys, rows);
    case 3: return sortNumbers<3>(keys, rows);
    case 4: return sortNumbers<4>(keys, rows);
    default: break;
  }
  order_.resize(rows);
  for (size_t r = 0; r < rows; ++r) order_[r] = quint32(r);
  std::sort(order_.begin(), order_.end(), [&](quint32 a, quint32 b) {
    for (size_t c = 0; c < n; ++c) {
      const qint64 x = keys[c][a], y = keys[c][b];
      if (x != y) return (x < y) != columns_[c].descending;
    }
    return false;
  });
}

LargeVector<qint64> SortedOrder::sortKeys(int c) const {
  const Values& v = values_[size_t(c)];
  LargeVector<quint32> byValue(v.cells.size());
  for (size_t k = 0; k < byValue.size(); ++k) byValue[k] = quint32(k);
  auto compare = [&](quint32 a, quint32 b) { return compareCells(c, v.seen(v.cells[a]), v.seen(v.cells[b])); };
  std::sort(byValue.begin(), byValue.end(), [&](quint32 a, quint32 b) { return compare(a, b) < 0; });
  LargeVector<qint64> rank(v.cells.size());
  qint64 r = 0;
  for (size_t k = 0; k < byValue.size(); ++k) {
    if (k > 0 && compare(byValue[k - 1], byValue[k]) != 0) ++r;
    rank[byValue[k]] = r;
  }
  LargeVector<qint64> keys(v.ints.size());
  for (size_t row = 0; row < keys.size(); ++row) keys[row] = rank[size_t(v.ints[row])];
  return keys;
}

// The commonest order no key serves is a number and the main row: the rows are in order once they are
// sorted stably by the number, taken in the order of their row. They come from the table in that order,
// or from an index in its own, and are then put in the order of their row first by where each row's number
// falls between the lowest and the highest. Numbers within a span of 2^32 are so sorted by counting.
bool SortedOrder::sortLeadingNumber(const qint64* lead, const qint64* rows, size_t n) {
  if (columns_[1].descending) return false;
  if (n == 0 || n >= (size_t(1) << 32)) return false;
  // The stored rows in the order of their row, unless they came so.
  LargeVector<quint32> byRow;
  size_t r = 1;
  while (r < n && rows[r] > rows[r - 1]) ++r;
  if (r < n) {
    const auto [lowest, highest] = std::minmax_element(rows, rows + n);
    const quint64 rowSpan = quint64(*highest) - quint64(*lowest);
    if (rowSpan >= quint64(n) * 4) return false;
    LargeVector<quint32> slot(size_t(rowSpan) + 1, UINT32_MAX);
    for (size_t k = 0; k < n; ++k) {
      quint32& s = slot[size_t(quint64(rows[k]) - quint64(*lowest))];
      if (s != UINT32_MAX) return false;
      s = quint32(k);
    }
    byRow.reserve(n);
    for (quint32 s : slot)
      if (s != UINT32_MAX) byRow.push_back(s);
  }
  auto stored = [&](size_t k) { return byRow.empty() ? quint32(k) : byRow[k]; };
  const bool down = columns_[0].descending;
  auto key = [down](qint64 x) { return down ? ~x : x; };
  qint64 low = key(lead[0]), high = low;
  for (size_t k = 0; k < n; ++k) {
    low = qMin(low, key(lead[k]));
    high = qMax(high, key(lead[k]));
  }
  const quint64 span = quint64(high) - quint64(low);
  if (span >= (quint64(1) << 32)) return false;
  order_.resize(n);
  auto digit = [&](size_t row) { return quint32(quint64(key(lead[row])) - quint64(low)); };
  if (span < (1u << 16)) {
    // Numbers such as times and sizes: one counting pass, the rows placed straight into their order.
    std::vector<quint32> count(size_t(span) + 1);
    for (size_t k = 0; k < n; ++k) ++count[digit(k)];
    quint32 at = 0;
    for (quint32& c : count) at += std::exchange(c, at);
    for (size_t k = 0; k < n; ++k) {
      const quint32 row = stored(k);
      order_[count[digit(row)]++] = row;
    }
    return true;
  }
  // Wider numbers a byte at a time from the lowest, the rows' places carried along.
  LargeVector<quint32> keys(n), keys2(n), places(n), places2(n);
  for (size_t k = 0; k < n; ++k) keys[k] = digit(stored(k));
  int passes = 2;
  while (passes < 4 && (span >> (8 * passes)) != 0) ++passes;
  // A pass by one byte: keys in, the places of the rows in, and the places out, with the keys when another
  // pass follows.
  auto pass = [n](int shift, const quint32* in, const quint32* placesIn, quint32* out, quint32* placesOut) {
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[(in[i] >> shift) & 0xFF];
    size_t at = 0;
    for (size_t& c : count) at += std::exchange(c, at);
    for (size_t i = 0; i < n; ++i) {
      const size_t to = count[(in[i] >> shift) & 0xFF]++;
      if (out) out[to] = in[i];
      placesOut[to] = placesIn[i];
    }
  };
  for (size_t k = 0; k < n; ++k) places2[k] = stored(k);
  for (int p = 0; p < passes; ++p) {
    const bool last = p == passes - 1;
    pass(8 * p, keys.data(), places2.data(), last ? nullptr : keys2.data(), last ? order_.data() : places.data());
    if (last) break;
    keys.swap(keys2);
    places.swap(places2);
  }
  return true;
}

template <int K>
void SortedOrder::sortNumbers(const std::vector<const qint64*>& keys, size_t rows) {
  LargeVector<std::array<qint64, K + 1>> rowKeys(rows);
  for (size_t r = 0; r < rows; ++r) {
    for (int c = 0; c < K; ++c) {
      const qint64 x = keys[size_t(c)][r];
      rowKeys[r][size_t(c)] = columns_[size_t(c)].descending ? ~x : x;
    }
    rowKeys[r][K] = qint64(r);
  }
  std::sort(rowKeys.begin(), rowKeys.end());
  order_.resize(rows);
  for (size_t r = 0; r < rows; ++r) order_[r] = quint32(rowKeys[r][K]);
}

SortedOrder::Seen SortedOrder::seenOf(int c, quint32 row) const {
  const Values& v = values_[size_t(c)];
  if (v.numbers) return Seen{SQLITE_INTEGER, v.ints[row], 0, {}};
  return v.seen(v.cells[size_t(v.ints[row])]);
}

int SortedOrder::compareCells(int c, const Seen& a, const Seen& b) const {
  const int ra = typeRank(a.type), rb = typeRank(b.type);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 1:
      if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) return (a.i > b.i) - (a.i < b.i);
      else {
        const double x = a.type == SQLITE_INTEGER ? double(a.i) : a.d, y = b.type == SQLITE_INTEGER ? double(b.i) : b.d;
        return (x > y) - (x < y);
      }
    case 2:
      if (Collate f = collations_[size_t(c)]) {
        const int r = f(nullptr, int(a.t.size()), a.t.data(), int(b.t.size()), b.t.data());
        return (r > 0) - (r < 0);
      }
      return byteOrder(a.t, b.t);
    case 3: return byteOrder(a.t, b.t);
    default: return 0;
  }
}

int SortedOrder::compareToAnchor(quint32 a, const std::vector<Seen>& anchor, int n) const {
  for (int c = 0; c < n; ++c) {
    const Values& v = values_[size_t(c)];
    int r;
    if (v.numbers && anchor[size_t(c)].type == SQLITE_INTEGER) {
      const qint64 x = v.ints[a], y = anchor[size_t(c)].i;
      r = (x > y) - (x < y);
    } else {
      r = compareCells(c, seenOf(c, a), anchor[size_t(c)]);
    }
    if (r != 0) return columns_[size_t(c)].descending ? -r : r;
  }
  return 0;
}

qint64 SortedOrder::seek(const std::vector<Value>& anchor, int n, bool up, bool strict) const {
  std::vector<QByteArray> texts(static_cast<size_t>(n));
  std::vector<Seen> seen;
  for (int c = 0; c < n; ++c) {
    const Value& v = anchor[size_t(c)];
    if (v.isText()) {
      texts[size_t(c)] = v.toText().toUtf8();
      seen.push_back({SQLITE_TEXT, 0, 0, std::string_view(texts[size_t(c)].constData(), size_t(texts[size_t(c)].size()))});
    } else if (v.isReal()) {
      seen.push_back({SQLITE_FLOAT, 0, v.toReal(), {}});
    } else {
      seen.push_back({SQLITE_INTEGER, v.toInt(), 0, {}});
    }
  }
  // The rows before the anchor (or at it, when those count as before) are a prefix of the order.
  const bool atIsBefore = up ? strict : !strict;
  const auto end = std::partition_point(order_.begin(), order_.end(), [&](quint32 row) {
    const int r = compareToAnchor(row, seen, n);
    return r < 0 || (r == 0 && atIsBefore);
  });
  const qint64 before = qint64(end - order_.begin());
  return up ? before : before - 1;
}

Value SortedOrder::value(qint64 i, int c) const {
  const Seen s = seenOf(c, order_[size_t(i)]);
  switch (s.type) {
    case SQLITE_INTEGER: return Value(s.i);
    case SQLITE_FLOAT: return Value(s.d);
    case SQLITE_NULL: return Value();
    default: return Value(QString::fromUtf8(s.t.data(), qsizetype(s.t.size())));
  }
}

}  // namespace rt
