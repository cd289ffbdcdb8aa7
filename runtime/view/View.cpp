#include "runtime/view/View.h"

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
    if (up != d.up) d.batch = 0;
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
  int wanted = readAhead_;
  if (wanted <= 0) wanted = d.batch == 0 ? 4 : qMin(d.batch * 2, d.query.table(0).quickScan() ? 256 : 64);
  d.batch = wanted;
  const bool filtered = d.query.filtersInProcess();
  while (true) {
    // Rows the filter rejects are read into the slot the next row takes, so at most one row more than
    // wanted is held however many are rejected; of those only the fields the filter reads are converted.
    const int limit = filtered ? qBound(64, (wanted - int(d.have)) * 8, 1024) : wanted - int(d.have);
    int got = 0;
    size_t last = 0;
    bool misfit = false;
    const bool ok = d.query.run(d.scan, up, limit, [&](sqlite3_stmt* st) {
      if (d.rows.size() <= d.have) d.rows.push_back(d.newRow());
      auto& row = d.rows[d.have];
      last = d.have;
      // the batch's last row anchors the next batch, so it is read whole
      if (filtered && ++got < limit) {
        if (!d.query.loadTested(row, st)) return misfit = true, false;
        if (!d.query.passes(row)) return true;
        if (!d.query.load(row, st)) return misfit = true, false;
        ++d.have;
      } else {
        got += !filtered;
        if (!d.query.load(row, st)) return misfit = true, false;
        if (!filtered || d.query.passes(row)) ++d.have;
      }
      return d.have < size_t(wanted);
    });
    if (!ok) return false;
    if (misfit) {
      // A row whose values do not fit its fields stops the reading there: the rows before it are given,
      // and the next read starts past them and meets it first.
      if (d.have == 0) return false;
      clearError();
      d.scan = {ViewQuery::Anchor::AfterRow, d.query.componentValues(d.rows[d.have - 1])};
      break;
    }
    if (got < limit && d.have < size_t(wanted)) {
      // SQL has no more rows this way: the next read in this direction ends at once
      d.scan = {up ? ViewQuery::Anchor::End : ViewQuery::Anchor::Start, {}};
      break;
    }
    d.scan = {ViewQuery::Anchor::AfterRow, d.query.componentValues(d.rows[last])};
    if (d.have >= size_t(wanted)) break;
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

qint64 View::records() {
  clearError();
  if (!open_) {
    rt::fail(err::NotOpen, d_->query.table(0).physicalName());
    return -1;
  }
  if (!d_->query.filtersInProcess()) return d_->query.count();
  qint64 n = 0;
  ViewQuery::Anchor from{ViewQuery::Anchor::Start, {}};
  constexpr int kBatch = 1024;
  while (true) {
    int got = 0;
    bool misfit = false;
    const bool ok = d_->query.run(from, true, kBatch, [&](sqlite3_stmt* st) {
      if (!(++got == kBatch ? d_->query.load(d_->scratch, st) : d_->query.loadTested(d_->scratch, st)))
        return misfit = true, false;
      n += d_->query.passes(d_->scratch);
      return true;
    });
    if (!ok || misfit) return -1;
    if (got < kBatch) return n;
    from = {ViewQuery::Anchor::AfterRow, d_->query.componentValues(d_->scratch)};
  }
}

}  // namespace rt
