#include "runtime/store/RowPass.h"

#include "runtime/store/Table.h"

namespace rt {

// The statements of a pass for one schema-qualified table.
struct RowPass::Sql {
  QString table;
  QString first;  // from the start
  QString after;  // after the key (and row) of the last record fetched
  QString byRow;
  QString bulk;  // the UPDATE of RowsPerQuery rows, for the fields last written
  QByteArray bulkChanged;
};

RowPass::RowPass(Table& t, int key, std::vector<int> fields) : table_(&t), key_(key), fields_(std::move(fields)) {}

RowPass::~RowPass() {
  for (sqlite3_value* v : past_) sqlite3_value_free(v);
}

RowPass::Sql& RowPass::sql(const QString& table) {
  for (const auto& s : sql_)
    if (s->table == table) return *s;
  const Layout& l = table_->layout();
  QStringList cols{QStringLiteral("\"_id\""), QStringLiteral("\"_version\"")};
  for (int f : fields_) cols << quoted(l.fields()[size_t(f)].column());
  const QString select = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "));
  auto s = std::make_unique<Sql>();
  s->table = table;
  s->byRow = select + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE \"_id\" = ?1");
  const QString limit = QStringLiteral(" LIMIT ?");
  if (key_ == StorageOrder) {
    s->first = s->after = select + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE \"_id\" > ? ORDER BY \"_id\"") + limit;
  } else {
    const KeyDef& k = l.keys()[size_t(key_)];
    QStringList keyCols, marks;
    for (int p : k.parts) {
      keyCols << quoted(table_->keyColumn(p));
      marks << QStringLiteral("?");
    }
    const QString order = QStringLiteral(" ORDER BY ") + keyCols.join(QStringLiteral(", ")) + QStringLiteral(", \"_id\"");
    // A unique key orders its records by their key alone, as its index holds them.
    QStringList past = keyCols;
    if (!k.unique()) {
      past << QStringLiteral("\"_id\"");
      marks << QStringLiteral("?");
    }
    const QString from = QStringLiteral(", ") + keyCols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    const QString notEmpty = k.noEmpty() ? table_->emptyTest(k, QString()) : QStringLiteral("1");
    s->first = select + from + QStringLiteral(" WHERE ") + notEmpty + order + limit;
    s->after = select + from + QStringLiteral(" WHERE (") + past.join(QStringLiteral(", ")) + QStringLiteral(") > (") +
               marks.join(QStringLiteral(", ")) + QStringLiteral(") AND ") + notEmpty + order + limit;
  }
  sql_.push_back(std::move(s));
  return *sql_.back();
}

const QString& RowPass::bulkUpdate(const QString& table, int perRow) {
  Sql& s = sql(table);
  if (s.bulk.isEmpty() || s.bulkChanged != pendingChanged_) {
    const Layout& l = table_->layout();
    QStringList marks, sets;
    for (int i = 0; i < perRow; ++i) marks << QStringLiteral("?");
    const QString row = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    QStringList rows;
    for (int i = 0; i < RowsPerQuery; ++i) rows << row;
    int column = 3;
    for (int i = 0; i < int(l.fields().size()); ++i) {
      if (pendingChanged_[i] != '1') continue;
      sets << quoted(l.fields()[size_t(i)].column()) + QStringLiteral(" = v.column%1").arg(column++);
      if (table_->isShadow(i)) sets << quoted(table_->keyColumn(i)) + QStringLiteral(" = v.column%1").arg(column++);
    }
    sets << QStringLiteral("\"_version\" = \"_version\" + 1");
    // A statement of many rows that may fail part way keeps a journal of its own, to take back the rows
    // it wrote before: a copy of every page it changes that the transaction had changed before, which
    // costs more than the write itself once a batch spans the whole table. Where no key that must stay
    // unique takes a changed field, nothing the statement writes can fail a constraint (every value
    // bound is one), so it is run without that journal.
    s.bulk = QStringLiteral("WITH v AS (VALUES ") + rows.join(QStringLiteral(", ")) +
             (mayDuplicate() ? QStringLiteral(") UPDATE ") : QStringLiteral(") UPDATE OR FAIL ")) + table +
             QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM v WHERE \"_id\" = v.column1 AND \"_version\" = v.column2");
    s.bulkChanged = pendingChanged_;
  }
  return s.bulk;
}

bool RowPass::mayDuplicate() const {
  for (const KeyDef& k : table_->layout().keys())
    if (k.unique())
      for (int part : k.parts)
        if (pendingChanged_[part] == '1') return true;
  return false;
}

bool RowPass::load(Record& row, sqlite3_stmt* st) {
  row.row_ = sqlite3_column_int64(st, 0);
  row.version_ = sqlite3_column_int64(st, 1);
  const Layout& l = table_->layout();
  bool fits = true;
  for (size_t i = 0; i < fields_.size(); ++i) fits = l.access(fields_[i]).load(row, st, int(i) + 2) && fits;
  return fits;
}

void RowPass::keepPast(sqlite3_stmt* st, int firstKeyColumn) {
  pastRow_ = sqlite3_column_int64(st, 0);
  if (key_ == StorageOrder) return;
  for (sqlite3_value* v : past_) sqlite3_value_free(v);
  past_.clear();
  const int parts = int(table_->layout().keys()[size_t(key_)].parts.size());
  for (int i = 0; i < parts; ++i) past_.push_back(sqlite3_value_dup(sqlite3_column_value(st, firstKeyColumn + i)));
}

bool RowPass::fetch() {
  have_ = at_ = 0;
  stale_ = false;
  if (ended_) return fail(err::NoRecord, table_->physicalName());
  const Table::Route rt = table_->route();
  longRead_.begin(*rt.conn);
  const Sql& q = sql(rt.table);
  const int keyColumn = int(fields_.size()) + 2;
  while (have_ == 0 && !ended_) {
    Statement st(*rt.conn, begun_ || key_ == StorageOrder ? q.after : q.first);
    if (!st.ok()) return false;
    int p = 1;
    if (key_ == StorageOrder) {
      st.bind(p++, pastRow_);
    } else if (begun_) {
      for (sqlite3_value* v : past_) sqlite3_bind_value(st.get(), p++, v);
      if (!table_->layout().keys()[size_t(key_)].unique()) st.bind(p++, pastRow_);
    }
    st.bind(p, qint64(RowsPerQuery));
    int got = 0;
    while (st.step()) {
      // Only a query that filled its limit has a next one, which goes on after its last record.
      if (++got == RowsPerQuery) keepPast(st.get(), keyColumn);
      if (rows_.size() <= have_) rows_.push_back(table_->layout().make(*table_));
      Record& row = *rows_[have_];
      if (load(row, st.get()))
        ++have_;
      else
        table_->noteDamaged(row.row_);
    }
    if (!st.done()) return false;
    begun_ = true;
    ended_ = got < RowsPerQuery;
  }
  generation_ = table_->generation();
  if (have_ == 0) return fail(err::NoRecord, table_->physicalName());
  clearError();
  return true;
}

int RowPass::reread(Record& row) {
  const Table::Route rt = table_->route();
  Statement st(*rt.conn, sql(rt.table).byRow);
  if (!st.ok()) return -1;
  st.bind(1, row.row_);
  if (!st.step()) return st.done() ? 0 : -1;
  if (load(row, st.get())) return 1;
  table_->noteDamaged(row.row_);
  return 0;
}

bool RowPass::next(Record& r) {
  clearError();
  if (!table_->isOpen()) return fail(err::NotOpen, table_->physicalName());
  for (;;) {
    if (at_ >= have_ && !(flush() && fetch())) return false;
    Record& row = *rows_[at_++];
    if (table_->generation() != generation_) stale_ = true;
    if (stale_) {
      const int read = reread(row);
      if (read < 0) return false;
      if (read == 0) continue;
    }
    if (&r != target_) {
      r.clear();
      target_ = &r;
    }
    const Layout& l = table_->layout();
    for (int f : fields_) l.access(f).copy(r, row);
    r.row_ = row.row_;
    r.version_ = row.version_;
    r.watched_ = false;
    given_ = &row;
    clearError();
    return true;
  }
}

bool RowPass::put(Record& r) {
  clearError();
  if (!table_->isOpen()) return fail(err::NotOpen, table_->physicalName());
  if (!given_ || r.row_ != given_->row_) return fail(err::NoRecord, table_->physicalName());
  const Layout& l = table_->layout();
  changed_.fill('0', qsizetype(l.fields().size()));
  bool any = false;
  for (int f : fields_)
    if (!l.access(f).same(r, *given_)) {
      changed_[f] = '1';
      any = true;
    }
  if (!any) return leave();
  if (!pending_.empty() && changed_ != pendingChanged_ && !flush()) return false;
  // The row as read takes the new values and keeps the version to be matched until it is written.
  for (int f : fields_)
    if (changed_[f] == '1') l.access(f).copy(*given_, r);
  pending_.push_back(given_);
  pendingChanged_ = changed_;
  ++r.version_;
  return leave();
}

bool RowPass::leave() { return at_ < have_ || flush(); }

// The rows kept back go out in one statement, which matches each by its row and version as read; a
// statement per record would spend more on starting and ending it than on the write.
bool RowPass::flush() {
  if (pending_.empty()) return true;
  const Table::Route rt = table_->route();
  const Layout& l = table_->layout();
  const int n = int(l.fields().size());
  int perRow = 2;
  for (int i = 0; i < n; ++i)
    if (pendingChanged_[i] == '1') perRow += table_->isShadow(i) ? 2 : 1;
  Statement st(*rt.conn, bulkUpdate(rt.table, perRow));
  if (!st.ok()) return dropPending();
  int p = 1;
  for (Record* row : pending_) {
    st.bind(p, row->row_).bind(p + 1, row->version_);
    p += 2;
    for (int i = 0; i < n; ++i) {
      if (pendingChanged_[i] != '1') continue;
      l.access(i).bind(*row, st.get(), p++);
      if (table_->isShadow(i)) table_->bindKeyPart(*row, i, st.get(), p++);
    }
  }
  for (; p <= perRow * RowsPerQuery; ++p) sqlite3_bind_null(st.get(), p);
  st.step();
  if (!st.done()) {
    // Only a statement that took its rows back (the one not run OR FAIL) can be written again record by
    // record.
    if ((st.rc() & 0xff) != SQLITE_CONSTRAINT || !mayDuplicate()) return dropPending();
    // Which record would duplicate a key is found by writing them one by one, as far as that one.
    sqlite3_reset(st.get());
    return putEach();
  }
  // The statement matched each record by its row and version as read: as many rows changed, every one
  // was written. Otherwise those that changed since they were read are found by reading them back (asking
  // the statement for the rows it wrote would have it read every old row besides the new one).
  if (sqlite3_changes(rt.conn->handle()) == int(pending_.size())) return wrote(false);
  written_.clear();
  for (Record* row : pending_) {
    const int mine = writtenHere(*row);
    if (mine < 0) return dropPending();
    if (mine) written_.insert(row->row_);
  }
  return wrote(true);
}

// A record this pass wrote has the next version and the values written. One another station wrote with
// the same values in the fields written counts as written here: it holds what this pass would have left.
int RowPass::writtenHere(const Record& row) {
  if (!check_) check_ = table_->layout().make(*table_);
  check_->row_ = row.row_;
  const int read = reread(*check_);
  if (read <= 0) return read;
  if (check_->version_ != row.version_ + 1) return 0;
  const Layout& l = table_->layout();
  for (int f : fields_)
    if (pendingChanged_[f] == '1' && !l.access(f).same(*check_, row)) return 0;
  return 1;
}

bool RowPass::wrote(bool checkAll) {
  Record* lost = nullptr;
  for (Record* row : pending_) {
    if (checkAll && !written_.contains(row->row_)) {
      if (!lost) lost = row;
      continue;
    }
    ++row->version_;
  }
  if (table_->generation() != generation_) stale_ = true;
  table_->touched();
  generation_ = table_->generation();
  pending_.clear();
  if (lost) return fail(err::ChangedByOther, table_->physicalName());
  return true;
}

bool RowPass::putEach() {
  const Table::Route rt = table_->route();
  const Layout& l = table_->layout();
  for (size_t i = 0; i < pending_.size(); ++i) {
    Record& row = *pending_[i];
    Statement st(*rt.conn, table_->partialUpdate(table_->sql(rt.table), rt.table, pendingChanged_));
    if (!st.ok()) return dropPending();
    const int p = table_->bindChanged(row, st.get(), pendingChanged_);
    st.bind(p, row.row_).bind(p + 1, row.version_);
    st.step();
    if (st.done() && sqlite3_changes(rt.conn->handle()) > 0) {
      ++row.version_;
      continue;
    }
    const bool constraint = (st.rc() & 0xff) == SQLITE_CONSTRAINT;
    const bool changed = st.done();
    sqlite3_reset(st.get());
    pending_.resize(i);
    wrote(false);
    if (changed) return fail(err::ChangedByOther, table_->physicalName());
    if (constraint)
      for (size_t k = 0; k < l.keys().size(); ++k)
        if (table_->duplicate(row, int(k))) return fail(err::DuplicateKey, table_->physicalName(), table_->keyName(int(k)));
    return false;
  }
  return wrote(false);
}

bool RowPass::dropPending() {
  const StoreError e = lastError();
  pending_.clear();
  stale_ = true;
  setError(e);
  return false;
}

}  // namespace rt
