#pragma once
// A view's rows in an order no index serves, sorted once in memory, so that pages are read from it as
// they are along a key. Without it SQLite sorts every row that passes the filter again for each page.
//
// It holds each row's order components (the order's terms, then the main row and the one-to-many joins'
// keys and rows), sorted as SQLite would sort them in a table whose columns carry the order's collations
// and directions; a page is then read row by row from the rows it names. Reading the components in one
// pass over the table and sorting them here costs a fraction of what SQLite's own sorting and the filling
// of a temporary table would. It is filled at the first read and filled again when what it was filled from
// changed: a file of the view (a commit by this process or by another station, as the connection's data
// versions tell), or an input the caller names (the values of the variables the filter and order read).
//
//   rt::SortedOrder sorted(conn, {{"rt_folded", false}, {{}, true}, {{}, false}}, {"t0", "t1"});
//   if (!sorted.current(inputs) && !sorted.refill(inputs, fillStatement)) ...
//   for (qint64 i = sorted.seek(anchor, n, up, strict); sorted.within(i); i += up ? 1 : -1) sorted.value(i, 2) ...
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/values/Value.h"

namespace rt {

class Connection;
class Statement;

// Room for the many values of a sorted ordering: large blocks mapped on their own, so that they go back to
// the system as soon as they are freed, and the largest in huge pages where the system has them, for first
// touching a block a page of the usual size at a time costs a good part of the sorting.
void* allocateLarge(size_t bytes);
void freeLarge(void* p, size_t bytes);
template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { freeLarge(p, n * sizeof(T)); }
  // Values made room for are written before they are read: they are not cleared first.
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    if constexpr (sizeof...(A) == 0) ::new (static_cast<void*>(p)) U;
    else ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const { return true; }
};
template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

class SortedOrder {
 public:
  // The components in order: a collation for a text term ("" for none) and the direction.
  struct Column {
    QString collation;
    bool descending = false;
    // The fill gives a value the component's value is looked up by (only the first component may be so).
    bool lookedUp = false;
  };
  // `schemas` are the attached files whose changes make it fill again.
  SortedOrder(Connection& c, const std::vector<Column>& columns, QStringList schemas);
  ~SortedOrder();
  SortedOrder(const SortedOrder&) = delete;
  SortedOrder& operator=(const SortedOrder&) = delete;

  // True when it holds the rows filled from these inputs over the files as they now stand.
  bool current(const std::vector<Value>& inputs);
  // Empties it and reads every row of `fill`, a statement with its parameters bound whose result columns
  // are the components; false (the error set) when the statement fails, and it is then filled again at the
  // next read.
  // `expected` is about how many rows it gives (room is made for them beforehand).
  // With a first component looked up, `lookup` gives its value for the value the fill gave, bound to ?1.
  bool refill(const std::vector<Value>& inputs, Statement& fill, qint64 expected = 0, Statement* lookup = nullptr);

  qint64 size() const { return qint64(order_.size()); }
  // The memory it holds.
  size_t bytes() const;
  bool within(qint64 i) const { return i >= 0 && i < size(); }
  // Where a read in the order (up) or against it starts from the anchor's first n components: the first row
  // at or after them (strictly after with `strict`) reading up, the last at or before them reading down;
  // outside 0..size()-1 when there is none.
  qint64 seek(const std::vector<Value>& anchor, int n, bool up, bool strict) const;
  // The component c of the i-th row in the order.
  Value value(qint64 i, int c) const;

 private:
  // A component's values: whole numbers while every value is one; after that each row holds the place of its
  // value among the component's distinct values, which are few in most columns (a category, a style, a
  // medium) and are sorted once each. Everything is held in blocks of its own, so that all of it goes back to
  // the system when the ordering goes, and none of it lies about the heap in small pieces.
  struct Cell {
    int type = 0;  // SQLite's fundamental type
    int size = 0;  // of a text or blob
    qint64 i = 0;  // a whole number, or where a text's or blob's bytes begin in `bytes`
    double d = 0;
  };
  // A value as compared: a cell with its bytes found.
  struct Seen {
    int type = 0;
    qint64 i = 0;
    double d = 0;
    std::string_view t;  // UTF-8
  };
  struct Values {
    bool numbers = true;
    LargeVector<qint64> ints;  // the values, or the places of the rows' values in `cells`
    LargeVector<Cell> cells;   // the distinct values, once a value is not a whole number
    LargeVector<char> bytes;   // of the texts and blobs among them
    Seen seen(const Cell& c) const;
    size_t heldBytes() const;
  };
  class Distinct;
  using Collate = int (*)(void*, int, const void*, int, const void*);
  bool versions(std::vector<qint64>& out);
  void sort();
  // The sort key of each row in a component of distinct values: the rank of its value among them, values
  // that compare equal alike.
  LargeVector<qint64> sortKeys(int c) const;
  // Puts the looked-up values of component c in place of the values it was filled with.
  bool lookUp(int c, Statement& lookup);
  bool sortLeadingNumber(const qint64* lead, const qint64* rows, size_t n);
  template <int K>
  void sortNumbers(const std::vector<const qint64*>& keys, size_t rows);
  int compareCells(int c, const Seen& a, const Seen& b) const;
  // The stored row a against the anchor's first n components, in the order's sense.
  int compareToAnchor(quint32 a, const std::vector<Seen>& anchor, int n) const;
  Seen seenOf(int c, quint32 row) const;

  Connection& conn_;
  std::vector<Column> columns_;
  std::vector<Collate> collations_;
  QStringList schemas_;
  bool filled_ = false;
  std::vector<Value> inputs_;
  std::vector<qint64> versions_;
  std::vector<Values> values_;   // by component, in the rows' stored order
  LargeVector<quint32> order_;   // the stored rows in the order
};

}  // namespace rt
