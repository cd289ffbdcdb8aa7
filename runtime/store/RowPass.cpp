#include "runtime/store/RowPass.h"

#include "runtime/store/Table.h"

namespace rt {

// The statements of a pass for one schema-qualified table.
struct RowPass::Sql {
  QString table;
  QString first;  // from the start
  QString after;  // after the key (and row) of the last record fetched
  QString byRow;
};

RowPass::RowPass(Table& t, int key, std::vector<int> fields) : table_(&t), key_(key), fields_(std::move(fields)) {}

RowPass::~RowPass() {
  for (sqlite3_value* v : past_) sqlite3_value_free(v);
}

const RowPass::Sql& RowPass::sql(const QString& table) {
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
    if (at_ >= have_ && !fetch()) return false;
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
  if (!any) return true;
  const Table::Route rt = table_->route();
  Statement st(*rt.conn, table_->partialUpdate(table_->sql(rt.table), rt.table, changed_));
  if (!st.ok()) return false;
  const int p = table_->bindChanged(r, st.get(), changed_);
  st.bind(p, r.row_).bind(p + 1, r.version_);
  st.step();
  if (st.done()) {
    if (sqlite3_changes(rt.conn->handle()) == 0) return fail(err::ChangedByOther, table_->physicalName());
    ++r.version_;
    for (int f : fields_)
      if (changed_[f] == '1') l.access(f).copy(*given_, r);
    given_->version_ = r.version_;
    // A write from elsewhere since the rows ahead were read is not to be hidden by this one.
    if (table_->generation() != generation_) stale_ = true;
    table_->touched();
    generation_ = table_->generation();
    return true;
  }
  if ((st.rc() & 0xff) == SQLITE_CONSTRAINT) {
    sqlite3_reset(st.get());
    for (size_t k = 0; k < l.keys().size(); ++k)
      if (table_->duplicate(r, int(k))) return fail(err::DuplicateKey, table_->physicalName(), table_->keyName(int(k)));
  }
  return false;
}

}  // namespace rt
