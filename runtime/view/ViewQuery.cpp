#include "runtime/view/ViewQuery.h"

#include "runtime/expr/Compare.h"
#include "runtime/expr/Parser.h"
#include "runtime/expr/SqlTranslation.h"
#include "runtime/store/Error.h"
#include "runtime/store/Query.h"
#include "runtime/store/Table.h"
#include "runtime/values/Text.h"
#include "runtime/view/Collations.h"
#include "runtime/view/QueryPool.h"

namespace rt {
namespace {

const QString kMain = QStringLiteral("s");

// A key component's value as the key's column holds it.
Value keyValue(const Record& r, int field) {
  const Value v = r.get(field);
  return v.isText() ? Value(fold(v.toText())) : v;
}

bool hasKeyColumn(const Table& t, int field) {
  if (!t.layout().fields()[size_t(field)].isText()) return false;
  for (const KeyDef& k : t.layout().keys())
    for (int p : k.parts)
      if (p == field) return true;
  return false;
}

// Two values of one column as SQLite orders them: texts byte for byte in UTF-8, numbers numerically.
int storedOrder(const Value& a, const Value& b) {
  if (a.isText() && b.isText()) {
    const QByteArray x = a.toText().toUtf8(), y = b.toText().toUtf8();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  return compareValues(a, b);
}

void bindValue(sqlite3_stmt* st, int p, const Value& v) {
  if (v.isText()) {
    const QByteArray u = v.toText().toUtf8();
    sqlite3_bind_text(st, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  } else if (v.isReal()) {
    sqlite3_bind_double(st, p, v.toReal());
  } else {
    sqlite3_bind_int64(st, p, v.toInt());
  }
}

// A value of a result column as the view's values hold it.
Value columnValue(sqlite3_stmt* st, int c) {
  switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return Value(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, c));
    default:
      return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
  }
}

bool belowSurrogates(const QString& s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0xD800; });
}

QString column(const QString& alias, const QString& name) { return quoted(alias) + QLatin1Char('.') + quoted(name); }

QString storeErrorText() {
  const StoreError& e = lastError();
  QString t = e.message;
  if (!e.driverMessage.isEmpty()) t += QStringLiteral(" (") + e.driverMessage + QLatin1Char(')');
  if (!e.file.isEmpty()) t += QStringLiteral(": ") + e.file;
  return t;
}

// Resolves names as the view does and notes which of the view's fields were named.
class Tracing : public NameScope {
 public:
  Tracing(const RecordNames& names, std::vector<RecordNames::Field>& seen) : names_(names), seen_(seen) {}
  Reader lookup(const QString& name) const override {
    const RecordNames::Field f = names_.find(name);
    if (f.valid() && std::none_of(seen_.begin(), seen_.end(), [&](const RecordNames::Field& s) {
          return s.slot == f.slot && s.field == f.field;
        }))
      seen_.push_back(f);
    return names_.lookup(name);
  }

 private:
  const RecordNames& names_;
  std::vector<RecordNames::Field>& seen_;
};

const char* relation(bool up, bool strict) { return up ? (strict ? " > " : " >= ") : (strict ? " < " : " <= "); }

// The sorted ordering of the view closed last, kept for a view opened again on the same connection in the
// same order (a list closed and opened again): it is used as it is when nothing it was filled from changed.
// One is kept, and only up to a size: a larger one, or the one it replaces, goes back to the system at once.
constexpr size_t kKeptBytes = size_t(64) << 20;
struct KeptOrder {
  std::weak_ptr<Query> query;
  QString filledFrom;  // ViewQuery::filledFrom()
  std::vector<SortedOrder::Column> columns;
  std::unique_ptr<SortedOrder> order;
};
KeptOrder& kept() {
  static KeptOrder k;
  return k;
}

bool sameColumns(const std::vector<SortedOrder::Column>& a, const std::vector<SortedOrder::Column>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SortedOrder::Column& x, const SortedOrder::Column& y) {
    return x.collation == y.collation && x.descending == y.descending;
  });
}

}  // namespace

void ViewQuery::Sql::add(const QString& sql, const std::vector<Reader>& reads) {
  text += sql;
  for (const Reader& r : reads) params.push_back({Param::Read, r, 0});
}

void ViewQuery::Sql::add(const Sql& other) {
  text += other.text;
  params.insert(params.end(), other.params.begin(), other.params.end());
}

void ViewQuery::Sql::anchorValue(int i) {
  text += QLatin1Char('?');
  params.push_back({Param::AnchorValue, {}, i});
}

void ViewQuery::Sql::limit() {
  text += QLatin1Char('?');
  params.push_back({Param::Limit, {}, 0});
}

ViewQuery::ViewQuery() = default;
// A view's sorted ordering is kept when the view goes, as when it closes.
ViewQuery::~ViewQuery() { release(); }

void ViewQuery::addTable(Table& t, Record& buffer, int key, const QStringList& on) {
  Q_ASSERT_X(&buffer.layout() == &t.layout(), "View", "a buffer of another layout");
  Source s{&t, &buffer, key, on, {}, true, {}, {}, 0};
  s.alias = tables_.empty() ? kMain : QStringLiteral("j%1").arg(tables_.size());
  tables_.push_back(s);
  names_.add(buffer);
}

void ViewQuery::release() {
  if (sorted_) {
    KeptOrder& k = kept();
    if (sorted_->bytes() <= kKeptBytes)
      k = {query_, filledFrom(), sortedColumns(), std::move(sorted_)};
    else
      sorted_.reset();
  }
  lookup_ = {};
  heldBy_ = -1;
  heldAtVersion_ = -1;
  conjuncts_.clear();
  residual_.clear();
  tested_.clear();
  order_.reset();
  comps_.clear();
  fixed_.clear();
  binary_ = false;
  for (auto& mode : built_)
    for (auto& shape : mode) shape[0] = shape[1] = false;
}

bool ViewQuery::build(int key, const QString& order, const QString& filter, ViewError& error) {
  release();
  pointAtBuffers();
  if (!connect(error) || !translateFilter(filter, error) || !translateOrder(key, order, error)) {
    release();
    return false;
  }
  findFixedFields();
  if (!byKey_) orderAlongKey();
  buildStatements();
  if (!byKey_ && sortsEveryRow()) sortRows();
  tag_ = qHash(QString::number(key_) + QLatin1Char('|') + (byKey_ ? QString() : order) + QLatin1Char('|') +
               QString::number(comps_.size()));
  return true;
}

void ViewQuery::sortRows() {
  fill_ = chosenRows(Collated, FromEnd, true, false, false);
  lookUpJoinedTerm();
  const std::vector<SortedOrder::Column> columns = sortedColumns();
  KeptOrder& k = kept();
  if (k.order && k.query.lock() == query_ && k.filledFrom == filledFrom() && sameColumns(k.columns, columns)) {
    sorted_ = std::move(k.order);
  } else {
    QStringList schemas;
    for (int i = 0; i < tableCount(); ++i) schemas << Query::schema(i);
    sorted_ = std::make_unique<SortedOrder>(query_->connection(), columns, schemas);
  }
  k = {};
}

void ViewQuery::orderAlongKey() {
  if (orderTerms_ != 1 || !comps_[0].params.empty()) return;
  Table& main = table(0);
  const auto& keys = main.layout().keys();
  for (int k = 0; k < int(keys.size()); ++k) {
    const KeyDef& key = keys[size_t(k)];
    if (comps_[0].binary != column(kMain, main.keyColumn(key.parts[0]))) continue;
    if (key.noEmpty()) {
      heldBy_ = k;
      if (!keyHoldsEveryRecord()) {
        heldBy_ = -1;
        continue;
      }
    }
    const bool descending = comps_[0].descending;
    std::vector<Component> parts;
    for (size_t p = 1; p < key.parts.size(); ++p) {
      const QString c = column(kMain, main.keyColumn(key.parts[p]));
      parts.push_back({Component::KeyPart, c, {}, descending, 0, key.parts[p], c, false});
    }
    comps_.insert(comps_.begin() + orderTerms_, parts.begin(), parts.end());
    return;
  }
}

bool ViewQuery::keyHoldsEveryRecord() {
  Statement version(query_->connection(), QStringLiteral("PRAGMA ") + quoted(Query::schema(0)) + QStringLiteral(".data_version"));
  if (!version.ok() || !version.step()) return false;
  const qint64 now = version.integer(0);
  if (now == heldAtVersion_) return true;
  // The version is read before the counts: a record stored in between shows as a change at the next read.
  Table& main = table(0);
  const qint64 all = main.records();
  if (all < 0 || main.records(heldBy_) != all) {
    clearError();
    return false;
  }
  heldAtVersion_ = now;
  return true;
}

void ViewQuery::letKeyGo() {
  heldBy_ = -1;
  heldAtVersion_ = -1;
  buildStatements();
  for (auto& mode : built_)
    for (auto& shape : mode) shape[0] = shape[1] = false;
  if (sortsEveryRow()) sortRows();
}

QString ViewQuery::filledFrom() const { return fill_.text + QLatin1Char('\n') + lookup_.text; }

std::vector<SortedOrder::Column> ViewQuery::sortedColumns() const {
  std::vector<SortedOrder::Column> columns;
  for (const Component& c : comps_) columns.push_back({c.collation, c.descending});
  if (!lookup_.text.isEmpty()) columns[0].lookedUp = true;
  return columns;
}

// The order "CAT:Category" of songs joined to their category: the fill reads each song's CategoryID, and
// the category's text is read for each of the few CategoryIDs met.
void ViewQuery::lookUpJoinedTerm() {
  lookup_ = {};
  if (orderTerms_ != 1 || comps_.size() != 2 || !comps_[0].params.empty() || ordered_[0]) return;
  size_t joined = 0;
  for (size_t i = 1; i < tables_.size(); ++i) {
    if (!ordered_[i]) continue;
    if (joined) return;
    joined = i;
  }
  if (!joined) return;
  const Source& s = tables_[joined];
  if (!s.unique || s.onFields.size() != 1 || s.onFields[0].slot != 0) return;
  for (const Conjunct& c : conjuncts_)
    if (c.tables[joined]) return;
  for (const Source& other : tables_)
    for (const RecordNames::Field& f : other.onFields)
      if (size_t(f.slot) == joined) return;
  const KeyDef& k = s.table->layout().keys()[size_t(s.key)];
  lookup_ << QStringLiteral("SELECT ") << comps_[0].sql << QStringLiteral(" FROM (SELECT 1) LEFT JOIN ") << s.sqlName
          << QStringLiteral(" AS ") << quoted(s.alias) << QStringLiteral(" ON ")
          << column(s.alias, s.table->keyColumn(k.parts[0])) << QStringLiteral(" = ?1");
  if (k.noEmpty()) lookup_ << QStringLiteral(" AND ") << notEmpty(int(joined), s.key);
  fill_ = {};
  fill_ << QStringLiteral("SELECT ") << joinValue(s, 0) << QStringLiteral(" AS c0, ") << comps_[1].sql
        << QStringLiteral(" AS c1 FROM ") << fromClause(neededTables(true, joined));
  fill_.add(base_);
}

// ------------------------------------------------------------------------------------------- connection

bool ViewQuery::connect(ViewError& error) {
  auto tableError = [&](const QString& message, int code) {
    error = ViewError{ViewError::Source::Table, 0, code, message};
    return false;
  };
  for (const Source& s : tables_) {
    if (!s.table->isOpen()) return tableError(s.table->label() + QStringLiteral(": ") + errorText(err::NotOpen), err::NotOpen);
    if (s.table->encrypted())
      return tableError(s.table->label() + QStringLiteral(": an encrypted table cannot be read through a view"),
                        err::InvalidFile);
  }
  std::vector<const Table*> tables;
  for (const Source& s : tables_) tables.push_back(s.table);
  query_ = QueryPool::acquire(tables);
  if (!query_) return tableError(storeErrorText(), errorCode());
  QStringList select;
  int columns = 0;
  for (size_t i = 0; i < tables_.size(); ++i) {
    Source& s = tables_[i];
    s.sqlName = query_->table(int(i));
    s.firstColumn = columns;
    columns += s.table->selectWidth();
    select << s.table->selectList(s.alias);
    if (i == 0) continue;
    const auto& keys = s.table->layout().keys();
    if (s.key < 0 || s.key >= int(keys.size()) || s.on.isEmpty() || s.on.size() > qsizetype(keys[size_t(s.key)].parts.size()))
      return tableError(s.table->label() + QStringLiteral(": the join names no key or more fields than its key has"),
                        err::KeysInvalid);
    s.onFields.clear();
    for (const QString& name : s.on) {
      const RecordNames::Field f = names_.find(name);
      if (!f.valid() || f.slot >= int(i))
        return tableError(s.table->label() + QStringLiteral(": the join field '") + name +
                              QStringLiteral("' is no field of a table before it"),
                          err::NotFound);
      s.onFields.push_back(f);
    }
    s.unique = keys[size_t(s.key)].unique() && s.on.size() == qsizetype(keys[size_t(s.key)].parts.size());
  }
  select_ = select.join(QStringLiteral(", "));
  width_ = columns;
  from_ = fromClause(std::vector<bool>(tables_.size(), true));
  fromKey_.clear();
  return true;
}

QString ViewQuery::fieldSql(int slot, int field, bool unindexed) const {
  const Source& s = tables_[size_t(slot)];
  const FieldDef& f = s.table->layout().fields()[size_t(field)];
  const QString c = column(s.alias, f.column());
  if (slot == 0) return unindexed ? QLatin1Char('+') + c : c;
  return QStringLiteral("coalesce(") + c + (f.isText() ? QStringLiteral(", '')") : QStringLiteral(", 0)"));
}

QString ViewQuery::foldedSql(int slot, int field, bool unindexed) const {
  const Source& s = tables_[size_t(slot)];
  if (!hasKeyColumn(*s.table, field)) return {};
  const QString c = column(s.alias, s.table->keyColumn(field));
  if (slot == 0) return unindexed ? QLatin1Char('+') + c : c;
  return QStringLiteral("coalesce(") + c + QStringLiteral(", '')");
}

QString ViewQuery::notEmpty(int slot, int key) const {
  const Source& s = tables_[size_t(slot)];
  QStringList any;
  for (int p : s.table->layout().keys()[size_t(key)].parts)
    any << column(s.alias, s.table->keyColumn(p)) +
               (s.table->layout().fields()[size_t(p)].isText() ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
  return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString ViewQuery::fromClause(const std::vector<bool>& joins, bool keyIndex) const {
  QString f = tables_[0].sqlName + QStringLiteral(" AS ") + quoted(kMain);
  if (keyIndex) f += QStringLiteral(" INDEXED BY ") + table(0).keyIndex(key_);
  for (size_t i = 1; i < tables_.size(); ++i) {
    if (!joins[i]) continue;
    const Source& s = tables_[i];
    const KeyDef& k = s.table->layout().keys()[size_t(s.key)];
    QStringList on;
    for (size_t p = 0; p < s.onFields.size(); ++p)
      on << column(s.alias, s.table->keyColumn(k.parts[p])) + QStringLiteral(" = ") + joinValue(s, p);
    if (k.noEmpty()) on << notEmpty(int(i), s.key);
    f += QStringLiteral(" LEFT JOIN ") + s.sqlName + QStringLiteral(" AS ") + quoted(s.alias) + QStringLiteral(" ON ") +
         on.join(QStringLiteral(" AND "));
  }
  return f;
}

QString ViewQuery::joinValue(const Source& s, size_t p) const {
  const int part = s.table->layout().keys()[size_t(s.key)].parts[p];
  const RecordNames::Field src = s.onFields[p];
  const QString value = fieldSql(src.slot, src.field, false);
  if (!s.table->layout().fields()[size_t(part)].isText()) return value;
  const QString folded = foldedSql(src.slot, src.field, false);
  return folded.isEmpty() ? QStringLiteral("rt_fold(") + value + QLatin1Char(')') : folded;
}

std::vector<bool> ViewQuery::neededTables(bool ordered, size_t except) const {
  std::vector<bool> needed(tables_.size(), false);
  for (size_t i = 1; i < tables_.size(); ++i) {
    needed[i] = !tables_[i].unique || (ordered && ordered_[i]);
    for (const Conjunct& c : conjuncts_) needed[i] = needed[i] || c.tables[i];
  }
  if (except > 0) needed[except] = false;
  for (size_t i = tables_.size(); i-- > 1;)
    if (needed[i])
      for (const RecordNames::Field& f : tables_[i].onFields) needed[size_t(f.slot)] = true;
  return needed;
}

// ------------------------------------------------------------------------------------- filter and order

SqlContext ViewQuery::sqlContext(bool unindexed, std::vector<bool>* used) const {
  SqlContext c;
  c.column = [this, unindexed, used](const QString& name) -> std::optional<SqlColumn> {
    const RecordNames::Field f = names_.find(name);
    if (!f.valid()) return std::nullopt;
    if (used) (*used)[size_t(f.slot)] = true;
    const bool text = tables_[size_t(f.slot)].table->layout().fields()[size_t(f.field)].isText();
    return SqlColumn{fieldSql(f.slot, f.field, unindexed), text, foldedSql(f.slot, f.field, unindexed)};
  };
  c.values = names_.outer();
  c.exactCollation = QString::fromLatin1(kExactCollation);
  c.foldedCollation = QString::fromLatin1(kFoldedCollation);
  return c;
}

bool ViewQuery::translateFilter(const QString& filter, ViewError& error) {
  auto parsed = parseFilter(filter);
  if (!parsed) {
    error = ViewError{ViewError::Source::Filter, parsed.error().position, 0, parsed.error().message};
    return false;
  }
  if (!parsed.value()) return true;
  const ExprNode& tree = *parsed.value();
  if (auto whole = Expression::compile(tree, names_); !whole) {
    error = ViewError{ViewError::Source::Filter, whole.error().position, 0, whole.error().message};
    return false;
  }
  // The terms of the top-level AND go to SQL one by one, so that a range still narrows the read when the
  // query beside it has to be tested here.
  std::vector<const ExprNode*> terms;
  std::function<void(const ExprNode&)> split = [&](const ExprNode& n) {
    if (n.kind == ExprNode::Kind::Operator && n.op == ExprOp::And) {
      split(n.operands[0]);
      split(n.operands[1]);
    } else {
      terms.push_back(&n);
    }
  };
  split(tree);
  std::vector<bool> used;
  const SqlContext plain = sqlContext(false, &used), unindexed = sqlContext(true, nullptr);
  for (const ExprNode* t : terms) {
    used.assign(tables_.size(), false);
    auto a = sqlWhere(*t, plain);
    auto b = a ? sqlWhere(*t, unindexed) : std::nullopt;
    if (!b) {
      residual_.push_back(Expression::compile(*t, Tracing(names_, tested_)).value());
      continue;
    }
    Conjunct c;
    c.plain.add(a->sql, a->params);
    c.unindexed.add(b->sql, b->params);
    c.tables = used;
    conjuncts_.push_back(std::move(c));
  }
  return true;
}

bool ViewQuery::translateOrder(int key, const QString& order, ViewError& error) {
  byKey_ = isBlank(order);
  key_ = byKey_ ? key : -1;
  ordered_.assign(tables_.size(), false);
  const Table& main = table(0);
  if (!byKey_) {
    auto terms = parseOrder(order);
    if (!terms) {
      error = ViewError{ViewError::Source::Order, terms.error().position, 0, terms.error().message};
      return false;
    }
    auto compiled = OrderExpression::compile(terms.value(), names_);
    if (!compiled) {
      error = ViewError{ViewError::Source::Order, compiled.error().position, 0, compiled.error().message};
      return false;
    }
    const SqlContext plain = sqlContext(false, &ordered_);
    binary_ = true;
    for (const OrderTerm& t : terms.value()) {
      auto sql = sqlOrder(OrderList{t}, plain);
      if (!sql) {
        error = ViewError{ViewError::Source::Order, t.expr.position, 0, QStringLiteral("cannot order by this term")};
        return false;
      }
      const SqlOrderTerm& term = sql->front();
      binary_ = binary_ && !term.binarySql.isEmpty();
      comps_.push_back({Component::Term, term.expr.sql, term.expr.params, t.descending, 0, 0, term.binarySql, term.text,
                        term.collation});
    }
    order_ = std::move(compiled.value());
  } else if (key_ >= 0) {
    if (key_ >= int(main.layout().keys().size())) {
      error = ViewError{ViewError::Source::Table, 0, err::KeysInvalid,
                        main.label() + QStringLiteral(": no key %1").arg(key_ + 1)};
      return false;
    }
    for (int p : main.layout().keys()[size_t(key_)].parts)
      comps_.push_back({Component::Term, column(kMain, main.keyColumn(p)), {}, false, 0, p, {}, false});
  }
  orderTerms_ = int(comps_.size());
  comps_.push_back({Component::MainRow, column(kMain, QStringLiteral("_id")), {}, false, 0, 0, {}, false});
  for (size_t i = 1; i < tables_.size(); ++i) {
    const Source& s = tables_[i];
    if (s.unique) continue;
    for (int p : s.table->layout().keys()[size_t(s.key)].parts)
      comps_.push_back({Component::JoinKey,
                        QStringLiteral("coalesce(") + column(s.alias, s.table->keyColumn(p)) +
                            (s.table->layout().fields()[size_t(p)].isText() ? QStringLiteral(", '')") : QStringLiteral(", 0)")),
                        {}, false, int(i), p, {}, false});
    comps_.push_back({Component::JoinRow, QStringLiteral("coalesce(") + column(s.alias, QStringLiteral("_id")) +
                                              QStringLiteral(", 0)"), {}, false, int(i), 0, {}, false});
  }
  for (size_t i = 0; i < comps_.size(); ++i) {
    Component& c = comps_[i];
    if (c.kind != Component::Term || byKey_) c.binary = c.sql;
  }
  return true;
}

// A filter term "key field = value" on the key's first fields (a range) lets the read seek inside the
// range instead of walking the key from its start or past the range's end.
void ViewQuery::findFixedFields() {
  if (!byKey_ || key_ < 0) return;
  for (int p : table(0).layout().keys()[size_t(key_)].parts) {
    const QString c = QLatin1Char('+') + column(kMain, table(0).keyColumn(p));
    const QString left = QLatin1Char('(') + c + QStringLiteral(" = ?)"), right = QStringLiteral("(? = ") + c + QLatin1Char(')');
    auto it = std::find_if(conjuncts_.begin(), conjuncts_.end(), [&](const Conjunct& j) {
      return !j.fixesKey && j.unindexed.params.size() == 1 && (j.unindexed.text == left || j.unindexed.text == right);
    });
    if (it == conjuncts_.end()) return;
    it->fixesKey = true;
    fixed_.push_back(it->unindexed.params.front().read);
  }
}

void ViewQuery::buildStatements() {
  // Reading by key keeps SQLite on the key's index: filter terms are written so that no other index
  // serves them (SQLite would otherwise pick the filter's index and sort the whole range for every page).
  const int noEmpty = byKey_ ? (key_ >= 0 && table(0).layout().keys()[size_t(key_)].noEmpty() ? key_ : -1) : heldBy_;
  auto where = [&](Sql& q, bool reading) {
    q << QStringLiteral(" WHERE ");
    bool first = true;
    if (noEmpty >= 0 && (byKey_ || reading)) {
      q << notEmpty(0, noEmpty);
      first = false;
    }
    for (const Conjunct& c : conjuncts_) {
      if (!first) q << QStringLiteral(" AND ");
      first = false;
      q.add(reading && byKey_ && !c.fixesKey ? c.unindexed : c.plain);
    }
    if (first) q << QStringLiteral("1");
  };
  base_ = {};
  where(base_, true);

  count_ = {};
  count_ << QStringLiteral("SELECT count(*) FROM ") << fromClause(neededTables(false));
  where(count_, false);
  chosen_ = fromClause(neededTables(true));

  byRow_ = {};
  byRow_ << QStringLiteral("SELECT ") << select_ << QStringLiteral(" FROM ") << from_ << QStringLiteral(" WHERE ")
         << column(kMain, QStringLiteral("_id")) << QStringLiteral(" = ");
  byRow_.anchorValue(0);
  int row = 1;
  for (const Component& c : comps_)
    if (c.kind == Component::JoinRow) {
      byRow_ << QStringLiteral(" AND ") << c.sql << QStringLiteral(" = ");
      byRow_.anchorValue(row++);
    }
}

// ------------------------------------------------------------------------------------------ statements

// Rows past the anchor in its first n components. Collated, a component at a time; Binary, in runs of components read the same way, each run a row value, and the first run also bounding the
// read on its own, so that SQLite seeks in an index that leads with it.
void ViewQuery::lexicographic(Sql& q, Mode mode, int n, bool strict, bool up) const {
  std::vector<int> runs;  // where each run starts, then n
  for (int i = 0; i < n; ++i)
    if (i == 0 || mode == Collated || comps_[size_t(i)].descending != comps_[size_t(i) - 1].descending) runs.push_back(i);
  runs.push_back(n);
  const int last = int(runs.size()) - 2;
  auto tuple = [&](int r, bool anchor) {
    const int b = runs[size_t(r)], e = runs[size_t(r) + 1];
    if (e - b > 1) q << QLatin1Char('(');
    for (int i = b; i < e; ++i) {
      if (i > b) q << QStringLiteral(", ");
      if (anchor)
        q.anchorValue(i);
      else
        q.add(comps_[size_t(i)].in(mode), comps_[size_t(i)].params);
    }
    if (e - b > 1) q << QLatin1Char(')');
  };
  auto compare = [&](int r, bool strictHere) {
    tuple(r, false);
    q << QLatin1String(relation(up != comps_[size_t(runs[size_t(r)])].descending, strictHere));
    tuple(r, true);
  };
  if (mode != Collated && last > 0) {
    compare(0, false);
    q << QStringLiteral(" AND ");
  }
  q << QLatin1Char('(');
  for (int r = 0; r <= last; ++r) {
    if (r > 0) q << QStringLiteral(" OR ");
    q << QLatin1Char('(');
    for (int k = 0; k < r; ++k) {
      tuple(k, false);
      q << QStringLiteral(" = ");
      tuple(k, true);
      q << QStringLiteral(" AND ");
    }
    compare(r, strict || r < last);
    q << QLatin1Char(')');
  }
  q << QLatin1Char(')');
}

void ViewQuery::keyset(Sql& q, Mode mode, Shape shape, bool up) const {
  if (shape == FromEnd) return;
  const int first = int(fixed_.size());
  auto values = [&](bool anchor) {
    q << QLatin1Char('(');
    for (int i = first; i < orderTerms_; ++i) {
      if (i > first) q << QStringLiteral(", ");
      if (anchor)
        q.anchorValue(i);
      else
        q << comps_[size_t(i)].sql;
    }
    q << QLatin1Char(')');
  };
  if (shape == TiesFromRow || shape == TiesPastRow) {
    q << QStringLiteral(" AND ");
    values(false);
    q << QStringLiteral(" = ");
    values(true);
    q << QStringLiteral(" AND ") << comps_[size_t(orderTerms_)].sql << QLatin1String(relation(up, shape == TiesPastRow));
    q.anchorValue(orderTerms_);
    return;
  }
  if (shape == PastValues) {
    q << QStringLiteral(" AND ");
    values(false);
    q << QLatin1String(relation(up, true));
    values(true);
    return;
  }
  const bool strict = shape == PastRow;
  const int n = shape == FromValues ? orderTerms_ : int(comps_.size());
  if (!byKey_) {
    if (n == 0) return;
    q << QStringLiteral(" AND ");
    lexicographic(q, mode, n, strict, up);
    return;
  }
  // The key's columns and the main row as one row value, so SQLite seeks in the key's index; the fields
  // the filter fixes are left out (they are equal on every row the filter passes). One-to-many joins
  // order further within a main row.
  const int seekEnd = shape == FromValues ? orderTerms_ : orderTerms_ + 1;
  const bool tail = n > seekEnd;
  if (seekEnd > first) {
    q << QStringLiteral(" AND (");
    for (int i = first; i < seekEnd; ++i) q << (i > first ? QStringLiteral(", ") : QString()) << comps_[size_t(i)].sql;
    q << QLatin1Char(')') << QLatin1String(relation(up, strict && !tail)) << QLatin1Char('(');
    for (int i = first; i < seekEnd; ++i) {
      if (i > first) q << QStringLiteral(", ");
      q.anchorValue(i);
    }
    q << QLatin1Char(')');
  }
  if (tail) {
    q << QStringLiteral(" AND ");
    lexicographic(q, mode, n, strict, up);
  }
}

void ViewQuery::orderBy(Sql& q, Mode mode, bool up) const {
  q << QStringLiteral(" ORDER BY ");
  for (size_t i = 0; i < comps_.size(); ++i) {
    if (i > 0) q << QStringLiteral(", ");
    q.add(comps_[i].in(mode), comps_[i].params);
    if (comps_[i].descending == up) q << QStringLiteral(" DESC");
  }
}

const ViewQuery::Sql& ViewQuery::statement(Mode mode, Shape shape, bool up) {
  Sql& q = shapes_[mode][shape][up];
  if (built_[mode][shape][up]) return q;
  built_[mode][shape][up] = true;
  q = {};
  q << QStringLiteral("SELECT ") << select_;
  if (byKey_) {
    const bool ties = shape == TiesFromRow || shape == TiesPastRow;
    // SQLite would rather walk the rows that share the key values in row order from the first of them.
    if (ties && fromKey_.isEmpty()) fromKey_ = fromClause(std::vector<bool>(tables_.size(), true), true);
    q << QStringLiteral(" FROM ") << (ties ? fromKey_ : from_);
    q.add(base_);
    keyset(q, mode, shape, up);
    orderBy(q, mode, up);
    q << QStringLiteral(" LIMIT ");
    q.limit();
    return q;
  }
  // Where an index serves only part of the order, SQLite sorts the rows that tie in that part: the rows
  // of a batch are chosen and sorted by their components alone, with only the tables the filter and the
  // order need, and then read whole.
  if (mode == Binary)
    for (size_t i = 0; i < comps_.size(); ++i) q << QStringLiteral(", k.c") << QString::number(i);
  q << QStringLiteral(" FROM (");
  q.add(chosenRows(mode, shape, up, true));
  q << QStringLiteral(") AS k CROSS JOIN ") << from_ << QStringLiteral(" WHERE 1");
  linkRows(q);
  orderBy(q, mode, up);
  return q;
}

ViewQuery::Sql ViewQuery::chosenRows(Mode mode, Shape shape, bool up, bool limited, bool ordered) const {
  Sql q;
  q << QStringLiteral("SELECT ");
  for (size_t i = 0; i < comps_.size(); ++i) {
    if (i > 0) q << QStringLiteral(", ");
    q.add(comps_[i].in(mode), comps_[i].params);
    q << QStringLiteral(" AS c") << QString::number(i);
  }
  q << QStringLiteral(" FROM ") << chosen_;
  q.add(base_);
  keyset(q, mode, shape, up);
  if (ordered) orderBy(q, mode, up);
  if (limited) {
    q << QStringLiteral(" LIMIT ");
    q.limit();
  }
  return q;
}

void ViewQuery::linkRows(Sql& q) const {
  for (size_t i = size_t(orderTerms_); i < comps_.size(); ++i) {
    const Component& c = comps_[i];
    if (c.kind != Component::JoinKey && c.kind != Component::KeyPart) q << QStringLiteral(" AND ") << c.sql << QStringLiteral(" = k.c") << QString::number(i);
  }
}

bool ViewQuery::sortsEveryRow() {
  const Sql q = chosenRows(binary_ ? Binary : Collated, FromEnd, true, true);
  Statement st(query_->connection(), QStringLiteral("EXPLAIN QUERY PLAN ") + q.text);
  while (st.step())
    if (st.text(3).contains(QLatin1String("TEMP B-TREE FOR ORDER BY"))) return true;
  return false;
}

// The rows are sorted again when a file of the view changed or a variable the filter or the order reads has
// another value. This process writes through the tables' own connections, so its commits show in the data
// versions of the view's connection as another station's do; the tables' opening and closing, which a
// list closed and opened again goes through, changes neither.
bool ViewQuery::refreshSorted() {
  std::vector<Value> inputs;
  for (const Param& p : fill_.params) inputs.push_back(p.read());
  if (sorted_->current(inputs)) return true;
  // One pass over the table: read through the connection's small page cache, which costs less than first
  // touching every page through the page map and leaves the process's memory as it was.
  qint64 expected = 0;
  {
    // The main table's last row: as many rows as it has, give or take those deleted.
    Statement last(query_->connection(), QStringLiteral("SELECT max(_id) FROM ") + tables_[0].sqlName);
    if (last.ok() && last.step()) expected = last.integer(0);
  }
  Statement st(query_->connection(), fill_.text);
  if (st.ok()) bind(st.get(), fill_.params, nullptr, 0);
  if (lookup_.text.isEmpty()) return sorted_->refill(inputs, st, expected);
  Statement lookup(query_->connection(), lookup_.text);
  return sorted_->refill(inputs, st, expected, &lookup);
}

// A row of the ordering that is gone (deleted by this process while the page was read) is passed over.
bool ViewQuery::runSorted(Shape shape, const std::vector<Value>& anchor, bool up, int limit,
                          const std::function<bool(sqlite3_stmt*)>& onRow) {
  const SortedOrder& s = *sorted_;
  const int all = int(comps_.size());
  qint64 i = 0;
  switch (shape) {
    case FromValues: i = s.seek(anchor, orderTerms_, up, false); break;
    case FromRow: i = s.seek(anchor, all, up, false); break;
    case PastRow: i = s.seek(anchor, all, up, true); break;
    default: i = up ? 0 : s.size() - 1; break;
  }
  std::vector<int> rowComps;
  for (int c = 0; c < all; ++c)
    if (comps_[size_t(c)].kind == Component::MainRow || comps_[size_t(c)].kind == Component::JoinRow) rowComps.push_back(c);
  Statement st(query_->connection(), byRow_.text);
  if (!st.ok()) return false;
  std::vector<Value> rows(rowComps.size());
  for (int handed = 0; handed < limit && s.within(i); i += up ? 1 : -1) {
    for (size_t r = 0; r < rowComps.size(); ++r) rows[r] = s.value(i, rowComps[r]);
    sqlite3_reset(st.get());
    bind(st.get(), byRow_.params, &rows, 0);
    if (!st.step()) {
      if (!st.done()) return false;
      continue;
    }
    ++handed;
    if (!onRow(st.get())) return true;
  }
  return true;
}

void ViewQuery::bind(sqlite3_stmt* st, const std::vector<Param>& params, const std::vector<Value>* values, int limit) const {
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    const int n = int(i) + 1;
    switch (p.kind) {
      case Param::Read: bindValue(st, n, p.read()); break;
      case Param::AnchorValue: bindValue(st, n, (*values)[size_t(p.index)]); break;
      case Param::Limit: sqlite3_bind_int64(st, n, limit); break;
    }
  }
}

// A read that meets damaged keys of one of the tables, once they are rebuilt, is read again from the same
// anchor; the rows come in the same order, and those already handed on are passed over.
bool ViewQuery::run(const Anchor& from, bool up, int limit, const std::function<bool(sqlite3_stmt*)>& onRow) {
  int handed = 0;
  if (runOnce(from, up, limit, [&](sqlite3_stmt* st) { return ++handed, onRow(st); })) return true;
  bool repaired = false;
  for (size_t i = 0; i < tables_.size() && !repaired; ++i) repaired = tables_[i].table->repairKeysAfterDamage();
  return repaired && runOnce(from, up, limit, [&](sqlite3_stmt* st) { return handed-- > 0 || onRow(st); });
}

bool ViewQuery::runOnce(const Anchor& from, bool up, int limit, const std::function<bool(sqlite3_stmt*)>& onRow) {
  Shape shape = FromEnd;
  switch (from.kind) {
    case Anchor::Start:
    case Anchor::End: break;
    case Anchor::Values: shape = FromValues; break;
    case Anchor::AtRow: shape = FromRow; break;
    case Anchor::AfterRow: shape = PastRow; break;
  }
  if (shape != FromEnd && !fixed_.empty()) {
    int c = 0;
    for (size_t i = 0; i < fixed_.size() && c == 0; ++i) c = storedOrder(from.values[i], fixed_[i]());
    if (c != 0) {
      // The anchor lies outside the range the filter fixes: the whole range is ahead of it or behind it.
      if ((c < 0) != up) return true;
      shape = FromEnd;
    }
  }
  if (heldBy_ >= 0 && !keyHoldsEveryRecord()) letKeyGo();
  if (sorted_) {
    // The check, the sorting and the page in one read transaction: the page's rows are read a statement
    // each, and outside a transaction each statement would take and give back the files' locks and read
    // their headers again.
    Connection& c = query_->connection();
    const bool own = sqlite3_get_autocommit(c.handle()) && c.exec(QStringLiteral("BEGIN"));
    const bool ok = refreshSorted() && runSorted(shape, from.values, up, limit, onRow);
    if (own && !c.exec(QStringLiteral("COMMIT"))) c.exec(QStringLiteral("ROLLBACK"));
    return ok;
  }
  if (binary_) return runBinary(shape, from, up, limit, onRow);
  if (readsTies(shape)) return runTies(shape, from.values, up, limit, onRow);
  return runIn(Collated, shape, from.values, up, limit, onRow);
}

bool ViewQuery::readsTies(Shape shape) const {
  return byKey_ && key_ >= 0 && (shape == FromRow || shape == PastRow) && !table(0).layout().keys()[size_t(key_)].unique() &&
         int(comps_.size()) == orderTerms_ + 1 && orderTerms_ > int(fixed_.size());
}

bool ViewQuery::runTies(Shape shape, const std::vector<Value>& anchor, bool up, int limit,
                        const std::function<bool(sqlite3_stmt*)>& onRow) {
  int handed = 0;
  bool stopped = false;
  const bool ok = runIn(Collated, shape == FromRow ? TiesFromRow : TiesPastRow, anchor, up, limit, [&](sqlite3_stmt* st) {
    ++handed;
    stopped = !onRow(st);
    return !stopped;
  });
  if (!ok || stopped || handed >= limit) return ok;
  return runIn(Collated, PastValues, anchor, up, limit - handed, onRow);
}

bool ViewQuery::runIn(Mode mode, Shape shape, const std::vector<Value>& anchor, bool up, int limit,
                      const std::function<bool(sqlite3_stmt*)>& onRow) {
  const Sql& q = statement(mode, shape, up);
  Statement st(query_->connection(), q.text);
  if (!st.ok()) return false;
  bind(st.get(), q.params, &anchor, limit);
  while (st.step())
    if (!onRow(st.get())) return true;
  return st.done();
}

// A text below U+D800 orders the same in byte order and by the collations against any other text, so
// rows read in byte order from such an anchor, as long as each row's texts are such texts, are exactly
// the rows the collated order gives there: no row can lie between two of them in one order and
// elsewhere in the other. From the first row that is not, the collated order reads on.
bool ViewQuery::runBinary(Shape shape, const Anchor& from, bool up, int limit,
                          const std::function<bool(sqlite3_stmt*)>& onRow) {
  std::vector<Value> anchor = from.values;
  for (size_t i = 0; i < anchor.size(); ++i) {
    if (!comps_[i].text || !anchor[i].isText()) continue;
    if (!belowSurrogates(anchor[i].toText())) return runIn(Collated, shape, from.values, up, limit, onRow);
    anchor[i] = Value(clip(anchor[i].toText()));  // the collations ignore trailing blanks
  }
  int handed = 0;
  std::vector<Value> last;
  {
    const Sql& q = statement(Binary, shape, up);
    Statement st(query_->connection(), q.text);
    if (!st.ok()) return false;
    bind(st.get(), q.params, &anchor, limit);
    while (true) {
      if (!st.step()) return st.done();
      if (!rowBelowSurrogates(st.get())) break;
      ++handed;
      last.clear();
      for (size_t i = 0; i < comps_.size(); ++i) last.push_back(columnValue(st.get(), width_ + int(i)));
      if (!onRow(st.get())) return true;
    }
  }
  if (handed == 0) return runIn(Collated, shape, from.values, up, limit, onRow);
  return runIn(Collated, PastRow, last, up, limit - handed, onRow);
}

bool ViewQuery::rowBelowSurrogates(sqlite3_stmt* st) const {
  for (size_t i = 0; i < comps_.size(); ++i) {
    if (!comps_[i].text) continue;
    const int c = width_ + int(i);
    const unsigned char* t = sqlite3_column_text(st, c);
    const int n = sqlite3_column_bytes(st, c);
    // stored texts are well-formed UTF-8: a byte from 0xED on starts a character from U+D000 on
    for (int k = 0; k < n; ++k)
      if (t[k] >= 0xED) return false;
  }
  return true;
}

bool ViewQuery::loadRecord(size_t i, Record& r, sqlite3_stmt* st) const {
  const Source& s = tables_[i];
  if (s.table->load(r, st, s.firstColumn)) return true;
  s.table->noteDamaged(r.position().row());
  // A joined record adds its readable fields to the row, unless the row's place in the order comes from it.
  const bool places = i == 0 || !s.unique || ordered_[i];
  if (!places) clearError();
  return !places;
}

bool ViewQuery::load(Row& row, sqlite3_stmt* st) const {
  for (size_t i = 0; i < tables_.size(); ++i)
    if (!loadRecord(i, *row[i], st)) return false;
  return true;
}

bool ViewQuery::loadTested(Row& row, sqlite3_stmt* st) const {
  for (const RecordNames::Field& f : tested_) {
    const Source& s = tables_[size_t(f.slot)];
    Record& r = *row[size_t(f.slot)];
    if (!s.table->layout().access(f.field).load(r, st, s.firstColumn + 2 + f.field) && !loadRecord(size_t(f.slot), r, st))
      return false;
  }
  return true;
}

Connection& ViewQuery::connection() const { return query_->connection(); }

qint64 ViewQuery::count() {
  Statement st(query_->connection(), count_.text);
  if (!st.ok()) return -1;
  bind(st.get(), count_.params, nullptr, 0);
  if (!st.step()) return -1;
  return st.integer(0);
}

bool ViewQuery::get(const std::vector<qint64>& rows) {
  int expected = 1;
  for (const Component& c : comps_) expected += c.kind == Component::JoinRow;
  if (int(rows.size()) != expected || rows.front() <= 0) return fail(err::RecordNotFound, table(0).physicalName());
  if (!table(0).get(buffer(0), Position(rows.front()))) return false;
  const std::vector<Value> ids(rows.begin(), rows.end());
  Statement st(query_->connection(), byRow_.text);
  if (!st.ok()) return false;
  bind(st.get(), byRow_.params, &ids, 0);
  const bool found = st.step();
  if (!found && !st.done()) return false;
  if (!found) {
    for (size_t i = 1; i < tables_.size(); ++i) tables_[i].buffer->clear();
    return true;
  }
  for (size_t i = 1; i < tables_.size(); ++i)
    if (!loadRecord(i, *tables_[i].buffer, st.get())) return false;
  return true;
}

// --------------------------------------------------------------------------------------- rows and names

void ViewQuery::pointAt(const Row& row) {
  for (size_t i = 0; i < row.size(); ++i) names_.point(int(i), *row[i]);
}

void ViewQuery::pointAtBuffers() {
  for (size_t i = 0; i < tables_.size(); ++i) names_.point(int(i), *tables_[i].buffer);
}

bool ViewQuery::passes(const Row& row) {
  pointAt(row);
  bool ok = true;
  for (const Expression& e : residual_)
    if (!(ok = e.test())) break;
  pointAtBuffers();
  return ok;
}

std::vector<Value> ViewQuery::orderValues() {
  if (order_) return order_->evaluate();
  std::vector<Value> out;
  for (int i = 0; i < orderTerms_; ++i) out.push_back(keyValue(names_.record(0), comps_[size_t(i)].field));
  return out;
}

std::vector<Value> ViewQuery::componentValues() {
  std::vector<Value> out = orderValues();
  for (size_t i = size_t(orderTerms_); i < comps_.size(); ++i) {
    const Component& c = comps_[i];
    const Record& r = names_.record(c.slot);
    const bool keyed = c.kind == Component::JoinKey || c.kind == Component::KeyPart;
    out.push_back(keyed ? keyValue(r, c.field) : Value(r.position().row()));
  }
  return out;
}

std::vector<Value> ViewQuery::componentValues(const Row& row) {
  pointAt(row);
  std::vector<Value> out = componentValues();
  pointAtBuffers();
  return out;
}

std::vector<qint64> ViewQuery::rowsOfBuffers() const {
  std::vector<qint64> rows{buffer(0).position().row()};
  for (const Component& c : comps_)
    if (c.kind == Component::JoinRow) rows.push_back(buffer(c.slot).position().row());
  return rows;
}

}  // namespace rt
