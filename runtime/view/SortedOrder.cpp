#include "runtime/view/SortedOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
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

int bytes(const QByteArray& a, const QByteArray& b) {
  const int c = std::memcmp(a.constData(), b.constData(), size_t(qMin(a.size(), b.size())));
  if (c != 0) return c < 0 ? -1 : 1;
  return (a.size() > b.size()) - (a.size() < b.size());
}

}  // namespace

#ifdef __linux__
namespace {
// Blocks from this size on are mapped on their own, in whole huge pages.
constexpr size_t kHugePage = size_t(2) << 20;
bool mappedAlone(size_t bytes) { return bytes >= 2 * kHugePage; }
size_t mappedSize(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
}  // namespace
#endif

void* allocateLarge(size_t bytes) {
#ifdef __linux__
  if (mappedAlone(bytes)) {
    void* p = mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, mappedSize(bytes), MADV_HUGEPAGE);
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
// its place among them.
class SortedOrder::Distinct {
 public:
  explicit Distinct(Values& v) : v_(v) {}

  // The whole numbers read so far become places too.
  void takeNumbers() {
    v_.numbers = false;
    for (qint64& x : v_.ints) x = integer(x);
  }

  qint64 place(sqlite3_stmt* st, int c) {
    const int type = sqlite3_column_type(st, c);
    switch (type) {
      case SQLITE_INTEGER: return integer(sqlite3_column_int64(st, c));
      case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, c);
        qint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return find(reals_, bits, [&] { return Cell{type, 0, d, {}}; });
      }
      case SQLITE_NULL:
        if (null_ < 0) null_ = add(Cell{type, 0, 0, {}});
        return null_;
      default: {
        const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, c)) : sqlite3_column_blob(st, c);
        const std::string_view bytes(p ? static_cast<const char*>(p) : "", size_t(sqlite3_column_bytes(st, c)));
        auto& seen = type == SQLITE_TEXT ? texts_ : blobs_;
        if (const auto it = seen.find(bytes); it != seen.end()) return it->second;
        const qint64 at = add(Cell{type, 0, 0, QByteArray(bytes.data(), qsizetype(bytes.size()))});
        // The stored copy's bytes stay where they are when the cells move.
        const QByteArray& kept = v_.cells.back().t;
        seen.emplace(std::string_view(kept.constData(), size_t(kept.size())), at);
        return at;
      }
    }
  }

 private:
  qint64 integer(qint64 i) {
    return find(ints_, i, [&] { return Cell{SQLITE_INTEGER, i, 0, {}}; });
  }
  template <class Map, class Make>
  qint64 find(Map& seen, qint64 key, Make make) {
    const auto [it, added] = seen.try_emplace(key, qint64(v_.cells.size()));
    if (added) v_.cells.push_back(make());
    return it->second;
  }
  qint64 add(Cell c) {
    v_.cells.push_back(std::move(c));
    return qint64(v_.cells.size()) - 1;
  }

  Values& v_;
  std::unordered_map<qint64, qint64> ints_, reals_;
  std::unordered_map<std::string_view, qint64> texts_, blobs_;
  qint64 null_ = -1;
};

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
  std::vector<qint64> place(v.cells.size());
  sqlite3_stmt* st = lookup.get();
  if (!lookup.ok()) return false;
  for (size_t k = 0; k < v.cells.size(); ++k) {
    const Cell& key = v.cells[k];
    sqlite3_reset(st);
    switch (key.type) {
      case SQLITE_INTEGER: sqlite3_bind_int64(st, 1, key.i); break;
      case SQLITE_FLOAT: sqlite3_bind_double(st, 1, key.d); break;
      case SQLITE_TEXT: sqlite3_bind_text(st, 1, key.t.constData(), int(key.t.size()), SQLITE_TRANSIENT); break;
      case SQLITE_BLOB: sqlite3_bind_blob(st, 1, key.t.constData(), int(key.t.size()), SQLITE_TRANSIENT); break;
      default: sqlite3_bind_null(st, 1); break;
    }
    if (!lookup.step()) return false;
    place[k] = values.place(st, 0);
  }
  for (qint64& x : v.ints) x = place[size_t(x)];
  v.cells = std::move(found.cells);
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
  std::vector<quint32> byValue(v.cells.size());
  for (size_t k = 0; k < byValue.size(); ++k) byValue[k] = quint32(k);
  std::sort(byValue.begin(), byValue.end(),
            [&](quint32 a, quint32 b) { return compareCells(c, v.cells[a], v.cells[b]) < 0; });
  std::vector<qint64> rank(v.cells.size());
  qint64 r = 0;
  for (size_t k = 0; k < byValue.size(); ++k) {
    if (k > 0 && compareCells(c, v.cells[byValue[k - 1]], v.cells[byValue[k]]) != 0) ++r;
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

const SortedOrder::Cell& SortedOrder::cellOf(int c, quint32 row, Cell& number) const {
  const Values& v = values_[size_t(c)];
  if (!v.numbers) return v.cells[size_t(v.ints[row])];
  number = Cell{SQLITE_INTEGER, v.ints[row], 0, {}};
  return number;
}

int SortedOrder::compareCells(int c, const Cell& a, const Cell& b) const {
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
        const int r = f(nullptr, int(a.t.size()), a.t.constData(), int(b.t.size()), b.t.constData());
        return (r > 0) - (r < 0);
      }
      return bytes(a.t, b.t);
    case 3: return bytes(a.t, b.t);
    default: return 0;
  }
}

int SortedOrder::compareToAnchor(quint32 a, const std::vector<Cell>& anchor, int n) const {
  for (int c = 0; c < n; ++c) {
    const Values& v = values_[size_t(c)];
    int r;
    if (v.numbers && anchor[size_t(c)].type == SQLITE_INTEGER) {
      const qint64 x = v.ints[a], y = anchor[size_t(c)].i;
      r = (x > y) - (x < y);
    } else {
      Cell number;
      r = compareCells(c, cellOf(c, a, number), anchor[size_t(c)]);
    }
    if (r != 0) return columns_[size_t(c)].descending ? -r : r;
  }
  return 0;
}

qint64 SortedOrder::seek(const std::vector<Value>& anchor, int n, bool up, bool strict) const {
  std::vector<Cell> cells;
  for (int c = 0; c < n; ++c) {
    const Value& v = anchor[size_t(c)];
    if (v.isText()) cells.push_back({SQLITE_TEXT, 0, 0, v.toText().toUtf8()});
    else if (v.isReal()) cells.push_back({SQLITE_FLOAT, 0, v.toReal(), {}});
    else cells.push_back({SQLITE_INTEGER, v.toInt(), 0, {}});
  }
  // The rows before the anchor (or at it, when those count as before) are a prefix of the order.
  const bool atIsBefore = up ? strict : !strict;
  const auto end = std::partition_point(order_.begin(), order_.end(), [&](quint32 row) {
    const int r = compareToAnchor(row, cells, n);
    return r < 0 || (r == 0 && atIsBefore);
  });
  const qint64 before = qint64(end - order_.begin());
  return up ? before : before - 1;
}

Value SortedOrder::value(qint64 i, int c) const {
  const quint32 row = order_[size_t(i)];
  const Values& v = values_[size_t(c)];
  if (v.numbers) return Value(v.ints[row]);
  const Cell& cell = v.cells[size_t(v.ints[row])];
  switch (cell.type) {
    case SQLITE_INTEGER: return Value(cell.i);
    case SQLITE_FLOAT: return Value(cell.d);
    case SQLITE_NULL: return Value();
    default: return Value(QString::fromUtf8(cell.t));
  }
}

}  // namespace rt
