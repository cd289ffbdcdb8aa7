#include "runtime/store/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/store/Sealer.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WaitNotice.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Paths.h"
#include "runtime/values/UnknownName.h"

namespace rt {
namespace {
QByteArray checkText() { return QByteArrayLiteral("owner-check"); }

QString joined(const QStringList& l) { return l.join(QStringLiteral(", ")); }

QString literal(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The triggers keeping the number of records of a table (Table::keepCount): after an insert and a delete,
// and before and after an insert or a change of a key that REPLACE may make room for.
QString addedTrigger(const QString& table) { return table + QStringLiteral("_added"); }
QString removedTrigger(const QString& table) { return table + QStringLiteral("_removed"); }
QString replacingTrigger(const QString& table) { return table + QStringLiteral("_replacing"); }
QString replacingChangeTrigger(const QString& table) { return table + QStringLiteral("_replacing_change"); }
QString replacedTrigger(const QString& table) { return table + QStringLiteral("_replaced"); }
// And those keeping the number of its records that do not fit their fields.
const char* const kDamageEvents[] = {"INSERT", "DELETE", "UPDATE"};
QString damageTrigger(const QString& table, const char* event) {
  return table + QStringLiteral("_damaged_") + QString::fromLatin1(event).toLower();
}

// Whether a stored value v fits its field as a read takes it (the members' load, Record.h): nothing, a text
// of at most the field's width in characters once its trailing blanks are gone, or a whole number within
// the range of the field's type.
QString fitsSql(const FieldDef& f, const QString& v) {
  if (f.isText())
    return QStringLiteral("(typeof(%1) = 'null' OR (typeof(%1) = 'text' AND length(rtrim(%1, ' ')) <= %2))").arg(v).arg(f.width);
  qint64 low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
  switch (f.type) {
    case FieldType::BYTE: low = 0, high = 255; break;
    case FieldType::SHORT: low = std::numeric_limits<qint16>::min(), high = std::numeric_limits<qint16>::max(); break;
    case FieldType::DECIMAL: return QStringLiteral("(typeof(%1) IN ('null', 'integer'))").arg(v);
    default: break;
  }
  return QStringLiteral("(typeof(%1) = 'null' OR (typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3))").arg(v).arg(low).arg(high);
}
}  // namespace

Table::Table(QString label, QString prefix, QString fileName, int version, const Layout& layout, int attributes)
    : label_(std::move(label)), prefix_(std::move(prefix)), version_(version), layout_(layout), attributes_(attributes) {
  setFileName(fileName);
  for (const KeyDef& k : layout_.keys())
    for (int p : k.parts)
      if (keyColumn(p) != layout_.fields()[size_t(p)].column() && std::find(shadow_.begin(), shadow_.end(), p) == shadow_.end())
        shadow_.push_back(p);
}

Table::~Table() = default;

void Table::setFileName(const QString& name) {
  const int bang = name.indexOf(QStringLiteral("\\!"));
  fileName_ = bang < 0 ? name : name.left(bang);
  sqlTable_ = bang < 0 ? QStringLiteral("records") : name.mid(bang + 2);
  ownTable_ = QStringLiteral("main.") + quoted(sqlTable_);
}

void Table::setOwner(const QString& password) { owner_ = password; }

// The bare name of "PRE:Name" when PRE is this table's prefix (or there is none); empty otherwise.
QString Table::bareName(const QString& name) const {
  QString n = name.trimmed();
  const int colon = n.indexOf(QLatin1Char(':'));
  if (colon < 0) return n;
  if (n.left(colon).compare(prefix_, Qt::CaseInsensitive) != 0) return QString();
  return n.mid(colon + 1);
}

int Table::findField(const QString& name) const {
  const QString n = bareName(name);
  return n.isEmpty() ? -1 : layout_.find(n);
}

int Table::findKey(const QString& name) const {
  const QString n = bareName(name);
  return n.isEmpty() ? -1 : layout_.findKey(n);
}

int Table::field(const QString& name) const {
  const int f = findField(name);
  if (f < 0) throw UnknownName(name, label_);
  return f;
}

int Table::key(const QString& name) const {
  const int k = findKey(name);
  if (k < 0) throw UnknownName(name, label_);
  return k;
}

QString Table::physicalName() const {
  const QString n = Paths::normalise(fileName_);
  const QString base = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
  return Paths::dataFile(base.contains(QLatin1Char('.')) ? n : n + QStringLiteral(".tps"));
}

QString Table::keyColumn(int f) const {
  const FieldDef& d = layout_.fields()[size_t(f)];
  return (d.isText() || encrypted()) ? QStringLiteral("_f_") + d.name : d.name;
}

QString Table::keyIndex(int key) const { return quoted(sqlTable_ + QLatin1Char('_') + layout_.keys()[size_t(key)].name); }

// ---------------------------------------------------------------------------------------------- schema

QString Table::schemaSql(const QString& table) const {
  QStringList cols{QStringLiteral("\"_id\" INTEGER PRIMARY KEY"), QStringLiteral("\"_version\" INTEGER NOT NULL DEFAULT 1")};
  for (const FieldDef& f : layout_.fields()) {
    if (encrypted())
      cols << quoted(f.column()) + QStringLiteral(" BLOB");
    else
      cols << quoted(f.column()) + (f.isText() ? QStringLiteral(" TEXT NOT NULL DEFAULT ''")
                                               : QStringLiteral(" INTEGER NOT NULL DEFAULT 0"));
  }
  for (int p : shadowFields())
    cols << quoted(keyColumn(p)) + (encrypted() ? QStringLiteral(" BLOB NOT NULL DEFAULT x''")
                                                : QStringLiteral(" TEXT NOT NULL DEFAULT ''"));
  return QStringLiteral("CREATE TABLE ") + quoted(table) + QLatin1Char('(') + joined(cols) + QLatin1Char(')');
}

QString Table::emptyTest(const KeyDef& k, const QString& prefix) const {
  QStringList any;
  for (int p : k.parts) {
    const QString c = prefix + quoted(keyColumn(p));
    if (encrypted())
      any << c + QStringLiteral(" <> x''");
    else
      any << c + (layout_.fields()[size_t(p)].isText() ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
  }
  return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

std::vector<QString> Table::indexSql(const QString& table, const QString& indexPrefix) const {
  std::vector<QString> out;
  for (const KeyDef& k : layout_.keys()) {
    QStringList cols;
    for (int p : k.parts) cols << quoted(keyColumn(p));
    if (!k.unique()) cols << QStringLiteral("\"_id\"");
    QString sql = QStringLiteral("CREATE ") + (k.unique() ? QStringLiteral("UNIQUE ") : QString()) +
                  QStringLiteral("INDEX ") + quoted(indexPrefix + QLatin1Char('_') + k.name) + QStringLiteral(" ON ") +
                  quoted(table) + QLatin1Char('(') + joined(cols) + QLatin1Char(')');
    if (k.noEmpty()) sql += QStringLiteral(" WHERE ") + emptyTest(k, QString());
    out.push_back(sql);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------- values

void Table::bindKeyPart(const Record& r, int f, sqlite3_stmt* st, int p) const {
  if (!encrypted()) {
    layout_.access(f).bindKey(r, st, p);
    return;
  }
  const Value v = r.get(f);
  const QByteArray plain = v.isText() ? fold(clip(v.toText())).toUtf8()
                                      : (v.toInt() == 0 ? QByteArray() : QByteArray::number(v.toInt()));
  const QByteArray t = sealer_ ? sealer_->tag(plain) : QByteArray();
  sqlite3_bind_blob(st, p, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// Binds every field and memo, then every shadow key column, from parameter `first` on.
void Table::bindRecord(const Record& r, sqlite3_stmt* st, int first) const {
  const auto& fields = layout_.fields();
  int p = first;
  for (size_t i = 0; i < fields.size(); ++i, ++p) {
    if (!encrypted()) {
      layout_.access(int(i)).bind(r, st, p);
      continue;
    }
    const QByteArray s = sealer_->seal(r.get(int(i)).toText().toUtf8());
    sqlite3_bind_blob(st, p, s.constData(), int(s.size()), SQLITE_TRANSIENT);
  }
  for (int f : shadowFields()) bindKeyPart(r, f, st, p++);
}

bool Table::loadValues(Record& r, sqlite3_stmt* st, int first) const {
  r.row_ = sqlite3_column_int64(st, first);
  r.version_ = sqlite3_column_int64(st, first + 1);
  const int n = int(layout_.fields().size());
  bool fits = true;
  for (int i = 0; i < n; ++i) {
    if (!encrypted()) {
      fits = layout_.access(i).load(r, st, first + 2 + i) && fits;
      continue;
    }
    QByteArray plain;
    const QByteArray sealed(static_cast<const char*>(sqlite3_column_blob(st, first + 2 + i)),
                            sqlite3_column_bytes(st, first + 2 + i));
    if (sealer_ && sealer_->open(sealed, plain))
      r.set(i, layout_.fields()[size_t(i)].isText() ? Value(QString::fromUtf8(plain)) : Value(plain.toLongLong()));
  }
  if (fits) return true;
  // A record read as something else than it holds would be shown, written back and, read along a key,
  // resumed from a place it does not stand at.
  fail(err::InvalidFile, physicalName());
  StoreError e = lastError();
  e.damaged = true;
  e.row = r.row_;
  setError(e);
  return false;
}

bool Table::load(Record& r, sqlite3_stmt* st, int first) const {
  if (sqlite3_column_type(st, first) == SQLITE_NULL) {
    r.clear();
    return true;
  }
  r.watched_ = false;
  return loadValues(r, st, first);
}

QString Table::selectList(const QString& alias) const {
  const QString a = alias.isEmpty() ? QString() : quoted(alias) + QLatin1Char('.');
  QStringList cols{a + QStringLiteral("\"_id\""), a + QStringLiteral("\"_version\"")};
  for (const FieldDef& f : layout_.fields()) cols << a + quoted(f.column());
  return joined(cols);
}

QString Table::attachTo(Connection& c, const QString& schema) const {
  if (!c.attach(physicalName(), schema)) return {};
  return quoted(schema) + QLatin1Char('.') + quoted(sqlTable_);
}

// ---------------------------------------------------------------------------------------------- file

void Table::inject(Op op, const StoreError& e, int times) { injections_.push_back({op, e, times}); }

bool Table::injected(Op op) {
  for (auto it = injections_.begin(); it != injections_.end(); ++it) {
    if (it->op != op) continue;
    StoreError e = it->error;
    e.file = physicalName();
    if (e.message.isEmpty()) e.message = errorText(e.code);
    if (--it->times <= 0) injections_.erase(it);
    setError(e);
    return true;
  }
  return false;
}

bool Table::checkStored(Connection& c) {
  {
    Statement st(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '_tables'"));
    if (!st.ok() || !st.step()) return false;
    if (st.integer(0) == 0) return failHere(err::InvalidFile);
  }
  Statement st(c, QStringLiteral("SELECT version, layout, salt, \"check\" FROM _tables WHERE name = ?"));
  if (!st.ok()) return false;
  st.bind(1, sqlTable_);
  if (!st.step()) return st.done() ? failHere(err::NotFound) : false;
  if (st.integer(0) != version_ || st.text(1) != layout_.signature()) return failHere(err::LayoutDiffers);
  if (encrypted()) {
    sealer_ = Sealer::derive(owner_, st.blob(2));
    QByteArray plain;
    if (!sealer_ || !sealer_->open(st.blob(3), plain) || plain != checkText()) {
      sealer_.reset();
      return failHere(err::InvalidFile);
    }
  }

  QSet<QString> stored, expected;
  Statement ix(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
  if (!ix.ok()) return false;
  ix.bind(1, sqlTable_);
  while (ix.step()) stored.insert(ix.text(0));
  if (!ix.done()) return false;
  for (const QString& s : indexSql(sqlTable_, sqlTable_)) expected.insert(s);
  if (stored != expected) return failHere(err::KeysInvalid);
  if (!keyEdgesRead(c)) return lastError().damaged ? failHere(err::KeysInvalid) : false;
  // The numbers are kept where the file holds the triggers as this program makes them. A file with those of an
  // earlier version (their count drifting, or slow for other writers) is counted, and given them anew at its first
  // count where the station may write (startKeepingCount).
  QHash<QString, QString> held;
  Statement triggers(c, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1"));
  if (!triggers.ok()) return false;
  triggers.bind(1, sqlTable_);
  while (triggers.step()) held.insert(triggers.text(0), triggers.text(1));
  if (!triggers.done()) return false;
  const auto kept = [&held](const std::vector<Trigger>& wanted) {
    return std::all_of(wanted.begin(), wanted.end(), [&held](const Trigger& t) { return held.value(t.name) == t.sql; });
  };
  countKept_ = kept(countTriggers());
  // The damaged records a REPLACE removes are taken off by the count's triggers.
  damageKept_ = !encrypted() && countKept_ && kept(damageTriggers());
  return true;
}

// Whether a record of the table (its values named by the prefix: "NEW.", "OLD." or none) does not fit its
// fields: a read leaves it out (noteDamaged).
QString Table::damagedSql(const QString& prefix) const {
  QStringList fits;
  for (const FieldDef& f : layout_.fields()) fits << fitsSql(f, prefix + quoted(f.column()));
  return QStringLiteral("NOT (") + fits.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// The records a write of the row named "NEW." would replace (REPLACE, INSERT OR REPLACE, UPDATE OR REPLACE), as a
// condition on the table's rows: those holding its row id, or its values of a unique key, beside the row itself
// when it is changed. Each term is looked up through its own index, the rows found at once kept apart in memory; a
// UNION of the same lookups builds a temporary tree for each, in a file for every writer that keeps them there (the
// default), which made another program's inserts a hundred times slower. A column NULL in NEW is taken as its
// default, as REPLACE stores it. An insert without a row id has -1 there, which a record may also hold: the record
// at -1 is among those an insert notes, and the count after the insert takes it back while it is still there.
QString Table::replacedSql(bool change) const {
  const QString id = QStringLiteral("\"_id\"");
  const QString other = change ? QStringLiteral(" AND ") + id + QStringLiteral(" <> OLD.") + id : QString();
  QStringList terms{QLatin1Char('(') + id + QStringLiteral(" = NEW.") + id + other + QLatin1Char(')')};
  if (!change) terms << QLatin1Char('(') + id + QStringLiteral(" = -1)");
  for (const KeyDef& k : layout_.keys()) {
    if (!k.unique()) continue;
    QStringList same;
    for (int p : k.parts) {
      const QString c = quoted(keyColumn(p));
      const QString blank = encrypted() ? QStringLiteral("x''") : layout_.fields()[size_t(p)].isText() ? QStringLiteral("''") : QStringLiteral("0");
      same << c + QStringLiteral(" = coalesce(NEW.") + c + QStringLiteral(", ") + blank + QLatin1Char(')');
    }
    // The key's index holds no empty value: the test on the record's own columns lets the search use it.
    if (k.noEmpty()) same << emptyTest(k, QStringLiteral("NEW.")) << emptyTest(k, QString());
    terms << QLatin1Char('(') + same.join(QStringLiteral(" AND ")) + other + QLatin1Char(')');
  }
  return terms.join(QStringLiteral(" OR "));
}

// Counting a table's records reads a whole key, 50 MB at a million songs and most of a second when the file
// is not in the system's cache. So the file keeps the number beside the table's entry in its table list,
// by triggers that every writer of the file fires in the same transaction as its change.
//
// SQLite fires no delete trigger for the rows a REPLACE removes to make room (unless the writer turned
// recursive triggers on, which another program will not), so the count cannot follow deletes alone. Before
// each insert, and each change of a row id or a unique key, a trigger notes in the table list how many records
// the write would replace (and how many of those do not fit their fields); after the write, the count takes
// them off. A write that fails, or is ignored, never reaches its after-trigger, and the next write notes its own
// number afresh, so nothing noted is ever taken off twice or by another write. Where a writer did turn recursive
// triggers on, each delete a REPLACE makes is taken off the number noted as it is counted, so that it is not
// taken off again.
std::vector<Table::Trigger> Table::countTriggers() const {
  const bool damage = !encrypted();
  const QString table = quoted(sqlTable_), entry = QStringLiteral(" WHERE name = ") + literal(sqlTable_);
  const auto trigger = [&](const QString& name, const QString& event, const QString& when, const QString& body) {
    return Trigger{name, QStringLiteral("CREATE TRIGGER ") + quoted(name) + QLatin1Char(' ') + event + QStringLiteral(" ON ") +
                             table + (when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when) +
                             QStringLiteral(" BEGIN UPDATE _tables SET ") + body + entry + QStringLiteral("; END")};
  };
  // An insert notes the record at -1 among those it may replace (replacedSql), and once more in the high half of
  // each number (`weight`): after the insert, that record is taken back on while it is still there and is not the
  // new one. Weighing it so keeps the test of a damaged record to one copy in the trigger, which every statement
  // that writes the table compiles anew in a writer that does not keep its statements.
  const auto noting = [&](bool change) {
    const QString rows = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + replacedSql(change);
    const QString weight = change ? QString() : QStringLiteral(" * (1 + (\"_id\" = -1) * 4294967296)");
    return damage ? QStringLiteral("(replaced, replaced_damaged) = (SELECT coalesce(sum(1") + weight +
                        QStringLiteral("), 0), coalesce(sum((") + damagedSql(QString()) + QLatin1Char(')') + weight +
                        QStringLiteral("), 0)") + rows + QLatin1Char(')')
                  : QStringLiteral("replaced = (SELECT coalesce(sum(1") + weight + QStringLiteral("), 0)") + rows + QLatin1Char(')');
  };
  const QString still = QStringLiteral(" * (NEW.\"_id\" <> -1 AND EXISTS (SELECT 1 FROM ") + table +
                        QStringLiteral(" WHERE \"_id\" = -1))");
  QString added = QStringLiteral("row_count = row_count + 1 - (replaced & 4294967295) + (replaced >> 32)") + still;
  if (damage)
    added += QStringLiteral(", damaged = damaged - (replaced_damaged & 4294967295) + (replaced_damaged >> 32)") + still;
  const QString takenOff = damage ? QStringLiteral(" - replaced, damaged = damaged - replaced_damaged") : QStringLiteral(" - replaced");
  // The columns whose change may replace another record, and whether the change touches them.
  QStringList keyed{QStringLiteral("\"_id\"")}, changed;
  for (const KeyDef& k : layout_.keys())
    if (k.unique())
      for (int p : k.parts)
        if (!keyed.contains(quoted(keyColumn(p)))) keyed << quoted(keyColumn(p));
  for (const QString& col : keyed) changed << QStringLiteral("NEW.") + col + QStringLiteral(" IS NOT OLD.") + col;
  const QString keyChange = QStringLiteral("UPDATE OF ") + keyed.join(QStringLiteral(", "));
  const QString keyChanged = changed.join(QStringLiteral(" OR "));
  return {trigger(replacingTrigger(sqlTable_), QStringLiteral("BEFORE INSERT"), {}, noting(false)),
          trigger(addedTrigger(sqlTable_), QStringLiteral("AFTER INSERT"), {}, added),
          trigger(removedTrigger(sqlTable_), QStringLiteral("AFTER DELETE"), {},
                  QStringLiteral("row_count = row_count - 1, replaced = replaced - 1")),
          trigger(replacingChangeTrigger(sqlTable_), QStringLiteral("BEFORE ") + keyChange, keyChanged, noting(true)),
          trigger(replacedTrigger(sqlTable_), QStringLiteral("AFTER ") + keyChange, keyChanged,
                  QStringLiteral("row_count = row_count") + takenOff)};
}

// Records another program wrote that do not fit their fields are left out of every list: the file keeps their
// number beside the count, by three more triggers that any writer fires, so that a list's title counts what the
// list can show without reading every record.
std::vector<Table::Trigger> Table::damageTriggers() const {
  const QString table = quoted(sqlTable_), entry = QStringLiteral(" WHERE name = ") + literal(sqlTable_);
  const QString added = damagedSql(QStringLiteral("NEW.")), removed = damagedSql(QStringLiteral("OLD."));
  const QString change[] = {QStringLiteral("damaged = damaged + 1"),
                            QStringLiteral("damaged = damaged - 1, replaced_damaged = replaced_damaged - 1"),
                            QStringLiteral("damaged = damaged + (") + added + QStringLiteral(") - (") + removed + QLatin1Char(')')};
  const QString when[] = {added, removed, QLatin1Char('(') + added + QStringLiteral(") <> (") + removed + QLatin1Char(')')};
  std::vector<Trigger> triggers;
  for (int i = 0; i < 3; ++i) {
    const QString name = damageTrigger(sqlTable_, kDamageEvents[i]);
    triggers.push_back({name, QStringLiteral("CREATE TRIGGER ") + quoted(name) + QStringLiteral(" AFTER ") +
                                  QString::fromLatin1(kDamageEvents[i]) + QStringLiteral(" ON ") + table + QStringLiteral(" WHEN ") +
                                  when[i] + QStringLiteral(" BEGIN UPDATE _tables SET ") + change[i] + entry + QStringLiteral("; END")});
  }
  return triggers;
}

// Gives the file the triggers and counts the numbers afresh.
bool Table::keepCount(Connection& c) {
  // A file made before a column of the table list was kept gets it.
  auto column = [&c](const QString& name) {
    bool has = false;
    Statement st(c, QStringLiteral("PRAGMA table_info(_tables)"));
    if (!st.ok()) return false;
    while (st.step()) has = has || st.text(1) == name;
    if (!st.done()) return false;
    return has || c.exec(QStringLiteral("ALTER TABLE _tables ADD COLUMN ") + name + QStringLiteral(" INTEGER"));
  };
  const bool damage = !encrypted();
  if (!column(QStringLiteral("row_count")) || !column(QStringLiteral("replaced"))) return false;
  if (damage && (!column(QStringLiteral("damaged")) || !column(QStringLiteral("replaced_damaged")))) return false;
  const auto make = [&c](const std::vector<Trigger>& triggers) {
    return std::all_of(triggers.begin(), triggers.end(), [&c](const Trigger& t) {
      return c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoted(t.name)) && c.exec(t.sql);
    });
  };
  const QString table = quoted(sqlTable_), entry = QStringLiteral(" WHERE name = ") + literal(sqlTable_);
  Connection::LongRead every;
  every.begin(c);
  if (!make(countTriggers()) ||
      !c.exec(QStringLiteral("UPDATE _tables SET replaced = 0, row_count = (SELECT count(*) FROM ") + table + QLatin1Char(')') + entry))
    return false;
  if (!damage) return true;
  return make(damageTriggers()) &&
         c.exec(QStringLiteral("UPDATE _tables SET replaced_damaged = 0, damaged = (SELECT count(*) FROM ") + table +
                QStringLiteral(" WHERE ") + damagedSql(QString()) + QLatin1Char(')') + entry);
}

void Table::startKeepingCount() {
  if ((countKept_ && (damageKept_ || encrypted())) || !countToKeep_ || !sqlite3_get_autocommit(conn_->handle())) return;
  // Not under a read in progress on the connection, which a change of the file's structure could end.
  for (sqlite3_stmt* st = sqlite3_next_stmt(conn_->handle(), nullptr); st; st = sqlite3_next_stmt(conn_->handle(), st))
    if (sqlite3_stmt_busy(st)) return;
  // Another station writing now puts it off to the next open: a count then reads the key, never waits.
  countToKeep_ = false;
  conn_->setWait(100);
  {
    WriteTransaction write(*conn_);
    countKept_ = write.begun() && keepCount(*conn_) && write.commit();
    damageKept_ = countKept_ && !encrypted();
  }
  conn_->setWait(5000);
  clearError();
}

// Reading each key's first and last entries from the key alone passes through its top and its two edges:
// a key damaged there shows at once, at a cost that does not grow with the file. Damage further inside
// shows when a read meets it (repairKeysAfterDamage).
bool Table::keyEdgesRead(Connection& c) {
  for (size_t key = 0; key < layout_.keys().size(); ++key) {
    const KeyDef& k = layout_.keys()[key];
    QStringList cols;
    for (int p : k.parts) cols << quoted(keyColumn(p));
    if (!k.unique()) cols << QStringLiteral("\"_id\"");
    const QString select = QStringLiteral("SELECT ") + joined(cols) + QStringLiteral(" FROM ") + quoted(sqlTable_) +
                           QStringLiteral(" INDEXED BY ") + keyIndex(int(key)) +
                           QStringLiteral(" WHERE ") + (k.noEmpty() ? emptyTest(k, QString()) : QStringLiteral("1")) +
                           QStringLiteral(" ORDER BY ");
    for (const QString& direction : {QStringLiteral(" ASC"), QStringLiteral(" DESC")}) {
      Statement st(c, select + cols.join(direction + QStringLiteral(", ")) + direction + QStringLiteral(" LIMIT 1"));
      if (!st.ok()) return false;
      st.step();
      if (st.rc() != SQLITE_ROW && !st.done()) return false;
    }
  }
  return true;
}

bool Table::open(int access) {
  clearError();
  if (conn_) return failHere(err::AlreadyOpen);
  if (injected(Op::Open)) return false;
  const QString path = physicalName();
  const bool readOnly = (access & 0x0f) == 0;
  auto c = Connection::open(path, readOnly ? Connection::Mode::ReadOnly : Connection::Mode::ReadWrite);
  if (!c) return false;
  // SQLite quietly opens a write-protected file for reading only; the first write would then fail. A write
  // also needs its journal beside the file.
  if (!readOnly && (sqlite3_db_readonly(c->handle(), "main") == 1 || !QFileInfo(QFileInfo(path).absolutePath()).isWritable()))
    return failHere(err::AccessDenied);
  c->setWait(recoverSeconds_ > 0 ? recoverSeconds_ * 1000 : 2000);
  recoverSeconds_ = 0;
  if (!checkStored(*c)) return false;
  auto presence = std::make_unique<StationPresence>(path);
  if ((access & 0xf0) == 0x10) {
    // Exclusive: hold the file's lock until it closes, and only where no other station has the file open (one
    // that opens it from now on meets the lock).
    if (!c->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"))) {
      if (errorCode() == err::Locked) return failHere(err::Locked);
      return false;
    }
    if (presence->others()) return failHere(err::Locked);
  }
  c->setWait(5000);
  conn_ = std::move(c);
  presence_ = std::move(presence);
  countToKeep_ = !readOnly;
  touched();
  return true;
}

bool Table::othersHaveItOpen() const { return presence_ && presence_->others(); }

bool Table::aloneWithIt() const { return presence_ && presence_->alone(); }

bool Table::holdSign(qint64 sign) { return presence_ && presence_->holdSign(sign); }

void Table::dropSign(qint64 sign) {
  if (presence_) presence_->dropSign(sign);
}

std::optional<bool> Table::signHeldByAnother(qint64 sign) const {
  if (!presence_) return std::nullopt;
  return presence_->signHeldByAnother(sign);
}

bool Table::holdReads() {
  if (readsHeld_) return true;
  if (!conn_ || route().conn != conn_.get() || !sqlite3_get_autocommit(conn_->handle())) return false;
  readsHeld_ = conn_->exec(QStringLiteral("BEGIN"));
  return readsHeld_;
}

void Table::releaseReads() {
  if (!std::exchange(readsHeld_, false) || !conn_) return;
  // A transaction that only read has nothing to commit; should its end fail all the same, it is dropped.
  if (!sqlite3_get_autocommit(conn_->handle()) && !conn_->exec(QStringLiteral("COMMIT"))) conn_->exec(QStringLiteral("ROLLBACK"));
}

void Table::close() {
  releaseReads();
  TransactionState::abandon(*this);
  TransactionState::closing(*this);
  read_.reset();
  conn_.reset();
  presence_.reset();
  sealer_.reset();
  watchNext_ = false;
  countToKeep_ = countKept_ = damageKept_ = false;
  touched();
}

bool Table::create() {
  clearError();
  if (injected(Op::Create)) return false;
  // A link to a file that is missing has the file made where it points.
  const QFileInfo named(physicalName());
  const QString path = named.isSymLink() && !named.exists() ? named.symLinkTarget() : physicalName();
  // Another station may make the file between the look and the move: it is then added to.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (QFileInfo::exists(path)) {
      auto c = Connection::open(path, Connection::Mode::ReadWrite);
      return c && createIn(*c);
    }
    bool taken = false;
    if (createFile(path, taken)) return true;
    if (!taken) return false;
  }
  return false;
}

// A new file is made whole under a name of its own beside the file and only then takes its name, so that a
// creation that fails (a full disk) or is cut short leaves no empty or partly made file that every later
// open would refuse, and no station ever opens a file still being made.
bool Table::createFile(const QString& path, bool& taken) {
  const QString made = path + QStringLiteral(".new-") + QString::number(QRandomGenerator::system()->generate64(), 36);
  const QByteArray from = QFile::encodeName(made), to = QFile::encodeName(path);
  const auto removeMade = [&] {
    ::unlink(from.constData());
    ::unlink(QFile::encodeName(made + QStringLiteral("-journal")).constData());
  };
  {
    auto c = Connection::open(made, Connection::Mode::Create);
    if (!c || !createIn(*c)) {
      StoreError failed = lastError();
      failed.file = path;
      c.reset();
      removeMade();
      setError(failed);
      return false;
    }
  }
  // Never over a file another station has made meanwhile; where the file system cannot refuse a rename
  // over a name taken, a second link to the file made does.
  int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    moved = ::link(from.constData(), to.constData());
    if (moved == 0) ::unlink(from.constData());
  }
  if (moved == 0) return true;
  const int why = errno;
  removeMade();
  taken = why == EEXIST;
  return failDriver(QString::number(why), QString::fromLocal8Bit(std::strerror(why)), path);
}

bool Table::createIn(Connection& c) {
  WriteTransaction write(c);
  if (!write.begun()) return false;
  if (!c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _tables(name TEXT PRIMARY KEY, version INTEGER NOT NULL, "
                              "layout TEXT NOT NULL, salt BLOB, \"check\" BLOB, row_count INTEGER)")))
    return false;
  {
    Statement st(c, QStringLiteral("SELECT count(*) FROM _tables WHERE name = ?"));
    if (!st.ok()) return false;
    st.bind(1, sqlTable_);
    if (!st.step()) return false;
    if (st.integer(0) > 0) {
      sqlite3_reset(st.get());
      write.rollback();
      return true;
    }
  }
  if (!c.exec(schemaSql(sqlTable_))) return false;
  for (const QString& s : indexSql(sqlTable_, sqlTable_))
    if (!c.exec(s)) return false;
  QByteArray salt, check;
  if (encrypted()) {
    salt = Sealer::newSalt();
    auto s = Sealer::derive(owner_, salt);
    if (!s) return false;
    check = s->seal(checkText());
  }
  {
    Statement st(c, QStringLiteral("INSERT INTO _tables(name, version, layout, salt, \"check\") VALUES(?, ?, ?, ?, ?)"));
    if (!st.ok()) return false;
    st.bind(1, sqlTable_).bind(2, qint64(version_)).bind(3, layout_.signature());
    if (encrypted()) st.bind(4, salt).bind(5, check);
    st.step();
    if (!st.done()) return false;
  }
  if (!keepCount(c)) return false;
  return write.commit();
}

bool Table::rebuildKeys() {
  clearError();
  if (injected(Op::Rebuild)) return false;
  if (buildKeys()) return true;
  if (!lastError().damaged || !forgetDamagedKeys() || !buildKeys()) return false;
  // Compaction drops the pages the damaged keys left behind; a station reading the file meanwhile only
  // leaves them there for now.
  std::unique_ptr<Connection> own;
  Connection* c = conn_.get();
  if (!c) c = (own = Connection::open(physicalName(), Connection::Mode::ReadWrite)).get();
  if (c) c->exec(QStringLiteral("VACUUM"));
  clearError();
  return true;
}

bool Table::buildKeys() {
  std::unique_ptr<Connection> own;
  Connection* c = conn_.get();
  if (!c) {
    own = Connection::open(physicalName(), Connection::Mode::ReadWrite);
    if (!own) return false;
    c = own.get();
  }
  WriteTransaction write(*c);
  if (!write.begun()) return false;
  QStringList names;
  {
    Statement ix(*c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
    if (!ix.ok()) return false;
    ix.bind(1, sqlTable_);
    while (ix.step()) names << ix.text(0);
  }
  for (const QString& n : names)
    if (!c->exec(QStringLiteral("DROP INDEX ") + quoted(n))) return false;
  if (!encrypted()) {
    QStringList sets;
    for (int p : shadowFields())
      sets << quoted(keyColumn(p)) + QStringLiteral(" = rt_fold(") + quoted(layout_.fields()[size_t(p)].column()) + QLatin1Char(')');
    if (!sets.isEmpty() && !c->exec(QStringLiteral("UPDATE ") + quoted(sqlTable_) + QStringLiteral(" SET ") + joined(sets)))
      return false;
  }
  for (const QString& s : indexSql(sqlTable_, sqlTable_))
    if (!c->exec(s)) return false;
  if (!write.commit()) return false;
  if (fullBuild_ && !c->exec(QStringLiteral("VACUUM"))) return false;
  touched();
  return true;
}

// Dropping a key frees its pages, which means reading them; a damaged key's entries leave the schema
// instead, and the compaction after the rebuild drops the pages they leave behind.
bool Table::forgetDamagedKeys() {
  auto c = Connection::open(physicalName(), Connection::Mode::ReadWrite);
  if (!c) return false;
  WriteTransaction write(*c);
  if (!write.begun()) return false;
  qint64 cookie = 0;
  {
    Statement st(*c, QStringLiteral("PRAGMA schema_version"));
    if (!st.ok() || !st.step()) return false;
    cookie = st.integer(0);
  }
  bool ok = c->exec(QStringLiteral("PRAGMA writable_schema = ON"));
  if (ok) {
    Statement st(*c, QStringLiteral("DELETE FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
    ok = st.ok();
    if (ok) {
      st.bind(1, sqlTable_);
      st.step();
      ok = st.done();
    }
  }
  ok = ok && c->exec(QStringLiteral("PRAGMA schema_version = %1").arg(cookie + 1));
  c->exec(QStringLiteral("PRAGMA writable_schema = OFF"));
  return ok && write.commit();
}

namespace {
std::function<bool(Table&)>& keyRepair() {
  static std::function<bool(Table&)> repair;
  return repair;
}
}  // namespace

void Table::setKeyRepair(std::function<bool(Table&)> repair) { keyRepair() = std::move(repair); }

namespace {
std::function<void(const Table&, qint64)>& damageNotice() {
  static std::function<void(const Table&, qint64)> notice;
  return notice;
}
}  // namespace

void Table::setDamageNotice(std::function<void(const Table&, qint64)> notice) { damageNotice() = std::move(notice); }

namespace {
// The damaged records noted in this process, by file and table: whichever Table object reads them.
QSet<qint64>& damagedRows(const QString& table) {
  static QHash<QString, QSet<qint64>> rows;
  return rows[table];
}
}  // namespace

void Table::noteDamaged(qint64 row) const {
  QSet<qint64>& noted = damagedRows(physicalName() + QLatin1Char('|') + sqlTable_);
  if (noted.contains(row)) return;
  noted.insert(row);
  if (damageNotice()) damageNotice()(*this, row);
}

qint64 Table::damagedRecords() {
  if (conn_) {
    const Route r = route();
    if (r.conn == conn_.get()) startKeepingCount();
    if (damageKept_) {
      // Inside a transaction the number includes its changes.
      Statement st(*r.conn, sql(r.table).keptDamaged);
      if (st.ok() && st.step() && sqlite3_column_type(st.get(), 0) != SQLITE_NULL) return st.integer(0);
      clearError();
    }
  }
  return damagedRows(physicalName() + QLatin1Char('|') + sqlTable_).size();
}

bool Table::repairKeysAfterDamage() {
  const StoreError e = lastError();
  if (!e.damaged || e.row > 0 || !conn_ || !keyRepair() || inTransaction()) return false;
  const bool repaired = keysDamaged() && keyRepair()(*this);
  if (!repaired) setError(e);
  return repaired;
}

// The records read whole on their own, and the check of the table with its keys finds damage: it lies in
// the keys. The check reads every page of the table and its keys, so it runs only after damage was met.
bool Table::keysDamaged() {
  {
    Statement st(*conn_, QStringLiteral("SELECT count(*) FROM ") + quoted(sqlTable_) + QStringLiteral(" NOT INDEXED"));
    if (!st.ok() || !st.step()) return false;
  }
  QString table = sqlTable_;
  table.replace(QLatin1Char('\''), QStringLiteral("''"));
  Statement st(*conn_, QStringLiteral("PRAGMA quick_check('") + table + QStringLiteral("')"));
  if (!st.ok() || !st.step()) return false;
  return st.text(0) != QLatin1String("ok");
}

namespace {
struct StoredField {
  QString name;
  QString type;
  int width;
};

std::vector<StoredField> parseSignature(const QString& sig) {
  std::vector<StoredField> out;
  for (const QString& part : sig.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList p = part.split(QLatin1Char(':'));
    if (p.size() == 3) out.push_back({p[0], p[1], p[2].toInt()});
  }
  return out;
}
}  // namespace

bool Table::upgrade() {
  clearError();
  if (injected(Op::Upgrade)) return false;
  if (conn_) return failHere(err::AlreadyOpen);
  auto c = Connection::open(physicalName(), Connection::Mode::ReadWrite);
  if (!c) return false;
  int stored = 0;
  QString layout;
  {
    Statement st(*c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '_tables'"));
    if (!st.ok() || !st.step()) return false;
    if (st.integer(0) == 0) return failHere(err::InvalidFile);
  }
  {
    Statement st(*c, QStringLiteral("SELECT version, layout FROM _tables WHERE name = ?"));
    if (!st.ok()) return false;
    st.bind(1, sqlTable_);
    if (!st.step()) return st.done() ? failHere(err::NotFound) : false;
    stored = int(st.integer(0));
    layout = st.text(1);
  }
  if (stored == version_ && layout == layout_.signature()) return true;
  if (stored >= version_) return failHere(err::LayoutDiffers);

  const std::vector<StoredField> old = parseSignature(layout);
  auto oldField = [&](const QString& name) -> const StoredField* {
    for (const StoredField& f : old)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
  };
  const QString fresh = sqlTable_ + QStringLiteral("__new");
  QStringList into{QStringLiteral("\"_id\""), QStringLiteral("\"_version\"")};
  QStringList from{QStringLiteral("\"_id\""), QStringLiteral("\"_version\"")};
  QHash<int, QString> valueOf;
  for (size_t i = 0; i < layout_.fields().size(); ++i) {
    const FieldDef& f = layout_.fields()[i];
    const StoredField* o = oldField(f.name);
    if (!o) continue;
    const QString col = quoted(o->name);
    const bool oldText = o->type == QLatin1String("STRING") || o->type == QLatin1String("MEMO");
    QString e;
    if (encrypted())
      e = col;
    else if (f.isText())
      e = QStringLiteral("rt_cut(CAST(%1 AS TEXT), %2)").arg(col).arg(f.width);
    else if (f.type == FieldType::BYTE)
      e = QStringLiteral("(CAST(%1 AS INTEGER) & 255)").arg(col);
    else
      e = oldText ? QStringLiteral("CAST(%1 AS INTEGER)").arg(col) : col;
    into << quoted(f.column());
    from << e;
    valueOf.insert(int(i), e);
  }
  if (!encrypted())
    for (int p : shadowFields())
      if (valueOf.contains(p)) {
        into << quoted(keyColumn(p));
        from << QStringLiteral("rt_fold(") + valueOf.value(p) + QLatin1Char(')');
      }
  WriteTransaction write(*c);
  if (!write.begun()) return false;
  if (!c->exec(schemaSql(fresh))) return false;
  if (!c->exec(QStringLiteral("INSERT INTO ") + quoted(fresh) + QLatin1Char('(') + joined(into) + QStringLiteral(") SELECT ") +
               joined(from) + QStringLiteral(" FROM ") + quoted(sqlTable_)))
    return false;
  if (!c->exec(QStringLiteral("DROP TABLE ") + quoted(sqlTable_))) return false;
  if (!c->exec(QStringLiteral("ALTER TABLE ") + quoted(fresh) + QStringLiteral(" RENAME TO ") + quoted(sqlTable_))) return false;
  for (const QString& s : indexSql(sqlTable_, sqlTable_))
    if (!c->exec(s)) return false;
  {
    Statement st(*c, QStringLiteral("UPDATE _tables SET version = ?, layout = ? WHERE name = ?"));
    if (!st.ok()) return false;
    st.bind(1, qint64(version_)).bind(2, layout_.signature()).bind(3, sqlTable_);
    st.step();
    if (!st.done()) return false;
  }
  // The triggers went with the table they were on.
  if (!keepCount(*c)) return false;
  return write.commit();
}

QString Table::send(const QString& command) {
  const int eq = command.indexOf(QLatin1Char('='));
  const QString name = command.left(eq < 0 ? command.size() : eq).trimmed().toUpper();
  const QString value = eq < 0 ? QString() : command.mid(eq + 1).trimmed();
  const bool on = value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
  auto flag = [&](bool& f) {
    if (eq >= 0) f = on;
    return f ? QStringLiteral("on") : QStringLiteral("off");
  };
  if (name == QLatin1String("RECOVER")) {
    if (eq >= 0) recoverSeconds_ = qMax(0, value.toInt());
    return QString::number(recoverSeconds_);
  }
  if (name == QLatin1String("QUICKSCAN")) return flag(quickScan_);
  if (name == QLatin1String("FULLBUILD")) return flag(fullBuild_);
  if (name == QLatin1String("IGNORESTATUS")) return flag(ignoreStatus_);
  if (name == QLatin1String("HELD")) return QStringLiteral("off");
  return {};
}

qint64 Table::records() { return counted(-1); }

qint64 Table::records(int key) { return counted(key); }

qint64 Table::counted(int key) {
  clearError();
  if (!conn_) return failHere(err::NotOpen), -1;
  const Route r = route();
  if (key < 0 && r.conn == conn_.get()) startKeepingCount();
  if (key < 0 && countKept_) {
    // Inside a transaction the number includes its changes.
    Statement st(*r.conn, this->sql(r.table).keptCount);
    if (st.ok() && st.step() && sqlite3_column_type(st.get(), 0) != SQLITE_NULL) return st.integer(0);
    clearError();
  }
  const QString& sql = key < 0 ? this->sql(r.table).count : this->sql(r.table).countKey[size_t(key)];
  // Inside a transaction the count includes its changes; nothing is kept of it.
  if (r.conn != conn_.get()) {
    Statement st(*r.conn, sql);
    return st.ok() && st.step() ? st.integer(0) : -1;
  }
  const qint64 version = dataVersion();
  if (version < 0) return -1;
  if (counts_.generation != generation_ || counts_.dataVersion != version) {
    counts_.generation = generation_;
    counts_.dataVersion = version;
    counts_.byKey.assign(layout_.keys().size() + 1, -1);
  }
  qint64& n = counts_.byKey[size_t(key + 1)];
  if (n >= 0) return n;
  // Every entry of a key, read once each through the connection's page cache: first touching the pages of a
  // page map costs several times what reading them does.
  Statement st(*conn_, sql);
  if (st.ok() && st.step()) n = st.integer(0);
  return n;
}

qint64 Table::dataVersion() const {
  if (!conn_) return -1;
  Statement st(*conn_, QStringLiteral("PRAGMA main.data_version"));
  return st.ok() && st.step() ? st.integer(0) : -1;
}

// ---------------------------------------------------------------------------------------------- records

Table::Route Table::route() const {
  if (const Route* t = TransactionState::routeFor(this)) return *t;
  return Route{conn_.get(), ownTable_};
}

const Table::Sql& Table::sql(const QString& table) const {
  auto it = sql_.constFind(table);
  if (it == sql_.constEnd()) it = sql_.insert(table, std::make_shared<Sql>(buildSql(table)));
  return **it;
}

Table::Sql Table::buildSql(const QString& table) const {
  Sql q;
  QStringList cols{QStringLiteral("\"_version\"")}, marks{QStringLiteral("1")}, sets;
  for (const FieldDef& f : layout_.fields()) cols << quoted(f.column());
  for (int p : shadowFields()) cols << quoted(keyColumn(p));
  for (int i = 1; i < cols.size(); ++i) {
    marks << QStringLiteral("?");
    sets << cols[i] + QStringLiteral(" = ?");
  }
  const QString select = QStringLiteral("SELECT ") + selectList({}) + QStringLiteral(" FROM ") + table;
  // The table's count is kept by a trigger, so an insert writes two tables, and a statement that does and
  // may stop part way keeps a journal of its own to take back its first part: a copy of every page the
  // insert changes that the transaction had changed before, which doubles the cost of each add in a bulk
  // job. A record's constraints are all tested before it is written and the count's change cannot fail,
  // so FAIL stops where ABORT would, with nothing written, and needs no such journal.
  q.insert = QStringLiteral("INSERT OR FAIL INTO ") + table + QLatin1Char('(') + joined(cols) + QStringLiteral(") VALUES(") +
             joined(marks) + QLatin1Char(')');
  const int id = int(sets.size()) + 1;
  q.update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + joined(sets) +
             QStringLiteral(", \"_version\" = \"_version\" + 1 WHERE \"_id\" = ?%1").arg(id);
  q.updateWatched = q.update + QStringLiteral(" AND \"_version\" = ?%1").arg(id + 1);
  q.update += QStringLiteral(" RETURNING \"_version\"");
  q.remove = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE \"_id\" = ?1");
  q.removeWatched = q.remove + QStringLiteral(" AND \"_version\" = ?2");
  q.byRow = select + QStringLiteral(" WHERE \"_id\" = ?");
  q.count = QStringLiteral("SELECT count(*) FROM ") + table;
  // The numbers the file keeps beside the table's entry in its table list (keepCount).
  const auto kept = [&](const char* column) {
    return QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") +
           table.left(table.size() - quoted(sqlTable_).size()) + QStringLiteral("_tables WHERE name = ") +
           literal(sqlTable_);
  };
  q.keptCount = kept("row_count");
  q.keptDamaged = kept("damaged");
  for (size_t key = 0; key < layout_.keys().size(); ++key) {
    const KeyDef& k = layout_.keys()[key];
    QStringList eq, keyCols;
    for (int p : k.parts) {
      eq << quoted(keyColumn(p)) + QStringLiteral(" = ?");
      keyCols << quoted(keyColumn(p));
    }
    const QString notEmpty = k.noEmpty() ? emptyTest(k, QString()) : QStringLiteral("1");
    QStringList up = keyCols, down;
    up << QStringLiteral("\"_id\"");
    for (const QString& c : up) down << c + QStringLiteral(" DESC");
    const QString orderUp = QStringLiteral(" ORDER BY ") + joined(up), orderDown = QStringLiteral(" ORDER BY ") + joined(down);
    q.byKey.push_back(select + QStringLiteral(" WHERE ") + eq.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + notEmpty +
                      orderUp + QStringLiteral(" LIMIT 1"));
    q.countKey.push_back(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + notEmpty);
    q.duplicate.push_back(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + eq.join(QStringLiteral(" AND ")) +
                          QStringLiteral(" AND \"_id\" <> ? AND ") + notEmpty + QStringLiteral(" LIMIT 1"));
    QStringList valueMarks;
    for (size_t i = 0; i < k.parts.size(); ++i) valueMarks << QStringLiteral("?");
    const QString values = QLatin1Char('(') + joined(keyCols) + QLatin1Char(')');
    const QString valueArgs = QLatin1Char('(') + joined(valueMarks) + QLatin1Char(')');
    // A scan also gives the key as stored, which the cursor goes on from.
    const QString keyed =
        QStringLiteral("SELECT ") + selectList({}) + QStringLiteral(", ") + joined(keyCols) + QStringLiteral(" FROM ") + table;
    auto where = [&](const QString& cond) { return keyed + QStringLiteral(" WHERE ") + cond + QStringLiteral(" AND ") + notEmpty; };
    std::vector<QString> scans(ScanKinds);
    const QString limit = QStringLiteral(" LIMIT ?");
    scans[FirstUp] = where(QStringLiteral("1")) + orderUp + limit;
    scans[FirstDown] = where(QStringLiteral("1")) + orderDown + limit;
    scans[ValuesUp] = where(values + QStringLiteral(" >= ") + valueArgs) + orderUp + limit;
    scans[ValuesDown] = where(values + QStringLiteral(" <= ") + valueArgs) + orderDown + limit;
    scans[PastValuesUp] = where(values + QStringLiteral(" > ") + valueArgs) + orderUp + limit;
    scans[PastValuesDown] = where(values + QStringLiteral(" < ") + valueArgs) + orderDown + limit;
    if (!k.unique()) {
      // Named, as SQLite would rather walk the rows in row id order and test the key values on each.
      const QString ties = keyed + QStringLiteral(" INDEXED BY ") + keyIndex(int(key)) +
                           QStringLiteral(" WHERE ") + eq.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + notEmpty +
                           QStringLiteral(" AND \"_id\" ");
      scans[TiesFromUp] = ties + QStringLiteral(">= ?") + orderUp + limit;
      scans[TiesFromDown] = ties + QStringLiteral("<= ?") + orderDown + limit;
      scans[TiesAfterUp] = ties + QStringLiteral("> ?") + orderUp + limit;
      scans[TiesAfterDown] = ties + QStringLiteral("< ?") + orderDown + limit;
    }
    q.scan.push_back(std::move(scans));
  }
  return q;
}

namespace {
// The notes of every table of a file, in the schema of the route's table.
QString notesTable(const Table::Route& r, const QString& table) {
  return r.table.left(r.table.size() - quoted(table).size()) + QStringLiteral("\"_notes\"");
}
}  // namespace

bool Table::setNote(const QString& name, const QString& value) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  const Route rt = route();
  const QString notes = notesTable(rt, sqlTable_);
  if (!rt.conn->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + notes +
                     QStringLiteral("(name TEXT PRIMARY KEY, value TEXT NOT NULL)")))
    return false;
  Statement st(*rt.conn, value.isEmpty() ? QStringLiteral("DELETE FROM ") + notes + QStringLiteral(" WHERE name = ?1")
                                         : QStringLiteral("INSERT OR REPLACE INTO ") + notes +
                                               QStringLiteral("(name, value) VALUES(?1, ?2)"));
  if (!st.ok()) return false;
  st.bind(1, sqlTable_ + QLatin1Char('/') + name);
  if (!value.isEmpty()) st.bind(2, value);
  st.step();
  return st.done();
}

QString Table::note(const QString& name) {
  clearError();
  if (!conn_) return QString();
  const Route rt = route();
  const QString notes = notesTable(rt, sqlTable_);
  {
    Statement exists(*rt.conn, QStringLiteral("SELECT 1 FROM ") + rt.table.left(rt.table.size() - quoted(sqlTable_).size()) +
                                   QStringLiteral("sqlite_master WHERE name = '_notes'"));
    if (!exists.ok() || !exists.step()) return QString();
  }
  Statement st(*rt.conn, QStringLiteral("SELECT value FROM ") + notes + QStringLiteral(" WHERE name = ?1"));
  if (!st.ok()) return QString();
  st.bind(1, sqlTable_ + QLatin1Char('/') + name);
  return st.step() ? st.text(0) : QString();
}

bool Table::duplicate(const Record& r, int key) {
  const KeyDef& k = layout_.keys()[size_t(key)];
  if (!conn_ || !k.unique()) return false;
  const Route rt = route();
  Statement st(*rt.conn, sql(rt.table).duplicate[size_t(key)]);
  if (!st.ok()) return false;
  int p = 1;
  for (int f : k.parts) bindKeyPart(r, f, st.get(), p++);
  st.bind(p, r.row_);
  return st.step();
}

qint64 Table::numberLimit(int field) const {
  switch (layout_.fields()[size_t(field)].type) {
    case FieldType::BYTE: return std::numeric_limits<quint8>::max();
    case FieldType::SHORT: return std::numeric_limits<qint16>::max();
    case FieldType::LONG: return std::numeric_limits<qint32>::max();
    default: return std::numeric_limits<qint64>::max();
  }
}

namespace {
// The leading parts of a key compared with bound values ?1, ?2, ... for a table aliased by the prefix.
QStringList leadingEqual(const Table& t, const KeyDef& k, int leading, const QString& prefix) {
  QStringList where;
  for (int i = 0; i < leading; ++i) where << prefix + quoted(t.keyColumn(k.parts[size_t(i)])) + QStringLiteral(" = ?%1").arg(i + 1);
  return where;
}
}  // namespace

bool Table::highest(int key, std::optional<qint64>& value, const Record* within, int leading) {
  clearError();
  value.reset();
  if (!conn_) return failHere(err::NotOpen);
  const KeyDef& k = layout_.keys()[size_t(key)];
  if (leading < 0 || size_t(leading) >= k.parts.size() || (leading > 0 && !within)) return failHere(err::InvalidFile);
  return topNumber(key, within, leading, numberLimit(k.parts[size_t(leading)]), value);
}

bool Table::topNumber(int key, const Record* within, int leading, qint64 last, std::optional<qint64>& value) {
  value.reset();
  if (encrypted()) return failHere(err::InvalidFile);
  const KeyDef& k = layout_.keys()[size_t(key)];
  const QString number = quoted(keyColumn(k.parts[size_t(leading)]));
  QStringList where = leadingEqual(*this, k, leading, QString());
  // Text sorts above every number, so a number stored as text is passed over with those out of range.
  where << number + QStringLiteral(" <= ?%1").arg(leading + 1);
  // The key's own index serves the search only when the search stays inside what it holds.
  if (k.noEmpty()) where << emptyTest(k, QString());
  const Route r = route();
  Statement st(*r.conn, QStringLiteral("SELECT ") + number + QStringLiteral(" FROM ") + r.table + QStringLiteral(" WHERE ") +
                            where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + number +
                            QStringLiteral(" DESC LIMIT 1"));
  if (!st.ok()) return false;
  for (int i = 0; i < leading; ++i) bindKeyPart(*within, k.parts[size_t(i)], st.get(), i + 1);
  st.bind(leading + 1, last);
  if (st.step()) {
    value = st.integer(0);
    return true;
  }
  return st.done();
}

int Table::numberTaken(const Record& r, int key, qint64 n) {
  const KeyDef& k = layout_.keys()[size_t(key)];
  const int leading = int(k.parts.size()) - 1;
  QStringList where = leadingEqual(*this, k, leading, QString());
  where << quoted(keyColumn(k.parts.back())) + QStringLiteral(" = ?%1").arg(leading + 1)
        << QStringLiteral("\"_id\" <> ?%1").arg(leading + 2);
  if (k.noEmpty()) where << emptyTest(k, QString());
  const Route rt = route();
  Statement st(*rt.conn, QStringLiteral("SELECT 1 FROM ") + rt.table + QStringLiteral(" WHERE ") +
                             where.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"));
  if (!st.ok()) return -1;
  for (int i = 0; i < leading; ++i) bindKeyPart(r, k.parts[size_t(i)], st.get(), i + 1);
  st.bind(leading + 1, n).bind(leading + 2, r.row_);
  if (st.step()) return 1;
  return st.done() ? 0 : -1;
}

// The first taken number from `from` on whose next is free, read along the key: each number of a run of
// taken ones is passed once.
bool Table::lowestFree(const Record& r, int key, qint64 from, qint64 last, std::optional<qint64>& value) {
  value.reset();
  const int taken = numberTaken(r, key, from);
  if (taken < 0) return false;
  if (taken == 0) {
    value = from;
    return true;
  }
  const KeyDef& k = layout_.keys()[size_t(key)];
  const int leading = int(k.parts.size()) - 1;
  const QString number = quoted(keyColumn(k.parts.back()));
  const Route rt = route();
  QStringList where = leadingEqual(*this, k, leading, QStringLiteral("a."));
  where << QStringLiteral("a.") + number + QStringLiteral(" >= ?%1").arg(leading + 1)
        << QStringLiteral("a.") + number + QStringLiteral(" < ?%1").arg(leading + 2)
        << QStringLiteral("typeof(a.") + number + QStringLiteral(") = 'integer'");
  QStringList next = leadingEqual(*this, k, leading, QStringLiteral("b."));
  next << QStringLiteral("b.") + number + QStringLiteral(" = a.") + number + QStringLiteral(" + 1");
  if (k.noEmpty()) {
    where << emptyTest(k, QStringLiteral("a."));
    next << emptyTest(k, QStringLiteral("b."));
  }
  where << QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + rt.table + QStringLiteral(" AS b WHERE ") +
               next.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  Statement st(*rt.conn, QStringLiteral("SELECT a.") + number + QStringLiteral(" + 1 FROM ") + rt.table +
                             QStringLiteral(" AS a WHERE ") + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY a.") +
                             number + QStringLiteral(" LIMIT 1"));
  if (!st.ok()) return false;
  for (int i = 0; i < leading; ++i) bindKeyPart(r, k.parts[size_t(i)], st.get(), i + 1);
  st.bind(leading + 1, from).bind(leading + 2, last);
  if (st.step()) {
    value = st.integer(0);
    return true;
  }
  return st.done();
}

bool Table::freeNumber(Record& r, int key, const Numbering& numbering) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  const std::vector<int>& parts = layout_.keys()[size_t(key)].parts;
  const int number = parts.back();
  const qint64 first = std::max<qint64>(numbering.first, 1);
  const qint64 last = std::min(numbering.last, numberLimit(number));
  const qint64 asked = numbering.after ? (*numbering.after < last ? *numbering.after + 1 : 0) : r.get(number).toInt();
  const auto give = [&](qint64 n) {
    r.set(number, Value(n));
    return true;
  };
  if (asked >= 1 && asked <= last) {
    const int taken = numberTaken(r, key, asked);
    if (taken < 0) return false;
    if (taken == 0) return give(asked);
  }
  std::optional<qint64> top;
  if (!topNumber(key, &r, int(parts.size()) - 1, last, top)) return false;
  if (!top || *top < last) {
    const qint64 above = top ? std::max(*top + 1, first) : first;
    if (above <= last) return give(above);
  }
  // Every number above the highest is past what a record may take: a free one below.
  const qint64 from = asked >= first && asked <= last ? asked : first;
  std::optional<qint64> found;
  if (from <= last && !lowestFree(r, key, from, last, found)) return false;
  if (!found && from > first && !lowestFree(r, key, first, from - 1, found)) return false;
  if (!found) return fail(err::NoFreeNumber, physicalName(), keyName(key));
  return give(*found);
}

bool Table::add(Record& r) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  const Route rt = route();
  Statement st(*rt.conn, sql(rt.table).insert, Statement::EveryParameterBound);
  if (!st.ok()) return false;
  bindRecord(r, st.get(), 1);
  st.step();
  if (!st.done()) {
    if ((st.rc() & 0xff) == SQLITE_CONSTRAINT) {
      sqlite3_reset(st.get());
      const qint64 keep = r.row_;
      r.row_ = 0;
      for (size_t k = 0; k < layout_.keys().size(); ++k)
        if (duplicate(r, int(k))) {
          r.row_ = keep;
          return fail(err::DuplicateKey, physicalName(), keyName(int(k)));
        }
      r.row_ = keep;
    }
    return false;
  }
  r.row_ = sqlite3_last_insert_rowid(rt.conn->handle());
  r.version_ = 1;
  r.watched_ = false;
  touched();
  return true;
}

bool Table::put(Record& r) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  if (r.row_ <= 0) return failHere(err::NoRecord);
  const Route rt = route();
  const QByteArray changed = changedFields(r);
  int done = changed.isEmpty() ? 0 : writeBack(r, rt, changed);
  // The stored record is no longer the one read: a watched write fails, any other writes every field.
  if (done == 0 && (changed.isEmpty() || !r.watched_)) done = writeBack(r, rt, {});
  if (done == 0) return failHere(r.watched_ ? err::ChangedByOther : err::NoRecord);
  return done > 0;
}

int Table::writeBack(Record& r, const Route& rt, const QByteArray& changed) {
  const Sql& q = sql(rt.table);
  Statement st(*rt.conn, !changed.isEmpty() ? partialUpdate(q, rt.table, changed) : r.watched_ ? q.updateWatched : q.update);
  if (!st.ok()) return -1;
  int id = int(layout_.fields().size() + shadowFields().size()) + 1;
  if (changed.isEmpty())
    bindRecord(r, st.get(), 1);
  else
    id = bindChanged(r, st.get(), changed);
  st.bind(id, r.row_);
  // A write made on the version read knows the version it leaves without asking for it back: a RETURNING
  // clause would cost a temporary table and a statement journal on every record of a bulk job.
  const bool onVersion = r.watched_ || !changed.isEmpty();
  if (onVersion) st.bind(id + 1, r.version_);
  qint64 version = 0;
  if (st.step()) {
    version = st.integer(0);
    st.step();
  } else if (st.done() && onVersion && sqlite3_changes(rt.conn->handle()) == 1) {
    version = r.version_ + 1;
  }
  if (version > 0) {
    r.version_ = version;
    touched();
    wrote(r, false, changed);
    return 1;
  }
  if (st.done()) return 0;
  if ((st.rc() & 0xff) == SQLITE_CONSTRAINT) {
    sqlite3_reset(st.get());
    for (size_t k = 0; k < layout_.keys().size(); ++k)
      if (duplicate(r, int(k))) return fail(err::DuplicateKey, physicalName(), keyName(int(k))), -1;
  }
  return -1;
}

bool Table::remove(Record& r) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  if (r.row_ <= 0) return failHere(err::NoRecord);
  const Route rt = route();
  Statement st(*rt.conn, r.watched_ ? sql(rt.table).removeWatched : sql(rt.table).remove);
  if (!st.ok()) return false;
  st.bind(1, r.row_);
  if (r.watched_) st.bind(2, r.version_);
  st.step();
  if (!st.done()) return false;
  if (sqlite3_changes(rt.conn->handle()) == 0) return failHere(r.watched_ ? err::ChangedByOther : err::NoRecord);
  touched();
  wrote(r, true, {});
  r.forget();
  return true;
}

// Rewriting a whole row rewrites every key over it; a job that changes one field of each record would
// pay for all of them. The values last read of the record, at the version the buffer holds, are what is
// stored as long as that version is: the write of the differences is made on that condition.
QByteArray Table::changedFields(const Record& r) const {
  if (encrypted() || !read_ || read_->row_ != r.row_ || read_->version_ != r.version_) return {};
  const int n = int(layout_.fields().size());
  QByteArray changed(n, '0');
  for (int i = 0; i < n; ++i)
    if (!layout_.access(i).same(r, *read_)) changed[i] = '1';
  return changed;
}

void Table::readBack(const Record& r) {
  if (!read_) read_ = layout_.make(*this);
  read_->assign(r);
}

bool Table::isShadow(int field) const { return std::find(shadow_.begin(), shadow_.end(), field) != shadow_.end(); }

const QString& Table::partialUpdate(const Sql& q, const QString& table, const QByteArray& changed) const {
  auto made = q.partial.find(changed);
  if (made != q.partial.end()) return made->second;
  const int n = int(layout_.fields().size());
  QStringList sets;
  for (int i = 0; i < n; ++i) {
    if (changed[i] != '1') continue;
    sets << quoted(layout_.fields()[size_t(i)].column()) + QStringLiteral(" = ?");
    if (isShadow(i)) sets << quoted(keyColumn(i)) + QStringLiteral(" = ?");
  }
  sets << QStringLiteral("\"_version\" = \"_version\" + 1");
  return q.partial
      .emplace(changed, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + joined(sets) +
                            QStringLiteral(" WHERE \"_id\" = ? AND \"_version\" = ?"))
      .first->second;
}

int Table::bindChanged(const Record& r, sqlite3_stmt* st, const QByteArray& changed) const {
  int p = 1;
  for (int i = 0; i < int(layout_.fields().size()); ++i) {
    if (changed[i] != '1') continue;
    layout_.access(i).bind(r, st, p++);
    if (isShadow(i)) bindKeyPart(r, i, st, p++);
  }
  return p;
}

// After a write of the differences the values last read differ from the record only in those fields.
void Table::wrote(const Record& r, bool removed, const QByteArray& changed) {
  if (!written_) written_ = layout_.make(*this);
  written_->assign(r);
  lastWrite_ = removed ? Write::Remove : Write::Put;
  if (removed) {
    if (read_) read_->forget();
  } else if (changed.isEmpty()) {
    readBack(r);
  } else {
    for (int i = 0; i < int(changed.size()); ++i)
      if (changed[i] == '1') layout_.access(i).copy(*read_, r);
    read_->version_ = r.version_;
  }
}

bool Table::onlyWroteInPlace(quint64 since, const Record& before, int key) const {
  if (generation_ != since + 1 || lastWrite_ == Write::Other || written_->row_ != before.row_) return false;
  if (lastWrite_ == Write::Remove) return true;
  for (int f : layout_.keys()[size_t(key)].parts) {
    const Value a = before.get(f), b = written_->get(f);
    if (a.isText() ? fold(clip(a.toText())) != fold(clip(b.toText())) : a.toInt() != b.toInt()) return false;
  }
  return true;
}

bool Table::get(Record& r, int key) { return getByKey(r, key) || (repairKeysAfterDamage() && getByKey(r, key)); }

bool Table::get(Record& r, const Position& pos) { return getByRow(r, pos) || (repairKeysAfterDamage() && getByRow(r, pos)); }

bool Table::getByKey(Record& r, int key) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  const KeyDef& k = layout_.keys()[size_t(key)];
  const Route rt = route();
  Statement st(*rt.conn, sql(rt.table).byKey[size_t(key)]);
  if (!st.ok()) return false;
  int p = 1;
  for (int f : k.parts) bindKeyPart(r, f, st.get(), p++);
  if (!st.step()) return st.done() ? failHere(err::RecordNotFound) : false;
  if (!loadValues(r, st.get(), 0)) return false;
  readBack(r);
  r.watched_ = watchNext_;
  watchNext_ = false;
  return true;
}

bool Table::getByRow(Record& r, const Position& pos) {
  clearError();
  if (!conn_) return failHere(err::NotOpen);
  if (!pos.isValid()) return failHere(err::RecordNotFound);
  const Route rt = route();
  Statement st(*rt.conn, sql(rt.table).byRow);
  if (!st.ok()) return false;
  st.bind(1, pos.row());
  if (!st.step()) return st.done() ? failHere(err::RecordNotFound) : false;
  if (!loadValues(r, st.get(), 0)) return false;
  readBack(r);
  r.watched_ = watchNext_;
  watchNext_ = false;
  return true;
}

bool removeDataFile(const QString& path) {
  QFile::remove(path);
  const bool gone = !QFileInfo::exists(path);
  if (gone) {
    QFile::remove(path + QStringLiteral("-journal"));
    StationPresence::forget(path);
  }
  return gone;
}

}  // namespace rt
