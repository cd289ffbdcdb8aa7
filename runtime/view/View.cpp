#include "runtime/view/View.h"

#include "runtime/store/Connection.h"
#include "runtime/store/Error.h"
#include "runtime/store/Table.h"
#include "runtime/view/ViewQuery.h"

namespace rt {

QString ViewError::text() const {
  switch (source) {
    case Source::Filter: return QStringLiteral("filter: ") + message + QStringLiteral(" at ") + QString::number(position);
    case Source::Order: return QStringLiteral("order: ") + message + QStringLiteral(" at ") + QString::number(position);
    case Source::Table: return QStringLiteral("table: ") + message;
    case Source::None: break;
  }
  return {};
}

struct View::Impl {
  ViewQuery query;
  std::vector<ViewQuery::Row> rows;  // read ahead
  ViewQuery::Row scratch;             // a row read only to count
  size_t have = 0, at = 0;
  bool up = true;
  int batch = 0;
  ViewQuery::Anchor anchor;  // the last row read, or where the view was positioned
  // The last row read becomes the anchor only when a read needs it: most reads of a page never do.
  bool anchorPending = false;
  size_t anchorRow = 0;
  ViewQuery::Anchor scan;    // where the next fetch goes on from (past rows the filter rejected)
  std::vector<quint64> generations;
  // From the first of the largest batches, or the first read a filter tested here makes go on, until the
  // view is placed again.
  Connection::LongRead longRead;

  ViewQuery::Row newRow() {
    ViewQuery::Row row;
    for (int i = 0; i < query.tableCount(); ++i) row.push_back(query.table(i).layout().make(query.table(i)));
    return row;
  }
  void settleAnchor() {
    if (!anchorPending) return;
    anchor = {ViewQuery::Anchor::AfterRow, query.componentValues(rows[anchorRow])};
    anchorPending = false;
  }
  void place(ViewQuery::Anchor a) {
    longRead.end();
    anchorPending = false;
    anchor = std::move(a);
    have = at = 0;
    batch = 0;
    scan = anchor;
  }
  // True when this process wrote to a table of the view since the rows were fetched.
  bool written() const {
    if (generations.size() != size_t(query.tableCount())) return true;
    for (int i = 0; i < query.tableCount(); ++i)
      if (generations[size_t(i)] != query.table(i).generation()) return true;
    return false;
  }
  void fetched() {
    generations.resize(size_t(query.tableCount()));
    for (int i = 0; i < query.tableCount(); ++i) generations[size_t(i)] = query.table(i).generation();
  }
};

View::View(Table& main, Record& buffer) : d_(std::make_unique<Impl>()) { d_->query.addTable(main, buffer, -1, {}); }

View::~View() = default;

void View::join(Table& t, Record& buffer, int key, const QStringList& on) {
  close();
  d_->query.addTable(t, buffer, key, on);
}
void View::setNames(const NameScope* names) { d_->query.setOuter(names); }
void View::setKey(int key) { key_ = key; }
void View::setOrder(const QString& text) { order_ = text; }
void View::setFilter(const QString& text) { filter_ = text; }

bool View::open() {
  close();
  error_ = {};
  clearError();
  if (!d_->query.build(key_, order_, filter_, error_)) return false;
  d_->rows.clear();
  d_->scratch = d_->newRow();
  open_ = true;
  setStart();
  return true;
}

void View::close() {
  d_->longRead.end();
  open_ = false;
  d_->query.release();
  d_->have = d_->at = 0;
  d_->anchorPending = false;
}

void View::setStart() { d_->place({ViewQuery::Anchor::Start, {}}); }

void View::setEnd() { d_->place({ViewQuery::Anchor::End, {}}); }

void View::set() {
  if (open_) d_->place({ViewQuery::Anchor::Values, d_->query.orderValues()});
}

bool View::setAt(const ViewPosition& p) {
  clearError();
  if (!open_) return rt::fail(err::NotOpen, d_->query.table(0).physicalName());
  if (!p.isValid() || p.order() != d_->query.tag() || p.values().size() != size_t(d_->query.components()))
    return rt::fail(err::RecordNotFound, d_->query.table(0).physicalName());
  d_->place({ViewQuery::Anchor::AtRow, p.values()});
  return true;
}

bool View::next() { return read(true); }
bool View::previous() { return read(false); }

bool View::read(bool up) {
  clearError();
  Impl& d = *d_;
  if (!open_) return rt::fail(err::NotOpen, d.query.table(0).physicalName());
  if (up != d.up || d.written()) {
    d.settleAnchor();
    if (up != d.up) {
      d.batch = 0;
      d.longRead.end();
    }
    d.have = d.at = 0;
    d.scan = d.anchor;
  }
  d.up = up;
  if (d.at >= d.have) {
    d.settleAnchor();
    if (!fetch(up)) return false;
  }
  auto& row = d.rows[d.at];
  for (int i = 0; i < d.query.tableCount(); ++i) d.query.buffer(i).assign(*row[size_t(i)]);
  d.anchorRow = d.at++;
  d.anchorPending = true;
  return true;
}

bool View::fetch(bool up) {
  Impl& d = *d_;
  d.have = d.at = 0;
  if ((d.scan.kind == ViewQuery::Anchor::Start && !up) || (d.scan.kind == ViewQuery::Anchor::End && up))
    return rt::fail(err::NoRecord, d.query.table(0).physicalName());
  const int largest = d.query.table(0).quickScan() ? 256 : 64;
  int wanted = readAhead_;
  if (wanted <= 0) wanted = d.batch == 0 ? 4 : qMin(d.batch * 2, largest);
  d.batch = wanted;
  if (readAhead_ <= 0 && wanted == largest) d.longRead.begin(d.query.connection());
  const bool filtered = d.query.filtersInProcess();
  // Rows of a read that ended on a row left out, read again from the same anchor and passed over: the
  // next anchor is always a row read whole.
  int handled = 0;
  while (true) {
    // Rows the filter rejects are read into the slot the next row takes, so at most one row more than
    // wanted is held however many are rejected; of those only the fields the filter reads are converted.
    const int limit = handled + (filtered ? qBound(64, (wanted - int(d.have)) * 8, 1024) : wanted - int(d.have));
    int got = 0;
    size_t last = 0;
    bool leftOut = false;
    const bool ok = d.query.run(d.scan, up, limit, [&](sqlite3_stmt* st) {
      if (++got <= handled) return true;
      if (d.rows.size() <= d.have) d.rows.push_back(d.newRow());
      auto& row = d.rows[d.have];
      // the batch's last row anchors the next batch, so it is read whole
      const bool whole = !filtered || got == limit;
      bool passes = false;
      if (whole) {
        leftOut = !d.query.load(row, st);
        passes = !leftOut && (!filtered || d.query.passes(row));
      } else {
        leftOut = !d.query.loadTested(row, st);
        passes = !leftOut && d.query.passes(row);
        if (passes) passes = !(leftOut = !d.query.load(row, st));
      }
      if (leftOut) return true;
      last = d.have;
      d.have += passes;
      return d.have < size_t(wanted);
    });
    if (!ok) return false;
    clearError();
    if (got < limit && d.have < size_t(wanted)) {
      // SQL has no more rows this way: the next read in this direction ends at once
      d.scan = {up ? ViewQuery::Anchor::End : ViewQuery::Anchor::Start, {}};
      break;
    }
    if (leftOut) {
      handled = got;
      continue;
    }
    handled = 0;
    d.scan = {ViewQuery::Anchor::AfterRow, d.query.componentValues(d.rows[last])};
    if (d.have >= size_t(wanted)) break;
    d.longRead.begin(d.query.connection());
  }
  d.fetched();
  if (d.have == 0) return rt::fail(err::NoRecord, d.query.table(0).physicalName());
  return true;
}

ViewPosition View::position() const {
  if (!open_) return {};
  return ViewPosition(d_->query.tag(), d_->query.componentValues(), d_->query.rowsOfBuffers());
}

bool View::get(const ViewPosition& p) {
  clearError();
  if (!open_) return rt::fail(err::NotOpen, d_->query.table(0).physicalName());
  return d_->query.get(p.rows());
}

bool View::sortsRows() const { return open_ && d_->query.sortsRows(); }

qint64 View::records() {
  clearError();
  if (!open_) {
    rt::fail(err::NotOpen, d_->query.table(0).physicalName());
    return -1;
  }
  if (!d_->query.filtersInProcess()) return d_->query.count();
  Connection::LongRead everyRow;
  everyRow.begin(d_->query.connection());
  qint64 n = 0;
  ViewQuery::Anchor from{ViewQuery::Anchor::Start, {}};
  constexpr int kBatch = 1024;
  int handled = 0;  // as in fetch: rows passed over when a batch ended on a row left out
  while (true) {
    const int limit = handled + kBatch;
    int got = 0;
    bool leftOut = false;
    const bool ok = d_->query.run(from, true, limit, [&](sqlite3_stmt* st) {
      if (++got <= handled) return true;
      // as fetch reads them: a row that passes is read whole
      const bool whole = got == limit;
      leftOut = !(whole ? d_->query.load(d_->scratch, st) : d_->query.loadTested(d_->scratch, st));
      bool passes = !leftOut && d_->query.passes(d_->scratch);
      if (passes && !whole) passes = !(leftOut = !d_->query.load(d_->scratch, st));
      n += passes;
      return true;
    });
    if (!ok) return -1;
    clearError();
    if (got < limit) return n;
    if (leftOut) {
      handled = got;
      continue;
    }
    handled = 0;
    from = {ViewQuery::Anchor::AfterRow, d_->query.componentValues(d_->scratch)};
  }
}

}  // namespace rt
