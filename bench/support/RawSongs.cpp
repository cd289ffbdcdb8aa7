#include "bench/support/RawSongs.h"

#include <QStringList>
#include <algorithm>

#include "foundation/Tables.h"
#include "runtime/values/Text.h"

namespace bench {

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
