#include "bench/support/RawSongs.h"

#include <QStringList>
#include <algorithm>

#include "foundation/Tables.h"
#include "runtime/store/Connection.h"
#include "runtime/values/Text.h"

namespace bench {

RawDb::RawDb(const QString& file) {
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  rt::useReadSettings(db, QStringLiteral("main"));
}

RawDb::~RawDb() {
  for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
  sqlite3_close(db);
}

sqlite3_stmt* RawDb::prepare(const QString& sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
  statements.push_back(s);
  return s;
}

void RawDb::attach(const QString& file, const QString& schema) {
  sqlite3_stmt* s = prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
  bindText(s, 1, file);
  sqlite3_step(s);
  rt::useReadSettings(db, schema);
  if (long_) rt::useLongReadSettings(db, true);
}

void RawDb::readLong() {
  long_ = true;
  rt::useLongReadSettings(db, true);
}

bool RawDb::exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

qint64 RawDb::number(const QString& sql) {
  sqlite3_stmt* s = nullptr;
  qint64 n = -1;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return n;
}

void bindText(sqlite3_stmt* s, int p, const QString& v) {
  const QByteArray u = v.toUtf8();
  sqlite3_bind_text(s, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

RawSongInsert::RawSongInsert(RawDb& db, const QString& table) {
  const auto& fields = tvp::TunavistRecord::layout().fields();
  QStringList cols, marks;
  for (const auto& f : fields) cols << '"' + f.name + '"';
  for (const rt::KeyDef& k : tvp::TunavistRecord::layout().keys())
    for (int p : k.parts)
      if (fields[size_t(p)].isText() && std::find(shadows_.begin(), shadows_.end(), p) == shadows_.end()) {
        cols << '"' + tvp::Tunavist.keyColumn(p) + '"';
        shadows_.push_back(p);
      }
  for (int i = 0; i < cols.size(); ++i) marks << "?";
  // The form the store adds with: the table keeps its count by a trigger, and a plain INSERT would also
  // keep a statement journal for it.
  insert_ = db.prepare("INSERT OR FAIL INTO " + table + "(" + cols.join(',') + ") VALUES(" + marks.join(',') + ")");
}

bool RawSongInsert::add(const tvp::TunavistRecord& s) {
  const auto& fields = tvp::TunavistRecord::layout().fields();
  int p = 1;
  for (size_t f = 0; f < fields.size(); ++f, ++p) {
    const rt::Value v = s.get(int(f));
    if (fields[f].isText())
      bindText(insert_, p, v.toText());
    else
      sqlite3_bind_int64(insert_, p, v.toInt());
  }
  for (int f : shadows_) bindText(insert_, p++, rt::fold(s.get(f).toText()));
  const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
  sqlite3_reset(insert_);
  return ok;
}

}  // namespace bench
